#pragma once
// Caps Lock and Num Lock as the keyboard's lights show them. Linux has no per-program key
// state for these, so the LED class of the kernel is read: a light named "...::capslock" or
// "...::numlock" whose brightness is above 0 is on. No keyboard light found reads as off.

#include <QString>

class KeyboardLocks {
public:
    // The folder of the kernel's lights; tests give another.
    explicit KeyboardLocks(QString vstrLedFolder = QStringLiteral("/sys/class/leds"));

    bool CapsLock() const;
    bool NumLock() const;

private:
    bool lightOn(const QString& suffix) const;

    QString m_folder;
};
