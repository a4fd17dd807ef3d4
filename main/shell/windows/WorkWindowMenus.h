#pragma once
// What the work windows build alike around their own commands: the menu bar of named entries
// (each entry a QAction of the window named after it) with the Tools and Help entries they
// share, the Help entries' pages, and the toolbar's right end with the navigation control and
// the hint picture.

#include <cstdint>
#include <initializer_list>
#include <span>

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

using Entries = std::span<const Entry>;

// The menus of the menu bar and the Tools > Data submenu, in their order.
Entries Menus();
// The entries every work window's Tools menu has before and after its Data submenu, and the
// Help menu's.
Entries ToolsEntries();
Entries ToolsEntriesEnd();
Entries HelpEntries();

// A menu of the menu bar (parentMenu null) or a submenu: its entry is named vstrName, the menu
// vstrName + "Menu".
QMenu* AddMenu(QMainWindow* rfrmWindow, QMenu* parentMenu, const char* vstrName);
// Appends the entries to the menu.
void AddEntries(QMainWindow* rfrmWindow, QMenu* menu, Entries vEntries);
// The menu bar: File, Edit and View with the window's own entries, Tools with the window's
// master-data entries in its Data submenu, and Help.
void BuildMenus(QMainWindow* rfrmWindow, Entries vFile, Entries vEdit, Entries vView,
                Entries vData);
// Captions of the menus and of the entries in the language set.
void LoadCaptions(QMainWindow* rfrmWindow, std::initializer_list<Entries> vEntries);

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
