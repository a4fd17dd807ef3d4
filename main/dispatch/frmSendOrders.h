#pragma once
// "Zahlungsaufträge übermitteln", work window 3: the ready payments (tab 0), the client's own
// orders with the payments of the current sub-order (tab 1) and the imported orders (tab 2),
// the commands that turn payments into orders and orders into files, and printing.
// The window builds and connects; its pages, menus and columns, its lists and their grids, the
// command state, the commands' questions and changes, the order road and printing live in the
// Dispatch*, Order* and SubOrderSummaries classes beside it.

#include "DispatchCommandState.h"
#include "DispatchLists.h"
#include "OrderCommands.h"
#include "PrintFill.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>

#include <cstdint>
#include <memory>

class JetRecordset;
class ListGrid;
class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class clsGridView;
class CExternalOrders;
class DispatchGrids;
class DispatchTabs;

class frmSendOrders : public QMainWindow, public PrintRecordExtender {
    Q_OBJECT
public:
    // The order picked in an order list.
    using SelectedOrder = DispatchLists::SelectedOrder;

    // The window's own help page (Help and F1).
    static constexpr long HelpContext = 21410;

    explicit frmSendOrders(QWidget* parent = nullptr);
    ~frmSendOrders() override;

    // Members the program calls by name.
    Q_INVOKABLE void LoadCaptions();
    Q_INVOKABLE void UnloadRecordset();
    Q_INVOKABLE void RefreshUI();
    Q_INVOKABLE void LoadButtonImages() {}
    // The toolbar button "Online" and the Disconnect entry follow the online flag, which
    // nothing sets.
    Q_INVOKABLE void EnableOnline(bool vbOnline);
    // The DTA accompanying slip of an order just written (a zero due date keeps the payments').
    Q_INVOKABLE void PrintDTA(const QDateTime& vdtDueDate, int32_t vlngOrderId);

    // Activation (also run when the window is shown).
    void Activate();
    void SetCommandState(int vintTab);
    void SetPaymentsCommandState(int vintTab);
    // Reopens one list keeping its row; returns the new current key.
    int32_t RefreshList(int vintList, int32_t vlngKey = 0);
    void RefreshTab(int vintList, int32_t vlngKey = 0);
    void RefreshAllLists();
    void ShowTab(int vintTab);
    int VisibleTab() const { return m_tab; }

    // The commands.
    void cmdCreateOrder_Click();
    void cmdTransmit_Click();
    void cmdDTAFloppy_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdArchive_Click();
    void cmdView_Click();
    // Reads another program's DTA or EZAG file into imported orders (tab 2).
    void cmdRead_Click();
    // The file to import, asked in the folder last used; empty when cancelled.
    QString ChooseImportFile();
    void MarkAsAccepted();
    // The one order selected in the tab's order list to an OFC file that the desktop hands to
    // the money program.
    void ExportOrderToMoney(int vintTab);
    // The file the money export writes.
    static QString MoneyExportFile();
    // Select all (Ctrl+A): the ready payments, or the payments of the current sub-order; then
    // the commands follow the new selection.
    void mnuEditSelectAll_Click();
    // Ctrl+D: the ready payments due within the reminder days.
    void mnuEditSelectAllDuedPayments_Click();
    // Contracts: after OK the session's accounts are rebuilt and every list read again.
    void mnuToolsContract_Click();
    void PrintList();
    void ShowPaymentDetail();
    // Copies the current sub-order's payments (an order row selected) or the selected payments
    // as new payments and opens the payments list of the editing window.
    void ReusePayments();

    // The print window's hook: the kind texts of the printed rows.
    void CopyRecordExtended(PrintTableRows& rdsDest) override;

    // The text under the ready payments and the current payment's detail.
    QString ReadyTotalText() const;
    QString ReadyDetailText() const;

    // Lists, for tests and the print commands.
    ListGrid* grid(const char* name) const;
    std::shared_ptr<JetRecordset>& ReadyRecordset() { return m_lists.Recordset(0); }
    std::shared_ptr<JetRecordset>& OrdersRecordset(int tab) {
        return m_lists.Recordset(DispatchLists::OrderList(tab));
    }
    std::shared_ptr<JetRecordset>& PaymentsRecordset(int tab) {
        return m_lists.Recordset(DispatchLists::PaymentList(tab));
    }
    const SelectedOrder& Selected(int tab) const { return m_lists.Selected(tab); }
    int32_t CurrentPaymentId() const { return m_lists.CurrentPaymentId(); }
    int32_t CurrentSubOrderId(int tab) const { return m_lists.CurrentSubOrderId(tab); }
    QTabWidget* tabsORD() const { return m_tabs; }
    QAction* action(const QString& name) const;
    QPushButton* button(const QString& name) const;
    QRadioButton* option(const QString& name) const;
    QCheckBox* acceptedBox(int tab) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The captions of the window, its pages, menus and buttons in the language now chosen.
    void loadCaptionTexts();
    void buildMenus();
    void buildBody();
    void InitGrids();
    void SetupGrid(ListGrid* grid, int filterMode);
    void ShowReadyPaymentsTotals();
    // The filter button and entry show the state of the list's filter.
    void showFilterButton(int list);
    void OrderGridFocus(int tab);
    void PaymentGridFocus(int tab);
    void KindOptionClicked(int tab);
    void AcceptedBoxClicked(int tab);
    void AddPaymentsToOrder(int tab);
    // The chosen ready payments, the current one when none is chosen; false for none.
    bool chooseReadyRows();
    // The one order row chosen in the tab's order list; false when not exactly one row is
    // chosen or it cannot be read.
    bool SingleSelectedOrder(int tab, DispatchLists::OrderRow& row);
    OrderCommands commands();
    void DeleteSelectedOrder(int tab);
    void RemoveSelectedPayments(int tab);
    void ArchiveSelectedOrder(int tab);
    void PrintOrder(int tab);
    void applyCommands(const DispatchCommandState::Commands& c);
    // The command state of the shown tab: of the selected payments while there are any.
    void RefreshCommands();
    void setCommand(const QStringList& controls, bool enabled);
    ListGrid* orderGrid(int tab) const;
    ListGrid* paymentsGrid(int tab) const;

    // Lists: 0 ready, 1 own orders, 2 own payments, 3 imported orders, 4 imported payments.
    DispatchLists m_lists;
    ListGrid* m_grids[5] = {};
    int m_tab = 0;
    bool m_firstActivation = true;
    bool m_unloaded = false;
    QTabWidget* m_tabs = nullptr;
    std::unique_ptr<DispatchTabs> m_pages;
    std::unique_ptr<DispatchGrids> m_view;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QPushButton*> m_buttons;
    std::unique_ptr<CExternalOrders> m_import;
};
