#pragma once
// The one message box of the program, centring of windows, and the platform flags read by
// the dial-up code.

#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace MQLGlobal {

// Message box style values (icon and buttons are OR-ed into one style).
enum MessageStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// Button codes returned by ShowMessage.
enum MessageResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// What a message box is asked to show: the title as shown (the application title when the
// caller's was blank), the prompt, and the combined style.
struct MessageRequest {
    QString title;
    QString prompt;
    int style = 0;
};

// Answers a message box in place of the user; returns a button code.
using MessageHandler = std::function<int(const MessageRequest&)>;

// What a handler does with a message: answers it in place of the user (a test), or hands it on
// to another message helper, which shows it (a library's private copy of this helper).
enum class HandlerKind { Answers, HandsOn };

// Installs a handler for every ShowMessage (an empty one restores the real box); returns the
// previous handler. A message a handler answers is still shown in its real box, with its own
// loop; the handler answers it from inside that loop once the box holds the focus, so that
// what runs while a message is open (queued calls, timers, focus changes) runs then too.
// Without widgets, and when the handler hands the message on, the handler is called alone.
MessageHandler setMessageHandler(MessageHandler h, HandlerKind kind = HandlerKind::Answers);
// Under the test runner (QUILLORA_TEST_MODE set) a message that no handler answers would hang
// the test: it is reported on stderr and its box is answered with the style's default button
// from inside its loop. A test that answers the real box itself switches this off. Under the
// test runner a window that a message was shown over becomes active again when it closes, as
// a window manager makes it.
void setRealMessageBoxesInTests(bool allowed);
// Set on a message box that the handler (or the default of a test) answers: no one else
// answers it.
inline constexpr char AnsweredInTestProperty[] = "ql_answeredInTest";

// Shows a modal message box and returns the button pressed (1 OK, 2 Cancel, 3 Abort,
// 4 Retry, 5 Ignore, 6 Yes, 7 No). A title that is empty or only blanks is replaced by the
// application title. Icon and buttons are OR-ed, so either may carry the whole style.
int ShowMessage(const QString& vstrTitle, const QString& vstrPrompt, int vintIcon, int vintButtons);

// Whether the focus is being handed back after a message: from the moment a message closes
// until the focus next enters a widget, the user presses a key or a mouse button, or the
// program's event loop runs again. What a caller
// does then (a check putting the focus back into the box it refused) is the program's own
// move; a box it leaves is not left by the user, so none of its checks starts.
bool GivingFocusBack();

// Whether a message is open: its own loop runs, while the message holds the focus, what was
// queued before it.
bool MessageOpen();
// Runs what a box does once it has been left only when the user has left it: queued now when no
// message is open, else queued when the last message closes, behind the caller's next steps
// (the focus a check gives back). Dropped when the context goes.
void AfterMessages(QObject* context, std::function<void()> run);

// The real message box, without the handler (used by ShowMessage when none is installed).
int showMessageBox(const MessageRequest& request);

// The buttons a style offers, as button codes in their order on the box.
QList<int> buttonsOfStyle(int style);
// The button that Enter presses: the first, or the one named by vbDefaultButton2/3.
int defaultButtonOfStyle(int style);

// Moves the window to the centre of its screen's available area, keeping its size. A window
// larger than the screen gets negative coordinates.
void CenterForm(QWidget* form);
// Moves (and, when larger than the screen, shrinks) a window so that it lies wholly on the
// available area of the screen where it is shown, its frame included.
void KeepOnScreen(QWidget* form);

// Sets IsWinNT4 and IsWinNT5. There is no Windows NT underneath on Linux: both stay False,
// so the dial-up code takes its plain path.
void DetectWindowsVersion();
extern bool IsWinNT4;
extern bool IsWinNT5;

} // namespace MQLGlobal
