/*
 * Builds the window with its menus, toolbar, three payment grids and status bar, and passes the
 * shared commands on to the dialogs and helpers that carry them out. The constructor creates the
 * controls and then sets their enabled state by object name; Load follows with the user's rights
 * and the captions. Object names are the common key, so renaming a control changes how it is found
 * and whether it is enabled. Leaving runs through closeEvent, which reports the close to the
 * window table once, while the Close button just brings up the main window.
 */
#include "frmPreparePayments.h"

#include "FESRManager.h"
#include "ListGrid.h"
#include "MHelp.h"
#include "MInternetSettings.h"
#include "MasterData.h"
#include "PrepareCommandState.h"
#include "ShellPictures.h"
#include "WidgetRightsWindow.h"
#include "WorkWindowMenus.h"
#include "clsMousePointer.h"
#include "ctlToolBar.h"
#include "frmArchive.h"
#include "frmToolsBankConfiguration.h"
#include "frmToolsOptions.h"
#include "frmToolsPostConfiguration.h"
#include "modGlobal.h"
#include "modGlobalSession.h"
#include "modGlobalWindows.h"
#include "modResourceString.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using modResourceString::GetResText;

namespace {

// Twips per pixel at 96 dots per inch: 1440 / 96 = 15. A margin of 120 twips thus becomes 8
// pixels.
constexpr int kTwips = 15;

// Menu entries with the German numbers of their captions, in the order the menus show them;
// a name of "-" is a separator.
using WorkWindowMenus::Entry;
const Entry kFileMenu[] = {{"mnuFileArchive", 1003}, {"-", 0}, {"mnuFileExit", 1007}};
const Entry kEditMenu[] = {{"mnuEditSign", 215}, {"-", 0}, {"mnuEditSelectAll", 998}};
const Entry kViewMenu[] = {{"mnuViewDetail", 1044}, {"mnuViewGrid", 1046}};
// The master-data entries, as the main window names them.
const Entry kDataEntries[] = {
    {"mnuToolsDataDebitors", 20700},    {"mnuToolsDataBanks", 1023},
    {"mnuToolsDataCreditors", 1025},    {"mnuToolsDataZIP", 1027},
    {"mnuToolsDataBookingTexts", 1024}, {"mnuToolsDataSortcriterias", 1026}};

// Tabs by payment state: entered, first signature, released.
const char* const kGridNames[] = {"grdsEntered", "grdsFirstSignature", "grdsReleased"};
// Runs parallel to kGridNames with the tab number as index: tab 1 is grdsFirstSignature with
// caption 644. Both need three entries, as the loops over the tabs count to 3.
const int16_t kTabCaptions[] = {222, 644, 224};

// The columns of the payment lists: name, caption, width in twips, alignment.
struct Column {
    // Serves as the grid column's name and as its field.
    const char* name;
    int16_t caption;
    // Handed to the grid in twips, without dividing by kTwips.
    int width;
    bool right;
};
// The position in this array is the column index in the grids, which LoadCaptions relies on when
// it sets the headers.
const Column kColumns[] = {{"PAY_BeneficiaryName", 971, 2200, false},
                           {"PAY_CurrencyCode", 973, 800, false},
                           {"PAY_AmountCHF", 962, 1300, true},
                           {"PAY_DueDate", 974, 1100, false},
                           {"USD_AccountNr", 982, 1700, false}};

} // namespace

frmPreparePayments::frmPreparePayments(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmPreparePayments"));
    // F1 without a control's own page opens the window's page.
    setProperty("HelpContextID", 20216);
    // The controls must exist before the loops below, which find them through the window and the
    // button members.
    buildMenus();
    buildToolBar();
    buildBody();
    buildStatusBar();
    // Has to come before the icon is fetched from the pictures.
    ShellPictures::ensureLoaded();
    setWindowIcon(QIcon(ShellPictures::picture(QStringLiteral("2135"))));
    const bool contracts = masterdata::ContractsActivated();
    // The name is what EnabledAtLoad decides by, so unnamed actions such as separators are left
    // alone, and so are entries that open a submenu. This overwrites earlier enabled states, so
    // the user's rights have to be applied afterwards, as Load does.
    for (QAction* act : findChildren<QAction*>())
        if (!act->objectName().isEmpty() && !act->menu())
            act->setEnabled(PrepareCommandState::EnabledAtLoad(act->objectName(), contracts));
    // Sign and View are among the window's own commands and go off; Help and Close are not and
    // stay on.
    for (QPushButton* button : {m_cmdSign, m_cmdView, m_cmdHelp, m_cmdClose})
        button->setEnabled(PrepareCommandState::EnabledAtLoad(button->objectName(), contracts));
}

// Gives null when no action has the name. Callers here use the result at once, so the names must
// match those created by BuildMenus and buildToolBar.
QAction* frmPreparePayments::action(const QString& vstrName) const {
    return findChild<QAction*>(vstrName);
}

void frmPreparePayments::buildMenus() {
    WorkWindowMenus::BuildMenus(this, kFileMenu, kEditMenu, kViewMenu, kDataEntries);
    action(QStringLiteral("mnuToolsDisconnect"))->setVisible(false);

    // The shared commands open what they open on the other work windows.
    const auto on = [this](const char* name, auto slot) {
        // Passing the window as context ends the connection with it, so the captured pointer is
        // not used after the window is gone.
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    on("mnuFileArchive", [this] {
        // The dialog lives on the stack and is destroyed as soon as Execute returns; the other
        // dialogs opened below follow the same pattern.
        frmArchive archive(this);
        archive.Execute(QStringLiteral("ALL"));
    });
    on("mnuFileExit", [this] { mnuFileExit_Click(); });
    on("mnuToolsPost", [this] {
        frmToolsPostConfiguration post(this);
        post.Execute();
    });
    on("mnuToolsBank", [this] {
        frmToolsBankConfiguration bank(this);
        bank.Execute();
    });
    // The name is captured by value because the loop is long over when the entry is clicked.
    for (const QString& name : masterdata::MenuEntries())
        on(name.toLatin1().constData(), [this, name] { masterdata::ExecuteMenuEntry(name, this); });
    // Here a plain pointer can be captured, since string literals last as long as the program.
    for (const char* name : {"mnuToolsContract", "mnuToolsUpdateAccountTotals"})
        on(name, [this, name] { masterdata::ExecuteMenuEntry(QString::fromLatin1(name), this); });
    on("mnuToolsCommunicationInternet", [this] { MInternetSettings::ShowInternetSettings(this); });
    on("mnuToolsOptions", [this] {
        frmToolsOptions options(this);
        // The user id is read at the click, not when the menu is built.
        options.Execute(modGlobal::CurrentUserId());
    });
    on("mnuToolsESRManager", [this] { FESRManager::Execute(this); });
    WorkWindowMenus::ConnectHelp(this);
}

void frmPreparePayments::buildToolBar() {
    auto* toolbar = addToolBar(QStringLiteral("tolToolBar"));
    toolbar->setObjectName(QStringLiteral("tolToolBar"));
    toolbar->setMovable(false);
    // Created without a text; LoadCaptions supplies the caption and the tooltip.
    QAction* online = toolbar->addAction(QString());
    online->setObjectName(QStringLiteral("Online"));
    const WorkWindowMenus::ToolBarEnd end = WorkWindowMenus::AddNavigationAndHint(toolbar);
    m_navigation = end.navigation;
    m_picHint = end.hint;
    // Clicks on the hint picture reach the window through eventFilter.
    m_picHint->installEventFilter(this);
}

void frmPreparePayments::buildBody() {
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("body"));
    setCentralWidget(body);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(120 / kTwips, 120 / kTwips, 120 / kTwips, 120 / kTwips);

    m_tabs = new QTabWidget(body);
    m_tabs->setObjectName(QStringLiteral("tabPrepare"));
    // Shows the tab captions in full instead of shortening them with dots.
    m_tabs->setElideMode(Qt::ElideNone);
    // Prepared once and given to the three grids, so their layouts are the same.
    QList<ListColumn> columns;
    for (const Column& c : kColumns) {
        ListColumn column;
        column.name = QString::fromLatin1(c.name);
        column.field = column.name;
        column.widthTwips = c.width;
        // Applies to the amount column; the others keep the default alignment of ListColumn.
        if (c.right)
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        columns << column;
    }
    for (int tab = 0; tab < 3; ++tab) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("tabPage%1").arg(tab));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(4, 4, 4, 4);
        auto* grid = new ListGrid(page);
        grid->setObjectName(QString::fromLatin1(kGridNames[tab]));
        grid->setColumns(columns);
        pageLayout->addWidget(grid);
        m_grids[tab] = grid;
        // The tab's caption stays empty until LoadCaptions fills it in.
        m_tabs->addTab(page, QString());
    }
    // The stretch factor gives spare height to the tabs, while the button row keeps its own.
    layout->addWidget(m_tabs, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(120 / kTwips);
    const auto button = [body](const char* name) {
        auto* b = new QPushButton(body);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        // 1215 / 15 makes the buttons at least 81 pixels wide.
        b->setMinimumWidth(1215 / kTwips);
        return b;
    };
    m_cmdSign = button("cmdSign");
    m_cmdView = button("cmdView");
    m_cmdHelp = button("cmdHelp");
    m_cmdClose = button("cmdClose");
    buttons->addWidget(m_cmdSign);
    buttons->addWidget(m_cmdView);
    // The stretch pushes Help and Close to the right edge, away from Sign and View on the left.
    buttons->addStretch(1);
    buttons->addWidget(m_cmdHelp);
    buttons->addWidget(m_cmdClose);
    layout->addLayout(buttons);
    connect(m_cmdHelp, &QPushButton::clicked, this,
            [this] { MHelp::ShowHelpContext(this, HelpContext, QString()); });
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void frmPreparePayments::buildStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("stbStatusBar"));
    setStatusBar(bar);
    // The panels start empty and can be told apart by their object names.
    for (const char* key : {"ShortName", "Name", "Client", "Bookkeeping"}) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QString::fromLatin1(key));
        bar->addWidget(panel);
    }
}

// Belongs after the constructor, whose loops would otherwise switch commands back on that the
// rights have taken away.
void frmPreparePayments::Load() {
    WidgetRightsWindow rights(this);
    modGlobal::ApplyUserRights(rights);
    LoadCaptions();
}

// Holds the texts that the build functions leave out, and creates nothing, so it can run again to
// label the same controls anew.
void frmPreparePayments::LoadCaptions() {
    setWindowTitle(GetResText(20250));
    // The data entries sit between the two parts of the Tools menu, hence the split lists.
    WorkWindowMenus::LoadCaptions(
        this, {kFileMenu, kEditMenu, kViewMenu, WorkWindowMenus::ToolsEntries(), kDataEntries,
               WorkWindowMenus::ToolsEntriesEnd(), WorkWindowMenus::HelpEntries()});
    for (int tab = 0; tab < 3; ++tab) {
        m_tabs->setTabText(tab, GetResText(kTabCaptions[tab]));
        for (int c = 0; c < int(std::size(kColumns)); ++c)
            m_grids[tab]->listModel()->setHeaderData(c, Qt::Horizontal,
                                                     GetResText(kColumns[c].caption));
    }
    m_cmdSign->setText(GetResText(215));
    m_cmdView->setText(GetResText(18));
    m_cmdHelp->setText(GetResText(14));
    m_cmdClose->setText(GetResText(12));
    QAction* online = action(QStringLiteral("Online"));
    online->setText(GetResText(20201));
    online->setToolTip(GetResText(20202));
    m_picHint->setToolTip(GetResText(1048));
}

void frmPreparePayments::EnableOnline(bool /*vbOnline*/) {
    // The program is never online: both stay off.
    action(QStringLiteral("Online"))->setEnabled(false);
    action(QStringLiteral("mnuToolsDisconnect"))->setEnabled(false);
}

// Shared by the three places that refuse to leave: the Close button, File > Exit and closeEvent.
void frmPreparePayments::beep() {
    ++m_beeps;
    QApplication::beep();
}

// Does not close this window, so closeEvent plays no part here.
void frmPreparePayments::cmdClose_Click() {
    if (PrepareCommandState::ForCloseButton(clsMousePointer::Instance().Counter()) ==
        PrepareCommandState::CloseButton::Beep) {
        beep();
        return;
    }
    modGlobal::ShowMainWindow();
}

// Tests the hourglass itself because close() produces an event that is not spontaneous, and
// ForClose refuses only the user's own close. Without this test Exit would end the program in the
// middle of work.
void frmPreparePayments::mnuFileExit_Click() {
    if (clsMousePointer::Instance().Counter() > 0) {
        beep();
        return;
    }
    close();
}

void frmPreparePayments::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Going through click gives Escape the same beep rule as the button, and nothing happens
        // while the button is disabled.
        m_cmdClose->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool frmPreparePayments::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_picHint && event->type() == QEvent::MouseButtonRelease) {
        // Triggers the menu entry instead of repeating its work, so a disabled entry also disables
        // the picture.
        action(QStringLiteral("mnuHelpHints"))->trigger();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// An event is spontaneous when it comes from the window system, as with the close box, and not
// when code calls close(). With the hourglass counter at 1 the first is refused and the second
// goes ahead.
void frmPreparePayments::closeEvent(QCloseEvent* event) {
    // A further close after the window has been reported is accepted silently, so the report is
    // not made twice.
    if (m_unloaded) {
        event->accept();
        return;
    }
    // The close box also waits for a dialog of this window.
    if (PrepareCommandState::ForClose(event->spontaneous(),
                                      clsMousePointer::Instance().Counter()) ==
            PrepareCommandState::Close::Refuse ||
        (event->spontaneous() && modGlobal::WaitsForDialog(this))) {
        beep();
        event->ignore();
        return;
    }
    // Set before the report, so that a close arriving while it runs takes the early exit above.
    m_unloaded = true;
    hide();
    event->accept();
    // Comes last, when the window is hidden and the event accepted, because this call can end the
    // program.
    modGlobal::WorkWindowClosed(modGlobal::PreparePaymentsIndex);
}
