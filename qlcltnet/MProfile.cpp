#include "MProfile.h"

#include "HomeFolder.h"
#include "IniFile.h"

namespace {

QString g_iniFile;
constexpr qsizetype kBufferSize = 1024;

} // namespace

namespace MProfile {

void SetIniFile(const QString& path) {
    g_iniFile = path;
}

QString IniFile() {
    return g_iniFile;
}

QString GetIniString(const QString& section, const QString& key, const QString& defaultValue) {
    if (g_iniFile.isEmpty())
        return defaultValue;
    const ::IniFile file(g_iniFile);
    const QString value = file.readString(section, key, defaultValue);
    // The profile function cuts a value to the buffer less its terminator; that length is
    // the sign of a cut value, which the caller must not take for the real one.
    if (value.size() >= kBufferSize - 1)
        return defaultValue;
    return value;
}

QString IniFileFor(const QString& deliverableName) {
    return HomeFolder::file(deliverableName + QStringLiteral(".ini"));
}

} // namespace MProfile
