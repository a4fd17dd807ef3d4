#pragma once
// The dispatch window's menus, toolbar and status bar: the entries in the order the menus show
// them with the numbers of their captions, built into the window (each entry a QAction named
// after it) and captioned in the language set; and the entries that open other windows, which
// need nothing of the dispatch window's own state.

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

class QAction;
class QBoxLayout;
class QMainWindow;
class QPushButton;
class QWidget;

namespace DispatchMenus {

// A menu, menu entry or toolbar button with the number of its caption (a button's caption is
// also its tip); a name of "-" is a separator.
struct Entry {
    const char* name;
    int16_t caption;
};

// The menus (Tools > Data among them), then every entry of the menus in their order.
QList<Entry> Menus();
QList<Entry> Entries();
QList<Entry> ToolButtons();
// The command buttons under the tabs in their row; a name of "|" is a stretch. Those after the
// row are not shown: their menu entries and toolbar buttons press them.
QList<Entry> Buttons();
QList<Entry> HiddenButtons();

using Actions = QHash<QString, QAction*>;

// The menu bar with its menus and entries and the toolbar "tolToolbar" (its buttons, then at
// the right the navigation control in a margin of 900 twips). Every menu, entry and button by
// name.
Actions Build(QMainWindow* rfrmWindow);
// The status bar "stbStatusBar" with the user and client panels.
void BuildStatusBar(QMainWindow* rfrmWindow);
// The command buttons into the row; every button by name.
QHash<QString, QPushButton*> BuildButtons(QWidget* rBody, QBoxLayout* rRow);
// Connects the entries that open other windows: postal and bank settings, Internet settings,
// master data, options, the ESR manager, help and the about box.
void ConnectOtherWindows(QMainWindow* rfrmWindow, const Actions& vActions);
// Ctrl+A and Ctrl+D select wherever the focus is, text boxes included, while their entries
// are shown and enabled.
void ForwardSelectKeys(QMainWindow* rfrmWindow, const Actions& vActions);
// Entries and status-bar panels after the logged-in user's rights; without the user's row the
// master-data entries stay closed.
void ApplyUserRights(QMainWindow* rfrmWindow, const Actions& vActions);
// Texts of the menus and entries, texts and tips of the toolbar buttons, texts of the
// command buttons.
void LoadCaptions(const Actions& vActions, const QHash<QString, QPushButton*>& vButtons);

} // namespace DispatchMenus
