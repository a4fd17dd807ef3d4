#pragma once
// The target file of an export: the name as the user typed it with the type's extension added
// where it has none, and the write test before a run, which leaves nothing behind under the
// target name.

#include <QString>

#include <cstdint>

namespace MExportTarget {

// The type's extension (".txt", from the entry text "...: *.txt") appended when the file name
// itself (the part after the last folder separator) has no point; a name without a folder is
// placed in vstrFolder.
QString TargetFileName(const QString& vstrTyped, const QString& vstrFileTypeText,
                       const QString& vstrFolder);

// Whether a file can be written under the path: 0 when it can; 70 permission denied, 76 path
// not found, 75 the file itself refuses writing (write-protected, a folder), any other
// number (errno + 1000) for another failure, its text in rstrDescription. Creates and removes
// a scratch file in the folder; the target itself is neither created nor changed.
int32_t TestWritable(const QString& vstrPath, QString& rstrDescription);

} // namespace MExportTarget
