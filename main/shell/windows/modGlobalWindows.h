#pragma once
// The four top-level windows of the program (0 main, 1 payment editing, 2 preparation,
// 3 order dispatch), of which one is shown at a time. They share one screen placement, which
// is read from the user's "Options" at start and written back when a work window unloads.
//
// A window is made by the factory registered for its index; members the table needs of a
// window (LoadButtonImages, UnloadRecordset, LoadCaptions) are called by name when the window
// has them, and its navigation control is the child named "ctlToolBar".

#include <QPointer>
#include <QWidget>
#include <functional>

namespace modGlobal {

constexpr long MainWindowIndex = 0;
constexpr long EditPaymentsIndex = 1;
constexpr long PreparePaymentsIndex = 2;
constexpr long SendOrdersIndex = 3;

// One placement for all four windows: state 0 normal, 1 minimised, 2 maximised; position and
// size in twips.
struct WindowPlacement {
    long WindowState = 0;
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
};

using WindowFactory = std::function<QWidget*()>;
// The factory that creates the window of an index on its first use (0 to 3).
void RegisterWorkWindow(long vlngIndex, WindowFactory vfnFactory);

// True when the window of the index is loaded or this program can make it.
bool IsWorkWindowAvailable(long vlngIndex);

// Calls a window's member without arguments by name when the window has it (other windows
// are left alone).
void CallIfPresent(QObject* vobjWindow, const char* vstrMember);

// Switches to the window of the index; True when it switched.
bool ShowWorkWindow(long vlngIndex);
bool ShowMainWindow();
// Creates the main window on the first call (not shown) and returns it.
QWidget* GetMainWindow();
// The window in the slot; nullptr for an empty slot or an index outside 0 to 3.
QWidget* GetWorkWindow(long vlngIndex);
long CurrentWindowIndex();
void UnloadWorkWindow(long vlngIndex);
// A work window (1 to 3) reports the last step of its unload: the placement is saved and the
// main window unloaded, which ends the program.
void WorkWindowClosed(long vlngIndex);
void SaveWindowPlacement();
void LoadWindowPlacement();
// Width or height of 0 leaves that value unchanged.
void SetSharedPlacement(long vlngState, float vsngLeft, float vsngTop, float vsngWidth,
                        float vsngHeight);
WindowPlacement SharedPlacement();
// Language 7, 12, 16 or 9: string table, setting, help files, captions of every loaded window
// in index order, payments query.
void ChangeLanguage(int16_t vintLanguage);

// True while the window waits for a dialog it opened: it is disabled while a modeless one
// runs, or a modal one is open. A close the user asks for then changes nothing, as the window
// system refuses it to a window a modal dialog blocks.
bool WaitsForDialog(const QWidget* vfrmWindow);

// Empties the table (deleting its windows and those unloaded through it), forgets the
// factories and resets the placement and the busy flags; for the program's end and for tests.
void ResetWindowTable();

} // namespace modGlobal
