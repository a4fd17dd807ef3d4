#pragma once
// Exports the payments of one order to an OFC file for the money program while it shows a
// progress bar and Cancel. The export starts as soon as the window is on screen; the window
// closes itself when the writer returns.

#include "CancellableProgressDialog.h"

#include <QString>

#include <cstdint>
#include <memory>

class JetRecordset;
class QPushButton;

class frmExportProgress : public CancellableProgressDialog {
    Q_OBJECT
public:
    explicit frmExportProgress(QWidget* parent = nullptr);
    ~frmExportProgress() override;

    // 1 when the file was written completely, 2 when the user cancelled (no file of this run
    // is left), 0 when it could not be written (LastErrorDescription says why).
    int16_t Execute(int32_t vlngOrderId, int32_t vlngRecordCount, const QString& vstrFilename);

    QProgressBar* prbProgress() const { return progressBar(); }
    QPushButton* cmdCancel() const { return cancelButton(); }
    QPushButton* cmdExport() const { return m_export; }
    QString LastErrorDescription() const { return m_error; }
    // The order's payments while the window is open (tests look at it).
    const std::shared_ptr<JetRecordset>& Payments() const { return m_payments; }

    // The query of an order's payments: the statement text the window opens.
    static QString OrderPaymentsQuery(const QString& vstrSort, const QString& vstrFilter);
    bool OpenOrderPayments(std::shared_ptr<JetRecordset>& rrecPayments, const QString& vstrSort,
                           const QString& vstrFilter);
    void LoadCaptions();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ExportClick();
    void FormUnload();

    QPushButton* m_export;
    std::shared_ptr<JetRecordset> m_payments;
    int16_t m_result = 0;
    bool m_firstActivation = false;
    int32_t m_count = 0;
    QString m_fileName;
    QString m_error;
};
