#include "MQLGlobal.h"

#include "MLog.h"
#include "QuilloraApplication.h"
#include "modResourceString.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QThread>
#include <QWidget>

namespace MQLGlobal {

bool IsWinNT4 = false;
bool IsWinNT5 = false;

namespace {

MessageHandler g_handler;
bool g_handlerHandsOn = false;
bool g_realBoxesInTests = false;

// Ends the hand-back of the focus after a message: at the next widget the focus enters, at
// the user's next key or click, or when the event loop runs again (the caller kept the focus
// where it was).
class FocusHandBack : public QObject {
public:
    bool pending = false;

    void begin() {
        if (!m_watching) {
            QCoreApplication::instance()->installEventFilter(this);
            m_watching = true;
        }
        pending = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            pending = false;
            break;
        default:
            break;
        }
        return false;
    }
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        pending = false;
        return true;
    }

private:
    bool m_watching = false;
};

FocusHandBack* focusHandBack() {
    // Goes with the application, whose filter list holds it.
    static QPointer<FocusHandBack> watch;
    if (!watch && QCoreApplication::instance()) {
        watch = new FocusHandBack;
        watch->setParent(QCoreApplication::instance());
    }
    return watch;
}

// Messages open now, each running its own loop, and what waits until the last has closed.
int g_openMessages = 0;
QList<std::pair<QPointer<QObject>, std::function<void()>>> g_afterMessages;

// A message has closed. When it was the last, what waited for it is queued behind what the
// caller does next (the focus it gives back).
int closed(int answer) {
    if (FocusHandBack* watch = focusHandBack())
        watch->begin();
    if (g_openMessages == 0) {
        const auto waiting = std::exchange(g_afterMessages, {});
        for (const auto& [context, run] : waiting)
            if (context)
                QMetaObject::invokeMethod(context, run, Qt::QueuedConnection);
    }
    return answer;
}

// Counts a message as open for its whole life.
class OpenMessage {
public:
    OpenMessage() { ++g_openMessages; }
    ~OpenMessage() { --g_openMessages; }
    OpenMessage(const OpenMessage&) = delete;
    OpenMessage& operator=(const OpenMessage&) = delete;
};

QMessageBox::StandardButton standardButtonOf(int code) {
    switch (code) {
    case vbOK:
        return QMessageBox::Ok;
    case vbCancel:
        return QMessageBox::Cancel;
    case vbAbort:
        return QMessageBox::Abort;
    case vbRetry:
        return QMessageBox::Retry;
    case vbIgnore:
        return QMessageBox::Ignore;
    case vbYes:
        return QMessageBox::Yes;
    case vbNo:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

int codeOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok:
        return vbOK;
    case QMessageBox::Cancel:
        return vbCancel;
    case QMessageBox::Abort:
        return vbAbort;
    case QMessageBox::Retry:
        return vbRetry;
    case QMessageBox::Ignore:
        return vbIgnore;
    case QMessageBox::Yes:
        return vbYes;
    case QMessageBox::No:
        return vbNo;
    default:
        return 0;
    }
}

QMessageBox::Icon iconOfStyle(int style) {
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MessageHandler setMessageHandler(MessageHandler h, HandlerKind kind) {
    MessageHandler previous = std::move(g_handler);
    g_handler = std::move(h);
    g_handlerHandsOn = kind == HandlerKind::HandsOn;
    return previous;
}

QList<int> buttonsOfStyle(int style) {
    switch (style & 0x7) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

int defaultButtonOfStyle(int style) {
    const QList<int> buttons = buttonsOfStyle(style);
    const int index = (style & 0x300) >> 8; // 0 first, 1 second, 2 third
    return buttons.value(index, buttons.first());
}

namespace {

// The window the user works in, which a message is shown over: the active one; while none is
// active (the last message has closed and the window waits to be active again), the one the
// last message was shown over.
QWidget* windowShownOver() {
    static QPointer<QWidget> shownOver;
    if (QWidget* active = QApplication::activeWindow())
        shownOver = active;
    else if (shownOver && !shownOver->isVisible())
        shownOver = nullptr;
    return shownOver;
}

// The message box the user sees for the request, over the window the user works in.
std::unique_ptr<QMessageBox> makeBox(const MessageRequest& request) {
    QMessageBox::StandardButtons buttons;
    for (int code : buttonsOfStyle(request.style))
        buttons |= standardButtonOf(code);
    auto box = std::make_unique<QMessageBox>(iconOfStyle(request.style), request.title,
                                             request.prompt, buttons, windowShownOver());
    box->setDefaultButton(standardButtonOf(defaultButtonOfStyle(request.style)));
    // A short prompt makes a narrow box whose title bar cuts the title: keep room for it
    // beside the window buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        QFont titleFont = box->font();
        titleFont.setBold(true);
        const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(request.title) + 140;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

// The button the box was closed with; closed without one, as Windows does, Cancel where the
// box has one.
int resultOf(const QMessageBox& box, int style) {
    const int code = codeOf(box.standardButton(box.clickedButton()));
    if (code != 0)
        return code;
    const QList<int> codes = buttonsOfStyle(style);
    return codes.contains(vbCancel) ? vbCancel : codes.first();
}

// Answers a message box in place of the user, from inside the box's own loop once the box is
// on the screen and holds the focus, as a user reads it and presses a button: what was queued
// before it, its timers and its focus changes have run by then.
class BoxAnswer : public QObject {
public:
    BoxAnswer(QMessageBox* box, MessageHandler answer, const MessageRequest& request)
        : m_box(box), m_answer(std::move(answer)), m_request(request) {
        m_box->setProperty(AnsweredInTestProperty, true);
        QMetaObject::invokeMethod(this, &BoxAnswer::look, Qt::QueuedConnection);
    }
    bool answered = false;
    int code = 0;

private:
    // Until the box is the active window: a window system without a manager of windows may not
    // activate it, so after some turns of its loop it is answered anyway.
    void look() {
        if (answered || !m_box)
            return;
        if (QApplication::activeWindow() == m_box || ++m_turns > 50) {
            // One turn more: what the activation queued runs first.
            QMetaObject::invokeMethod(this, &BoxAnswer::press, Qt::QueuedConnection);
            return;
        }
        QMetaObject::invokeMethod(this, &BoxAnswer::look, Qt::QueuedConnection);
    }
    void press() {
        if (answered || !m_box || !m_box->isVisible())
            return;
        answered = true;
        code = m_answer(m_request);
        if (!m_box)
            return;
        if (QAbstractButton* button = m_box->button(standardButtonOf(code)))
            button->click();
        else
            m_box->reject();
    }

    QPointer<QMessageBox> m_box;
    MessageHandler m_answer;
    MessageRequest m_request;
    int m_turns = 0;
};

bool inTests() {
    return qEnvironmentVariableIsSet("QUILLORA_TEST_MODE");
}

// The window system of the tests has no manager of windows: when a message closes, the window
// it was shown over becomes active again, as a window manager makes it, once the caller's next
// steps have run.
void activateAgain(const QPointer<QWidget>& window) {
    if (inTests() && window && window->isVisible() && QApplication::activeWindow() != window)
        window->activateWindow();
}

// Shows the request in a real message box answered by the handler from inside its loop; without
// widgets (a console tool) or outside the program's main thread, the handler answers alone.
int answerInBox(const MessageRequest& request, const MessageHandler& handler) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return handler(request);
    const QPointer<QWidget> before = windowShownOver();
    const std::unique_ptr<QMessageBox> box = makeBox(request);
    BoxAnswer answer(box.get(), handler, request);
    box->exec();
    activateAgain(before);
    return answer.answered ? answer.code : resultOf(*box, request.style);
}

} // namespace

int showMessageBox(const MessageRequest& request) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // No widgets in this process (a console tool): say it on stderr, press the default.
        qWarning("%s: %s", qPrintable(request.title), qPrintable(request.prompt));
        return defaultButtonOfStyle(request.style);
    }
    const QPointer<QWidget> before = windowShownOver();
    const std::unique_ptr<QMessageBox> box = makeBox(request);
    box->exec();
    activateAgain(before);
    return resultOf(*box, request.style);
}

int ShowMessage(const QString& vstrTitle, const QString& vstrPrompt, int vintIcon,
                int vintButtons) {
    MessageRequest request;
    request.title =
        vstrTitle.trimmed().isEmpty() ? QGuiApplication::applicationDisplayName() : vstrTitle;
    request.prompt = vstrPrompt;
    request.style = vintIcon | vintButtons;
    int answer = 0;
    {
        const OpenMessage open;
        if (g_handler) {
            // A copy: the handler may install another while it answers.
            const MessageHandler handler = g_handler;
            answer = g_handlerHandsOn ? handler(request) : answerInBox(request, handler);
        } else if (!g_realBoxesInTests && inTests()) {
            qCritical("Unanswered message box in a test: %s: %s", qPrintable(request.title),
                      qPrintable(request.prompt));
            answer = answerInBox(
                request, [](const MessageRequest& r) { return defaultButtonOfStyle(r.style); });
        } else {
            answer = showMessageBox(request);
        }
    }
    return closed(answer);
}

bool MessageOpen() {
    return g_openMessages > 0;
}

void AfterMessages(QObject* context, std::function<void()> run) {
    if (!MessageOpen()) {
        QMetaObject::invokeMethod(context, std::move(run), Qt::QueuedConnection);
        return;
    }
    g_afterMessages.append({QPointer<QObject>(context), std::move(run)});
}

bool GivingFocusBack() {
    const FocusHandBack* watch = focusHandBack();
    return watch && watch->pending;
}

void setRealMessageBoxesInTests(bool allowed) {
    g_realBoxesInTests = allowed;
}

namespace {
constexpr int16_t MsgActionFailed = 21720;

// A handler that failed is stopped by the application object and told here, in words.
const bool g_failureReportSet = [] {
    QuilloraApplication::SetFailureReport([](const QString& what) {
        if (MLog::IsLogging())
            MLog::WriteLog(QStringLiteral("Event handler failed: ") + what);
        const QString text = modResourceString::GetResText(MsgActionFailed);
        ShowMessage(QString(), text.isEmpty() ? what : text.arg(what), vbCritical, vbOKOnly);
    });
    return true;
}();
} // namespace

namespace {

// Where the middle of the screen puts the form, by the size given.
QPoint centred(QWidget* form, const QSize& size) {
    QScreen* screen = form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return form->pos();
    const QRect area = screen->availableGeometry();
    return {area.x() + (area.width() - size.width()) / 2,
            area.y() + (area.height() - size.height()) / 2};
}

// Centres a window once more when it is shown: only then is its size final (its captions are
// often set after it was centred). A window moved meanwhile keeps its place.
class CentreWhenShown : public QObject {
public:
    static constexpr const char* Name = "ql_centreWhenShown";
    CentreWhenShown(QWidget* form, QPoint placed) : QObject(form), m_placed(placed) {
        setObjectName(QLatin1String(Name));
    }
    void placed(QPoint at) { m_placed = at; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* form = static_cast<QWidget*>(watched);
            if (form->pos() == m_placed)
                form->move(centred(form, form->frameGeometry().size()));
            form->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPoint m_placed;
};

} // namespace

void CenterForm(QWidget* form) {
    if (!form)
        return;
    // A window not shown yet takes its final size when it is shown: centred now by its
    // present (default) size, its corner, not its middle, would sit in the middle.
    const bool unshown = form->isWindow() && !form->isVisible();
    const QSize size = unshown && !form->testAttribute(Qt::WA_Resized)
                           ? form->sizeHint().expandedTo(form->minimumSize())
                           : form->frameGeometry().size();
    const QPoint at = centred(form, size);
    form->move(at);
    if (!unshown)
        return;
    // Found by its name: the class has no meta-object of its own to be found by.
    if (auto* known = form->findChild<QObject*>(QLatin1String(CentreWhenShown::Name),
                                                Qt::FindDirectChildrenOnly))
        static_cast<CentreWhenShown*>(known)->placed(at);
    else
        form->installEventFilter(new CentreWhenShown(form, at));
}

void KeepOnScreen(QWidget* form) {
    if (!form)
        return;
    QScreen* screen = QGuiApplication::screenAt(form->geometry().center());
    if (!screen)
        screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame as the window system reports it; before the first showing, the frame of a
    // window of the same kind is not known, so the client area alone is kept inside.
    const QRect area = screen->availableGeometry();
    const QRect client = form->geometry();
    const QRect frame = form->frameGeometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QRect inner = area.marginsRemoved(margins);
    QRect placed = client;
    if (placed.width() > inner.width())
        placed.setWidth(std::max(inner.width(), form->minimumWidth()));
    if (placed.height() > inner.height())
        placed.setHeight(std::max(inner.height(), form->minimumHeight()));
    placed.moveLeft(std::clamp(placed.left(), inner.left(),
                               std::max(inner.left(), inner.right() - placed.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), inner.top(),
                              std::max(inner.top(), inner.bottom() - placed.height() + 1)));
    if (placed != client)
        form->setGeometry(placed);
}

void DetectWindowsVersion() {
    // No Windows NT underneath: neither flag is set, as on any non-NT platform.
    IsWinNT4 = false;
    IsWinNT5 = false;
}

} // namespace MQLGlobal
