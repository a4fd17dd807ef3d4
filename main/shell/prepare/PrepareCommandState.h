#pragma once
// What the preparation window offers and what its commands do. The window shows the lists of
// payments to sign but has no behaviour of its own: its own commands (signing, the list's
// layout, select all) stay off, while the program's shared commands (archive, master data,
// settings, help) and the window switch work as on the other work windows. Plain decisions;
// the window and the shell put them on their controls.

#include <QString>
#include <QStringList>

namespace PrepareCommandState {

// The window is offered (click picture, navigation button, the reminder's button, the switch
// itself) only while user administration is on, that is while a user is logged in.
bool Offered(long vlngCurrentUserId);

// The window's own commands, by the names of their buttons, menu entries and toolbar keys.
const QStringList& OwnCommands();

// Enabled state of a command when the window loads: the own commands off, the contracts
// entry only when a bank connector offers contracts, the disconnect entry never (the program
// is never online), every other command on. The user's rights then narrow the shared menus.
bool EnabledAtLoad(const QString& vstrName, bool vblnContractsActivated);

enum class CloseButton { Beep, ShowMainWindow };
// The Close button and Escape lead back to the main window, but not while work holds the
// hourglass.
CloseButton ForCloseButton(int vintHourglassCounter);

enum class Close { Refuse, EndProgram };
// The close box waits for work that holds the hourglass; any close that goes ahead (the close
// box, File > Exit, the main window's shut-down) reports it to the window table, which saves
// the placement and ends the program, as the other work windows do.
Close ForClose(bool vblnByUser, int vintHourglassCounter);

} // namespace PrepareCommandState
