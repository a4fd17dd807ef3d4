/*
 * Builds the menu bar of a work window from tables of names and caption numbers, and fills the
 * right end of its toolbar. BuildMenus creates named QActions under the window, and LoadCaptions
 * and ConnectHelp later find them again by those names, so the object name is the only link
 * between the steps. BuildMenus therefore has to run first. Captions can be loaded again at any
 * time, because only the texts of existing actions change.
 */
#include "WorkWindowMenus.h"

#include "MHelp.h"
#include "ShellPictures.h"
#include "ctlToolBar.h"
#include "frmAboutBox.h"
#include "modResourceString.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace WorkWindowMenus {

namespace {

// Twips per pixel for the fixed layout here, so the 900 twips of the hint's margin become 60
// pixels.
constexpr int kTwips = 15;

// Holds mnuToolsData beside the top-level menus because LoadCaptions uses this table to caption
// the submenu as well. The names must match the literals in BuildMenus, or a menu keeps its
// internal name as its title.
const Entry kMenus[] = {{"mnuFile", 1002},  {"mnuEdit", 984},       {"mnuView", 1043},
                        {"mnuTools", 1018}, {"mnuToolsData", 1022}, {"mnuHelp", 1011}};
const Entry kToolsMenu[] = {{"mnuToolsPost", 1031},
                            {"mnuToolsBank", 1019},
                            {"mnuToolsContract", 1021},
                            {"-", 0},
                            {"mnuToolsCommunicationInternet", 1020},
                            {"mnuToolsDisconnect", 1028},
                            {"-", 0}};
const Entry kToolsMenuEnd[] = {{"mnuToolsOptions", 1030},
                               {"-", 0},
                               {"mnuToolsESRManager", 1029},
                               {"mnuToolsUpdateAccountTotals", 1042}};
const Entry kHelpMenu[] = {{"mnuHelpFirstStep", 1014},
                           {"mnuHelpTopics", 1016},
                           {"mnuHelpTopicsorvexa", 1013},
                           {"mnuHelpHints", 1015},
                           {"-", 0},
                           {"mnuHelpAbout", 1012}};

// Searches the window's children at every depth and gives null when no action has that name.
// LoadCaptions skips such names, while ConnectHelp relies on its five being there.
QAction* action(QMainWindow* window, const char* name) {
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

Entries Menus() {
    return kMenus;
}

Entries ToolsEntries() {
    return kToolsMenu;
}

Entries ToolsEntriesEnd() {
    return kToolsMenuEnd;
}

Entries HelpEntries() {
    return kHelpMenu;
}

// The internal name serves as the title until LoadCaptions replaces it. The menu's own action
// takes the plain name, so for "mnuFile" the action is "mnuFile" and the menu "mnuFileMenu", and a
// lookup treats menus and entries alike.
QMenu* AddMenu(QMainWindow* rfrmWindow, QMenu* parentMenu, const char* vstrName) {
    const QString name = QString::fromLatin1(vstrName);
    QMenu* menu = parentMenu ? parentMenu->addMenu(name) : rfrmWindow->menuBar()->addMenu(name);
    menu->setObjectName(name + QStringLiteral("Menu"));
    menu->menuAction()->setObjectName(name);
    return menu;
}

// The actions belong to the window, not to the menu, which only shows them. Separators get no name
// and cannot be looked up.
void AddEntries(QMainWindow* rfrmWindow, QMenu* menu, Entries vEntries) {
    for (const Entry& entry : vEntries) {
        if (entry.name[0] == '-') {
            menu->addSeparator();
            continue;
        }
        const QString name = QString::fromLatin1(entry.name);
        auto* act = new QAction(name, rfrmWindow);
        act->setObjectName(name);
        menu->addAction(act);
    }
}

void BuildMenus(QMainWindow* rfrmWindow, Entries vFile, Entries vEdit, Entries vView,
                Entries vData) {
    QMainWindow* w = rfrmWindow;
    AddEntries(w, AddMenu(w, nullptr, "mnuFile"), vFile);
    AddEntries(w, AddMenu(w, nullptr, "mnuEdit"), vEdit);
    AddEntries(w, AddMenu(w, nullptr, "mnuView"), vView);
    QMenu* tools = AddMenu(w, nullptr, "mnuTools");
    // Tools is filled in three steps, since entries are appended in call order and the Data
    // submenu has to land between the two shared tables.
    AddEntries(w, tools, kToolsMenu);
    AddEntries(w, AddMenu(w, tools, "mnuToolsData"), vData);
    AddEntries(w, tools, kToolsMenuEnd);
    AddEntries(w, AddMenu(w, nullptr, "mnuHelp"), kHelpMenu);
}

// The menus' captions come from kMenus on every call. The entries' captions come only from the
// tables passed in, so the caller also has to pass ToolsEntries, ToolsEntriesEnd and HelpEntries
// to have those captioned.
void LoadCaptions(QMainWindow* rfrmWindow, std::initializer_list<Entries> vEntries) {
    for (const Entry& menu : kMenus)
        if (QAction* act = action(rfrmWindow, menu.name))
            act->setText(modResourceString::GetResText(menu.caption));
    for (Entries entries : vEntries)
        for (const Entry& entry : entries)
            if (entry.name[0] != '-')
                if (QAction* act = action(rfrmWindow, entry.name))
                    act->setText(modResourceString::GetResText(entry.caption));
}

// To be called once per window, after BuildMenus: a second call would connect every handler again
// and open each page twice. The window is the context object, so the connections end with it.
void ConnectHelp(QMainWindow* rfrmWindow) {
    QMainWindow* w = rfrmWindow;
    auto on = [w](const char* name, auto slot) {
        QObject::connect(action(w, name), &QAction::triggered, w, slot);
    };
    on("mnuHelpFirstStep", [w] { MHelp::ShowHelpContext(w, MHelp::FirstStepsContext, QString()); });
    on("mnuHelpTopics", [w] { MHelp::ShowHelpContents(w, QString()); });
    on("mnuHelpTopicsorvexa", [w] {
        MHelp::ShowHelpContents(
            w, MHelp::GetHelpFile(modResourceString::GetLanguage(), QString(), 2, false));
    });
    on("mnuHelpHints", [w] {
        MHelp::ShowHelpContext(
            w, MHelp::HintsContext,
            MHelp::GetHelpFile(modResourceString::GetLanguage(), QString(), 0, false));
    });
    on("mnuHelpAbout", [w] {
        frmAboutBox about(w);
        about.exec();
    });
}

ToolBarEnd AddNavigationAndHint(QToolBar* toolbar) {
    ToolBarEnd built;
    // The expanding empty widget takes up all spare width and so pushes the navigation control to
    // the right edge.
    auto* stretch = new QWidget(toolbar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(stretch);
    built.navigation = new ctlToolBar(toolbar);
    // The control has no layout that could supply a size hint, so the size its constructor
    // computed is fixed before the toolbar arranges it.
    built.navigation->setFixedSize(built.navigation->size());
    toolbar->addWidget(built.navigation);
    auto* margin = new QWidget(toolbar);
    margin->setFixedWidth(900 / kTwips);
    auto* marginLayout = new QHBoxLayout(margin);
    marginLayout->setContentsMargins(0, 0, 5, 0);
    marginLayout->addStretch();
    built.hint = new QLabel(margin);
    built.hint->setObjectName(QStringLiteral("picHint"));
    built.hint->setProperty("HelpContextID", 1050);
    built.hint->setPixmap(ShellPictures::picture(QStringLiteral("Hint")));
    if (built.hint->pixmap().isNull())
        built.hint->setText(QStringLiteral("?"));
    built.hint->setCursor(Qt::PointingHandCursor);
    marginLayout->addWidget(built.hint);
    toolbar->addWidget(margin);
    return built;
}

} // namespace WorkWindowMenus
