/*
 * Runs a table of four windows that take turns on the screen, each made by its registered factory
 * when first needed. ShowWorkWindow reads the place of the window being left into one shared
 * placement and gives it to the next, so the change looks like one window with new content. The
 * placement is held in twips, while Qt and the registry functions get pixels, so values are
 * converted on the way in and out. Unloaded windows are closed and remembered, and
 * ResetWindowTable deletes them at the end. All of it works on one static state without locks.
 */
#include "modGlobalWindows.h"

#include "MHelp.h"
#include "MQLGlobal.h"
#include "ProgramLanguage.h"
#include "clsMousePointer.h"
#include "modGlobalPayments.h"
#include "modRegistryApp.h"
#include "modResourceString.h"
#include "modSystemMetrics.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <array>
#include <vector>

namespace modGlobal {
namespace {

// WorkWindowClosed spells out its range as 1 to 3, so a change here has to be made there too.
constexpr long SlotCount = 4;

// The slots are QPointers: a window deleted elsewhere empties its slot by itself and counts as not
// yet made. The two flags stop a switch or a closing from starting again inside itself.
struct WindowTableState {
    std::array<QPointer<QWidget>, SlotCount> windowSlots;
    std::array<WindowFactory, SlotCount> factories;
    long currentIndex = 0;
    WindowPlacement placement;
    bool showBusy = false;
    bool closedBusy = false;
    // Windows unloaded through the table. They are deleted when the table is emptied, after the
    // program's event loops: an unload can come from inside the loop of a dialog that one of
    // them is still waiting for, and the window (with the dialog it holds) must outlive it.
    std::vector<QPointer<QWidget>> unloaded;
};

WindowTableState& table() {
    // Created on the first call, so a window can be registered however early that happens.
    static WindowTableState state;
    return state;
}

// Clears a busy flag on every way out, so one failed switch does not block all later ones.
class BusyGuard {
public:
    // The caller tests the flag before making the guard; a nested guard on the same flag would
    // clear it while the outer one still needs it.
    explicit BusyGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyGuard() { m_flag = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& m_flag;
};

bool validIndex(long index) {
    return index >= 0 && index < SlotCount;
}

// Gives 1 for minimised, 2 for maximised or full screen and 0 for normal. Minimised is tested
// first because Qt can hold it together with the maximised flag.
long stateOf(const QWidget* window) {
    const Qt::WindowStates state = window->windowState();
    if (state & Qt::WindowMinimized) {
        return 1;
    }
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        return 2;
    }
    return 0;
}

// Takes the numbers of stateOf; others count as normal. Flags besides the three, such as the
// active one, are kept.
void setStateOf(QWidget* window, long state) {
    Qt::WindowStates flags =
        window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (state == 1) {
        flags |= Qt::WindowMinimized;
    } else if (state == 2) {
        flags |= Qt::WindowMaximized;
    }
    window->setWindowState(flags);
}

// At 15 twips per pixel, 1500 twips give 100 pixels. Rounding brings back the whole pixel that
// toTwipsX started from.
int toPixelsX(float twips) {
    return int(modSystemMetrics::roundHalfEven(twips / modSystemMetrics::twipsPerPixelX()));
}

int toPixelsY(float twips) {
    return int(modSystemMetrics::roundHalfEven(twips / modSystemMetrics::twipsPerPixelY()));
}

float toTwipsX(double pixels) {
    return float(modSystemMetrics::twipsPerPixelX() * pixels);
}
float toTwipsY(double pixels) {
    return float(modSystemMetrics::twipsPerPixelY() * pixels);
}

QSize screenPixels() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 800 by 600 stands in when Qt reports no screen, so centring still has a size to work with.
    return screen != nullptr ? screen->geometry().size() : QSize(800, 600);
}

// Positions are kept as the client area's (without the window frame), read and written the
// same way: a frame the window manager adds never moves a window that is opened again.
void placeClientArea(QWidget* window, const QRect& area) {
    window->setGeometry(area);
}

void keepUntilTheEnd(QWidget* window) {
    if (window != nullptr) {
        table().unloaded.emplace_back(window);
    }
}

void unloadWindow(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    // close() hides the window but by default leaves the object alive, so it goes on the list for
    // ResetWindowTable.
    if (window->close()) {
        keepUntilTheEnd(window);
    }
}

// Whole pixels read back for a stored position: missing gives the centred value; negative,
// or at or beyond the screen's edge, gives 0.
long placedPosition(std::optional<qint32> stored, double screenPixelsAlong, float sizeTwips,
                    double twipsPerPixel) {
    const double screenTwips = screenPixelsAlong * twipsPerPixel;
    long value;
    if (stored.has_value()) {
        value = *stored;
    } else {
        // On a screen of 1920 pixels at 15 twips each, a window of 12000 twips leaves 28800 -
        // 12000 = 16800; half of that, 8400, is pixel 560. A window wider than the screen comes
        // out negative and ends at 0 below.
        const long whole = long(modSystemMetrics::roundHalfEven(screenTwips - sizeTwips));
        value = long(modSystemMetrics::roundHalfEven(double(whole / 2) / twipsPerPixel));
    }
    // With 1920 pixels, a stored 1919 is kept and 1920 becomes 0.
    if (value < 0 || value >= screenTwips / twipsPerPixel) {
        value = 0;
    }
    return value;
}

} // namespace

// Stores the factory without making a window. An index outside the table is ignored, and a window
// already in the slot stays.
void RegisterWorkWindow(long vlngIndex, WindowFactory vfnFactory) {
    if (validIndex(vlngIndex)) {
        table().factories[size_t(vlngIndex)] = std::move(vfnFactory);
    }
}

// Finds methods through Qt's meta-object, so they must be slots, signals or Q_INVOKABLE and take
// no arguments; a plain C++ method is passed over silently. The direct connection means the call
// has finished on return.
void CallIfPresent(QObject* vobjWindow, const char* vstrMember) {
    if (vobjWindow == nullptr) {
        return;
    }
    const QByteArray signature = QByteArray(vstrMember) + "()";
    if (vobjWindow->metaObject()->indexOfMethod(signature.constData()) >= 0) {
        QMetaObject::invokeMethod(vobjWindow, vstrMember, Qt::DirectConnection);
    }
}

bool IsWorkWindowAvailable(long vlngIndex) {
    if (!validIndex(vlngIndex)) {
        return false;
    }
    const WindowTableState& t = table();
    return !t.windowSlots[size_t(vlngIndex)].isNull() || bool(t.factories[size_t(vlngIndex)]);
}

long CurrentWindowIndex() {
    return table().currentIndex;
}

WindowPlacement SharedPlacement() {
    return table().placement;
}

// A width or height of 0 keeps the stored one, which lets the main window hand over its position
// without its own size.
void SetSharedPlacement(long vlngState, float vsngLeft, float vsngTop, float vsngWidth,
                        float vsngHeight) {
    WindowPlacement& p = table().placement;
    p.WindowState = vlngState;
    p.Left = vsngLeft;
    p.Top = vsngTop;
    if (vsngWidth != 0) {
        p.Width = vsngWidth;
    }
    if (vsngHeight != 0) {
        p.Height = vsngHeight;
    }
}

// Gives false when a switch is already running, for an unknown index, without a window or factory,
// and when an existing window is already the current one. A window made just now is shown even if
// its index equals currentIndex, as on the first call.
bool ShowWorkWindow(long vlngIndex) {
    WindowTableState& t = table();
    if (t.showBusy) {
        return false;
    }
    BusyGuard busy(t.showBusy);
    if (!validIndex(vlngIndex)) {
        return false;
    }
    clsMousePointer& pointer = clsMousePointer::Instance();
    QPointer<QWidget>& slot = t.windowSlots[size_t(vlngIndex)];
    if (slot.isNull()) {
        const WindowFactory& factory = t.factories[size_t(vlngIndex)];
        if (!factory) {
            return false; // no window of this kind in this program
        }
        pointer.SetCursor(clsMousePointer::vbHourglass);
        slot = factory();
        if (slot.isNull()) {
            pointer.Reset();
            return false;
        }
    } else {
        if (vlngIndex == t.currentIndex) {
            return false;
        }
        pointer.SetCursor(clsMousePointer::vbHourglass);
    }
    QWidget* newWindow = slot.data();
    QWidget* leaving = t.windowSlots[size_t(t.currentIndex)].data();
    // The main window is recognised by its object name here, so renaming the object changes which
    // placement is taken over.
    const bool leavingIsMain =
        leaving != nullptr && leaving->objectName() == QLatin1String("frmMain");

    // A hidden window is skipped, so its geometry does not replace the shared one.
    if (leaving != nullptr && leaving != newWindow && leaving->isVisible()) {
        WindowPlacement& p = t.placement;
        if (!leavingIsMain) {
            p.WindowState = stateOf(leaving);
            // From a minimised or maximised window the state alone is taken; the last normal
            // position and size stay for restoring.
            if (p.WindowState == 0) {
                const QRect g = leaving->geometry();
                SetSharedPlacement(0, toTwipsX(g.x()), toTwipsY(g.y()), toTwipsX(g.width()),
                                   toTwipsY(g.height()));
            }
        } else {
            // State and size pass through unchanged: after a maximised work window and a visit to
            // the main window, the next work window opens maximised again.
            SetSharedPlacement(p.WindowState, toTwipsX(leaving->geometry().x()),
                               toTwipsY(leaving->geometry().y()), 0, 0);
        }
    }
    if (vlngIndex == MainWindowIndex) {
        CallIfPresent(newWindow, "LoadButtonImages");
    }
    if (leaving != nullptr && leaving != newWindow && !leavingIsMain) {
        CallIfPresent(leaving, "UnloadRecordset");
    }
    const WindowPlacement& p = t.placement;
    if (vlngIndex != MainWindowIndex) {
        setStateOf(newWindow, p.WindowState);
        if (stateOf(newWindow) == 0) {
            placeClientArea(newWindow, QRect(toPixelsX(p.Left), toPixelsY(p.Top),
                                             toPixelsX(p.Width), toPixelsY(p.Height)));
        }
    } else {
        // The main window opens in normal state with its own size and takes just the position.
        setStateOf(newWindow, 0);
        placeClientArea(newWindow,
                        QRect(QPoint(toPixelsX(p.Left), toPixelsY(p.Top)), newWindow->size()));
    }
    newWindow->show();
    if (stateOf(newWindow) == 0)
        MQLGlobal::KeepOnScreen(newWindow);
    // Hidden after the new window is shown, so the screen is not empty in between.
    if (leaving != nullptr && leaving != newWindow) {
        leaving->hide();
    }
    pointer.Reset();
    // Set at the end, so a factory that gives no window leaves the old one current.
    t.currentIndex = vlngIndex;
    return true;
}

bool ShowMainWindow() {
    return ShowWorkWindow(MainWindowIndex);
}

// Makes the main window if needed and places it, but leaves showing it to the caller.
QWidget* GetMainWindow() {
    WindowTableState& t = table();
    QPointer<QWidget>& slot = t.windowSlots[MainWindowIndex];
    if (slot.isNull() && t.factories[MainWindowIndex]) {
        slot = t.factories[MainWindowIndex]();
        t.currentIndex = MainWindowIndex;
        if (!slot.isNull()) {
            // Maximised becomes normal for this window alone; the shared state stays 2 for the
            // work windows.
            const long state = t.placement.WindowState == 2 ? 0 : t.placement.WindowState;
            setStateOf(slot.data(), state);
            if (stateOf(slot.data()) == 0) {
                placeClientArea(slot.data(),
                                QRect(QPoint(toPixelsX(t.placement.Left),
                                             toPixelsY(t.placement.Top)),
                                      slot->size()));
            }
        }
    }
    return slot.data();
}

QWidget* GetWorkWindow(long vlngIndex) {
    return validIndex(vlngIndex) ? table().windowSlots[size_t(vlngIndex)].data() : nullptr;
}

void UnloadWorkWindow(long vlngIndex) {
    if (!validIndex(vlngIndex)) {
        return;
    }
    QPointer<QWidget>& slot = table().windowSlots[size_t(vlngIndex)];
    QWidget* window = slot.data();
    // Closed while the slot is still filled, so code run by the close event finds the window in
    // the table. Once the slot is cleared, the next ShowWorkWindow makes a new one.
    unloadWindow(window);
    slot.clear();
}

// Closing a work window takes the main window along. The flag stops a second run if closing that
// one leads back here.
void WorkWindowClosed(long vlngIndex) {
    WindowTableState& t = table();
    if (vlngIndex < 1 || vlngIndex > 3 || t.closedBusy) {
        return;
    }
    BusyGuard busy(t.closedBusy);
    // Has to come before the slot is cleared, since it reads the geometry from the window in the
    // current slot.
    SaveWindowPlacement();
    keepUntilTheEnd(t.windowSlots[size_t(vlngIndex)].data());
    t.windowSlots[size_t(vlngIndex)].clear();
    QWidget* main = t.windowSlots[MainWindowIndex].data();
    if (main != nullptr) {
        unloadWindow(main);
        t.windowSlots[MainWindowIndex].clear();
    }
}

void SaveWindowPlacement() {
    WindowTableState& t = table();
    const QWidget* window = t.windowSlots[size_t(t.currentIndex)].data();
    if (window == nullptr) {
        return;
    }
    const WindowPlacement& p = t.placement;
    const long state = stateOf(window);
    if (t.currentIndex != MainWindowIndex) {
        if (state == 0) {
            const QRect g = window->geometry();
            modRegistryApp::SetWindowPlacement(0, g.x(), g.y(), g.width(), g.height());
        } else {
            // The geometry of a maximised or minimised window is not its normal one, so the last
            // normal rectangle from the shared placement is stored with the state.
            modRegistryApp::SetWindowPlacement(state, toPixelsX(p.Left), toPixelsY(p.Top),
                                               toPixelsX(p.Width), toPixelsY(p.Height));
        }
    } else if (state == 0) {
        // The position is the main window's own, the size that of the work windows, so its smaller
        // or larger frame does not replace theirs.
        modRegistryApp::SetWindowPlacement(0, window->geometry().x(), window->geometry().y(),
                                           toPixelsX(p.Width), toPixelsY(p.Height));
    } else {
        modRegistryApp::SetWindowPlacement(1, toPixelsX(p.Left), toPixelsY(p.Top),
                                           toPixelsX(p.Width), toPixelsY(p.Height));
    }
}

void LoadWindowPlacement() {
    WindowPlacement& p = table().placement;
    const double tppX = modSystemMetrics::twipsPerPixelX();
    const double tppY = modSystemMetrics::twipsPerPixelY();
    const QSize screen = screenPixels();
    p.WindowState = modRegistryApp::GetWindowState();
    // Width and height come before left and top, because a missing position is centred with them.
    p.Width = float(tppX * modRegistryApp::GetWindowWidth());
    p.Height = float(tppY * modRegistryApp::GetWindowHeight());
    p.Left = float(tppX *
                   placedPosition(modRegistryApp::GetWindowLeft(), screen.width(), p.Width, tppX));
    p.Top = float(tppY *
                  placedPosition(modRegistryApp::GetWindowTop(), screen.height(), p.Height, tppY));
}

// The language and help files are switched before the windows are told, so LoadCaptions runs with
// the new settings in place. Hidden windows are told as well; slots without a window are skipped.
void ChangeLanguage(int16_t vintLanguage) {
    ProgramLanguage::Apply(vintLanguage);
    modRegistryApp::SetLanguageSetting(vintLanguage);
    MHelp::SetApplicationHelpFile(MHelp::GetHelpFile(vintLanguage, QString(), 0, true));
    MHelp::SetHelpFile(MHelp::GetHelpFile(vintLanguage, QString(), 0, false));
    for (long index = 0; index < SlotCount; ++index) {
        QWidget* window = table().windowSlots[size_t(index)].data();
        if (window == nullptr) {
            continue;
        }
        CallIfPresent(window, "LoadCaptions");
        // findChild gives null for a window without this child, and CallIfPresent accepts that.
        CallIfPresent(window->findChild<QObject*>(QStringLiteral("ctlToolBar")), "LoadImage");
    }
    BuildPaymentQuery();
}

// A modal dialog anywhere in the program counts, not just one belonging to this window.
bool WaitsForDialog(const QWidget* vfrmWindow) {
    return vfrmWindow != nullptr &&
           (!vfrmWindow->isEnabled() || QApplication::activeModalWidget() != nullptr);
}

// Must run after the program's event loops, as it really deletes the windows. A window found in
// both lists is deleted once, because its QPointer is null by the second loop.
void ResetWindowTable() {
    WindowTableState& t = table();
    for (QPointer<QWidget>& slot : t.windowSlots) {
        delete slot.data();
        slot.clear();
    }
    // One window's deletion may take another along; each is looked at while it exists.
    for (QPointer<QWidget>& window : t.unloaded) {
        delete window.data();
    }
    // This drops the factories and the placement too, so windows have to be registered and the
    // placement loaded again before further use.
    t = WindowTableState();
}

} // namespace modGlobal
