/*
 * Tells whether Caps Lock or Num Lock is on by searching the folder of lights for names with the
 * matching ending and reading each one's brightness afresh at every call.
 */
#include "KeyboardLocks.h"

#include <QDir>
#include <QFile>

KeyboardLocks::KeyboardLocks(QString vstrLedFolder) : m_folder(std::move(vstrLedFolder)) {}

bool KeyboardLocks::CapsLock() const {
    return lightOn(QStringLiteral("::capslock"));
}

bool KeyboardLocks::NumLock() const {
    return lightOn(QStringLiteral("::numlock"));
}

bool KeyboardLocks::lightOn(const QString& suffix) const {
    const QDir folder(m_folder);
    // Several keyboards each have a light; the lock is on when any of them shows it.
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (!name.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        QFile brightness(folder.filePath(name + QStringLiteral("/brightness")));
        if (!brightness.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        // The line break after the number is trimmed off; a text that is no number leaves ok false
        // and counts as off.
        const int value = QString::fromLatin1(brightness.readAll()).trimmed().toInt(&ok);
        if (ok && value > 0)
            return true;
    }
    return false;
}
