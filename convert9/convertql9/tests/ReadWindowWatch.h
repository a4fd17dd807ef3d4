#pragma once

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Watches the window shown while an old database is read: whether it appeared, and whether
// the program handled its events while it was shown (a call posted when it appears runs
// while it is still on screen), however seldom the machine let the program run.
class ReadWindowWatch : public QObject {
public:
    ReadWindowWatch() { qApp->installEventFilter(this); }
    ~ReadWindowWatch() override { qApp->removeEventFilter(this); }
    bool shown = false;
    bool handledWhileShown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->inherits("OldDatabaseReadWindow")) {
            shown = true;
            QPointer<QWidget> window(static_cast<QWidget*>(watched));
            QMetaObject::invokeMethod(
                this,
                [this, window] {
                    handledWhileShown = handledWhileShown || (window && window->isVisible());
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};
