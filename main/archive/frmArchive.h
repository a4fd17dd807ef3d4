#pragma once
// "Übermittelte Aufträge archivieren": the current client's transmitted (3) and accepted (4)
// orders, the payments of the current order below them, and the command that copies the
// payments of the selected orders into Archive and deletes the orders, all or nothing.

#include <QDialog>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>

class JetRecordset;
class ListGrid;
class QGroupBox;
class QPushButton;
class clsGridView;

class frmArchive : public QDialog {
    Q_OBJECT
public:
    explicit frmArchive(QWidget* parent = nullptr);
    ~frmArchive() override;

    // Loads the window for "EXTERNAL" (imported orders), "INTERNAL" (the program's own) or
    // any other text (all orders), shows it modally and returns when it is closed.
    void Execute(const QString& vstrOrderTypes);

    ListGrid* grdsOrders() const { return m_orders; }
    ListGrid* grdsPayments() const { return m_payments; }
    clsGridView* ordersView() const { return m_ordersView; }
    clsGridView* paymentsView() const { return m_paymentsView; }
    QGroupBox* fraOrders() const { return m_fraOrders; }
    QGroupBox* fraPayments() const { return m_fraPayments; }
    QPushButton* cmdArchive() const { return m_cmdArchive; }
    QPushButton* cmdDetail() const { return m_cmdDetail; }
    QPushButton* cmdView() const { return m_cmdView; }
    QPushButton* cmdClose() const { return m_cmdClose; }
    int32_t ShownOrderId() const { return m_shownOrderId; }
    std::shared_ptr<JetRecordset>& OrdersRecordset() { return m_ordersRs; }
    std::shared_ptr<JetRecordset>& PaymentsRecordset() { return m_paymentsRs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormLoad();
    void FormUnload();
    void LoadCaptions();
    void SetOrdersGridColumns();
    void SetPaymentsGridColumns();
    std::shared_ptr<JetRecordset> OpenArchivableOrders();
    std::shared_ptr<JetRecordset> OpenPaymentsOfOrder();
    void ShowPaymentsOfOrder(int32_t orderId);
    void OrdersRowChanged();
    void cmdArchive_Click();
    void cmdView_Click();
    void cmdDetail_Click();
    // The current payment in the entry dialog's view mode.
    void ShowPaymentDetail(std::shared_ptr<JetRecordset>& rdsPayments);
    void OrdersGotFocus();
    void PaymentsGotFocus();
    void ReportOpenFailure();

    QString m_orderTypes;
    bool m_loaded = false;
    std::shared_ptr<JetRecordset> m_ordersRs;
    std::shared_ptr<JetRecordset> m_paymentsRs;
    clsGridView* m_ordersView = nullptr;
    clsGridView* m_paymentsView = nullptr;
    int32_t m_shownOrderId = 0;
    // The orders' totals per currency as the list shows them, read once per opening of the list.
    QHash<int32_t, QString> m_orderTotals;
    ListGrid* m_orders;
    ListGrid* m_payments;
    QGroupBox* m_fraOrders;
    QGroupBox* m_fraPayments;
    QPushButton* m_cmdArchive;
    QPushButton* m_cmdDetail;
    QPushButton* m_cmdView;
    QPushButton* m_cmdClose;
};
