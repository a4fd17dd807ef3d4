#pragma once
// The one home folder that holds the database, the settings hives, INI files, the log and
// pictures: $QUILLORA_HOME when set, else $XDG_DATA_HOME/quillora (~/.local/share/quillora).
// It stands in for the program folder of the original installation.

#include <QString>

namespace HomeFolder {

// Absolute path without a trailing separator; the folder is created when missing.
QString path();
// path() + "/" + name
QString file(const QString& name);
// Splits at the last '/' or '\' (paths written by older installations use '\').
QString folderOf(const QString& filePath);
QString fileNameOf(const QString& filePath);

} // namespace HomeFolder
