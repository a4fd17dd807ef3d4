#pragma once
// Counts nested long operations and shows the hourglass pointer while any is running. One
// object serves the whole program (Instance()); windows refuse to switch or close while
// Counter() is above 0.

#include <cstdint>

class clsMousePointer {
public:
    // Pointer numbers.
    static constexpr int16_t vbDefault = 0;
    static constexpr int16_t vbHourglass = 11;

    // The program-wide object.
    static clsMousePointer& Instance();

    clsMousePointer();
    clsMousePointer(const clsMousePointer&) = delete;
    clsMousePointer& operator=(const clsMousePointer&) = delete;

    // The screen's pointer, set and read directly; the counter is not touched.
    void SetCursor(int16_t vnCursor);
    int16_t Cursor() const;

    // A long operation starts: count it and show the hourglass.
    void Hourglass();
    // A long operation ends: below 2 the count goes to 0 and the arrow returns; otherwise
    // the count drops by 1 and the hourglass stays.
    void Default();
    int16_t Counter() const { return m_counter; }
    // Count 0 and the arrow, whatever was left over.
    void Reset();

private:
    int16_t m_counter = 0;
};
