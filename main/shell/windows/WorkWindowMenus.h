#pragma once
// What the work windows build alike around their own commands: menus of named entries (each
// entry a QAction of the window named after it), the help menu's entries, and the toolbar's
// right end with the navigation control and the hint picture.

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

class QLabel;
class QMainWindow;
class QMenu;
class QToolBar;
class ctlToolBar;

namespace WorkWindowMenus {

// A menu or menu entry with the number of its caption; a name of "-" is a separator.
struct Entry {
    const char* name;
    int16_t caption;
};

// A menu of the menu bar (parentMenu null) or a submenu: its entry is named vstrName, the menu
// vstrName + "Menu".
QMenu* AddMenu(QMainWindow* rfrmWindow, QMenu* parentMenu, const char* vstrName);
// Appends the entries to the menu.
void AddEntries(QMainWindow* rfrmWindow, QMenu* menu, const Entry* entries, std::size_t count);
template <std::size_t N>
void AddEntries(QMainWindow* rfrmWindow, QMenu* menu, const Entry (&entries)[N]) {
    AddEntries(rfrmWindow, menu, entries, N);
}

// Connects mnuHelpFirstStep, mnuHelpTopics, mnuHelpTopicsorvexa, mnuHelpHints and mnuHelpAbout.
void ConnectHelp(QMainWindow* rfrmWindow);

// The navigation control at the toolbar's right end, 900 twips from the edge, and the hint
// picture in that margin.
struct ToolBarEnd {
    ctlToolBar* navigation = nullptr;
    QLabel* hint = nullptr;
};
ToolBarEnd AddNavigationAndHint(QToolBar* toolbar);

} // namespace WorkWindowMenus
