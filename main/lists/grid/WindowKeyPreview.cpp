#include "WindowKeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

WindowKeyPreview::WindowKeyPreview(QWidget* window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler)) {
    // The application's filters see a key before the focused control and its own filters.
    qApp->installEventFilter(this);
}

WindowKeyPreview::~WindowKeyPreview() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool WindowKeyPreview::IsCtrlKey(const QKeyEvent* event, int key) {
    return event->key() == key && (event->modifiers() & Qt::ControlModifier);
}

bool WindowKeyPreview::eventFilter(QObject* watched, QEvent* event) {
    // A text box that claims a key for its own text still gets its key press through here
    // first, so the window's meaning of the key wins.
    if (event->type() != QEvent::KeyPress || !m_window || !m_handler || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget*>(watched)->window() != m_window)
        return false;
    return m_handler(static_cast<QKeyEvent*>(event));
}
