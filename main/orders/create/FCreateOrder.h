#pragma once
// The create-order dialog: the user names a new order (mode 0) or confirms the payment file of
// an existing one before it is written (mode 1), chooses the file, may enter one due date for
// all payments and the options (transmit at once, print the DTA accompanying slip). The order's
// plug-in, when there is one, may check the name (its validity handler), brings its own help
// and adapts the dialog (Customize): it finds the controls by their object names.

#include "modGlobalPayments.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class FCreateOrder : public QDialog {
    Q_OBJECT
public:
    explicit FCreateOrder(QWidget* parent = nullptr);
    ~FCreateOrder() override;

    // 0 create an order, 1 before an order's file is written.
    void setDialogMode(int16_t vintMode) { m_mode = vintMode; }
    int16_t DialogMode() const { return m_mode; }
    // 0 bank order, 1 DTA diskette order, 3 postal order (2 hides the file row).
    void setOrderType(int16_t vintType) { m_orderType = vintType; }
    int16_t OrderType() const { return m_orderType; }

    // Shows the dialog modally; 1 OK, 2 Cancel. On OK the name, the file name, the options and,
    // with option bit 2, the due date are written back; on Cancel nothing is.
    int16_t Execute(const QList<modGlobal::CurrencyTotalsEntry>& rvntCurrencyAmount,
                    int16_t vnTotPayments, QString& rstrDescription, QString& rstrFilename,
                    QDateTime& rdatDueDate, int32_t& rlngOptions, const QString& vstrInstituteName);

    // Width of a text in the dialog's font, in twips (for a plug-in sizing the name box).
    Q_INVOKABLE int TextWidth(const QString& vstrText) const;

    int16_t Result() const { return m_result; }
    int32_t Options() const { return m_options; }

    // Controls, named as a plug-in finds them.
    QGroupBox* fraORD_Description = nullptr;
    QLabel* lblORD_Description = nullptr;
    QLineEdit* txtORD_Description = nullptr;
    QLabel* lblORD_Filename = nullptr;
    QLineEdit* txtORD_Filename = nullptr;
    QToolButton* cmdBrowse = nullptr;
    QGroupBox* fraOrder = nullptr;
    QLabel* lblORD_TotPayments = nullptr;
    QLineEdit* txtORD_TotPayments = nullptr;
    QLabel* lblCurrencyAmount = nullptr;
    QTableWidget* grdsCurrencyAmount = nullptr;
    QGroupBox* fraOptions = nullptr;
    QLabel* lblDueDate = nullptr;
    QLineEdit* txtORD_DueDate = nullptr;
    QToolButton* cmdCalendar = nullptr;
    QCheckBox* chkTransmitOrder = nullptr;
    QCheckBox* chkPrintDTA = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdBrowse_Click();
    void cmdCalendar_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void LoadCaptions();
    void place(QWidget* w, int left, int top, int width = 0, int height = 0);
    void fillGrid();
    bool gridKey(QKeyEvent* key);
    bool shown(QWidget* w) const;
    void focusBox(QWidget* w);

    int16_t m_mode = 0;
    int16_t m_orderType = 0;
    int16_t m_result = 2;
    int32_t m_options = 0;
    QList<modGlobal::CurrencyTotalsEntry> m_totals;
    std::unique_ptr<QObject> m_validityHandler;
};
