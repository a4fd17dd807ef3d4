#pragma once
// Reads single values from the INI file of one deliverable. Each deliverable (the HTTP client
// library, each plug-in) compiles its own copy with hidden symbols, so each keeps its own path,
// as the deliverables of the original did.

#include <QString>

namespace MProfile {

// The INI file that GetIniString reads; the last call wins.
void SetIniFile(const QString& path);
QString IniFile();

// The value of the key, or the default when the file, section or key is missing. A value of
// 1023 characters or more cannot be read whole through the 1024-character buffer the callers
// were written for, so the default comes back instead of a cut value. An empty value is
// returned as the empty text.
QString GetIniString(const QString& section, const QString& key, const QString& defaultValue);

// The file beside a deliverable: the home folder holds the INI files of the program and of
// its libraries ("<name>.ini").
QString IniFileFor(const QString& deliverableName);

} // namespace MProfile
