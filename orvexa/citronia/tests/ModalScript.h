#pragma once
// For tests of windows that a member shows modally: each time a window of the type becomes
// visible, the next scripted step runs on it (fill fields, press a button). Steps run a moment
// after the window showed, so that what the window does on activation has happened.

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

template <typename Window> class ModalScript {
public:
    using Step = std::function<void(Window&)>;
    explicit ModalScript(QList<Step> steps = {}) : m_steps(std::move(steps)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(15);
    }
    void add(Step step) { m_steps.append(std::move(step)); }
    int shown() const { return m_shown; }

private:
    void poll() {
        if (m_busy)
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<Window*>(w);
            if (!window || !window->isVisible() || window == m_last)
                continue;
            m_busy = true;
            m_last = window;
            ++m_shown;
            QPointer<Window> target(window);
            QTimer::singleShot(60, [this, target] {
                if (target) {
                    if (m_steps.isEmpty())
                        static_cast<QDialog*>(target.data())->reject();
                    else
                        m_steps.takeFirst()(*target);
                }
                m_busy = false;
            });
            return;
        }
    }

    QList<Step> m_steps;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    bool m_busy = false;
    int m_shown = 0;
};
