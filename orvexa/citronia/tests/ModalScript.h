#pragma once
// For tests of windows that a member shows modally: each time a window of the type shows, the
// next scripted step runs on it (fill fields, press a button), from the window's own loop once
// what the window does on being shown has happened; with no step left, the window is cancelled.

#include "ShownWindows.h"

#include <QDialog>
#include <QList>
#include <QWidget>
#include <functional>

template <typename Window> class ModalScript {
public:
    using Step = std::function<void(Window&)>;
    explicit ModalScript(QList<Step> steps = {})
        : m_steps(std::move(steps)), m_watch([this](QWidget* w) { shown(w); }) {}
    void add(Step step) { m_steps.append(std::move(step)); }
    int shown() const { return m_shown; }

private:
    void shown(QWidget* w) {
        auto* window = qobject_cast<Window*>(w);
        if (!window)
            return;
        ++m_shown;
        if (m_steps.isEmpty())
            static_cast<QDialog*>(window)->reject();
        else
            m_steps.takeFirst()(*window);
    }

    QList<Step> m_steps;
    int m_shown = 0;
    ShownWindows m_watch;
};
