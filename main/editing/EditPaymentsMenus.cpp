/*
 * Turns tables of names and caption numbers into a window's menus, toolbar and status bar, and
 * wires the entries that open other windows. The object name links the steps: BuildMenus and
 * BuildToolBar create the actions, and ConnectOtherWindows and LoadCaptions find them again by
 * name. Both builders therefore have to run before LoadCaptions, and BuildMenus before
 * ConnectOtherWindows, because a name that is not found gives a null pointer that is used at once.
 * The Tools and Help entries come from WorkWindowMenus.
 */
#include "EditPaymentsMenus.h"

#include "EditingPictures.h"
#include "FESRManager.h"
#include "MInternetSettings.h"
#include "MasterData.h"
#include "frmToolsBankConfiguration.h"
#include "frmToolsOptions.h"
#include "frmToolsPostConfiguration.h"
#include "modGlobal.h"
#include "modResourceString.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

#include <iterator>

using modResourceString::GetResText;

namespace EditPaymentsMenus {

namespace {

const Entry kFileMenu[] = {
    {"mnuFilePrint", 1009}, {"-", 0}, {"mnuFileArchive", 1003}, {"-", 0}, {"mnuFileExit", 1007}};
const Entry kEditMenu[] = {{"mnuEditAdd", 985},
                           {"mnuEditModify", 993},
                           {"mnuEditDelete", 988},
                           {"-", 0},
                           {"mnuEditSelectAll", 998}};
const Entry kViewMenu[] = {
    {"mnuViewDetail", 1044}, {"-", 0}, {"mnuViewGrid", 1046}, {"-", 0}, {"mnuViewFilter", 1045}};
// Kept apart from the Tools entries because these names are also matched against those of the
// master-data windows in ConnectOtherWindows.
const Entry kDataEntries[] = {{"mnuToolsDataBanks", 1023},
                              {"mnuToolsDataCreditors", 1025},
                              {"mnuToolsDataZIP", 1027},
                              {"mnuToolsDataBookingTexts", 1024},
                              {"mnuToolsDataSortCriterias", 1026}};

// The key becomes the action's object name, while the picture is looked up under its own name: the
// button Add shows the picture New.
const Button kToolButtons[] = {{"-", "", 0},
                               {"Add", "New", 1402},
                               {"Edit", "Edit", 1409},
                               {"Delete", "Delete", 1406},
                               {"Detail", "Detail", 1407},
                               {"-", "", 0},
                               {"Print", "Print", 1417},
                               {"-", "", 0},
                               {"Filter", "Filter", 1411},
                               {"Online", "Online", 1415},
                               {"-", "", 0}};

QList<Entry> list(WorkWindowMenus::Entries entries) {
    return QList<Entry>(entries.begin(), entries.end());
}

// findChild searches recursively, so this also reaches the toolbar's actions, which are children
// of the toolbar and not of the window. An unknown name gives null.
QAction* action(QMainWindow* window, const char* name) {
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

QList<Entry> Menus() {
    return list(WorkWindowMenus::Menus());
}

QList<Entry> Entries() {
    QList<Entry> all;
    // The data entries stand between the two parts of the Tools entries. LoadCaptions lists the
    // tables in the same order, so a new table has to be added in both places.
    for (const QList<Entry>& part :
         {list(kFileMenu), list(kEditMenu), list(kViewMenu), list(WorkWindowMenus::ToolsEntries()),
          list(kDataEntries), list(WorkWindowMenus::ToolsEntriesEnd()),
          list(WorkWindowMenus::HelpEntries())})
        all += part;
    return all;
}

QList<Entry> DataEntries() {
    return list(kDataEntries);
}

QList<Button> ToolButtons() {
    return QList<Button>(std::begin(kToolButtons), std::end(kToolButtons));
}

void BuildMenus(QMainWindow* rfrmWindow) {
    WorkWindowMenus::BuildMenus(rfrmWindow, kFileMenu, kEditMenu, kViewMenu, kDataEntries);

    action(rfrmWindow, "mnuEditSelectAll")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Ctrl+A acts while the window is active and does not depend on the focus being in one
    // particular widget.
    action(rfrmWindow, "mnuEditSelectAll")->setShortcutContext(Qt::WindowShortcut);
    QAction* disconnectEntry = action(rfrmWindow, "mnuToolsDisconnect");
    disconnectEntry->setVisible(false);
    disconnectEntry->setEnabled(false);
    // The toolbar's Filter button is a separate action with its own check mark, so code that
    // switches the filter has to set both.
    action(rfrmWindow, "mnuViewFilter")->setCheckable(true);
}

void ConnectOtherWindows(QMainWindow* rfrmWindow) {
    QMainWindow* w = rfrmWindow;
    // The window is the context object, so the connections end with it. Qt does not recognise
    // lambdas as duplicates: calling this function twice would run each slot twice per click.
    auto on = [w](const char* name, auto slot) {
        QObject::connect(action(w, name), &QAction::triggered, w, slot);
    };
    on("mnuToolsESRManager", [w] { FESRManager::Execute(w); });
    on("mnuToolsCommunicationInternet", [w] { MInternetSettings::ShowInternetSettings(w); });
    // The master-data windows know some entries under another letter case.
    for (const Entry& entry : kDataEntries)
        for (const QString& name : masterdata::MenuEntries())
            if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
                on(entry.name, [w, name] { masterdata::ExecuteMenuEntry(name, w); });
    // The window is built anew for each click and destroyed when the slot returns. The user id is
    // read at the click, not when the connection is made.
    on("mnuToolsOptions", [w] {
        frmToolsOptions options(w);
        options.Execute(modGlobal::CurrentUserId());
    });
    on("mnuToolsBank", [w] {
        frmToolsBankConfiguration bank(w);
        bank.Execute();
    });
    on("mnuToolsPost", [w] {
        frmToolsPostConfiguration post(w);
        post.Execute();
    });
    WorkWindowMenus::ConnectHelp(w);
}

void BuildStatusBar(QMainWindow* rfrmWindow) {
    auto* bar = new QStatusBar(rfrmWindow);
    bar->setObjectName(QStringLiteral("stbStatusBar"));
    rfrmWindow->setStatusBar(bar);
    for (const char* key : {"ShortName", "Name", "Client", "Bookkeeping", "PaymentReminder"}) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QString::fromLatin1(key));
        bar->addWidget(panel);
    }
    // Only hidden, not removed: the label can be found by this name and shown later.
    bar->findChild<QLabel*>(QStringLiteral("PaymentReminder"))->hide();
    for (const char* key : {"CAPS", "NUM"}) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QString::fromLatin1(key));
        // Permanent widgets sit at the right end and are not covered by temporary status messages,
        // unlike the panels added above.
        bar->addPermanentWidget(panel);
    }
}

ToolBar BuildToolBar(QMainWindow* rfrmWindow) {
    auto* toolbar = rfrmWindow->addToolBar(QStringLiteral("tolToolBar"));
    toolbar->setObjectName(QStringLiteral("tolToolBar"));
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(16, 16));
    for (const Button& button : kToolButtons) {
        if (button.key[0] == '-') {
            toolbar->addSeparator();
            continue;
        }
        // The text stays empty here; LoadCaptions fills in text and tooltip, so it has to run
        // before the buttons have a caption.
        QAction* act = toolbar->addAction(
            EditingPictures::ToolbarPicture(QString::fromLatin1(button.picture)), QString());
        act->setObjectName(QString::fromLatin1(button.key));
    }
    action(rfrmWindow, "Filter")->setCheckable(true);
    action(rfrmWindow, "Online")->setEnabled(false);

    // Called after the loop because a toolbar lays out its items in the order they are added.
    const WorkWindowMenus::ToolBarEnd end = WorkWindowMenus::AddNavigationAndHint(toolbar);
    ToolBar built;
    built.bar = toolbar;
    built.navigation = end.navigation;
    built.hint = end.hint;
    return built;
}

void LoadCaptions(QMainWindow* rfrmWindow) {
    WorkWindowMenus::LoadCaptions(
        rfrmWindow, {kFileMenu, kEditMenu, kViewMenu, WorkWindowMenus::ToolsEntries(), kDataEntries,
                     WorkWindowMenus::ToolsEntriesEnd(), WorkWindowMenus::HelpEntries()});
    for (const Button& button : kToolButtons)
        if (button.key[0] != '-') {
            // Separators were skipped when the names were given out, so looking one up here would
            // find nothing.
            QAction* act = action(rfrmWindow, button.key);
            act->setText(GetResText(button.tip));
            act->setToolTip(GetResText(button.tip));
        }
}

} // namespace EditPaymentsMenus
