#include "ShownWindows.h"

#include "MQLGlobal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>

ShownWindows::ShownWindows(Act act) : m_act(std::move(act)) {
    QCoreApplication::instance()->installEventFilter(this);
}

ShownWindows::~ShownWindows() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool ShownWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    const Qt::WindowType type = window->windowType();
    if (!window->isWindow() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
        return false;
    // A message the test's handler answers is the handler's.
    if (window->property(MQLGlobal::AnsweredInTestProperty).toBool())
        return false;
    m_windows << QPointer<QWidget>(window);
    if (m_act) {
        // Queued: a modal window is answered from its own loop, which starts after its showing.
        // Queued twice: this filter sees the event before the window does, and what the window
        // queues on being shown (a check, a message) runs first, as it would before a user acts.
        QPointer<QWidget> shown(window);
        QMetaObject::invokeMethod(
            this, [this, shown] { actWhenFree(shown); }, Qt::QueuedConnection);
    }
    return false;
}

void ShownWindows::actWhenFree(const QPointer<QWidget>& shown) {
    QMetaObject::invokeMethod(
        this,
        [this, shown] {
            if (!shown || !shown->isVisible())
                return;
            // A message open over the window holds the user until it is answered.
            auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (message && message != shown) {
                actWhenFree(shown);
                return;
            }
            m_act(shown);
        },
        Qt::QueuedConnection);
}

QString MessageBoxWords(const QWidget* window) {
    const auto* box = qobject_cast<const QMessageBox*>(window);
    return box ? box->windowTitle() + QStringLiteral(" | ") + box->text() : QString();
}
