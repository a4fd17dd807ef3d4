#pragma once
// Backup and restore of the database file. A backup writes a consistent state of the database
// as a set of volume files: its pages read through SQLite's own file handle under a read
// transaction, or (WAL mode, a journal to roll back) a snapshot by SQLite's backup interface; a
// restore reads a set into a new file beside the database, checks it and renames it into
// place, so the database is either the old one or the restored one, never a mix. The drive
// letters A: and B: of a path stand for the folders of the machine key "Drives" (values "A"
// and "B"), where a removable medium is mounted.

#include <QString>

#include <functional>
#include <optional>

class CommonDialog;
namespace BackupVolumes {
class PayloadSink;
}
namespace DiskNames {
struct Fingerprint;
}
class UserFileWriter;
class QWidget;

class CBackupRestore {
public:
    // What holds the database besides the database object (the windows' recordsets, the live
    // bank connector): release lets go of everything and closes the database; reopen opens
    // it again and makes the holders anew (false when it could not, already reported).
    struct DatabaseHolders {
        std::function<void()> release;
        std::function<bool()> reopen;
    };
    // The main window installs its own; without one only the database object is closed and
    // opened again.
    static void SetDatabaseHolders(DatabaseHolders holders);

    explicit CBackupRestore(QWidget* parent = nullptr) : m_parent(parent) {}

    // With vblnAutobackup the caller has put the target into rdlgCommon.FileName.
    void Backup(CommonDialog& rdlgCommon, bool vblnAutobackup);
    // True only when a set was restored (Cancel and failures give False); the caller refreshes
    // the open windows either way.
    bool Restore(CommonDialog& rdlgCommon);
    // Result of the last Backup.
    bool Succeeded() const { return m_succeeded; }

    // The automatic backup at program end: counts the program end and runs the backup when
    // "Autobackup" is on and "ProgramCalls" reached "AutobackupInterval". beforeBackup runs
    // first (the main window shows itself). True when a backup ran.
    static bool RunAutobackupAtProgramEnd(CommonDialog& rdlgCommon, QWidget* parent,
                                          const std::function<void()>& beforeBackup = {});

    // Removes what an interrupted backup or restore left beside the database (run at start,
    // before the database is opened). Nothing is removed while another program holds the
    // database.
    static void CleanUpInterrupted(const QString& vstrDatabase);
    // Waits until the old database a restore replaced is removed from the disk.
    static void WaitForBackgroundWork();

    // Test hook: runs at points of a restore where a trial kills itself.
    // DatabaseLocked: a restore or the start's clean-up holds the database, before it looks
    // for what an earlier step left beside it.
    enum class Point { DatabaseLocked, NoteWritten, SafetyCopyMade, RestoredInPlace };
    static void SetPointHookForTesting(std::function<void(Point)> hook);

    // Files beside the database, named by its whole name so that two databases of a folder
    // never share one: the safety copy ("TMP"), the receiving file of an older set ("OLD"),
    // the backup's snapshot ("SNP") and the note of a running operation ("OPS").
    static QString SideFile(const QString& vstrDatabase, const QString& vstrSuffix);
    // "A:\x\y" -> the folder mapped to A: followed by "/x/y"; other paths unchanged.
    static QString MapDrivePath(const QString& vstrPath);
    // The folder mapped to drive letter A or B ("" when none).
    static QString DriveFolder(QChar vchrDrive);
    // Why no backup may be written to the path ("" when one may), as the message that names
    // it: the rule every writer of a user's target asks (MQLFile::TargetRefusal), worded for
    // a backup. The backup dialog, the automatic backup and the options ask it.
    static QString TargetRefusal(const QString& vstrPath);

private:
    // Reads the set into the one way's temporary beside the database (newFile), through the
    // sink that writes it there.
    bool readSet(const QString& setPath, UserFileWriter& newFile, BackupVolumes::PayloadSink& sink,
                 QString& setHeader);
    // Checks the restored file and removes what belongs to this installation only; rrestored
    // receives its fingerprint then. image: the file's bytes in memory (taken, freed with
    // sqlite3_free), where they are checked and cleaned up, the changed pages written through
    // writer; null: the file is cleaned up where it lies (newFile: its name, as the system
    // spells it) and checked there, unless checkedAside holds the words of its check made on the
    // set itself (empty when sound).
    bool checkRestored(const QByteArray& newFile, unsigned char* image, qint64 length,
                       UserFileWriter& writer, DiskNames::Fingerprint& rrestored,
                       const std::optional<QString>& checkedAside = std::nullopt);
    void cleanUpClients();
    // Converts the database of an older set (or of the Windows program) into the current one
    // through the conversion component; true when it completed.
    bool convertOldSet(const QString& oldFile, const QString& setVersion);
    bool askDiskToWrite(int volume);
    bool askDiskToRead(int volume);
    int message(int number, int style, const QString& arg1 = QString(),
                const QString& arg2 = QString());
    void errorBox(int error, int number, const QString& arg1 = QString());
    // The message of the number with the words that name the file and why below it.
    void failureBox(int error, int number, const QString& words);
    // Shows why (when not empty) as the refusal of the path; true when it did.
    bool refused(const QString& why, const QString& path);
    // Shows a message that only informs; while a restore runs, one that says why it fails is
    // kept for the message that ends it, so that the user reads it once.
    void inform(const QString& title, const QString& text, int style);
    QString findDiskette();
    // The drive letter (A or B) of a path on a diskette: written with the letter or lying in
    // the drive's folder; null for any other path.
    static QChar driveOf(const QString& path);

    QWidget* m_parent = nullptr;
    QString m_title;
    bool m_diskette = false;
    QChar m_drive;
    bool m_succeeded = false;
    // A restore keeps what failed here (the first cause and any after it) for its last message.
    bool m_keepWhy = false;
    QString m_whyTitle;
    QString m_why;
};
