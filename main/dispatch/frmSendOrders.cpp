/*
 * Runs the window in which ready payments are made into orders and orders are transmitted,
 * archived, changed and printed. Tab 0 shows the ready payments; tabs 1 and 2 each pair an order
 * list with the payments of its current sub-order, which gives the grids 0, 1 with 2, and 3 with
 * 4. Many menu entries just press a button, whose handler reads the grid selection, passes the
 * work to OrderCommands or OrderRoad, reloads the lists concerned and then sets the command state
 * anew. m_tab holds the shown tab, m_lists the recordsets and m_view the loading of the grids.
 */
#include "frmSendOrders.h"

#include "AppError.h"
#include "CExternalOrders.h"
#include "DTASlip.h"
#include "DispatchColumns.h"
#include "DispatchGrids.h"
#include "DispatchHourglass.h"
#include "DispatchLists.h"
#include "DispatchMenus.h"
#include "DispatchPrint.h"
#include "DispatchQueries.h"
#include "DispatchTabs.h"
#include "FContract.h"
#include "FPayFrame.h"
#include "HomeFolder.h"
#include "ImportDialogResolver.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MHelp.h"
#include "MQLGlobal.h"
#include "OrderCommands.h"
#include "OrderRoad.h"
#include "PrintDatabase.h"
#include "ReadyTotalLine.h"
#include "ShellPictures.h"
#include "clsGridView.h"
#include "clsMousePointer.h"
#include "ctlToolBar.h"
#include "frmArchive.h"
#include "frmExportProgress.h"
#include "frmIoPrint.h"
#include "frmIoPrintListType.h"
#include "frmOptionList.h"
#include "frmPaymentsList.h"
#include "modGlobal.h"
#include "modGlobalPayments.h"
#include "modGlobalSession.h"
#include "modGlobalWindows.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

using modResourceString::GetResText;

namespace {

// At 15 twips to the pixel, the smallest size of 9000 by 6750 twips comes to 600 by 450 pixels.
constexpr int kTwipsPerPixel = 15;

// The window stays disabled while a command runs and is enabled again on every path.
struct Disabled {
    explicit Disabled(QWidget* w) : window(w) { window->setEnabled(false); }
    ~Disabled() { window->setEnabled(true); }
    QWidget* window;
};

} // namespace

// Construction ---------------------------------------------------------------------------------

frmSendOrders::frmSendOrders(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmSendOrders"));
    setProperty("HelpContextID", qlonglong(HelpContext));
    // The design's smallest size (9000 by 6750 twips).
    setMinimumSize(9000 / kTwipsPerPixel, 6750 / kTwipsPerPixel);
    // The order of these calls counts. buildMenus fills m_actions before anything looks an action
    // up by name, buildBody creates m_pages, m_view and m_grids, and InitGrids gives each grid its
    // columns and view. Only then can RefreshList(0) load the ready payments.
    buildMenus();
    buildBody();
    DispatchMenus::BuildStatusBar(this);
    DispatchMenus::ForwardSelectKeys(this, m_actions);
    DispatchMenus::ApplyUserRights(this, m_actions);
    InitGrids();
    RefreshList(0);
    loadCaptionTexts();
    MQLGlobal::CenterForm(this);
    RefreshUI();
    setWindowIcon(QIcon(ShellPictures::picture(QStringLiteral("2135"))));
    // One import object for the window's lifetime; its questions are asked in dialogs.
    m_import = std::make_unique<CExternalOrders>(
        nullptr, std::make_unique<ImportDialogResolver>(*modGlobal::Database(), this));
    m_import->setShowProgress(true);
}

frmSendOrders::~frmSendOrders() = default;

// An unknown name gives null, because value() does not insert an entry as operator[] would.
QAction* frmSendOrders::action(const QString& name) const {
    return m_actions.value(name);
}

QPushButton* frmSendOrders::button(const QString& name) const {
    return m_buttons.value(name);
}

QRadioButton* frmSendOrders::option(const QString& name) const {
    return m_pages->option(name);
}

QCheckBox* frmSendOrders::acceptedBox(int tab) const {
    return m_pages->acceptedBox(tab);
}

ListGrid* frmSendOrders::grid(const char* name) const {
    for (ListGrid* g : m_grids)
        if (g && g->objectName() == QLatin1String(name))
            return g;
    return nullptr;
}

// Tab 1 owns the grids 1 and 2, tab 2 the grids 3 and 4, orders before payments. Here and in
// paymentsGrid, tab 0 would be answered with a grid of tab 1, so callers have to rule it out
// beforehand.
ListGrid* frmSendOrders::orderGrid(int tab) const {
    return m_grids[tab == 2 ? 3 : 1];
}

ListGrid* frmSendOrders::paymentsGrid(int tab) const {
    return m_grids[tab == 2 ? 4 : 2];
}

void frmSendOrders::buildMenus() {
    m_actions = DispatchMenus::Build(this);
    DispatchMenus::ConnectOtherWindows(this, m_actions);
    // The name must be a key that DispatchMenus::Build put into m_actions. A misspelled one gives
    // a null sender, for which Qt makes no connection and only prints a warning.
    auto on = [this](const char* name, auto slot) {
        connect(m_actions.value(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    on("mnuFilePrint", [this] { PrintList(); });
    on("mnuFileArchive", [this] {
        // The archive window lists the orders of the shown tab's kind.
        static const char* const kinds[] = {"ALL", "INTERNAL", "EXTERNAL"};
        frmArchive archive(this);
        archive.Execute(QString::fromLatin1(kinds[m_tab]));
        RefreshAllLists();
        RefreshCommands();
    });
    on("mnuFileExit", [this] { close(); });
    // Entries and toolbar buttons that stand for a button of the window press it.
    for (const auto& [entry, target] : {std::pair{"mnuEditCreateOrder", "cmdCreateOrder"},
                                        {"mnuEditTransmit", "cmdTransmit"},
                                        {"mnuEditDTAFloppy", "cmdDTAFloppy"},
                                        {"mnuEditArchive", "cmdArchive"},
                                        {"mnuEditRemove", "cmdRemove"},
                                        {"mnuEditInsertPayment", "cmdAdd"},
                                        {"mnuEditRemovePayment", "cmdRemove"},
                                        {"mnuEditRead", "cmdRead"},
                                        {"mnuViewGrid", "cmdView"},
                                        {"CreateOrder", "cmdCreateOrder"},
                                        {"Transmit", "cmdTransmit"},
                                        {"Archive", "cmdArchive"},
                                        {"Add", "cmdAdd"},
                                        {"Remove", "cmdRemove"}}) {
        const QString name = QString::fromLatin1(target);
        // The button is looked up at the click and not here, because buildBody fills m_buttons
        // only after the menus are built. A disabled button ignores click(), so the entry obeys
        // the button's state even if its own differs.
        on(entry, [this, name] { m_buttons[name]->click(); });
    }
    on("mnuEditMoneyExport", [this] { ExportOrderToMoney(m_tab); });
    on("Money", [this] { ExportOrderToMoney(m_tab); });
    on("mnuEditMarkAsAccepted", [this] { MarkAsAccepted(); });
    on("mnuEditReUsePayments", [this] { ReusePayments(); });
    on("mnuEditSelectAll", [this] { mnuEditSelectAll_Click(); });
    on("mnuEditSelectAllDuedPayments", [this] { mnuEditSelectAllDuedPayments_Click(); });
    on("mnuViewDetail", [this] { ShowPaymentDetail(); });
    on("Detail", [this] { ShowPaymentDetail(); });
    on("Print", [this] { PrintList(); });
    on("mnuViewFilter", [this] {
        // A false result ends the command with the list and the filter button as they were.
        if (!m_view->ToggleFilter(m_tab))
            return;
        DispatchHourglass wait;
        // On an order tab the filter acts on the payments below the orders, so the order list
        // itself is not read again.
        if (m_tab == 0)
            RefreshList(0);
        else
            m_view->ReloadOrderPayments(m_tab, 0);
        showFilterButton(DispatchGrids::FilteredList(m_tab));
    });
    on("Filter", [this] { action(QStringLiteral("mnuViewFilter"))->trigger(); });
    on("mnuToolsContract", [this] { mnuToolsContract_Click(); });
}

void frmSendOrders::buildBody() {
    auto* body = new QWidget(this);
    setCentralWidget(body);
    auto* layout = new QVBoxLayout(body);
    m_tabs = new QTabWidget(body);
    m_tabs->setObjectName(QStringLiteral("tabsORD"));
    layout->addWidget(m_tabs, 1);

    // The pages come first: m_view is built on them, and m_grids takes its five pointers from
    // them.
    m_pages = std::make_unique<DispatchTabs>(m_tabs);
    m_view = std::make_unique<DispatchGrids>(*m_pages, m_lists);
    for (int list = 0; list < 5; ++list)
        m_grids[list] = m_pages->grid(list);
    for (int tab = 0; tab < 3; ++tab) {
        // clicked is sent for the user's click but not for setChecked, so code that sets an option
        // does not cause a reload.
        for (int kind :
             {DispatchQueries::KindAll, DispatchQueries::KindBank, DispatchQueries::KindPost})
            connect(m_pages->option(tab, kind), &QRadioButton::clicked, this,
                    [this, tab] { KindOptionClicked(tab); });
        if (tab != 0)
            connect(m_pages->acceptedBox(tab), &QCheckBox::clicked, this,
                    [this, tab] { AcceptedBoxClicked(tab); });
    }
    // closeEvent closes the recordsets and sets m_unloaded. A change of tab after that must not
    // reach ShowTab, which would find the list closed and read it again.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (!m_unloaded)
            ShowTab(tab);
    });

    auto* buttons = new QHBoxLayout;
    m_buttons = DispatchMenus::BuildButtons(body, buttons);
    auto on = [this](const char* name, auto slot) {
        connect(m_buttons.value(QString::fromLatin1(name)), &QPushButton::clicked, this, slot);
    };
    on("cmdTransmit", [this] { cmdTransmit_Click(); });
    on("cmdCreateOrder", [this] { cmdCreateOrder_Click(); });
    on("cmdArchive", [this] { cmdArchive_Click(); });
    on("cmdRead", [this] { cmdRead_Click(); });
    on("cmdView", [this] { cmdView_Click(); });
    on("cmdHelp", [this] { MHelp::ShowHelpContext(this, HelpContext, QString()); });
    QPushButton* close = m_buttons.value(QStringLiteral("cmdClose"));
    on("cmdClose", [this] {
        // Close does not close this window but brings the main window forward, and only while the
        // wait pointer's counter is at 0. With a command still running it beeps instead.
        if (clsMousePointer::Instance().Counter() <= 0)
            modGlobal::ShowWorkWindow(modGlobal::MainWindowIndex);
        else
            QApplication::beep();
    });
    on("cmdDTAFloppy", [this] { cmdDTAFloppy_Click(); });
    on("cmdAdd", [this] { cmdAdd_Click(); });
    on("cmdRemove", [this] { cmdRemove_Click(); });
    layout->addLayout(buttons);
    // Escape presses the Close button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, close, &QPushButton::click);
}

// Grids ----------------------------------------------------------------------------------------

void frmSendOrders::SetupGrid(ListGrid* g, int filterMode) {
    // The position in m_grids is the list number under which m_view keeps the view. The grid must
    // therefore be one of the array, otherwise the search ends one past the last valid number.
    const int list =
        int(std::find(std::begin(m_grids), std::end(m_grids), g) - std::begin(m_grids));
    auto* v = new clsGridView(this);
    // The registry path ends in the window's object name, a dot and the grid's object name, so
    // each grid has a key of its own. Renaming either object leads to a different key.
    v->Initialize(HKEY_CURRENT_USER,
                  modRegistryApp::GetRegistryRoot() + QStringLiteral("GridView\\") + objectName() +
                      u'.' + g->objectName(),
                  g, filterMode);
    v->SetCols();
    g->setGridView(v);
    m_view->SetView(list, v);
    // Brings the grid's focus and key events to eventFilter, which keeps the selections of two
    // paired grids apart and steers the Tab key.
    g->installEventFilter(this);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    // The Edit menu appears only when rows are selected. A scroll area reports the position
    // relative to its viewport, so the viewport has to translate it; the grid's own mapping would
    // be off by the header.
    connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& pos) {
        if (!g->SelBookmarks().isEmpty())
            menuBar()
                ->findChild<QMenu*>(QStringLiteral("mnuEdit"))
                ->popup(g->viewport()->mapToGlobal(pos));
    });
}

void frmSendOrders::InitGrids() {
    // Ready payments.
    m_grids[0]->setColumns(DispatchColumns::ReadyColumns());
    m_grids[0]->setKeyField(QStringLiteral("PAY_Id"));
    m_grids[0]->listModel()->setRowStyle(DispatchColumns::ReadyRowStyle());
    SetupGrid(m_grids[0], DispatchColumns::ReadyFilterMode);
    m_grids[0]->setOpener([this] { return m_view->OpenList(0); });
    // Both signals are needed, since the current row can move while the selection stays and the
    // selection can change while the row stays. During a refresh they are ignored, because
    // RefreshList shows the totals once at its end.
    connect(m_grids[0]->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_view->Refreshing())
            ShowReadyPaymentsTotals();
    });
    connect(m_grids[0]->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_view->Refreshing())
            ShowReadyPaymentsTotals();
    });
    connect(m_grids[0], &QAbstractItemView::doubleClicked, this, [this] { ShowPaymentDetail(); });
    // Order lists.
    for (int tab : {1, 2}) {
        ListGrid* g = orderGrid(tab);
        // The return type const auto& hands the summary on by reference; without it the lambda
        // would copy the texts and the list of sums at each call.
        g->setColumns(DispatchColumns::OrderColumns(
            tab == 2, [this](int32_t sodId) -> const auto& { return m_lists.Summary(sodId); }));
        g->setItemDelegateForColumn(0, DispatchTabs::OrderStateDelegate(g));
        g->setKeyField(QStringLiteral("ORD_Id"));
        g->setDebitorField(QString());
        SetupGrid(g, DispatchColumns::OrderFilterMode);
        g->setOpener([this, tab] { return m_view->OpenList(tab == 2 ? 3 : 1); });
        // The commands depend on the state and type of the current order, so they are set after
        // m_view has dealt with the new row, and only if it reports true.
        connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, tab] {
            if (m_view->OrderRowChanged(tab))
                SetCommandState(tab);
        });
        // A double click takes the next step open to the order: Transmit if that is enabled,
        // otherwise Archive, otherwise nothing.
        connect(g, &QAbstractItemView::doubleClicked, this, [this] {
            if (m_buttons["cmdTransmit"]->isEnabled())
                m_buttons["cmdTransmit"]->click();
            else if (m_buttons["cmdArchive"]->isEnabled())
                m_buttons["cmdArchive"]->click();
        });
    }
    // Payments of the current sub-order.
    for (int tab : {1, 2}) {
        ListGrid* g = paymentsGrid(tab);
        // The order's state is asked for through a callback, because the columns are set once
        // while the current order keeps changing.
        g->setColumns(DispatchColumns::PaymentColumns(
            tab == 1, [this, tab] { return Selected(tab).OrdState; }));
        g->setKeyField(QStringLiteral("PAY_Id"));
        g->setShiftExtends(false);
        g->listModel()->setRowStyle(DispatchColumns::PaymentRowStyle());
        SetupGrid(g, DispatchColumns::PaymentFilterMode);
        g->setOpener([this, tab] { return m_view->OpenSubOrderPayments(tab); });
        // The focus test matters because code changes this selection too: selectOnlyCurrentRow
        // clears it when the orders take the focus. Without the test, such a change would switch
        // the commands to the payments while the user works in the orders.
        connect(g->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, tab] {
            if (!m_view->Refreshing() && paymentsGrid(tab)->hasFocus())
                SetPaymentsCommandState(tab);
        });
        connect(g, &QAbstractItemView::doubleClicked, this, [this, tab] {
            if (!paymentsGrid(tab)->SelBookmarks().isEmpty())
                ShowPaymentDetail();
        });
        orderGrid(tab)->setTabTargets(g, nullptr);
    }
}

// Lists ----------------------------------------------------------------------------------------

int32_t frmSendOrders::RefreshList(int vintList, int32_t vlngKey) {
    // vintList counts like the tabs: 0 for the ready payments, 1 and 2 for the order lists.
    // Recordset and View count like the grids instead, so the orders of tab 2 are 2 here but 3
    // there. The key is a payment id for list 0 and a sub-order id for the order lists.
    const int32_t key = m_view->RefreshList(vintList, vlngKey);
    if (vintList == 0)
        ShowReadyPaymentsTotals();
    return key;
}

// Reads a tab completely. On an order tab the orders come first, because the payments loaded after
// them belong to whichever sub-order has become current. Numbers outside 0 to 2 are ignored.
void frmSendOrders::RefreshTab(int vintList, int32_t vlngKey) {
    if (vintList < 0 || vintList > 2)
        return;
    RefreshList(vintList, vlngKey);
    if (vintList != 0)
        m_view->ReloadOrderPayments(vintList, 0);
}

// Reads the three lists again and tries to keep the current payment and sub-orders, whose ids are
// fetched before each reload. The shown tab comes last in each branch: 2, 1, 0 on tab 0, then 0,
// 2, 1 on tab 1 and 0, 1, 2 on tab 2.
void frmSendOrders::RefreshAllLists() {
    auto orders = [this](int tab) {
        RefreshList(tab, CurrentSubOrderId(tab));
        m_view->ReloadOrderPayments(tab, 0);
    };
    if (m_tab == 0) {
        orders(2);
        orders(1);
        RefreshList(0, m_lists.CurrentPaymentId());
    } else if (m_tab == 1) {
        RefreshList(0, m_lists.CurrentPaymentId());
        orders(2);
        orders(1);
    } else {
        RefreshList(0, m_lists.CurrentPaymentId());
        orders(1);
        orders(2);
    }
}

void frmSendOrders::ShowReadyPaymentsTotals() {
    QString total, detail;
    m_view->ReadyTexts(total, detail);
    m_pages->totalBox()->setLine(total);
    m_pages->detailBox()->setPlainText(detail);
    // RefreshList(0) also leads here while an order tab is in front or, from the constructor,
    // before the window is visible. Setting the commands for tab 0 would then overwrite those of
    // the shown tab, so only the texts are updated.
    if (!m_view->Refreshing() && m_tab == 0 && isVisible())
        SetCommandState(0);
}

QString frmSendOrders::ReadyTotalText() const {
    return m_pages->totalBox()->line();
}

QString frmSendOrders::ReadyDetailText() const {
    return m_pages->detailBox()->toPlainText();
}

// Command state -------------------------------------------------------------------------------

void frmSendOrders::setCommand(const QStringList& controls, bool enabled) {
    // A name can stand for an action, a button or both. One that is in neither table is passed
    // over.
    for (const QString& name : controls) {
        if (QAction* a = m_actions.value(name))
            a->setEnabled(enabled);
        if (QPushButton* b = m_buttons.value(name))
            b->setEnabled(enabled);
    }
}

void frmSendOrders::applyCommands(const DispatchCommandState::Commands& c) {
    // control.state is a pointer to a member of Commands, so c.*control.state reads the flag that
    // governs this group of names. A new control is connected to its flag in the Controls table,
    // not here.
    for (const DispatchCommandState::Control& control : DispatchCommandState::Controls())
        setCommand(control.names, c.*control.state);
    // Judged from list 2 and the grids of tab 1 whichever tab is shown, as these are the data
    // ReusePayments works on.
    setCommand({"mnuEditReUsePayments"},
               DispatchCommandState::ReuseEnabled(
                   m_tab, m_lists.Recordset(2) && paymentsGrid(1)->Rows() > 0,
                   !orderGrid(1)->SelBookmarks().isEmpty(),
                   !paymentsGrid(1)->SelBookmarks().isEmpty()));
    QAction* mark = m_actions.value(QStringLiteral("mnuEditMarkAsAccepted"));
    mark->setEnabled(c.markEnabled);
    // Caption 0 means that the entry keeps its present text.
    if (c.markCaption != 0)
        mark->setText(GetResText(c.markCaption));
    // Without this flag both entries keep the visibility an earlier call gave them, and
    // markVisible and selectDueVisible are not looked at.
    if (c.changesSelectEntries) {
        mark->setVisible(c.markVisible);
        m_actions.value(QStringLiteral("mnuEditSelectAllDuedPayments"))
            ->setVisible(c.selectDueVisible);
    }
    m_actions.value(QStringLiteral("mnuEditSelectAll"))->setEnabled(c.selectAll);
    // An enabled Transmit becomes the default button in place of the one ShowTab chose for the
    // tab.
    if (m_buttons["cmdTransmit"]->isEnabled()) {
        m_buttons["cmdTransmit"]->setDefault(true);
        m_buttons["cmdTransmit"]->update();
    }
}

// Sets the commands for a choice among the orders, or among the ready payments on tab 0. A choice
// counts only if there is a current record as well as a selected row; the state and type of the
// order are filled in for the order tabs alone.
void frmSendOrders::SetCommandState(int vintTab) {
    DispatchCommandState::TabInputs in;
    in.tab = vintTab;
    in.remindPaymentsEnabled = modGlobal::RemindPaymentsEnabled();
    if (vintTab == 0) {
        in.hasSelection = m_lists.CurrentPaymentId() != 0 && !m_grids[0]->SelBookmarks().isEmpty();
    } else if (vintTab == 1 || vintTab == 2) {
        in.hasSelection =
            CurrentSubOrderId(vintTab) != 0 && !orderGrid(vintTab)->SelBookmarks().isEmpty();
        in.ordState = Selected(vintTab).OrdState;
        in.ordType = Selected(vintTab).OrdType;
        in.orderGridPaymentsHaveRows = paymentsGrid(vintTab)->Rows() > 0;
    }
    DispatchCommandState::Commands c = DispatchCommandState::ForTab(in);
    applyCommands(c);
    // The toolbar's Remove serves the order here.
    m_actions.value(QStringLiteral("Remove"))->setEnabled(c.removeOrder);
}

// The counterpart of SetCommandState for a choice among the payments of an order. Both set the
// toolbar's Remove from a different flag, so whichever runs last decides what that button
// reflects.
void frmSendOrders::SetPaymentsCommandState(int vintTab) {
    DispatchCommandState::PaymentsInputs in;
    in.tab = m_tab;
    in.ordState = Selected(vintTab).OrdState;
    const std::shared_ptr<JetRecordset>& rs = PaymentsRecordset(vintTab);
    in.paymentsHaveRows = rs && paymentsGrid(vintTab)->Rows() > 0;
    in.paymentsSelected = !paymentsGrid(vintTab)->SelBookmarks().isEmpty();
    // The entry's present state is an input here, so the result depends on what the call before
    // this one left there.
    in.printEnabled = m_actions.value(QStringLiteral("mnuFilePrint"))->isEnabled();
    const DispatchCommandState::Commands c = DispatchCommandState::ForPayments(in);
    applyCommands(c);
    // The toolbar's Remove serves the selected payments here.
    m_actions.value(QStringLiteral("Remove"))->setEnabled(c.removePayments);
}

// Picks the command state that fits the selection: that of the payments if an order tab has some
// selected, otherwise that of the tab. Tab 0 is tested first because paymentsGrid(0) would answer
// with a grid of tab 1.
void frmSendOrders::RefreshCommands() {
    if (m_tab != 0 && !paymentsGrid(m_tab)->SelBookmarks().isEmpty())
        SetPaymentsCommandState(m_tab);
    else
        SetCommandState(m_tab);
}

void frmSendOrders::EnableOnline(bool) {
    // The program is never online: the button and the entry stay disabled.
    m_actions.value(QStringLiteral("Online"))->setEnabled(false);
    m_actions.value(QStringLiteral("mnuToolsDisconnect"))->setEnabled(false);
}

void frmSendOrders::showFilterButton(int list) {
    m_view->View(list)->SetFilterButton(action(QStringLiteral("Filter")),
                                        action(QStringLiteral("mnuViewFilter")));
}

void frmSendOrders::mnuEditSelectAll_Click() {
    m_view->SelectAll(m_tab, false);
    RefreshCommands();
}

void frmSendOrders::mnuEditSelectAllDuedPayments_Click() {
    m_view->SelectAll(m_tab, true);
    RefreshCommands();
}

// Tabs, options, focus --------------------------------------------------------------------------

void frmSendOrders::ShowTab(int vintTab) {
    if (vintTab < 0 || vintTab > 2)
        return;
    // m_tab is set before the tab widget is touched. setCurrentIndex sends currentChanged, which
    // calls ShowTab again; that inner call finds the index already right and runs through, so the
    // nesting ends after one level.
    m_tab = vintTab;
    if (m_tabs->currentIndex() != vintTab)
        m_tabs->setCurrentIndex(vintTab);
    // Only visibility is decided here; whether a command is enabled follows from the command state
    // set at the end.
    for (const auto& [names, shown] : DispatchCommandState::ShownOnTab(vintTab))
        for (const QString& name : names) {
            if (QPushButton* b = m_buttons.value(name))
                b->setVisible(shown);
            if (QAction* a = m_actions.value(name))
                a->setVisible(shown);
        }
    m_buttons[DispatchCommandState::DefaultButton(vintTab)]->setDefault(true);
    if (vintTab == 0) {
        // A list is read only if its recordset is missing or closed. Going back and forth between
        // tabs shows the rows already there.
        if (!m_lists.Recordset(0) || !m_lists.Recordset(0)->IsOpen())
            RefreshList(0);
        showFilterButton(0);
        m_grids[0]->setFocus();
        SetCommandState(0);
        return;
    }
    const int list = vintTab == 2 ? 3 : 1;
    if (!m_lists.Recordset(list) || !m_lists.Recordset(list)->IsOpen()) {
        RefreshList(vintTab);
        m_view->ReloadOrderPayments(vintTab, 0);
    }
    showFilterButton(vintTab == 2 ? 4 : 2);
    // If this moves the focus in the active window, eventFilter calls OrderGridFocus, which drops
    // the selected payments and selects the current order. No such event comes when the grid
    // already has the focus, and the test below then still finds the right commands.
    orderGrid(vintTab)->setFocus();
    if (!paymentsGrid(vintTab)->SelBookmarks().isEmpty())
        SetPaymentsCommandState(vintTab);
    else
        SetCommandState(vintTab);
}

// No key is handed to RefreshTab, since the row that was current need not be of the newly chosen
// kind.
void frmSendOrders::KindOptionClicked(int tab) {
    DispatchHourglass wait;
    RefreshTab(tab);
    SetCommandState(tab);
}

void frmSendOrders::AcceptedBoxClicked(int tab) {
    DispatchHourglass wait;
    RefreshTab(tab);
    SetCommandState(tab);
}

namespace {
// The grid taking the focus selects its current row alone; the other grid drops its choice.
void selectOnlyCurrentRow(ListGrid* focused, ListGrid* other) {
    other->SelBookmarksRemoveAll();
    focused->SelBookmarksRemoveAll();
    // An empty list has no current row. Both grids are then left without a selection, and the
    // commands find nothing to act on.
    if (focused->CurrentRow() >= 0)
        focused->SelBookmarksAdd(focused->Bookmark());
}
} // namespace

// Afterwards at most one of the two grids has a selection. cmdRemove_Click and RefreshCommands
// rely on this to tell whether the order or its payments are meant.
void frmSendOrders::OrderGridFocus(int tab) {
    selectOnlyCurrentRow(orderGrid(tab), paymentsGrid(tab));
    SetCommandState(tab);
}

void frmSendOrders::PaymentGridFocus(int tab) {
    selectOnlyCurrentRow(paymentsGrid(tab), orderGrid(tab));
    SetPaymentsCommandState(tab);
}

bool frmSendOrders::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // When the window is activated or a popup closes, the focus returns without a new choice
        // by the user. Treating that as a change of grid would reduce several selected rows to the
        // current one, for instance after the context menu was open.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (int tab : {1, 2}) {
                if (watched == orderGrid(tab))
                    OrderGridFocus(tab);
                else if (watched == paymentsGrid(tab))
                    PaymentGridFocus(tab);
            }
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (int tab : {1, 2}) {
            // Shift+Tab leaves the orders for the option of the tab's present kind. Returning true
            // keeps the grid from handling the key as well.
            if (watched == orderGrid(tab) && key->key() == Qt::Key_Backtab) {
                m_pages->option(tab, m_pages->KindOf(tab))->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (watched == paymentsGrid(tab) &&
                (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
                if (key->key() == Qt::Key_Backtab) {
                    if (m_tab == tab)
                        orderGrid(tab)->setFocus(Qt::BacktabFocusReason);
                    return true;
                }
                // Tab leaves the payments for the first button in this sequence that is both
                // enabled and visible, with Close as the fallback. If Transmit is disabled and
                // Create Order hidden, for example, the focus goes to Archive, provided that is
                // enabled.
                QWidget* next = m_buttons["cmdClose"];
                for (const char* name :
                     {"cmdTransmit", "cmdCreateOrder", "cmdArchive", "cmdView", "cmdHelp"}) {
                    QPushButton* b = m_buttons[QString::fromLatin1(name)];
                    if (b->isEnabled() && b->isVisible()) {
                        next = b;
                        break;
                    }
                }
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Lifecycle -------------------------------------------------------------------------------------

void frmSendOrders::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    Activate();
}

// Runs each time the window is shown. The first time it brings up tab 0; later it stays on the tab
// the user left and reads a list only if it has been closed meanwhile.
void frmSendOrders::Activate() {
    if (m_firstActivation) {
        m_firstActivation = false;
        // ShowTab is still called afterwards, because setCurrentIndex sends no signal when the
        // index is 0 already.
        m_tabs->setCurrentIndex(0);
        m_tab = 0;
        ShowTab(0);
        if (m_lists.Recordset(0) && m_lists.Recordset(0)->IsOpen())
            ShowReadyPaymentsTotals();
        return;
    }
    if (m_tab == 0) {
        if (!m_lists.Recordset(0) || !m_lists.Recordset(0)->IsOpen())
            RefreshList(0);
        SetCommandState(0);
        showFilterButton(0);
        return;
    }
    const int list = m_tab == 2 ? 3 : 1;
    // An order list that is still open is left with its rows, selection and commands as they are.
    if (m_lists.Recordset(list) && m_lists.Recordset(list)->IsOpen())
        return;
    RefreshList(m_tab);
    m_view->ReloadOrderPayments(m_tab, 0);
    if (!paymentsGrid(m_tab)->SelBookmarks().isEmpty())
        SetPaymentsCommandState(m_tab);
    else
        SetCommandState(m_tab);
    showFilterButton(m_tab == 2 ? 4 : 2);
}

void frmSendOrders::UnloadRecordset() {
    // The grids let go of their recordsets before the lists close them, so no grid is left to
    // paint rows from a closed one.
    for (ListGrid* g : m_grids)
        if (g)
            g->SetRecordset(nullptr);
    m_lists.CloseAll();
}

void frmSendOrders::RefreshUI() {
    m_actions.value(QStringLiteral("mnuToolsPost"))->setVisible(true);
}

void frmSendOrders::closeEvent(QCloseEvent* event) {
    // spontaneous() is true for a close request from the window system and false for close()
    // called in code. The Exit entry therefore passes the dialog test, but not the one for a
    // running command.
    if (clsMousePointer::Instance().Counter() > 0 ||
        (event->spontaneous() && !m_unloaded && modGlobal::WaitsForDialog(this))) {
        // No closing while a command runs, nor by the close box while a dialog of it is open.
        QApplication::beep();
        event->ignore();
        return;
    }
    // The first accepted close clears up; a further one is simply accepted. m_unloaded is set
    // before the other steps, so that a change of tab or a second close event they bring about
    // does not start reading or clearing up again.
    if (!m_unloaded) {
        m_unloaded = true;
        hide();
        UnloadRecordset();
        for (int list = 0; list < 5; ++list)
            if (clsGridView* v = m_view->View(list))
                v->SetColsSize();
        event->accept();
        modGlobal::WorkWindowClosed(modGlobal::SendOrdersIndex);
        return;
    }
    event->accept();
}

// Captions --------------------------------------------------------------------------------------

void frmSendOrders::LoadCaptions() {
    loadCaptionTexts();
    // A language change: what the window wrote from its lists follows at once, as after a
    // refresh (the total and detail under the ready payments, the captions the command state
    // chooses), and the cells whose texts come from the string table are painted again.
    if (m_lists.IsOpen(0)) {
        // The texts shown next come from m_view, so it has to count first.
        m_view->CountReady();
        ShowReadyPaymentsTotals();
    }
    // Before the first activation no tab has been set up, and after closing the lists are gone, so
    // in neither case is there a command state to work out.
    if (!m_firstActivation && !m_unloaded)
        RefreshCommands();
    for (ListGrid* g : m_grids)
        g->viewport()->update();
}

void frmSendOrders::loadCaptionTexts() {
    setWindowTitle(GetResText(668));
    m_pages->LoadCaptions();
    DispatchMenus::LoadCaptions(m_actions, m_buttons);
    m_actions.value(QStringLiteral("mnuEditMoneyExport"))->setVisible(modGlobal::MoneyAvailable());
    m_actions.value(QStringLiteral("Money"))->setVisible(modGlobal::MoneyAvailable());
    if (auto* navigation = findChild<ctlToolBar*>())
        navigation->LoadImage();
}

// Commands ------------------------------------------------------------------------------------

OrderCommands frmSendOrders::commands() {
    // Built anew for each command and used at once as a temporary. The callback holds the window's
    // pointer, so the object must not outlive the window.
    return OrderCommands(*modGlobal::Database(), [this](bool busy) { setEnabled(!busy); });
}

bool frmSendOrders::chooseReadyRows() {
    // Without a choice the current row is chosen.
    ListGrid* g = m_grids[0];
    // False means that there is nothing to work on: no list, no rows, or neither a selected nor a
    // current row. After true at least one bookmark is selected, which the callers pass on as the
    // choice.
    if (!m_lists.Recordset(0) || g->Rows() == 0 ||
        (g->SelBookmarks().isEmpty() && g->CurrentRow() < 0))
        return false;
    if (g->SelBookmarks().isEmpty())
        g->SelBookmarksAdd(g->Bookmark());
    return true;
}

void frmSendOrders::cmdCreateOrder_Click() {
    Disabled off(this);
    if (!chooseReadyRows())
        return;
    // The bookmarks belong to this recordset, so the two are handed over together. An id of 0
    // means that no order came about, and the lists stay as they are.
    const int32_t id =
        OrderRoad::CreateAndSend(m_lists.Recordset(0), m_grids[0]->SelBookmarks(), this);
    if (id == 0)
        return;
    // The new order becomes the current row of the orders tab, ready to be transmitted.
    const int32_t newSubOrder = DispatchLists::FirstSubOrder(id);
    // RefreshTab looks for a row of an order list by its sub-order id, so the id of the order has
    // been turned into that of its first sub-order. With 0 no row is looked for.
    if (newSubOrder != 0) {
        paymentsGrid(1)->SelBookmarksRemoveAll();
        // A list opened for the first time looks for no row: open it, then find the order.
        if (!m_lists.IsOpen(1))
            RefreshList(1);
    }
    RefreshTab(1, newSubOrder);
    RefreshTab(2);
    RefreshTab(0);
    SetCommandState(0);
}

void frmSendOrders::cmdTransmit_Click() {
    if (m_tab == 0)
        return;
    ListGrid* g = orderGrid(m_tab);
    DispatchLists::OrderRow row;
    // The sequence of the tests matters: first() needs the size test before it, and OrdId is valid
    // only after ReadOrderRow has filled the row. The callback lets TransmitAndSend refresh the
    // tab while it is still at work, and a true result refreshes it once more.
    if (g->SelBookmarks().size() == 1 &&
        m_lists.ReadOrderRow(m_tab, g->SelBookmarks().first(), row) && row.OrdId != 0 &&
        OrderRoad::TransmitAndSend(
            row.OrdId, [this] { RefreshTab(m_tab, CurrentSubOrderId(m_tab)); }, this))
        RefreshTab(m_tab, CurrentSubOrderId(m_tab));
    SetCommandState(m_tab);
}

void frmSendOrders::cmdDTAFloppy_Click() {
    Disabled off(this);
    int32_t ordId = 0;
    if (m_tab == 1 || m_tab == 2) {
        ListGrid* g = orderGrid(m_tab);
        DispatchLists::OrderRow row;
        if (g->Rows() == 0 || g->SelBookmarks().isEmpty() ||
            !m_lists.ReadOrderRow(m_tab, g->SelBookmarks().first(), row) || row.OrdId == 0)
            return;
        // An existing order is named by its id and passed without payments. From tab 0 it is the
        // other way round: the id is 0 and the chosen ready payments are passed. A returned 0 ends
        // the command without a refresh.
        ordId = OrderRoad::WriteDiskette(row.OrdId, nullptr, {}, this);
    } else if (chooseReadyRows()) {
        ordId = OrderRoad::WriteDiskette(0, m_lists.Recordset(0), m_grids[0]->SelBookmarks(), this);
    }
    if (ordId == 0)
        return;
    if (m_tab == 0)
        RefreshTab(1);
    RefreshTab(m_tab);
    SetCommandState(m_tab);
}

void frmSendOrders::cmdAdd_Click() {
    if ((m_tab == 1 || m_tab == 2) && orderGrid(m_tab)->CurrentRow() >= 0)
        AddPaymentsToOrder(m_tab);
}

void frmSendOrders::AddPaymentsToOrder(int tab) {
    Disabled off(this);
    ListGrid* orders = orderGrid(tab);
    ListGrid* payments = paymentsGrid(tab);
    // Noted before the picker opens, because reloading the lists can change the selection.
    // Afterwards these two decide whose commands are set and which grid is to have the focus.
    const bool ordersSelected = !orders->SelBookmarks().isEmpty();
    const bool paymentsSelected = !payments->SelBookmarks().isEmpty();
    DispatchLists::OrderRow row;
    if (!m_lists.ReadOrderRow(tab, orders->Bookmark(), row))
        return;
    // The bit of value 8 is masked out before the comparison. The types 0, 2, 8 and 10 thus lead
    // to the bank debits, while 1 and 9, for example, lead to the postal ones.
    const int16_t kind = int16_t(Selected(tab).OrdType & ~8);
    frmPaymentsList picker(this);
    if (picker.Execute(kind == 0 || kind == 2 ? frmPaymentsList::DebitBank
                                              : frmPaymentsList::DebitPostal,
                       m_view->View(0)) != 1)
        return;
    std::shared_ptr<JetRecordset> listed = picker.mdsPayments();
    // The payment current in the picker is current in the order afterwards.
    int32_t keep = 0;
    // If the read fails, keep stays 0 and no particular payment is looked for afterwards; the
    // payments are added all the same.
    try {
        if (listed && picker.grdsPayments()->CurrentRow() >= 0) {
            listed->SetBookmark(picker.grdsPayments()->Bookmark());
            keep = int32_t(listed->Value(QStringLiteral("PAY_Id")).toLong());
        }
    } catch (const JetError&) {
    }
    // Takes the payments chosen in the picker together with those already in the order. An empty
    // QByteArray says that the order's list has no current row.
    const OrderCommands::Outcome outcome = commands().AddPayments(
        row, CurrentSubOrderId(tab), m_lists.Selected(tab), tab == 2, listed,
        picker.grdsPayments()->SelBookmarks(), PaymentsRecordset(tab), payments->Rows(),
        payments->CurrentRow() >= 0 ? payments->Bookmark() : QByteArray());
    // Unloaded only now, because AddPayments still works with the picker's recordset and its
    // selected rows.
    picker.Unload();
    if (outcome != OrderCommands::Outcome::Done)
        return;
    RefreshList(0);
    RefreshList(tab, CurrentSubOrderId(tab));
    m_view->ReloadOrderPayments(tab, keep);
    if (ordersSelected)
        SetCommandState(m_tab);
    if (paymentsSelected)
        SetPaymentsCommandState(tab);
    if (ordersSelected)
        orders->setFocus();
    else if (paymentsSelected)
        payments->setFocus();
}

void frmSendOrders::cmdRemove_Click() {
    Disabled off(this);
    if (m_tab != 1 && m_tab != 2)
        return;
    // A selected order is deleted as a whole. Only when none is selected are the selected payments
    // taken out of their order.
    if (!orderGrid(m_tab)->SelBookmarks().isEmpty())
        DeleteSelectedOrder(m_tab);
    else if (!paymentsGrid(m_tab)->SelBookmarks().isEmpty())
        RemoveSelectedPayments(m_tab);
}

// Fills the row for exactly one selected order; none or several give false. The size is tested
// first because first() must not be called on an empty list.
bool frmSendOrders::SingleSelectedOrder(int tab, DispatchLists::OrderRow& row) {
    ListGrid* g = orderGrid(tab);
    return g->SelBookmarks().size() == 1 &&
           m_lists.ReadOrderRow(tab, g->SelBookmarks().first(), row);
}

void frmSendOrders::DeleteSelectedOrder(int tab) {
    DispatchLists::OrderRow row;
    // Only Cancelled leaves the lists alone. Any other outcome has them read again, so that the
    // window shows what the database holds now.
    if (!SingleSelectedOrder(tab, row) ||
        commands().DeleteOrder(row, Selected(tab).SubOrderCount, tab == 1) ==
            OrderCommands::Outcome::Cancelled)
        return;
    RefreshTab(m_tab);
    if (tab == 1)
        RefreshList(0); // the payments are back with the user
    SetCommandState(m_tab);
}

void frmSendOrders::RemoveSelectedPayments(int tab) {
    ListGrid* orders = orderGrid(tab);
    ListGrid* payments = paymentsGrid(tab);
    DispatchLists::OrderRow row;
    if (orders->CurrentRow() < 0 || !m_lists.ReadOrderRow(tab, orders->Bookmark(), row))
        return;
    const int list = DispatchLists::PaymentList(tab);
    // The payment in front of the current one is current afterwards.
    const int current = payments->CurrentRow();
    // With row 4 current, the key of row 3 is kept. Row 0 has nothing in front of it and keeps its
    // own key, and without a current row the result is 0. A key is kept instead of the row number
    // because the rows move up once payments are gone.
    const int32_t keep = current < 0
                             ? 0
                             : m_lists.KeyOfRow(list, payments->listModel()->bookmark(
                                                          current > 0 ? current - 1 : current));
    bool all = false;
    // The bookmarks are turned into payment ids while the list is still open as the user saw it.
    // RemovePayments fills in all, and when that is true the remembered key is dropped below.
    if (commands().RemovePayments(row, m_lists.KeysOfRows(list, payments->SelBookmarks()), all) !=
        OrderCommands::Outcome::Done)
        return;
    RefreshList(0);
    RefreshList(tab);
    m_view->ReloadOrderPayments(tab, all ? 0 : keep);
    // If payments remain, both states are set in turn. That of the payments comes last and so
    // decides the toolbar's Remove.
    if (!all)
        SetCommandState(m_tab);
    SetPaymentsCommandState(tab);
}

void frmSendOrders::cmdArchive_Click() {
    ArchiveSelectedOrder(m_tab == 1 ? 1 : 2);
}

// Works on exactly one selected order and goes on only after Done, so a refused or failed attempt
// leaves the lists and commands as they are.
void frmSendOrders::ArchiveSelectedOrder(int tab) {
    DispatchLists::OrderRow row;
    if (!SingleSelectedOrder(tab, row) ||
        commands().ArchiveOrder(row, Selected(tab).SubOrderCount, paymentsGrid(tab)->Rows()) !=
            OrderCommands::Outcome::Done)
        return;
    RefreshList(tab);
    m_view->ReloadOrderPayments(tab, 0);
    SetCommandState(tab);
}

void frmSendOrders::MarkAsAccepted() {
    if (m_tab != 1 && m_tab != 2)
        return;
    // The current order counts here, not the selected rows, and Found is false when there is none.
    const SelectedOrder& s = Selected(m_tab);
    if (!s.Found)
        return;
    if (commands().ToggleAccepted(s.OrdId, s.OrdState) != OrderCommands::Outcome::Done)
        return;
    RefreshTab(m_tab, CurrentSubOrderId(m_tab));
    SetCommandState(m_tab);
}

QString frmSendOrders::MoneyExportFile() {
    return QDir(HomeFolder::file(QStringLiteral("Data"))).filePath(QStringLiteral("QL9.OFC"));
}

void frmSendOrders::ExportOrderToMoney(int vintTab) {
    if (vintTab != 1 && vintTab != 2)
        return;
    ListGrid* grid = orderGrid(vintTab);
    DispatchLists::OrderRow row;
    // The export takes a single order, so none or several selected ones only give a beep. front()
    // is reached only when the size is 1.
    if (grid->SelBookmarks().size() != 1 ||
        !m_lists.ReadOrderRow(vintTab, grid->SelBookmarks().front(), row)) {
        QApplication::beep();
        return;
    }
    const QString file = MoneyExportFile();
    // The first function writes the file under a progress window, the second opens it. Both refer
    // to row and file by reference, so ExportToMoney must be done with them before this method
    // returns.
    commands().ExportToMoney(
        row.TotPayments, file,
        [&] {
            frmExportProgress progress(this);
            return progress.Execute(row.OrdId, int32_t(row.TotPayments), file);
        },
        // The desktop hands the file to the program registered for it.
        [&] { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); });
}

void frmSendOrders::mnuToolsContract_Click() {
    // The command ends quietly on any error, as the contracts window reports its own.
    try {
        // Unchanged needs no further step and RebuildFailed closes the window. Only Rebuilt leaves
        // the switch and gets to the reload of the lists and commands below.
        switch (FContract::RunCommand(this)) {
        case FContract::CommandResult::Unchanged:
            return;
        case FContract::CommandResult::RebuildFailed:
            // Closing this window ends the program.
            close();
            return;
        case FContract::CommandResult::Rebuilt:
            break;
        }
        RefreshAllLists();
        RefreshCommands();
    } catch (const AppError&) {
    } catch (const JetError&) {
    }
}

QString frmSendOrders::ChooseImportFile() {
    QFileDialog dialog(this, GetResText(667), OrderRoad::ImportFolder());
    // The program's own dialog on every desktop, so that the command works the same everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // One existing file can be chosen. The filter text set next is cut at the bar and loses its
    // dot, so "All files (*.*)|*.*" becomes "All files (*)".
    dialog.setFileMode(QFileDialog::ExistingFile);
    // "All files (*.*)|*.*": every file, with or without an extension.
    dialog.setNameFilter(
        GetResText(1299).section(u'|', 0, 0).replace(QStringLiteral("*.*"), QStringLiteral("*")));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString file = dialog.selectedFiles().first();
    // The folder is remembered only once a file has been chosen, so a cancelled dialog keeps the
    // former one.
    OrderRoad::RememberImportFolder(file);
    return file;
}

void frmSendOrders::cmdRead_Click() {
    const QString file = ChooseImportFile();
    if (file.isEmpty())
        return;
    // Questions that come up while reading are asked through the resolver given to m_import in the
    // constructor. The tab is read again only if ReadOrder reports success.
    if (m_import->ReadOrder(file)) {
        RefreshTab(m_tab);
        // The new order is current: its commands follow it at once.
        RefreshCommands();
    }
}

void frmSendOrders::cmdView_Click() {
    if (m_tab == 0) {
        // 0 from Customize ends the command, so an unchanged view costs no reload.
        if (m_view->View(0)->Customize(m_pages->KindOf(0)) == 0)
            return;
        DispatchHourglass wait;
        // The current payment is remembered by its key, because its place in the list can differ
        // after the reload. Without a current row the key is 0.
        RefreshList(0, m_grids[0]->CurrentRow() >= 0 ? m_lists.KeyOfRow(0, m_grids[0]->Bookmark())
                                                     : 0);
        showFilterButton(0);
        return;
    }
    frmOptionList choice(this);
    // Option 0 stands for the orders, 1 for their payments, and a negative result ends the
    // command. The suggestion is 1 if payments are selected, otherwise 0.
    const int16_t option = choice.Execute(GetResText(1677), QString(),
                                          paymentsGrid(m_tab)->SelBookmarks().isEmpty() ? 0 : 1,
                                          {Variant(GetResText(1668)), Variant(GetResText(1669))});
    if (option < 0)
        return;
    if (option == 0) {
        const int list = m_tab == 2 ? 3 : 1;
        if (m_view->View(list)->Customize() == 0)
            return;
        orderGrid(m_tab)->Reopen();
        return;
    }
    const int list = m_tab == 2 ? 4 : 2;
    if (m_view->View(list)->Customize() != 0) {
        DispatchHourglass wait;
        m_view->ReloadOrderPayments(m_tab, 0);
    }
    showFilterButton(list);
}

// Detail and printing -----------------------------------------------------------------------

void frmSendOrders::ShowPaymentDetail() {
    // The entry dialog shows the current payment of the visible list, read-only.
    const int list = m_tab == 0 ? 0 : (m_tab == 2 ? 4 : 2);
    ListGrid* g = m_grids[list];
    if (!m_lists.Recordset(list) || g->Rows() == 0 || g->CurrentRow() < 0)
        return;
    std::shared_ptr<JetRecordset> rs = m_lists.Recordset(list);
    try {
        // The dialog is given the recordset itself, so this is first moved to the grid's current
        // row. If the row can no longer be reached, no dialog opens.
        rs->SetBookmark(g->Bookmark());
    } catch (const JetError&) {
        return;
    }
    Disabled off(this);
    FPayFrame dialog(this);
    dialog.Execute(rs, 2, nullptr, false);
}

void frmSendOrders::ReusePayments() {
    if (m_tab != 1 || !m_lists.Recordset(2))
        return;
    // The whole current sub-order as listed, or the chosen payments.
    const bool whole = !orderGrid(1)->SelBookmarks().isEmpty();
    QList<int32_t> ids;
    if (whole) {
        // This is the recordset behind the grid, and the loop moves its position. MoveFirst is
        // needed because earlier readers can have left it on any row. After an error nothing is
        // copied, not even the payments collected so far.
        std::shared_ptr<JetRecordset>& rs = m_lists.Recordset(2);
        try {
            for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
                ids.append(int32_t(rs->Value(QStringLiteral("PAY_Id")).toLong()));
        } catch (const JetError& e) {
            OrderCommands::ShowFailure(e.Description);
            return;
        }
    } else {
        ids = m_lists.KeysOfRows(2, paymentsGrid(1)->SelBookmarks());
    }
    if (commands().ReusePayments(ids, whole) != OrderCommands::Outcome::Done)
        return;
    // The copies are edited in the payments list of the editing window.
    if (modGlobal::ShowWorkWindow(1)) {
        // Both the editing window and its tab widget are looked up and tested, so nothing is
        // switched if either is absent. The widget is found by its object name, which has to stay
        // in step with the editing window.
        if (QWidget* editing = modGlobal::GetWorkWindow(1))
            if (auto* tabs = editing->findChild<QTabWidget*>(QStringLiteral("tabPayEdit")))
                tabs->setCurrentIndex(0);
    }
}

void frmSendOrders::CopyRecordExtended(PrintTableRows& rdsDest) {
    DispatchPrint::CopyRecordExtended(rdsDest, modGlobal::Database()->Database()->handle());
}

void frmSendOrders::PrintList() {
    if (m_tab == 1 || m_tab == 2) {
        PrintOrder(m_tab);
        return;
    }
    if (!m_lists.Recordset(0) || m_grids[0]->Rows() == 0)
        return;
    frmIoPrintListType type(this);
    bool shortForm = false;
    // Execute sets shortForm through the reference. Any result but 1 ends the command without
    // printing.
    if (type.Execute(shortForm) != 1)
        return;
    frmIoPrint print(modGlobal::Database()->Database(), this);
    clsPrintGlobal global;
    const PrintAccountKind accounts = DispatchPrint::AccountKind(m_pages->KindOf(0));
    // The print table and the set of report variables belong together, so a change to one form has
    // to be made to both.
    if (shortForm) {
        print.SetPrintTable(QStringLiteral("PyEdPAYs"));
        global.PAY_SetReportVarsShort(print.Formulas(), accounts);
    } else {
        print.SetPrintTable(QStringLiteral("PyEdPAYd"));
        global.PAY_SetReportVars(print.Formulas(), accounts);
    }
    // The grid and the detail dialog use this recordset too and can leave it on any row, so it is
    // taken back to the start before it is handed over.
    m_lists.Recordset(0)->MoveFirst();
    print.SetSrcRecordset(m_lists.Recordset(0));
    print.SetSelection(m_grids[0]->SelBookmarks());
    print.SetOwner(this);
    print.Execute();
}

void frmSendOrders::PrintOrder(int tab) {
    ListGrid* g = orderGrid(tab);
    if (g->SelBookmarks().size() != 1)
        return;
    std::shared_ptr<JetRecordset>& rs = OrdersRecordset(tab);
    DispatchLists::OrderRow row;
    if (!SingleSelectedOrder(tab, row))
        return;
    const SelectedOrder& s = Selected(tab);
    // AskPrintWholeOrder can change this value and returns false when nothing is to be printed.
    // The filter below gets both ids and uses whole to choose between the entire order and the one
    // sub-order.
    bool whole = true;
    if (!OrderCommands::AskPrintWholeOrder(row.Description, s.SubOrderCount, whole))
        return;
    const QString filter = DispatchPrint::OrderFilter(row.OrdId, row.SodId, whole, tab == 2);
    frmIoPrint print(modGlobal::Database()->Database(), this);
    print.SetPrintTable(QStringLiteral("OrdAll"));
    DispatchPrint::SetOrderReportVars(print.Formulas(), s.OrdType, s.OrdState,
                                      modGlobal::OrderCurrencyTotals(row.OrdId));
    rs->MoveFirst();
    print.SetSrcRecordset(rs);
    print.SetSelection(g->SelBookmarks());
    print.SetSQL(DispatchPrint::OrderPrintSQL(PrintDatabase::path(), filter));
    // Together with kFlagSelection below, this ties the print to the one selected order.
    print.SetOnlySelected(true);
    print.SetOwner(this);
    print.Execute(frmIoPrint::kFlagSelection);
}

void frmSendOrders::PrintDTA(const QDateTime& vdtDueDate, int32_t vlngOrderId) {
    DTASlip slip(*modGlobal::Database());
    slip.PrintDTA(vdtDueDate, vlngOrderId, this);
}
