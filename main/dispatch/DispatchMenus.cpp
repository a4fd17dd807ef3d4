/*
 * Keeps the menus, toolbar and command buttons as static tables of names and caption numbers and
 * turns them into widgets. Build and BuildButtons create everything without texts and return it in
 * hashes keyed by object name. LoadCaptions looks the same table names up in those hashes to set
 * the texts, so it can run again whenever the texts change. ConnectOtherWindows, ForwardSelectKeys
 * and ApplyUserRights also find their actions by name and therefore need the hash that Build
 * returned. The names tie the tables, the hashes and the string literals in the functions
 * together, so renaming an entry means changing it everywhere.
 */
#include "DispatchMenus.h"

#include "AppError.h"
#include "DispatchPictures.h"
#include "FESRManager.h"
#include "MInternetSettings.h"
#include "MLog.h"
#include "MasterData.h"
#include "WidgetRightsWindow.h"
#include "WindowKeyPreview.h"
#include "WorkWindowMenus.h"
#include "ctlToolBar.h"
#include "frmToolsBankConfiguration.h"
#include "frmToolsOptions.h"
#include "frmToolsPostConfiguration.h"
#include "modGlobal.h"
#include "modGlobalSession.h"
#include "modResourceString.h"

#include <QAction>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

#include <iterator>

using modResourceString::GetResText;

namespace DispatchMenus {

namespace {

// A twip is 1/1440 inch, so at 96 pixels per inch one pixel is 15 twips.
constexpr int kTwipsPerPixel = 15;

// Row order is display order. A separator's caption 0 is never looked up, because separators get
// no action in the hash.
const Entry kFileMenu[] = {
    {"mnuFilePrint", 1009}, {"mnuFileArchive", 1003}, {"-", 0}, {"mnuFileExit", 1007}};
const Entry kEditMenu[] = {{"mnuEditCreateOrder", 987},
                           {"mnuEditTransmit", 1000},
                           {"mnuEditDTAFloppy", 989},
                           {"mnuEditMoneyExport", 994},
                           {"mnuEditArchive", 986},
                           // Until an order is chosen the entry shows its first caption, greyed.
                           {"mnuEditMarkAsAccepted", 991},
                           {"-", 0},
                           {"mnuEditRemove", 988},
                           {"mnuEditInsertPayment", 990},
                           {"mnuEditRemovePayment", 997},
                           {"mnuEditReUsePayments", 677},
                           {"-", 0},
                           {"mnuEditRead", 995},
                           {"-", 0},
                           {"mnuEditSelectAll", 998},
                           {"mnuEditSelectAllDuedPayments", 999}};
const Entry kViewMenu[] = {{"mnuViewGrid", 1046}, {"mnuViewDetail", 1044}, {"mnuViewFilter", 1045}};
const Entry kToolsMenu[] = {{"mnuToolsPost", 1031},
                            {"mnuToolsBank", 1019},
                            {"mnuToolsContract", 1021},
                            {"mnuToolsCommunicationInternet", 1020},
                            {"mnuToolsDisconnect", 1028}};
// ConnectOtherWindows also runs over this table, so a row added here gets its menu entry and its
// call to masterdata::ExecuteMenuEntry without further code.
const Entry kDataEntries[] = {{"mnuToolsDataBanks", 1023},
                              {"mnuToolsDataCreditors", 1025},
                              {"mnuToolsDataZIP", 1027},
                              {"mnuToolsDataBookingTexts", 1024},
                              {"mnuToolsDataSortcriterias", 1026}};
// Kept apart from kToolsMenu because the Data submenu stands between the two halves.
const Entry kToolsMenuEnd[] = {
    {"mnuToolsOptions", 1030}, {"mnuToolsESRManager", 1029}, {"mnuToolsUpdateAccountTotals", 1042}};
const Entry kHelpMenu[] = {{"mnuHelpTopics", 1016},
                           {"mnuHelpTopicsorvexa", 1013},
                           {"mnuHelpHints", 1015},
                           {"mnuHelpFirstStep", 1014},
                           {"mnuHelpAbout", 1012}};
// mnuToolsData is listed although it is a submenu: its title is captioned through its menu action
// like those of the top menus.
const Entry kMenus[] = {{"mnuFile", 1002},  {"mnuEdit", 984},       {"mnuView", 1043},
                        {"mnuTools", 1018}, {"mnuToolsData", 1022}, {"mnuHelp", 1011}};
// The names double as the picture keys of DispatchPictures::toolbarPicture. Without the "mnu"
// prefix they don't collide with the menu entries, which share one hash with them.
const Entry kToolButtons[] = {{"CreateOrder", 1404}, {"Transmit", 1419}, {"Archive", 1403},
                              {"Money", 1414},       {"-", 0},           {"Add", 1402},
                              {"Remove", 1418},      {"-", 0},           {"Detail", 1407},
                              {"Print", 1417},       {"Filter", 1411},   {"Online", 1415}};

const Entry kButtons[] = {{"cmdTransmit", 666},
                          {"cmdCreateOrder", 662},
                          {"cmdArchive", 660},
                          {"cmdRead", 664},
                          {"|", 0},
                          {"cmdView", 18},
                          {"cmdHelp", 14},
                          {"|", 0},
                          {"cmdClose", 12}};
// The caption 0 of cmdDTAFloppy makes LoadCaptions pass it over, so this button stays without
// text.
const Entry kHiddenButtons[] = {{"cmdDTAFloppy", 0}, {"cmdAdd", 659}, {"cmdRemove", 665}};

// N is deduced from the array, so the list follows the table when rows are added or removed.
template <size_t N> QList<Entry> list(const Entry (&entries)[N]) {
    return QList<Entry>(std::begin(entries), std::end(entries));
}

} // namespace

QList<Entry> Menus() {
    return list(kMenus);
}

// The separators are part of the result, so a caller has to expect names of "-" that have no
// action.
QList<Entry> Entries() {
    QList<Entry> all;
    for (const QList<Entry>& part :
         {list(kFileMenu), list(kEditMenu), list(kViewMenu), list(kToolsMenu), list(kDataEntries),
          list(kToolsMenuEnd), list(kHelpMenu)})
        all += part;
    return all;
}

QList<Entry> ToolButtons() {
    return list(kToolButtons);
}

QList<Entry> Buttons() {
    return list(kButtons);
}

QList<Entry> HiddenButtons() {
    return list(kHiddenButtons);
}

// The buttons are children of rBody, which deletes them; the hash only refers to them and must not
// be used after rBody is gone.
QHash<QString, QPushButton*> BuildButtons(QWidget* rBody, QBoxLayout* rRow) {
    QHash<QString, QPushButton*> buttons;
    auto make = [&](const Entry& e) {
        auto* b = new QPushButton(rBody);
        b->setObjectName(QString::fromLatin1(e.name));
        // In a dialog push buttons are auto-default, and Enter would then press the focused one.
        b->setAutoDefault(false);
        buttons.insert(b->objectName(), b);
        return b;
    };
    for (const Entry& e : kButtons) {
        if (e.name[0] == '|')
            rRow->addStretch();
        else
            rRow->addWidget(make(e));
    }
    // These are children of rBody but never enter the row, so they take up no space there; through
    // the hash they can still be clicked from code.
    for (const Entry& e : kHiddenButtons)
        make(e)->hide();
    return buttons;
}

// Widgets are added strictly in display order, since both the menus and the toolbar append. The
// returned pointers belong to the window's own widgets.
Actions Build(QMainWindow* rfrmWindow) {
    Actions actions;
    // Inserting a name a second time would replace the first action in the hash, so names have to
    // be unique across menus and toolbar together.
    auto named = [&actions](QAction* a, const char* name) {
        a->setObjectName(QString::fromLatin1(name));
        actions.insert(a->objectName(), a);
        return a;
    };
    // Registers the menu's own action under the menu's name, which lets LoadCaptions set the title
    // like any entry, and returns the menu so that the call can be nested in fill.
    auto submenu = [&named](QMenu* m, const char* name) {
        m->setObjectName(QString::fromLatin1(name));
        named(m->menuAction(), name);
        return m;
    };
    // Only the first character is tested, so an entry name must not begin with "-". The actions
    // start with empty text until LoadCaptions runs.
    auto fill = [&named](QMenu* menu, const QList<Entry>& entries) {
        for (const Entry& e : entries) {
            if (e.name[0] == '-')
                menu->addSeparator();
            else
                named(menu->addAction(QString()), e.name);
        }
    };
    QMenuBar* bar = rfrmWindow->menuBar();
    fill(submenu(bar->addMenu(QString()), "mnuFile"), list(kFileMenu));
    fill(submenu(bar->addMenu(QString()), "mnuEdit"), list(kEditMenu));
    fill(submenu(bar->addMenu(QString()), "mnuView"), list(kViewMenu));
    QMenu* tools = submenu(bar->addMenu(QString()), "mnuTools");
    fill(tools, list(kToolsMenu));
    // Has to come between the two fills of the Tools menu, or the Data submenu would move to
    // another place in it.
    fill(submenu(tools->addMenu(QString()), "mnuToolsData"), list(kDataEntries));
    fill(tools, list(kToolsMenuEnd));
    fill(submenu(bar->addMenu(QString()), "mnuHelp"), list(kHelpMenu));

    // A focused text box claims Ctrl+A for its own text before a shortcut can fire, which is why
    // ForwardSelectKeys handles the same keys as well.
    QAction* selectAll = actions.value(QStringLiteral("mnuEditSelectAll"));
    selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    selectAll->setShortcutContext(Qt::WindowShortcut);
    QAction* selectDue = actions.value(QStringLiteral("mnuEditSelectAllDuedPayments"));
    selectDue->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    selectDue->setShortcutContext(Qt::WindowShortcut);
    actions.value(QStringLiteral("mnuViewFilter"))->setCheckable(true);
    // Contracts are in use when an installed connector offers an institute.
    actions.value(QStringLiteral("mnuToolsContract"))->setEnabled(masterdata::ContractsActivated());
    // Nothing disconnects: the entry is hidden and follows the online flag.
    QAction* disconnectEntry = actions.value(QStringLiteral("mnuToolsDisconnect"));
    disconnectEntry->setEnabled(false);
    disconnectEntry->setVisible(false);

    QToolBar* toolbar = rfrmWindow->addToolBar(QString());
    toolbar->setObjectName(QStringLiteral("tolToolbar"));
    toolbar->setMovable(false);
    // Pictures with their tips, as on the other work windows: with texts the buttons and the
    // navigation control did not fit the window's first width.
    toolbar->setIconSize(QSize(16, 16));
    // Each button is an action of its own, separate from the menu entry for the same command, so
    // enabling or disabling one leaves the other as it is.
    for (const Entry& button : kToolButtons) {
        if (button.name[0] == '-')
            toolbar->addSeparator();
        else
            named(
                toolbar->addAction(
                    DispatchPictures::toolbarPicture(QString::fromLatin1(button.name)), QString()),
                button.name);
    }
    // The check state isn't shared with mnuViewFilter; whoever changes one has to set the other to
    // keep them in step.
    actions.value(QStringLiteral("Filter"))->setCheckable(true);
    actions.value(QStringLiteral("Online"))->setEnabled(false);
    // An empty expanding widget takes up the free width and so pushes what follows to the right
    // edge.
    auto* stretch = new QWidget(toolbar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(stretch);
    auto* navigation = new ctlToolBar(toolbar);
    navigation->setObjectName(QStringLiteral("ctlToolBar"));
    // Freezes the size the control has after construction, as the toolbar's layout could otherwise
    // stretch or shrink it.
    navigation->setFixedSize(navigation->size());
    toolbar->addWidget(navigation);
    auto* margin = new QWidget(toolbar);
    // 900 / 15 gives a margin of 60 pixels.
    margin->setFixedWidth(900 / kTwipsPerPixel);
    toolbar->addWidget(margin);
    return actions;
}

void BuildStatusBar(QMainWindow* rfrmWindow) {
    auto* status = new QStatusBar(rfrmWindow);
    status->setObjectName(QStringLiteral("stbStatusBar"));
    // The window takes ownership of the bar and deletes one set earlier.
    rfrmWindow->setStatusBar(status);
    // The user and client panels, filled and shown by the user's rights.
    for (const char* key : {"ShortName", "Name", "Client"}) {
        auto* panel = new QLabel(status);
        panel->setObjectName(QString::fromLatin1(key));
        status->addWidget(panel);
    }
}

void ConnectOtherWindows(QMainWindow* rfrmWindow, const Actions& vActions) {
    QMainWindow* w = rfrmWindow;
    // The window is the connection's context object, so the connections end with it. vActions is
    // captured by reference, which is fine only because this helper runs during the call; the
    // slots capture w by value since they run later.
    auto on = [w, &vActions](const char* name, auto slot) {
        QObject::connect(vActions.value(QString::fromLatin1(name)), &QAction::triggered, w, slot);
    };
    // The dialog lives on the stack and is gone once Execute returns, so each click starts with a
    // fresh one.
    on("mnuToolsPost", [w] {
        frmToolsPostConfiguration post(w);
        post.Execute();
    });
    on("mnuToolsBank", [w] {
        frmToolsBankConfiguration bank(w);
        bank.Execute();
    });
    on("mnuToolsCommunicationInternet", [w] { MInternetSettings::ShowInternetSettings(w); });
    // The master-data windows open from here as from the main window.
    QList<Entry> masterData = list(kDataEntries);
    // This entry stands in kToolsMenuEnd but is carried out by the same masterdata function. Only
    // its name is used here, hence the caption 0.
    masterData.append({"mnuToolsUpdateAccountTotals", 0});
    for (const Entry& entry : masterData) {
        const QString name = QString::fromLatin1(entry.name);
        on(entry.name, [w, name] { masterdata::ExecuteMenuEntry(name, w); });
    }
    // The user id is read at the click, not when connecting, so the options open for whoever is
    // logged in then.
    on("mnuToolsOptions", [w] {
        frmToolsOptions options(w);
        options.Execute(modGlobal::CurrentUserId());
    });
    on("mnuToolsESRManager", [w] { FESRManager::Execute(w); });
    WorkWindowMenus::ConnectHelp(w);
}

// The callback keeps its own copy of the hash, but the actions in it must exist as long as keys
// arrive.
void ForwardSelectKeys(QMainWindow* rfrmWindow, const Actions& vActions) {
    new WindowKeyPreview(rfrmWindow, [vActions](QKeyEvent* key) {
        for (const auto& [letter, name] :
             {std::pair{int(Qt::Key_A), "mnuEditSelectAll"},
              std::pair{int(Qt::Key_D), "mnuEditSelectAllDuedPayments"}}) {
            if (!WindowKeyPreview::IsCtrlKey(key, letter))
                continue;
            QAction* entry = vActions.value(QString::fromLatin1(name));
            if (entry->isEnabled() && entry->isVisible())
                entry->trigger();
            // True is returned for both key combinations even if the entry is disabled or hidden:
            // Ctrl+D with a greyed entry triggers nothing, yet doesn't count as an unhandled key.
            return true;
        }
        return false;
    });
}

// Only an AppError is caught; other exceptions reach the caller. After an AppError the two entries
// named below are disabled, and the rest keep the state they had when it was thrown.
void ApplyUserRights(QMainWindow* rfrmWindow, const Actions& vActions) {
    try {
        WidgetRightsWindow rights(rfrmWindow);
        // The qualified name is needed, because the bare one would find this function first.
        modGlobal::ApplyUserRights(rights);
    } catch (const AppError& e) {
        MLog::WriteLog(QStringLiteral("Error in ApplyUserRights ") + QString::number(e.Number) +
                       u' ' + e.Description);
        for (const char* name : {"mnuToolsDataBanks", "mnuToolsDataCreditors"})
            vActions.value(QString::fromLatin1(name))->setEnabled(false);
    }
}

void LoadCaptions(const Actions& vActions, const QHash<QString, QPushButton*>& vButtons) {
    // A stretch "|" has no button, so its lookup gives null and is skipped.
    for (const QList<Entry>& entries : {Buttons(), HiddenButtons()})
        for (const Entry& e : entries)
            if (QPushButton* b = vButtons.value(QString::fromLatin1(e.name)); b && e.caption != 0)
                b->setText(GetResText(e.caption));
    // Here a null lookup filters out the separators, so caption 0 is never requested.
    for (const QList<Entry>& entries : {Menus(), Entries()})
        for (const Entry& e : entries)
            if (QAction* a = vActions.value(QString::fromLatin1(e.name)))
                a->setText(GetResText(e.caption));
    // Toolbar: the tip is also the button's text.
    for (const Entry& button : kToolButtons) {
        if (QAction* a = vActions.value(QString::fromLatin1(button.name))) {
            a->setText(GetResText(button.caption));
            a->setToolTip(GetResText(button.caption));
        }
    }
}

} // namespace DispatchMenus
