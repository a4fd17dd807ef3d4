#pragma once
// What the conversion entry and the conversion run share for one conversion: the new
// database (a working copy of the current one), the old database (read-only, also attached to
// the new one's connection as "old"), the version tag, the restore mode and the client.

#include <QString>

#include <functional>

class clsDatabase;

namespace VersionTag {
// The tags sort as text in version order; every version test compares with them.
inline const QString V70 = QStringLiteral("Software\\Kestrin & Partner AG\\Quillora\\7.0\\");
inline const QString V75 = QStringLiteral("Software\\Kestrin & Partner AG\\Quillora\\7.5\\");
inline const QString V76 = QStringLiteral("Software\\Kestrin & Partner AG\\Quillora\\7.6\\");
inline const QString V80 = QStringLiteral("Software\\Kestrin & Partner AG\\Quillora\\8.0\\");
inline const QString V81 = QStringLiteral("Software\\Kestrin & Partner AG\\Quillora\\8.1\\");

// The first rule that matches wins: "7.0" or "3.0", "7.5", "7.6", "8.0", else 8.1.
QString FromVersionText(const QString& vstrVersion);
} // namespace VersionTag

struct ConversionState {
    clsDatabase* newDatabase = nullptr; // N
    clsDatabase* oldDatabase = nullptr; // O
    QString versionTag = VersionTag::V81;
    bool restoreMode = false;
    long clientId = 1;
    // Puts the converted working copy in the current database's place; the run calls it
    // before it announces success. N is the current database itself afterwards. False (with
    // its message shown): the current database is as it was and N is closed.
    std::function<bool()> replaceCurrent;
};
