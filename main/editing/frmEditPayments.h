#pragma once
// Work window 1, the payment editing window: the current client's open payments, payment
// templates, debit accounts and archive on four tabs, each an unbound list over its own
// recordset and grid view. Created by the window table on first use, hidden (its recordsets
// closed) while another work window is shown, and its unload ends the program.
//
// The shell calls LoadCaptions, UnloadRecordset, RefreshUI and DisableCommandsNotBuilt by
// name; other windows find tabPayEdit, grdsDebitors, stbStatusBar and its panels, the menu
// entries and the option buttons by name.

#include "EditCommandState.h"
#include "EditPaymentsQueries.h"
#include "EditPaymentsRows.h"
#include "EditPaymentsTabs.h"
#include "PrintFill.h"

#include <QByteArray>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class JetRecordset;
class frmDebitor;
class ListGrid;
class QAction;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class clsGridView;
class ctlToolBar;

class frmEditPayments : public QMainWindow, public PrintRecordExtender {
    Q_OBJECT
public:
    using Recordset = std::shared_ptr<JetRecordset>;

    explicit frmEditPayments(QWidget* parent = nullptr);
    ~frmEditPayments() override;

    // Form_Load: builds the lists, fills the payments tab, sets the captions.
    void Load();

    // Public state, as other windows may read it.
    Recordset& mdsPayments() { return m_rows.Payments(); }
    Recordset& mdsUserDebitors() { return m_rows.UserDebitors(); }
    clsGridView* mobjPaymentsGridView() const { return m_paymentsView; }

    // Open a tab's rows with the given sort and filter, narrowed by the window's option row.
    void CreateDSPayments(Recordset& rdsPayments, const QString& rstrSort,
                          const QString& rstrFilter);
    // Without a form (or with one whose templates row shows All) every template of the client.
    // The template picker calls it by name, without a form.
    Q_INVOKABLE void CreateDSPayTmpl(Recordset& rdsPTM, const QString& rstrSort,
                                     const QString& rstrFilter,
                                     frmEditPayments* rfrmForm = nullptr);
    void CreateDSArchive(Recordset& rdsArchive, const QString& rstrSort, const QString& rstrFilter,
                         std::optional<long> vvntType = std::nullopt);

    // Prints the list of the tab shown (File > Print, the toolbar's Print button).
    void PrintCurrentList();
    // The print window's call after it filled the print table.
    void CopyRecordExtended(PrintTableRows& rdsDest) override;

    Q_INVOKABLE void LoadCaptions();
    Q_INVOKABLE void UnloadRecordset();
    Q_INVOKABLE void RefreshUI() {}
    // Commands whose windows are not part of this build stay disabled whatever the state says.
    Q_INVOKABLE void DisableCommandsNotBuilt();
    void EnableOnline(bool vbOnline);

    // The command state for the tab shown and its row count.
    void SetCommandState(long vlngRowCount);
    // Row count of a tab's recordset (0 when it is closed).
    long RowCount(int vintTab) { return m_rows.RowCount(vintTab); }
    long DebitorCount() const { return m_rows.DebitorCount(); }

    // Controls, for the shell and for tests.
    QTabWidget* tabPayEdit() const { return m_tabs; }
    ListGrid* grid(int vintTab) const { return m_grids[vintTab]; }
    clsGridView* gridView(int vintTab) const { return m_views[vintTab]; }
    Recordset& recordset(int vintTab) { return m_rows.recordset(vintTab); }
    QRadioButton* option(int vintTab, EditPaymentsQueries::AccountKind vKind) const {
        return m_pages->option(vintTab, vKind);
    }
    QPushButton* cmdAdd() const { return m_cmdAdd; }
    QPushButton* cmdModify() const { return m_cmdModify; }
    QPushButton* cmdDelete() const { return m_cmdDelete; }
    QPushButton* cmdView() const { return m_cmdView; }
    QPushButton* cmdHelp() const { return m_cmdHelp; }
    QPushButton* cmdClose() const { return m_cmdClose; }
    QAction* action(const QString& vstrName) const;
    QPlainTextEdit* totalBox(int vintTab) const { return m_pages->totalBox(vintTab); }
    QPlainTextEdit* overviewBox(int vintTab) const { return m_pages->overviewBox(vintTab); }
    QFrame* frame(int vintTab) const { return m_pages->frame(vintTab); }

    // The payment commands of the tab shown; the buttons, menu entries, toolbar keys and a
    // double click lead here.
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdDelete_Click();
    void ShowDetail();
    // True (after telling the user) when rdsPayments holds a payment of the debit account.
    bool DebitorHasPayments(Recordset& rdsPayments, int32_t vlngDebitorId);
    // The result of the last editor opened from the window (1 saved).
    int DialogResult() const { return m_dialogResult; }
    // The account editor while a command has it open (tests drive it).
    frmDebitor* DebitorEditor() const { return m_debitorEditor; }
    // The entry dialog while a call into it runs, else null.
    class FPayFrame* PayFrame() const {
        return m_payFrame;
    }

    // Re-open one tab; RefreshPTM and RefreshArchive always keep the current row.
    void RefreshPayments(bool vblnKeepCurrentRow);
    void RefreshPTM();
    void RefreshDebitors(bool vblnKeepCurrentRow);
    void RefreshArchive();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildBody();
    void placeControls();
    void Activate();
    void LoadGridCaptions(int vintTab);
    void runDebitorEditor(int vnDebMode, int vintDebitorType);
    void debitorSaved();
    void InitGridViews();
    void initGridView(int vintTab);
    Recordset openTab(int vintTab);
    void refreshTab(int vintTab, bool vblnKeepCurrentRow);
    void ShowPayTotals(bool vblnRecount);
    void ShowPTMTotals(bool vblnRecount);
    void showTotals(int vintTab, bool vblnRecount);
    void currentRowChanged(int vintTab);
    bool openIfClosed(int vintTab);
    void tabPayEdit_Click();
    void option_Click(int vintTab);
    void cmdView_Click();
    void cmdClose_Click();
    void cmdHelp_Click();
    void toolbarFilter();
    void mnuViewFilter_Click();
    void mnuEditSelectAll_Click();
    void mnuFileArchive_Click();
    // Contracts: after OK the session's accounts are rebuilt and the lists read again.
    void mnuToolsContract_Click();
    // Account balances: the accounts list shows the new balances after an update.
    void mnuToolsUpdateAccountTotals_Click();
    void mnuFileExit_Click();
    void SetFilterButton(int vintTab);
    void FocusFirstCommandButton();
    void Unload();
    void addPayment(int vintTab);
    void modifyPayment(int vintTab);
    void deleteDebitors();
    void runEntryDialog(int vintTab, int16_t vintMode);
    EditPaymentsQueries::AccountKind kindOf(int vintTab) const { return m_pages->kindOf(vintTab); }

    EditPaymentsRows m_rows;
    clsGridView* m_paymentsView = nullptr;
    clsGridView* m_views[4] = {nullptr, nullptr, nullptr, nullptr};
    bool m_firstActivation = true;
    bool m_loaded = false;
    bool m_unloaded = false;
    int m_dialogResult = 3;
    frmDebitor* m_debitorEditor = nullptr;
    class FPayFrame* m_payFrame = nullptr;
    int m_printingTab = 0;
    QByteArray m_shownRow[2];

    QWidget* m_body = nullptr;
    QTabWidget* m_tabs = nullptr;
    ListGrid* m_grids[4] = {nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<EditPaymentsTabs> m_pages;
    QPushButton* m_cmdAdd = nullptr;
    QPushButton* m_cmdModify = nullptr;
    QPushButton* m_cmdDelete = nullptr;
    QPushButton* m_cmdView = nullptr;
    QPushButton* m_cmdHelp = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QLabel* m_picHint = nullptr;
    ctlToolBar* m_navigation = nullptr;
};
