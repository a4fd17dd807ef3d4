#pragma once
// For tests: sees each window as it opens, as the user does, without a timer looking for it.
// While it lives, every top-level window that is shown (a message box, a dialog, a main window;
// menus and tool tips aside) is recorded, and the function given is called with it from the
// event loop that runs once it is on the screen and what its showing queued has run: a modal
// window's own loop, so that the function may answer it. A test waits for what it expects
// (QTest::qWaitFor runs events until a condition holds), never for a timer to find a window.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class ShownWindows : public QObject {
public:
    using Act = std::function<void(QWidget*)>;

    explicit ShownWindows(Act act = {});
    ~ShownWindows() override;
    ShownWindows(const ShownWindows&) = delete;
    ShownWindows& operator=(const ShownWindows&) = delete;

    // The windows shown so far, in the order shown (a pointer is null once its window is gone).
    const QList<QPointer<QWidget>>& windows() const { return m_windows; }
    int count() const { return int(m_windows.size()); }
    // The windows shown so far that are of type T and still there.
    template <typename T> QList<T*> of() const {
        QList<T*> out;
        for (const QPointer<QWidget>& w : m_windows)
            if (auto* t = qobject_cast<T*>(w.data()))
                out << t;
        return out;
    }

    // Calls act once, with the next window of type T that shows (modal only, when asked); the
    // watch stays until then, or until its owner goes.
    template <typename T>
    static void next(std::function<void(T*)> act, bool modalOnly = false,
                     QObject* owner = nullptr) {
        auto watch = std::make_shared<QPointer<ShownWindows>>();
        *watch = new ShownWindows([watch, modalOnly, act = std::move(act)](QWidget* shown) {
            auto* window = qobject_cast<T*>(shown);
            if (!window || !*watch || (modalOnly && !shown->isModal()))
                return;
            (*watch)->deleteLater();
            *watch = nullptr;
            act(window);
        });
        (*watch)->setParent(owner);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Acts on the window from the loop's next turn, once no message is open over it.
    void actWhenFree(const QPointer<QWidget>& shown);

    Act m_act;
    QList<QPointer<QWidget>> m_windows;
};

// The words a message box shows: its title and its text.
QString MessageBoxWords(const QWidget* window);
