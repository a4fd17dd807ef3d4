#pragma once
// The payment editing window's menus, toolbar and status bar: the entries in the order the
// menus show them with the numbers of their captions, built into the window (each entry a
// QAction of the window named after it) and captioned in the language set; and the entries
// that open other windows, which need nothing of the editing window's own state.

#include "WorkWindowMenus.h"

#include <QList>

#include <cstdint>

class QLabel;
class QMainWindow;
class QToolBar;
class ctlToolBar;

namespace EditPaymentsMenus {

// A menu or menu entry; a name of "-" is a separator.
using Entry = WorkWindowMenus::Entry;
// A toolbar button: key, picture, tooltip; a key of "-" is a separator.
struct Button {
    const char* key;
    const char* picture;
    int16_t tip;
};

// The menus, then every entry of the menus, in their order.
QList<Entry> Menus();
QList<Entry> Entries();
// The master-data entries of Tools > Data.
QList<Entry> DataEntries();
QList<Button> ToolButtons();

// Builds the menu bar's menus and their entries.
void BuildMenus(QMainWindow* rfrmWindow);
// Connects the entries that open other windows: Internet settings, master data, options,
// bank and postal settings, the ESR manager, help and the about box.
void ConnectOtherWindows(QMainWindow* rfrmWindow);
// The status bar "stbStatusBar" with its panels (the payment reminder's hidden).
void BuildStatusBar(QMainWindow* rfrmWindow);
// The toolbar "tolToolBar": its buttons, then at the right the navigation control and, in a
// margin of 900 twips, the hint picture.
struct ToolBar {
    QToolBar* bar = nullptr;
    ctlToolBar* navigation = nullptr;
    QLabel* hint = nullptr;
};
ToolBar BuildToolBar(QMainWindow* rfrmWindow);
// Texts of the menus and entries, texts and tips of the buttons.
void LoadCaptions(QMainWindow* rfrmWindow);

} // namespace EditPaymentsMenus
