#pragma once
// Pastes the clipboard into a box through the box's own context menu, as a click on its paste
// entry does: the way a user pastes without the keyboard.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

inline void pasteByMenu(QLineEdit* box) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(box, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().contains(
                QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)))
            paste = action;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
}
