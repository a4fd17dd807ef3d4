#pragma once
// The export wizard's controller: one object per run. Execute loads the six step windows (five
// in an ESR run), shows the first, keeps the calling window disabled and returns when a step
// window has ended the run and all of them are unloaded.

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class JetRecordset;
class QEventLoop;
class FIoExportStep0;
class FIoExportStep1;
class FIoExportStep2;
class FIoExportStep3;
class FIoExportStep4;
class FIoExportStep5;

class CExport : public QObject {
    Q_OBJECT
public:
    static constexpr int16_t intEXPORTTYPE_PAYMENTS = 0;
    static constexpr int16_t intEXPORTTYPE_ESR = 1;

    explicit CExport(QObject* parent = nullptr);
    ~CExport() override;

    // Runs the wizard. Payments: no records (the selection step opens them). ESR credits: the
    // records the caller opened; the caller closes them after Execute returns.
    void Execute(QWidget* rfrmParentForm, int16_t vintExportType,
                 std::shared_ptr<JetRecordset> rrecExport = nullptr);

    // The ESR window's export entry: opens the credits of the debit account (one file's when
    // the date is valid) in the given order and runs the wizard for them, then closes them.
    static void ExportEsrCredits(QWidget* rfrmEsrWindow, long vlngDebitorId,
                                 const QDate& vdatFileDate, const QString& vstrOrderBy);

    FIoExportStep0* frmIoExportStep0();
    FIoExportStep1* frmIoExportStep1();
    FIoExportStep2* frmIoExportStep2();
    FIoExportStep3* frmIoExportStep3();
    FIoExportStep4* frmIoExportStep4();
    FIoExportStep5* frmIoExportStep5();
    QWidget* frmParentform() const { return m_parent; }

    void setBlnEndExport(bool vblnEnd);
    bool blnEndExport() const { return m_end; }
    int16_t intExportType() const { return m_type; }
    int16_t intSteps() const { return m_steps; }
    int16_t intCurrentStep() const { return m_currentStep; }
    void setIntCurrentStep(int16_t vintStep) { m_currentStep = vintStep; }
    std::shared_ptr<JetRecordset>& recExport() { return m_records; }
    void setRecExport(const std::shared_ptr<JetRecordset>& records) { m_records = records; }

    bool isPayments() const { return m_type == intEXPORTTYPE_PAYMENTS; }

signals:
    // After the step windows are loaded and the first is shown (tests drive the run here).
    void started();

private:
    QPointer<QWidget> m_parent;
    int16_t m_type = intEXPORTTYPE_PAYMENTS;
    int16_t m_steps = 6;
    int16_t m_currentStep = 0;
    bool m_end = false;
    std::shared_ptr<JetRecordset> m_records;
    QEventLoop* m_loop = nullptr;
    std::unique_ptr<FIoExportStep0> m_step0;
    std::unique_ptr<FIoExportStep1> m_step1;
    std::unique_ptr<FIoExportStep2> m_step2;
    std::unique_ptr<FIoExportStep3> m_step3;
    std::unique_ptr<FIoExportStep4> m_step4;
    std::unique_ptr<FIoExportStep5> m_step5;
};
