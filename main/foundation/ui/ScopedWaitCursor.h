#pragma once
// The hourglass for the life of the object, around work done inside one call. Unlike
// clsMousePointer it counts nothing, so windows may still switch while it is shown.

#include <QApplication>

class ScopedWaitCursor {
public:
    ScopedWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ScopedWaitCursor() { QApplication::restoreOverrideCursor(); }
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;
};
