#pragma once
// A window that sees its keys before the control that has the focus: the handler gets every
// key press meant for a widget of the window (not of a dialog it opens) and takes the key by
// returning true. The list windows use it for Ctrl+A and Ctrl+D, which then work wherever the
// focus is, text boxes included.

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

class WindowKeyPreview : public QObject {
public:
    using Handler = std::function<bool(QKeyEvent* event)>;
    // Lives as long as the window (its child).
    WindowKeyPreview(QWidget* window, Handler handler);
    ~WindowKeyPreview() override;

    // Ctrl held (whatever other modifiers) with the letter key.
    static bool IsCtrlKey(const QKeyEvent* event, int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    Handler m_handler;
};
