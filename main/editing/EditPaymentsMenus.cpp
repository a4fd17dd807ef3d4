#include "EditPaymentsMenus.h"

#include "EditingPictures.h"
#include "modResourceString.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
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
const Entry kMenus[] = {{"mnuFile", 1002},  {"mnuEdit", 984},       {"mnuView", 1043},
                        {"mnuTools", 1018}, {"mnuToolsData", 1022}, {"mnuHelp", 1011}};
const Entry kDataEntries[] = {{"mnuToolsDataBanks", 1023},
                              {"mnuToolsDataCreditors", 1025},
                              {"mnuToolsDataZIP", 1027},
                              {"mnuToolsDataBookingTexts", 1024},
                              {"mnuToolsDataSortCriterias", 1026}};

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

template <size_t N> QList<Entry> list(const Entry (&entries)[N]) {
    return QList<Entry>(std::begin(entries), std::end(entries));
}

QAction* action(QMainWindow* window, const char* name) {
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

QList<Entry> Menus() {
    return list(kMenus);
}

QList<Entry> Entries() {
    QList<Entry> all;
    for (const QList<Entry>& part :
         {list(kFileMenu), list(kEditMenu), list(kViewMenu), list(kToolsMenu), list(kDataEntries),
          list(kToolsMenuEnd), list(kHelpMenu)})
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
    auto addMenu = [rfrmWindow](QMenu* parentMenu, const char* name) {
        QMenu* menu = parentMenu ? parentMenu->addMenu(QString::fromLatin1(name))
                                 : rfrmWindow->menuBar()->addMenu(QString::fromLatin1(name));
        menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    auto fill = [rfrmWindow](QMenu* menu, const Entry* entries, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (entries[i].name[0] == '-') {
                menu->addSeparator();
                continue;
            }
            const QString name = QString::fromLatin1(entries[i].name);
            auto* act = new QAction(name, rfrmWindow);
            act->setObjectName(name);
            menu->addAction(act);
        }
    };
    QMenu* file = addMenu(nullptr, "mnuFile");
    fill(file, kFileMenu, std::size(kFileMenu));
    QMenu* edit = addMenu(nullptr, "mnuEdit");
    fill(edit, kEditMenu, std::size(kEditMenu));
    QMenu* view = addMenu(nullptr, "mnuView");
    fill(view, kViewMenu, std::size(kViewMenu));
    QMenu* tools = addMenu(nullptr, "mnuTools");
    fill(tools, kToolsMenu, std::size(kToolsMenu));
    QMenu* data = addMenu(tools, "mnuToolsData");
    fill(data, kDataEntries, std::size(kDataEntries));
    fill(tools, kToolsMenuEnd, std::size(kToolsMenuEnd));
    QMenu* help = addMenu(nullptr, "mnuHelp");
    fill(help, kHelpMenu, std::size(kHelpMenu));
}

QToolBar* BuildToolBar(QMainWindow* rfrmWindow) {
    auto* toolbar = rfrmWindow->addToolBar(QStringLiteral("tolToolBar"));
    toolbar->setObjectName(QStringLiteral("tolToolBar"));
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(16, 16));
    for (const Button& button : kToolButtons) {
        if (button.key[0] == '-') {
            toolbar->addSeparator();
            continue;
        }
        QAction* act = toolbar->addAction(
            EditingPictures::ToolbarPicture(QString::fromLatin1(button.picture)), QString());
        act->setObjectName(QString::fromLatin1(button.key));
    }
    return toolbar;
}

void LoadCaptions(QMainWindow* rfrmWindow) {
    for (const Entry& menu : kMenus)
        if (QAction* act = action(rfrmWindow, menu.name))
            act->setText(GetResText(menu.caption));
    for (const Entry& entry : Entries())
        if (entry.name[0] != '-')
            action(rfrmWindow, entry.name)->setText(GetResText(entry.caption));
    for (const Button& button : kToolButtons)
        if (button.key[0] != '-') {
            QAction* act = action(rfrmWindow, button.key);
            act->setText(GetResText(button.tip));
            act->setToolTip(GetResText(button.tip));
        }
}

} // namespace EditPaymentsMenus
