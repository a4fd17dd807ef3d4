#pragma once
// The hourglass of a dispatch command for as long as the object lives; the window refuses to
// close while one is held.

#include "clsMousePointer.h"

struct DispatchHourglass {
    DispatchHourglass() { clsMousePointer::Instance().Hourglass(); }
    ~DispatchHourglass() { clsMousePointer::Instance().Default(); }
    DispatchHourglass(const DispatchHourglass&) = delete;
    DispatchHourglass& operator=(const DispatchHourglass&) = delete;
};
