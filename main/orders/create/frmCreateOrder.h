#pragma once
// The older, smaller create-order dialog: the order's name (unique among the client's
// orders), the number of payments and their totals per currency. No file, date or options.

#include "modGlobalPayments.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class frmCreateOrder : public QDialog {
    Q_OBJECT
public:
    explicit frmCreateOrder(QWidget* parent = nullptr);

    // vnPayType 1 bank order, other post office order. 1 OK, 2 Cancel; the name is always
    // written back (empty after Cancel).
    int16_t Execute(int16_t vnPayType,
                    const QList<modGlobal::CurrencyTotalsEntry>& rvntCurrencyAmount,
                    int16_t vnTotPayments, QString& rstrORD_Description);

    QGroupBox* fraORD_Description = nullptr;
    QLabel* lblORD_Description = nullptr;
    QLineEdit* txtORD_Description = nullptr;
    QGroupBox* fraOrder = nullptr;
    QLabel* lblORD_TotPayments = nullptr;
    QLineEdit* txtORD_TotPayments = nullptr;
    QLabel* lblCurrencyAmount = nullptr;
    QTableWidget* grdsCurrencyAmount = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void place(QWidget* w, int left, int top, int width, int height);
    void fitLabels();

    int16_t m_result = 2;
    QString m_description;
};
