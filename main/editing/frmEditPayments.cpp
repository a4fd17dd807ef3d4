/*
 * Connects the four lists, their buttons, menus and toolbar with the rows that m_rows holds. The
 * constructor builds the controls without opening rows; Load sets up the grid views and opens the
 * payments, and the other tabs get theirs when shown. Rows reach a grid through refreshTab and
 * openTab, which use the tab's account kind, sort and filter, and showTotals fills the boxes
 * below. SetCommandState then decides which commands are enabled. Dialogs work on the tab's shared
 * recordset, so it is moved to the grid's row before a modify or view. Unload detaches the grids
 * before it closes their rows.
 */
#include "frmEditPayments.h"

#include "AppError.h"
#include "EditPaymentsColumns.h"
#include "EditPaymentsCommands.h"
#include "EditPaymentsDelete.h"
#include "EditPaymentsLayout.h"
#include "EditPaymentsMenus.h"
#include "EditPaymentsPrint.h"
#include "EditPaymentsRows.h"
#include "EditPaymentsTabs.h"
#include "FAccountTotalsSelectBank.h"
#include "FContract.h"
#include "FPayFrame.h"
#include "FRemindPayments.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "ListGrid.h"
#include "MHelp.h"
#include "MLog.h"
#include "MQLGlobal.h"
#include "MasterData.h"
#include "ShellPictures.h"
#include "WidgetRightsWindow.h"
#include "clsDatabase.h"
#include "clsGridView.h"
#include "clsMousePointer.h"
#include "frmArchive.h"
#include "frmDebitor.h"
#include "modGlobal.h"
#include "modGlobalHelpers.h"
#include "modGlobalSession.h"
#include "modGlobalWindows.h"
#include "modRegistryApp.h"
#include "modResourceString.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QToolBar>
#include <QVBoxLayout>

using EditPaymentsQueries::AccountKind;
using modResourceString::GetResText;

namespace {

constexpr int kTwips = EditPaymentsLayout::TwipsPerPixel;

// Layout places are in twips, Qt wants pixels; the integer division drops fractions of a pixel.
QRect pixels(const QRect& twips) {
    return QRect(twips.x() / kTwips, twips.y() / kTwips, twips.width() / kTwips,
                 twips.height() / kTwips);
}

// Entries whose windows or commands this build does not have yet.
const QList<const char*> kNotBuilt;

// The hourglass of the one mouse pointer, for the length of a scope.
struct Hourglass {
    // Tied to a scope so that the pointer is also given back when a refresh throws. The exit,
    // close and closing handlers read the same pointer's Counter to see whether work is running.
    Hourglass() { clsMousePointer::Instance().Hourglass(); }
    ~Hourglass() { clsMousePointer::Instance().Default(); }
};

} // namespace

// The menus come before the buttons they press. That works because their handlers look up m_cmdAdd
// and the others only when triggered, by which time buildBody has created them.
frmEditPayments::frmEditPayments(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmEditPayments"));
    // F1 without a control's own page opens the window's page.
    setProperty("HelpContextID", 77);
    buildMenus();
    buildToolBar();
    buildBody();
    EditPaymentsMenus::BuildStatusBar(this);
    ShellPictures::ensureLoaded();
    setWindowIcon(QIcon(ShellPictures::picture(QStringLiteral("2135"))));
}

// The grids are child widgets, which the base class deletes after this class's members are gone.
// Detaching them here keeps them from holding rows beyond m_rows.
frmEditPayments::~frmEditPayments() {
    // The lists close their rows after the grids have let go of them.
    for (ListGrid* grid : m_grids)
        if (grid)
            grid->SetRecordset(nullptr);
}

// Finds an action by its object name and gives null when there is none. Many callers use the
// result unchecked, so a name changed in the menu or toolbar builder must be changed here as well;
// the compiler does not notice a mismatch.
QAction* frmEditPayments::action(const QString& vstrName) const {
    return findChild<QAction*>(vstrName);
}

void frmEditPayments::buildMenus() {
    EditPaymentsMenus::BuildMenus(this);
    // Contracts are in use when an installed connector offers an institute.
    action(QStringLiteral("mnuToolsContract"))->setEnabled(masterdata::ContractsActivated());
    EditPaymentsMenus::ConnectOtherWindows(this);

    // Looks the action up at once, so it may run only after BuildMenus has created the entries.
    auto on = [this](const char* name, auto slot) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    on("mnuFilePrint", [this] { PrintCurrentList(); });
    on("mnuFileArchive", [this] { mnuFileArchive_Click(); });
    on("mnuFileExit", [this] { mnuFileExit_Click(); });
    // The entry presses the button instead of calling its handler. Qt ignores click() on a
    // disabled button, so the menu cannot get past the button's state.
    on("mnuEditAdd", [this] { m_cmdAdd->click(); });
    on("mnuEditModify", [this] { m_cmdModify->click(); });
    on("mnuEditDelete", [this] { m_cmdDelete->click(); });
    on("mnuEditSelectAll", [this] { mnuEditSelectAll_Click(); });
    on("mnuViewDetail", [this] { ShowDetail(); });
    on("mnuViewGrid", [this] { m_cmdView->click(); });
    on("mnuViewFilter", [this] { mnuViewFilter_Click(); });
    on("mnuToolsContract", [this] { mnuToolsContract_Click(); });
    on("mnuToolsUpdateAccountTotals", [this] { mnuToolsUpdateAccountTotals_Click(); });
}

void frmEditPayments::buildToolBar() {
    const EditPaymentsMenus::ToolBar toolbar = EditPaymentsMenus::BuildToolBar(this);
    m_navigation = toolbar.navigation;
    m_picHint = toolbar.hint;
    // The hint picture's mouse events are caught in eventFilter, where releasing the button
    // triggers the hints entry of the Help menu.
    m_picHint->installEventFilter(this);
    connect(action(QStringLiteral("Filter")), &QAction::triggered, this,
            [this] { toolbarFilter(); });
    connect(action(QStringLiteral("Print")), &QAction::triggered, this,
            [this] { PrintCurrentList(); });
    connect(action(QStringLiteral("Add")), &QAction::triggered, this,
            [this] { m_cmdAdd->click(); });
    connect(action(QStringLiteral("Edit")), &QAction::triggered, this,
            [this] { m_cmdModify->click(); });
    connect(action(QStringLiteral("Delete")), &QAction::triggered, this,
            [this] { m_cmdDelete->click(); });
    connect(action(QStringLiteral("Detail")), &QAction::triggered, this, [this] { ShowDetail(); });
}

// Creates the tab pages, their connections and the command buttons, and places them. Pages must
// exist before the loop, since grids and option buttons are taken from m_pages.
void frmEditPayments::buildBody() {
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));
    setCentralWidget(m_body);
    m_body->installEventFilter(this);

    m_tabs = new QTabWidget(m_body);
    m_tabs->setObjectName(QStringLiteral("tabPayEdit"));
    m_pages = std::make_unique<EditPaymentsTabs>(m_tabs);
    for (int tab = 0; tab < 4; ++tab) {
        for (AccountKind kind : {AccountKind::All, AccountKind::Bank, AccountKind::Post})
            connect(m_pages->option(tab, kind), &QRadioButton::clicked, this,
                    [this, tab] { option_Click(tab); });
        ListGrid* grid = m_pages->grid(tab);
        m_grids[tab] = grid;
        // Lets the grid ask for its tab's rows again, opened with the account kind, sort and
        // filter set at that moment.
        grid->setOpener([this, tab] { return openTab(tab); });
        grid->installEventFilter(this);
        // A double click modifies the row; in the archive it shows its details.
        if (tab < 3)
            connect(grid, &QAbstractItemView::doubleClicked, this,
                    [this] { m_cmdModify->click(); });
        else
            connect(grid, &QAbstractItemView::doubleClicked, this, [this] { ShowDetail(); });
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
            if (QMenu* edit = findChild<QMenu*>(QStringLiteral("mnuEditMenu")))
                edit->popup(grid->viewport()->mapToGlobal(at));
        });
        // Only payments and templates have total and overview boxes. The connections hold for the
        // grid's present selection model; giving the view another model would create a new one and
        // lose them.
        if (tab < 2) {
            connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    [this, tab] { currentRowChanged(tab); });
            // The selected rows' total follows the selection itself: a click moves the current
            // row before it selects, and Down, Ctrl+A and a re-sort select after the move or
            // without one.
            connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    [this, tab] { showTotals(tab, false); });
        }
    }
    // Connected after the pages are in, because QTabWidget already signals a change when its first
    // page is added. tabPayEdit_Click also ignores changes until Load is done.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { tabPayEdit_Click(); });

    // Each button's help page is also its What's-This topic.
    auto button = [this](const char* name, int helpContext) {
        auto* b = new QPushButton(m_body);
        b->setObjectName(QString::fromLatin1(name));
        // The default button is moved in code alone, by eventFilter and SetCommandState. In a main
        // window Qt neither keeps the default unique nor presses it on Enter, so both flags are
        // set by hand and keyPressEvent acts on them.
        b->setAutoDefault(false);
        b->setProperty("HelpContextID", helpContext);
        return b;
    };
    m_cmdAdd = button("cmdAdd", 74);
    m_cmdModify = button("cmdModify", 75);
    m_cmdDelete = button("cmdDelete", 76);
    m_cmdView = button("cmdView", 10);
    m_cmdHelp = button("cmdHelp", 77);
    m_cmdClose = button("cmdClose", 78);
    // Nothing can be modified or deleted until rows are known; SetCommandState enables these
    // later.
    m_cmdModify->setEnabled(false);
    m_cmdModify->setDefault(true);
    m_cmdDelete->setEnabled(false);
    connect(m_cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(m_cmdModify, &QPushButton::clicked, this, [this] { cmdModify_Click(); });
    connect(m_cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(m_cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(m_cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    // The design size is the minimum, so the extra width and height computed in placeControls do
    // not normally fall below zero.
    m_body->setMinimumSize(EditPaymentsLayout::DesignWidth / kTwips,
                           EditPaymentsLayout::DesignHeight / kTwips);
    placeControls();
}

void frmEditPayments::placeControls() {
    if (!m_body)
        return;
    // Extra room beyond the design size, in twips: a body ten pixels wider than the design gives
    // ten times kTwips. Place turns both figures into a rectangle for each control.
    const long dx = long(m_body->width()) * kTwips - EditPaymentsLayout::DesignWidth;
    const long dy = long(m_body->height()) * kTwips - EditPaymentsLayout::DesignHeight;
    if (dx < 0 || dy < 0)
        return; // below the smallest size nothing moves (the size snaps back)
    // The keys are object names, so a control is moved only if its name equals its layout key. A
    // key without a widget is passed over.
    const QHash<QString, QRect> places = EditPaymentsLayout::Place(dx, dy);
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        if (auto* w = m_body->findChild<QWidget*>(it.key()))
            w->setGeometry(pixels(it.value()));
    // The grid fills its frame through the frame's layout.
}

// Watches the body, the grids and the hint picture on behalf of the window. Returning true
// consumes the event; everything else goes on to the base class, so resize and focus events still
// take their normal course.
bool frmEditPayments::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_body && event->type() == QEvent::Resize) {
        // A minimized window has no useful size to lay out for.
        if (!isMinimized())
            placeControls();
    } else if (event->type() == QEvent::FocusIn && qobject_cast<ListGrid*>(watched)) {
        // Enter in a list modifies its row when it can, else adds; never adds in the archive.
        if (watched == m_grids[3]) {
            m_cmdAdd->setDefault(false);
        } else {
            // Exactly one of the two becomes the default, depending on whether Modify is enabled
            // now.
            m_cmdModify->setDefault(m_cmdModify->isEnabled());
            m_cmdAdd->setDefault(!m_cmdModify->isEnabled());
        }
    } else if (event->type() == QEvent::KeyPress && qobject_cast<ListGrid*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab is taken from the list so that it leaves the grid for the buttons. Shift+Tab usually
        // arrives as Key_Backtab, but Tab with the Shift modifier is accepted too.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const int tab = m_tabs->currentIndex();
            if (key->key() == Qt::Key_Backtab || key->modifiers() == Qt::ShiftModifier) {
                // Back to the option that is set in the tab's row.
                m_pages->option(tab, m_pages->kindOf(tab))->setFocus(Qt::BacktabFocusReason);
            } else {
                FocusFirstCommandButton();
            }
            return true;
        }
    } else if (watched == m_picHint && event->type() == QEvent::MouseButtonRelease) {
        action(QStringLiteral("mnuHelpHints"))->trigger();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Loading ----------------------------------------------------------------------------------

void frmEditPayments::Load() {
    // Runs once; later calls return at once. The order matters: grid views must exist before
    // RefreshPayments, since openTab takes sort and filter from them, and captions are set before
    // the minimum size is read, since texts influence it.
    if (m_loaded)
        return;
    Hourglass busy;
    // Any value other than 1 counts as "nothing saved" for the code that reads the result.
    m_dialogResult = 3;
    m_rows.ForgetTabs();
    m_firstActivation = true;
    m_rows.CountDebitors();
    WidgetRightsWindow rights(this);
    modGlobal::ApplyUserRights(rights);
    m_rows.OpenUserDebitors();
    InitGridViews();
    // Only the payments are opened here. The other lists wait for openIfClosed, which runs when
    // their tab is shown.
    RefreshPayments(false);
    LoadCaptions();
    m_loaded = true;
    // Never smaller than the size at which every control has its design place.
    setMinimumSize(minimumSizeHint());
    MQLGlobal::CenterForm(this);
    RefreshUI();
    DisableCommandsNotBuilt();
}

void frmEditPayments::InitGridViews() {
    for (int tab = 0; tab < 4; ++tab)
        initGridView(tab);
    // A second pointer to the view of tab 0, not an owner. It has to be renewed or cleared
    // whenever that view is deleted, as Unload does.
    m_paymentsView = m_views[0];
}

// Gives a grid its columns, headings, row style and a new view object for layout, sort and filter.
// The view is attached last, when it has been initialized.
void frmEditPayments::initGridView(int vintTab) {
    ListGrid* grid = m_grids[vintTab];
    const EditPaymentsColumns::TabList list =
        EditPaymentsColumns::ListOfTab(vintTab, modGlobal::ClientCount() > 1);
    grid->setColumns(list.columns);
    // Headings before the layout: a new layout widens a column whose heading would not fit.
    LoadGridCaptions(vintTab);
    if (list.rowStyle)
        grid->listModel()->setRowStyle(list.rowStyle);
    // F3 shows the users of the row's debit account (payments and debit accounts only).
    grid->setDebitorField(list.debitorField);
    // Deleting null does nothing, so this serves the first setup as well as a repeated one.
    delete m_views[vintTab];
    auto* view = new clsGridView(this);
    m_views[vintTab] = view;
    // The settings key is made of the window's and the grid's object names, in the form
    // "GridView\frmEditPayments.<grid>". Renaming either object would cut users off from their
    // stored layout.
    view->Initialize(HKEY_CURRENT_USER,
                     modRegistryApp::GetRegistryRoot() + QStringLiteral("GridView\\") +
                         objectName() + u'.' + grid->objectName(),
                     grid, list.filterMode);
    grid->setGridView(view);
}

// Data of the tabs -----------------------------------------------------------------------

void frmEditPayments::CreateDSPayments(Recordset& rdsPayments, const QString& rstrSort,
                                       const QString& rstrFilter) {
    // The account kind comes from the option buttons of tab 0 at the time of the call, not from
    // the caller.
    EditPaymentsQueries::CreateDSPayments(rdsPayments, kindOf(0), rstrSort, rstrFilter);
    if (m_views[0])
        m_views[0]->setSngStartKeyPressedTime(-1);
}

void frmEditPayments::CreateDSPayTmpl(Recordset& rdsPTM, const QString& rstrSort,
                                      const QString& rstrFilter, frmEditPayments* rfrmForm) {
    // Without a form no account kind is passed on, so a caller can ask for templates independently
    // of the option buttons.
    std::optional<AccountKind> kind;
    if (rfrmForm)
        kind = rfrmForm->kindOf(1);
    EditPaymentsQueries::CreateDSPayTmpl(rdsPTM, rstrSort, rstrFilter, kind);
    if (m_views[1])
        m_views[1]->setSngStartKeyPressedTime(-1);
}

void frmEditPayments::CreateDSArchive(Recordset& rdsArchive, const QString& rstrSort,
                                      const QString& rstrFilter, std::optional<long> vvntType) {
    // A type left out is passed as 2.
    EditPaymentsQueries::CreateDSArchive(rdsArchive, kindOf(3), rstrSort, rstrFilter,
                                         vvntType.value_or(2));
    if (m_views[3])
        m_views[3]->setSngStartKeyPressedTime(-1);
}

// Opens a tab's rows with its grid view's sort and filter in place of the ones it has.
frmEditPayments::Recordset frmEditPayments::openTab(int vintTab) {
    // Without a view the tab opens with neither sort nor filter. Debit accounts get a sort but no
    // filter, as toolbarFilter also assumes.
    clsGridView* view = m_views[vintTab];
    QString filter; // the templates' filter is read in its own form
    if (view && vintTab != 2)
        filter = vintTab == 1 ? view->GetFilterString(0) : view->GetFilterString();
    Recordset& rs =
        m_rows.OpenTab(vintTab, kindOf(vintTab), view ? view->GetSortString() : QString(), filter);
    if (view)
        view->setSngStartKeyPressedTime(-1);
    // The reference points into m_rows; the returned shared pointer is a copy, so the grid and
    // m_rows hold the same recordset and see the same current row.
    return rs;
}

// Fetches a tab's rows again and brings its totals up to date. Keeping the current row works only
// if the tab already has a recordset; otherwise the rows are opened anew, even when keeping was
// asked for.
void frmEditPayments::refreshTab(int vintTab, bool vblnKeepCurrentRow) {
    Hourglass busy;
    ListGrid* grid = m_grids[vintTab];
    if (vblnKeepCurrentRow && recordset(vintTab)) {
        grid->Reopen();
    } else {
        Recordset rs = openTab(vintTab);
        // Drawing is off during the exchange, so the list is not painted halfway through.
        grid->SetRedraw(false);
        grid->SetRecordset(rs);
        grid->SetRedraw(true);
    }
    if (vintTab == 0)
        ShowPayTotals(true);
    else if (vintTab == 1)
        ShowPTMTotals(true);
}

void frmEditPayments::RefreshPayments(bool vblnKeepCurrentRow) {
    refreshTab(0, vblnKeepCurrentRow);
}

void frmEditPayments::RefreshPTM() {
    refreshTab(1, true);
}

void frmEditPayments::RefreshDebitors(bool vblnKeepCurrentRow) {
    refreshTab(2, vblnKeepCurrentRow);
}

void frmEditPayments::RefreshArchive() {
    refreshTab(3, true);
}

void frmEditPayments::ShowPayTotals(bool vblnRecount) {
    showTotals(0, vblnRecount);
}

void frmEditPayments::ShowPTMTotals(bool vblnRecount) {
    showTotals(1, vblnRecount);
}

// Fills both boxes of tab 0 or 1. With vblnRecount the whole list is counted again; without it
// only the parts for the current row and the selection need new work, which keeps arrow keys and
// clicks quick.
void frmEditPayments::showTotals(int vintTab, bool vblnRecount) {
    Recordset& rs = recordset(vintTab);
    if (!rs || !rs->IsOpen())
        return; // a list not opened yet keeps its boxes as they are
    ListGrid* grid = m_grids[vintTab];
    // The filter matters for a recount alone, so it stays empty otherwise. Templates use the same
    // special form as in openTab.
    QString filter;
    if (vblnRecount && m_views[vintTab])
        filter = vintTab == 0 ? m_views[0]->GetFilterString() : m_views[1]->GetFilterString(0);
    const auto totals = m_rows.TotalsOf(vintTab, grid->Bookmark(), grid->SelBookmarks(),
                                        vblnRecount, kindOf(vintTab), filter);
    // No result leaves the boxes, and the row they are remembered for, unchanged.
    if (!totals)
        return;
    m_pages->overviewBox(vintTab)->setPlainText(totals->overview);
    m_pages->totalBox(vintTab)->setPlainText(totals->total);
    // currentRowChanged compares against this bookmark to skip moves that end on the row already
    // shown.
    m_shownRow[vintTab] = grid->Bookmark();
}

void frmEditPayments::currentRowChanged(int vintTab) {
    // Only a new row rebuilds the overview; the list is not walked again.
    if (m_grids[vintTab]->Bookmark() != m_shownRow[vintTab])
        showTotals(vintTab, false);
}

// Activation and tabs ------------------------------------------------------------------------

void frmEditPayments::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Before Load there are no rows to show, and after Unload they are gone.
    if (m_loaded && !m_unloaded)
        Activate();
}

// The first activation starts on the payments, which Load has already opened. Later ones may find
// the rows closed by UnloadRecordset and reopen those of the tab in front, leaving the others to
// the tab change.
void frmEditPayments::Activate() {
    if (m_firstActivation) {
        m_tabs->setCurrentIndex(0);
        SetCommandState(RowCount(0));
        SetFilterButton(0);
        m_firstActivation = false;
    } else {
        const int tab = m_tabs->currentIndex();
        if (tab >= 0 && tab < 4) {
            if (openIfClosed(tab))
                SetCommandState(RowCount(tab));
            SetFilterButton(tab);
        }
    }
    const int tab = m_tabs->currentIndex();
    // An empty list is not given the focus.
    if (tab >= 0 && tab < 4 && m_grids[tab]->Rows() > 0)
        m_grids[tab]->setFocus();
    // The reminder only shows or hides the status bar's panel here.
    if (modGlobal::RemindPaymentsEnabled()) {
        FRemindPayments reminder;
        reminder.Execute(false, this);
    }
}

// Opens the tab's rows when they are closed, and for payments and debit accounts the
// accounts the user may pay from; true when the tab's rows were opened.
bool frmEditPayments::openIfClosed(int vintTab) {
    if (!m_rows.PrepareToShow(vintTab))
        return false;
    // Templates and archive ask to keep the current row, payments and debit accounts start from
    // newly opened rows.
    refreshTab(vintTab, vintTab == 1 || vintTab == 3);
    return true;
}

void frmEditPayments::tabPayEdit_Click() {
    if (!m_loaded || m_unloaded)
        return;
    // Painting stops while rows and buttons change, so the user sees one finished page. Both ways
    // out of this function below must switch it on again, or the window would stay frozen.
    setUpdatesEnabled(false);
    const int tab = m_tabs->currentIndex();
    // Must come before setFocus: the grid of a page not shown is disabled, and Qt gives no focus
    // to a disabled widget.
    m_pages->EnableShown(tab);
    if (tab >= 0 && tab < 4)
        m_grids[tab]->setFocus();
    try {
        if (tab >= 0 && tab < 4) {
            openIfClosed(tab);
            SetCommandState(RowCount(tab));
            SetFilterButton(tab);
            if (tab == 1)
                ShowPTMTotals(true);
        }
    } catch (const JetError& e) {
        // The painting comes back whatever failed; the user learns what did.
        setUpdatesEnabled(true);
        MLog::WriteLog(QStringLiteral("Error in tabPayEdit_Click: ") + QString::fromUtf8(e.what()));
        MQLGlobal::ShowMessage(GetResText(1070), QString::fromUtf8(e.what()),
                               MQLGlobal::vbExclamation, MQLGlobal::vbOKOnly);
        return;
    }
    setUpdatesEnabled(true);
}

void frmEditPayments::SetFilterButton(int vintTab) {
    if (m_views[vintTab])
        m_views[vintTab]->SetFilterButton(action(QStringLiteral("Filter")),
                                          action(QStringLiteral("mnuViewFilter")));
}

// Collects the state of the window, lets EditCommandState::Decide work out the result and applies
// it. The present state of Add and Modify is part of the input, so the outcome can depend on what
// a caller has just switched off, as the delete commands do.
void frmEditPayments::SetCommandState(long vlngRowCount) {
    EditCommandState::Input in;
    in.tab = m_tabs->currentIndex();
    in.rowCount = vlngRowCount;
    in.debitorCount = m_rows.DebitorCount();
    in.administrator = modGlobal::CurrentUserIsAdministrator();
    in.modifyEnabled = m_cmdModify->isEnabled();
    in.addEnabled = m_cmdAdd->isEnabled();
    const EditCommandState::Result r = EditCommandState::Decide(in);
    // An unset value leaves the Add button as it is.
    if (r.addButton)
        m_cmdAdd->setEnabled(*r.addButton);
    m_cmdModify->setEnabled(r.modify);
    m_cmdDelete->setEnabled(r.del);
    for (const auto& [name, on] : EditCommandState::Entries(r))
        action(QString::fromLatin1(name))->setEnabled(on);
    m_cmdModify->setDefault(r.defaultButton == EditCommandState::DefaultButton::Modify);
    m_cmdAdd->setDefault(r.defaultButton == EditCommandState::DefaultButton::Add);
    // The decision can ask for a recount, so a call to this method may also rewrite the total and
    // overview boxes.
    if (r.recountTotals) {
        if (in.tab == 0)
            ShowPayTotals(true);
        else if (in.tab == 1)
            ShowPTMTotals(true);
    }
    // Comes last so that it overrides what the decision has just enabled.
    DisableCommandsNotBuilt();
}

void frmEditPayments::DisableCommandsNotBuilt() {
    for (const char* name : kNotBuilt)
        if (QAction* act = action(QString::fromLatin1(name)))
            act->setEnabled(false);
}

// Payment commands ---------------------------------------------------------------------------

void frmEditPayments::cmdAdd_Click() {
    switch (m_tabs->currentIndex()) {
    case 0: {
        const Recordset& accounts = m_rows.UserDebitors();
        // A recordset at its beginning and its end at once is empty. Without an account to pay
        // from no payment can be entered, so a message takes the dialog's place. Templates are
        // added without this test.
        if (!accounts || (accounts->IsBOF() && accounts->IsEOF())) {
            MQLGlobal::ShowMessage(GetResText(1598), GetResText(1599), MQLGlobal::vbInformation,
                                   MQLGlobal::vbOKOnly);
            return;
        }
        addPayment(0);
        break;
    }
    case 1:
        addPayment(1);
        break;
    case 2: {
        // The new account's type follows the option set: 2 for postal accounts, 1 for all or bank
        // accounts.
        const bool postal = m_pages->kindOf(2) == AccountKind::Post;
        runDebitorEditor(0, postal ? 2 : 1);
        if (m_dialogResult == 1) {
            debitorSaved();
            // The count comes before SetCommandState, which reads it from m_rows.
            m_rows.CountDebitors();
            SetCommandState(RowCount(2));
        }
        break;
    }
    default:
        break; // archive: nothing
    }
}

// The account editor, modal, on the accounts tab's current row (modes 1 and 2) or for a new
// account (mode 0). The window stays enabled: the editor is modal.
void frmEditPayments::runDebitorEditor(int vnDebMode, int vintDebitorType) {
    frmDebitor editor(this);
    // The pointer is valid only while Execute runs, as the editor lives on the stack; it is
    // cleared before the method returns.
    m_debitorEditor = &editor;
    m_dialogResult =
        editor.Execute(m_rows.Debitors(), vnDebMode,
                       action(QStringLiteral("mnuToolsContract"))->isEnabled(), vintDebitorType);
    m_debitorEditor = nullptr;
}

// A saved account changes the accounts list, the accounts the user may pay from and the
// account columns of the payments.
void frmEditPayments::debitorSaved() {
    RefreshDebitors(true);
    m_rows.ReopenUserDebitors();
    // Payments are refreshed only when open, since a refresh would otherwise open them. They then
    // load with the new account data when their tab is shown.
    if (m_rows.Payments() && m_rows.Payments()->IsOpen())
        RefreshPayments(true);
}

void frmEditPayments::mnuToolsContract_Click() {
    // The command ends quietly on any error, as the contracts window reports its own.
    try {
        // Only Rebuilt goes on to refresh the lists.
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
        debitorSaved();
    } catch (const AppError&) {
    } catch (const JetError&) {
    }
}

void frmEditPayments::mnuToolsUpdateAccountTotals_Click() {
    FAccountTotalsSelectBank balances(this);
    // New balances show in the accounts list at once.
    balances.SetAfterUpdate([this] { RefreshDebitors(true); });
    balances.Execute(this);
}

// Runs the entry dialog for new payments or templates, then shows what was saved. The result is
// kept in a local variable, so m_dialogResult keeps its value from the last modify, view or
// account edit.
void frmEditPayments::addPayment(int vintTab) {
    int result = 2;
    {
        FPayFrame dialog(this);
        m_payFrame = &dialog;
        // Disabling the window disables its children, the dialog included. Being a window of its
        // own, the dialog can be enabled again while its parent stays locked.
        setEnabled(false);
        dialog.setEnabled(true);
        // Modeless: the call returns when the dialog has been closed.
        const EditPaymentsRows::EntryRows on = m_rows.EntryRowsFor(vintTab, 0);
        result = dialog.Execute(*on.rows, 0, on.templates, on.templateMode);
        m_payFrame = nullptr;
    }
    // Result 1 means something was saved; any other value skips the refresh.
    if (result == 1) {
        Recordset& rs = recordset(vintTab);
        ListGrid* grid = m_grids[vintTab];
        if (rs && rs->IsOpen()) {
            // The payment saved last becomes the current and only selected row. A save the slip
            // refused (a full disk) was rolled back and left no row modified.
            QByteArray last;
            try {
                last = rs->LastModified();
            } catch (const JetError& e) {
                // Error 3021 leaves the bookmark empty, and the selection below is then not
                // touched. Other errors are passed on.
                if (e.Number != 3021) // no current record
                    throw;
            }
            grid->SetRedraw(false);
            grid->SetRecordset(rs);
            modGlobal::DoEventsIfEnabled();
            // The selection changes only if the row can be made current. This happens before the
            // refresh below, which keeps the current row and so ends on the new payment.
            if (!last.isEmpty() && grid->SetCurrentBookmark(last)) {
                grid->SelBookmarksRemoveAll();
                grid->SelBookmarksAdd(last);
            }
            grid->SetRedraw(true);
        }
        if (vintTab == 0) {
            RefreshPayments(true);
            // The first payment in an empty list is the case where Modify and Delete become
            // possible.
            SetCommandState(RowCount(0));
            // The dialog may have copied the payment into the templates.
            if (m_rows.Templates())
                RefreshPTM();
            if (m_rows.Debitors())
                RefreshDebitors(false);
        } else {
            RefreshPTM();
            SetCommandState(RowCount(1));
        }
    }
    setEnabled(true);
    activateWindow();
}

void frmEditPayments::cmdModify_Click() {
    // Paints the area a closing menu or dialog uncovered before the next dialog starts.
    if (QWidget* active = QApplication::activeWindow())
        active->repaint();
    const int tab = m_tabs->currentIndex();
    if (tab == 0 || tab == 1) {
        modifyPayment(tab);
    } else if (tab == 2) {
        // Only administrators change debit accounts; others get nothing, not even a message.
        if (RowCount(2) < 1 || !modGlobal::CurrentUserIsAdministrator())
            return;
        const QByteArray current = m_grids[2]->Bookmark();
        if (current.isEmpty() || !m_rows.Debitors() || !m_rows.Debitors()->IsOpen())
            return;
        // The editor works on the recordset's current row, which need not be the grid's, so the
        // recordset is moved first.
        m_rows.Debitors()->SetBookmark(current);
        runDebitorEditor(1, 1);
        if (QWidget* active = QApplication::activeWindow())
            active->repaint();
        if (m_dialogResult == 1)
            debitorSaved();
    }
    // archive: nothing
}

// Needs an open list with a current row and ends silently without one. The recordset is moved to
// that row before the check, because the check and the dialog both work from the recordset's
// position.
void frmEditPayments::modifyPayment(int vintTab) {
    Recordset& rs = recordset(vintTab);
    if (!rs || !rs->IsOpen() || RowCount(vintTab) < 1)
        return;
    const QByteArray current = m_grids[vintTab]->Bookmark();
    if (current.isEmpty())
        return;
    rs->SetBookmark(current);
    if (vintTab == 0) {
        // Payments must pass a check for the current user, and ConfirmModify can still stop the
        // command. Templates go straight to the dialog.
        const auto modify = m_rows.CheckPaymentModify(modGlobal::CurrentUserId());
        if (!EditPaymentsCommands::ConfirmModify(modify.inOrder, modify.check))
            return;
    }
    runEntryDialog(vintTab, 1);
    if (m_dialogResult == 1) {
        if (vintTab == 0) {
            RefreshPayments(true);
            // An edit in the payments tab can reach the templates too, so an opened templates list
            // is read again.
            if (m_rows.Templates())
                RefreshPTM();
        } else {
            RefreshPTM();
        }
    }
    activateWindow();
}

// The entry dialog, modal, on the tab's current row: 1 modify, 2 view, 4 view from the archive.
void frmEditPayments::runEntryDialog(int vintTab, int16_t vintMode) {
    FPayFrame dialog(this);
    m_payFrame = &dialog;
    // m_rows picks the rows, the templates and the template mode that belong to this tab and mode,
    // so the dialog needs no knowledge of tabs.
    const EditPaymentsRows::EntryRows on = m_rows.EntryRowsFor(vintTab, vintMode);
    m_dialogResult = dialog.Execute(*on.rows, vintMode, on.templates, on.templateMode);
    m_payFrame = nullptr;
}

// Shows the current row of any tab without changing it. Debit accounts open in the account editor
// with mode 2; the other tabs use the entry dialog, with mode 4 for the archive and 2 elsewhere.
void frmEditPayments::ShowDetail() {
    const int tab = m_tabs->currentIndex();
    if (tab < 0 || tab > 3)
        return;
    Recordset& rs = recordset(tab);
    const QByteArray current = m_grids[tab]->Bookmark();
    if (!rs || !rs->IsOpen() || current.isEmpty())
        return;
    rs->SetBookmark(current);
    if (tab == 2) {
        runDebitorEditor(2, 1); // nothing is refreshed after a view
        return;
    }
    setEnabled(false);
    runEntryDialog(tab, tab == 3 ? 4 : 2);
    setEnabled(true);
    activateWindow();
}

void frmEditPayments::cmdDelete_Click() {
    const int tab = m_tabs->currentIndex();
    if (tab < 0 || tab > 3)
        return;
    if (tab == 2) {
        deleteDebitors();
        return;
    }
    EditPaymentsDelete::Run([&] {
        if (EditPaymentsDelete::DeleteRows(tab, m_grids[tab], recordset(tab)) ==
                EditPaymentsDelete::Outcome::Deleted &&
            RowCount(tab) < 1) {
            // When the last row is gone these are switched off before SetCommandState, which takes
            // Modify's present state as input. Modify is left alone in the archive.
            m_cmdDelete->setEnabled(false);
            action(QStringLiteral("Detail"))->setEnabled(false);
            if (tab < 2)
                m_cmdModify->setEnabled(false);
        }
        SetCommandState(RowCount(tab));
        // The deleted rows must leave the count and the sums, so both are worked out again.
        if (tab == 0)
            ShowPayTotals(true);
        else if (tab == 1)
            ShowPTMTotals(true);
    });
}

void frmEditPayments::deleteDebitors() {
    EditPaymentsDelete::Run([&] {
        // This callback is handed to the deletion so that the account count and the payments list,
        // which shows account columns, can follow. The payments are opened anew without keeping
        // their row.
        const auto outcome = EditPaymentsDelete::DeleteDebitors(m_rows, m_grids[2], [this] {
            m_rows.CountDebitors();
            RefreshPayments(false);
        });
        if (outcome == EditPaymentsDelete::Outcome::Deleted && RowCount(2) < 1) {
            m_cmdDelete->setEnabled(false);
            m_cmdModify->setEnabled(false);
            action(QStringLiteral("Detail"))->setEnabled(false);
        }
        // Counted again whatever the outcome, so that SetCommandState works with the true number
        // of accounts.
        m_rows.CountDebitors();
        SetCommandState(RowCount(2));
    });
}

bool frmEditPayments::DebitorHasPayments(Recordset& rdsPayments, int32_t vlngDebitorId) {
    return EditPaymentsDelete::DebitorHasPayments(rdsPayments, vlngDebitorId);
}

void frmEditPayments::EnableOnline(bool /*vbOnline*/) {
    // The online flag is never set: both stay off, the entry stays hidden.
    action(QStringLiteral("Online"))->setEnabled(false);
    action(QStringLiteral("mnuToolsDisconnect"))->setEnabled(false);
}

// Commands -----------------------------------------------------------------------------------

void frmEditPayments::option_Click(int vintTab) {
    // The button clicked is already set, so reopening the rows picks up the new account kind
    // through kindOf. The commands follow, as the new list may be empty.
    refreshTab(vintTab, true);
    SetCommandState(RowCount(vintTab));
}

void frmEditPayments::cmdView_Click() {
    const int tab = m_tabs->currentIndex();
    if (tab < 0 || tab > 3 || !m_views[tab])
        return;
    // Zero means there is nothing to read again; any other result reopens the list with the view's
    // new settings.
    if (m_views[tab]->Customize() != 0)
        refreshTab(tab, true);
    SetFilterButton(tab);
}

void frmEditPayments::toolbarFilter() {
    const int tab = m_tabs->currentIndex();
    if (tab == 2 || tab < 0 || tab > 3) {
        // The checkable button has already changed its own state by the click, so it is set back
        // to what the view says.
        SetFilterButton(tab == 2 ? 2 : 0);
        return; // the debit accounts are never filtered
    }
    QAction* button = action(QStringLiteral("Filter"));
    // A checked button passes 0, an unchecked one 1. The view must have the new setting before
    // refreshTab, which reads the filter from it.
    m_views[tab]->SetFilter(button->isChecked() ? 0 : 1);
    SetFilterButton(tab);
    refreshTab(tab, true);
    SetCommandState(RowCount(tab));
}

void frmEditPayments::mnuViewFilter_Click() {
    QAction* button = action(QStringLiteral("Filter"));
    // setChecked does not emit triggered, the signal the toolbar button is connected to, so
    // toolbarFilter is called directly.
    button->setChecked(!button->isChecked());
    toolbarFilter();
}

void frmEditPayments::mnuEditSelectAll_Click() {
    const int tab = m_tabs->currentIndex();
    if (tab < 0 || tab > 3 || !m_paymentsView)
        return;
    // The payments' view does the selecting for every tab, working on the grid and rows passed to
    // it. That is why m_paymentsView is tested above and not the tab's own view.
    m_paymentsView->SelectAll(m_grids[tab], recordset(tab), false);
}

void frmEditPayments::mnuFileArchive_Click() {
    {
        // The inner scope destroys the archive window before the list is read again.
        frmArchive archive(this);
        archive.Execute(QStringLiteral("ALL"));
    }
    // An archive list never opened needs no refresh; it reads the new rows when first shown.
    if (m_tabs->isTabEnabled(3) && m_rows.Archive()) {
        RefreshArchive();
        SetCommandState(RowCount(3));
    }
}

void frmEditPayments::PrintCurrentList() {
    const int tab = m_tabs->currentIndex();
    if (tab < 0 || tab > 3)
        return;
    // Remembered because CopyRecordExtended receives only the destination rows and has to know
    // which list is being printed.
    m_printingTab = tab;
    EditPaymentsPrint::PrintList(this, this, tab, kindOf(tab), recordset(tab),
                                 m_grids[tab]->SelBookmarks());
}

void frmEditPayments::CopyRecordExtended(PrintTableRows& rdsDest) {
    clsDatabase* db = modGlobal::Database();
    // Without an open database a null handle is passed.
    EditPaymentsPrint::CopyRecordExtended(
        rdsDest, m_printingTab, db && db->Database() ? db->Database()->handle() : nullptr);
}

void frmEditPayments::mnuFileExit_Click() {
    // While work is running the command only beeps, so rows are not closed under it.
    if (clsMousePointer::Instance().Counter() > 0) {
        QApplication::beep();
        return;
    }
    close();
}

void frmEditPayments::keyPressEvent(QKeyEvent* event) {
    // Enter presses the default button, Esc the Close button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Modify is asked before Add, and a default button that is disabled is passed over. If
        // neither can be pressed, Enter goes on to the base class.
        for (QPushButton* b : {m_cmdModify, m_cmdAdd})
            if (b->isDefault() && b->isEnabled()) {
                b->click();
                return;
            }
    } else if (event->key() == Qt::Key_Escape) {
        m_cmdClose->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void frmEditPayments::cmdHelp_Click() {
    // The window's own page, as F1 opens it; the first steps stay in the Help menu.
    MHelp::ShowHelpContext(this, property("HelpContextID").toLongLong(), QString());
}

void frmEditPayments::cmdClose_Click() {
    if (clsMousePointer::Instance().Counter() > 0) {
        QApplication::beep();
        return;
    }
    // Brings the main window forward without closing this one here; closing and unloading go
    // through closeEvent.
    modGlobal::ShowWorkWindow(modGlobal::MainWindowIndex);
}

// The target of the Tab key in a list. Disabled and hidden buttons are skipped in their order;
// Close is the fallback.
void frmEditPayments::FocusFirstCommandButton() {
    for (QPushButton* b : {m_cmdAdd, m_cmdModify, m_cmdDelete, m_cmdView, m_cmdHelp}) {
        if (b->isEnabled() && b->isVisible()) {
            b->setFocus();
            return;
        }
    }
    m_cmdClose->setFocus();
}

// Captions -----------------------------------------------------------------------------------

void frmEditPayments::LoadCaptions() {
    setWindowTitle(GetResText(397));
    EditPaymentsMenus::LoadCaptions(this);
    m_pages->LoadCaptions();
    m_cmdAdd->setText(GetResText(395));
    m_cmdModify->setText(GetResText(396));
    m_cmdDelete->setText(GetResText(13));
    m_cmdView->setText(GetResText(18));
    m_cmdHelp->setText(GetResText(14));
    m_cmdClose->setText(GetResText(12));
    // The label is used without a test, so BuildStatusBar must have created it under this name.
    statusBar()
        ->findChild<QLabel*>(QStringLiteral("PaymentReminder"))
        ->setText(GetResText(414) + QStringLiteral("  "));
    m_picHint->setToolTip(GetResText(1048));
    for (int tab = 0; tab < 4; ++tab)
        LoadGridCaptions(tab);
    // The total lines in the new language; the figures were counted with the lists.
    ShowPayTotals(false);
    ShowPTMTotals(false);
    m_grids[0]->viewport()->update();
}

void frmEditPayments::LoadGridCaptions(int vintTab) {
    ListGrid* grid = m_grids[vintTab];
    // Columns are found by key through the grid, so a heading stays with its column wherever that
    // column stands.
    const auto captions = EditPaymentsColumns::TabCaptions(
        vintTab, grid->Cols(), [grid](const QString& key) { return grid->ColumnIndex(key); });
    for (const auto& [index, number] : captions)
        grid->listModel()->setHeaderData(index, Qt::Horizontal, GetResText(number));
}

// Leaving and closing --------------------------------------------------------------------------

void frmEditPayments::UnloadRecordset() {
    // The lists show nothing while their rows are closed; activation and the tab change
    // reopen them.
    for (int tab = 0; tab < 4; ++tab)
        m_grids[tab]->SetRecordset(nullptr);
    // Comes after all grids are detached, so none is left showing closed rows.
    m_rows.CloseAll();
}

void frmEditPayments::closeEvent(QCloseEvent* event) {
    // A second close after unloading is simply accepted, without unloading or reporting twice.
    if (m_unloaded) {
        event->accept();
        return;
    }
    // The user's close (close box, File > Exit) waits for a running operation and for a
    // dialog of this window (the entry dialog leaves the close box live).
    if (event->spontaneous() &&
        (clsMousePointer::Instance().Counter() > 0 || modGlobal::WaitsForDialog(this))) {
        QApplication::beep();
        event->ignore();
        return;
    }
    // A close() called from code is not spontaneous and gets here without the test above;
    // mnuFileExit_Click therefore checks the pointer's counter itself.
    Unload();
    event->accept();
    // Reported only after unloading, when rows and views are already released.
    modGlobal::WorkWindowClosed(modGlobal::EditPaymentsIndex);
}

void frmEditPayments::Unload() {
    // Set first, because hiding and detaching can set off events; showEvent, tabPayEdit_Click and
    // closeEvent test this flag and then leave the rows alone.
    m_unloaded = true;
    clsMousePointer::Instance().Hourglass();
    hide();
    for (int tab = 0; tab < 4; ++tab) {
        // Each tab has its own try block, so an error in closing one list is logged and the
        // remaining ones are still closed.
        try {
            m_grids[tab]->SetRecordset(nullptr);
            m_rows.CloseTab(tab);
        } catch (const JetError& e) {
            MLog::WriteLog(QStringLiteral("Error in Form_Unload: ") + QString::fromUtf8(e.what()));
        }
        if (m_views[tab]) {
            // Runs while view and grid are still joined. The grid then drops its pointer before
            // the view is deleted.
            m_views[tab]->SetColsSize();
            m_grids[tab]->setGridView(nullptr);
            delete m_views[tab];
            m_views[tab] = nullptr;
        }
    }
    // Pointed to the view of tab 0 just deleted; mnuEditSelectAll_Click tests it for null.
    m_paymentsView = nullptr;
    if (m_rows.UserDebitors()) {
        // The accounts the user may pay from belong to no tab, so the loop above has not closed
        // them.
        m_rows.UserDebitors()->Close();
        m_rows.UserDebitors().reset();
    }
    clsMousePointer::Instance().Default();
}
