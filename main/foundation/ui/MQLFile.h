#pragma once
// Path and file operations shared by the windows: reversing a text, splitting a path,
// telling removable drives, asking before a file is overwritten, testing whether a file
// can be written and opening only regular files.

#include <QString>
#include <cstdint>

namespace MQLFile {

// The characters of the text in reverse order (a character outside the basic plane stays
// whole).
QString ReverseText(const QString& vstrText);

// Splits a path at its last '/' or '\'. Without one, rstrFile becomes the whole path,
// rstrFolder is left as it was and the result is False. A path without any "." is taken as
// a folder: rstrFolder becomes the whole path and rstrFile the empty text.
bool SplitPath(const QString& vstrPath, QString& rstrFolder, QString& rstrFile);

// True when the path lies on a removable block device (a USB stick, a card reader). Only
// absolute paths are looked at; relative paths, drive-letter paths and network paths give
// False without asking.
bool IsRemovableDrive(const QString& vstrPath);

// Whether the kernel marks the block device (e.g. "/dev/sdb1") as removable; for a
// partition the disk it belongs to decides. vstrSysRoot is where sysfs is mounted.
bool isRemovableBlockDevice(const QString& vstrDevice,
                            const QString& vstrSysRoot = QStringLiteral("/sys"));

// Asks message 1556 (Yes/No, question icon, title 1395) when a file exists under the path;
// returns 6 (Yes) without asking when none does. A folder does not count as a file. Raises
// AppError 75 when the existence cannot be tested (e.g. a folder that may not be read).
int16_t ConfirmOverwrite(const QString& vstrPath);

// Opens the path for writing and closes it again; returns 0 when that worked, else the
// error number (52 bad file name, 61 disk full, 67 too many files, 70 permission denied,
// 75 path/file access error, 76 path not found). A missing file is created and stays
// behind empty; an existing file is never emptied or changed.
int32_t TestWritable(const QString& vstrPath);

// What a path names, told from its status alone (links followed), so that nothing but a
// regular file is ever opened: the open of a FIFO waits for a writer for ever, and a device
// may act on being opened.
enum class PathKind {
    RegularFile,
    Missing,    // nothing of that name, or a folder on the way is missing
    NotRegular, // a folder, a FIFO, a device, a socket, or a link that loops
    Unknown,    // the status cannot be read (a folder that may not be searched, ...)
};
PathKind KindOfPath(const QString& vstrPath);

// Opens a file for reading only when it is a regular file; the open never waits. Returns the
// descriptor (the caller closes it), or -1 with errno telling why (EINVAL when the path names
// something that is not a regular file). rKind, when given, receives what the path names.
int OpenRegularFile(const QString& vstrPath, PathKind* rKind = nullptr);

} // namespace MQLFile
