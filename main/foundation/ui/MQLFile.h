#pragma once
// Path and file operations shared by the windows: reversing a text, splitting a path,
// telling removable drives, asking before a file is overwritten, testing whether a file
// can be written, opening only regular files, the drive letters of removable media and the
// one rule for a file the user chooses to write.

#include <QByteArray>
#include <QChar>
#include <QString>

class UserFileWriter;
#include <cstdint>
#include <sys/types.h>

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
// The same for a path as the system spells it (a name it resolved).
PathKind KindOfPath(const QByteArray& vNative);

// Opens a file for reading only when it is a regular file; the open never waits. Returns the
// descriptor (the caller closes it), or -1 with errno telling why (EINVAL when the path names
// something that is not a regular file). rKind, when given, receives what the path names.
int OpenRegularFile(const QString& vstrPath, PathKind* rKind = nullptr);
int OpenRegularFile(const QByteArray& vNative, PathKind* rKind = nullptr);
// What a path that is no regular file is, in words, in the user's language: a folder, a pipe,
// a device, a socket or a link that goes round in a circle ("" for anything else). Every
// refusal of such a path words it here.
QString NotRegularText(const QString& vstrPath);
// Why OpenRegularFile refused a path, in the user's language: not a regular file (a folder, a
// FIFO, ...), not there, or not to be read; empty when the open failed for another reason.
QString OpenRefusalText(const QString& vstrPath, PathKind vKind, int vintError);

// The drive letters A: and B: stand for the folders of the machine key "Drives" (values "A"
// and "B"), where a removable medium is mounted. The folder mapped to A or B ("" when none).
QString DriveFolder(QChar vchrDrive);
// "A:\x\y" -> the folder mapped to A: followed by "/x/y"; other paths unchanged.
QString MapDrivePath(const QString& vstrPath);
// The drive letter (A or B) of a path on a diskette: written with the letter or lying in the
// drive's folder; null for any other path.
QChar DriveOf(const QString& vstrPath);

// The files the program keeps itself; a writer that replaced one would destroy it.
enum class KeptFile {
    None,
    Database,      // the database, by any of its names
    DatabaseSide,  // its journal, WAL, shared memory, lock and the backup and restore files
    PrintDatabase, // print90.db, beside the database and in the home folder
    Settings,      // a settings hive or its lock, an INI file of the home folder
    Log,           // the program's log, a connector's log in the home folder
    HeldOpen,      // any other file the program holds open right now
    ConnectorData, // the logins a connector remembers (the home folder's UserData)
};
// Which kept file the path names: the same file (device and inode, links followed) when it
// is there, the same name in the same folder when it is not there yet. Asking writes nothing
// (not even a missing settings key).
KeptFile KeptFileOf(const QString& vstrPath);
// What the kept file is, in the user's language (for a message that names it).
QString KeptFileText(KeptFile vKind);

// Why a file the user chose may not be written ("" when it may), as the message that names
// it. A target is a regular file or a new name in an existing folder (a drive letter
// mapped), and never a file the program keeps. Every writer of a user's target asks it
// before it asks whether to overwrite. vintKeptMessage: the message (with %1 the path, %2
// what it is) for a kept file.
QString TargetRefusal(const QString& vstrPath, int16_t vintKeptMessage = 22110);
// Why the one way of writing a user's file (UserFileWriter) did not put the file in place, in
// the user's language, naming the file: a full disk as such, any other cause in the system's
// words; the earlier file is said to be unchanged, as it is.
QString WriteFailureText(const UserFileWriter& vWriter);
// The same for a write of the file at vstrPath that failed with the system's error number.
QString WriteFailureText(const QString& vstrPath, int vintError);

// Why a file that an outside list names (a bank's list of files to download) may not be
// written under that name in the chosen folder ("" when it may): the name must be one plain
// name (not empty, "." or "..", no "/" or "\", no control character), and the file is a target
// like any other (TargetRefusal), whose name the file system there takes; a link of that name
// is followed as every writer follows one.
QString OutsideNameRefusal(const QString& vstrFolder, const QString& vstrName);
// TargetRefusal shown through the message helper under vstrTitle; true when refused.
bool RefuseTarget(const QString& vstrPath, const QString& vstrTitle);

// What CreateNewFile does with a name that is already there.
enum class Leftover {
    // Beside a user's target: a regular file an earlier run left (marked by this function
    // and held by no run) is removed; anything else (a file of the user's, a link, a FIFO, a
    // device, a folder, a kept file) refuses with EEXIST.
    PlainFileOnly,
    // A working file beside the database (the restore's new file, the backup's note and
    // snapshot, the safety copy): whatever is left under the name is removed, never followed;
    // a folder, or a name the program keeps for anything else, refuses with EEXIST.
    DatabaseWorkFile,
};

// Creates a temporary file for writing: always a new file (O_CREAT | O_EXCL), never through a
// link and never waiting on a FIFO. Every temporary beside a user's target or beside the
// database is made here. Returns the descriptor or -1 with errno.
int CreateNewFile(const QString& vstrPath, mode_t vMode = 0666,
                  Leftover vLeftover = Leftover::PlainFileOnly);

} // namespace MQLFile
