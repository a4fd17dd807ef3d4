#pragma once
// The conversion entry: prepares language and log, works out the old version, opens the
// current database and the old one, warns about old postal telebanking payments that cannot be
// carried over, and hands over to the conversion run.
//
// The run works on a copy of the current database, made beside it with the current file's
// permissions: the current database is held exclusively meanwhile and replaced by the copy
// only when the run has completed (the run asks for the replacement before it announces
// success; a run without a window returns 1); any other ending leaves it exactly as it was.
// The old database is opened read-only and never written; a Jet file of the Windows versions
// is first read into a temporary SQLite file by a child process with a time and memory limit.
// Execute lets no exception out: an error ends with its message and a result.

#include "ConversionState.h"
#include "FileLock.h"
#include "OldSqliteCopy.h"
#include "UserFileWriter.h"

#include <QString>

#include <functional>
#include <memory>

class clsDatabase;

class CMain {
public:
    // The conversion run: gets the state (both databases open, the old one attached to the
    // new one as "old") and the migration flag; returns 1 converted, 2 not completed, 3
    // aborted or stopped by an error.
    using Run = std::function<int(ConversionState& state, bool vblnMigrateToCitronia)>;

    explicit CMain(Run run = {});
    ~CMain();
    CMain(const CMain&) = delete;
    CMain& operator=(const CMain&) = delete;

    // 1 converted; 2 not completed; 3 aborted or stopped by an error; 10 a database failed to
    // initialise or open, is damaged, or the user declined. Without a run the result is 2.
    int Execute(const QString& vstrVersion, const QString& vstrDatabaseName);

    // Moments of a run at which tests act: the old file has passed its check and is about to
    // be opened; the converted database has just taken the current one's place (crash tests
    // stop the process there).
    enum class Step { OldChecked, Replaced };
    static void SetStepHookForTesting(void (*hook)(Step));

    // What the last Execute worked out (for the run and its tests).
    QString VersionTag() const { return m_state.versionTag; }
    bool RestoreMode() const { return m_state.restoreMode; }
    bool MigrateToCitronia() const { return m_migrate; }

private:
    bool OpenDatabases(const QString& vstrDatabaseName);
    long GetOpenVirentalPaymentsCount();
    bool HasPostalVtxContracts();
    int execute(const QString& vstrVersion, const QString& vstrDatabaseName, bool& rblnStarted);
    // The working copy takes the current database's place; false with message 103.
    bool ReplaceCurrent();
    // Closes everything and removes what the run made beside the files.
    void CloseDatabases();
    bool failWith(int message, const QString& argument = QString());
    // The working copy could not be made or filled: message 42 with why, naming the file.
    bool failCopy(const QString& words);
    bool failOpen(const clsDatabase& vdb);

    Run m_run;
    ConversionState m_state;
    bool m_migrate = false;
    std::unique_ptr<clsDatabase> m_current; // held exclusively for the whole run
    std::unique_ptr<clsDatabase> m_new;     // the working copy (N)
    std::unique_ptr<clsDatabase> m_old;     // O, read-only
    QString m_currentPath;
    // The working copy: the one way's temporary beside the file the current database's name
    // leads to, put in its place when the run completes.
    UserFileWriter m_copy;
    QString m_copyPath;
    bool m_replaced = false;
    QByteArray m_oldLockPath; // the old database's lock file when this run made it
    FileLock m_oldLock;       // held on the old database by its own name
    int m_oldFd = -1;         // the old file as it was checked; read through it alone
    QByteArray m_oldPath;     // its name resolved once (as the system spells it), beside which
                              // its side files are
    OldSqliteCopy m_oldCopy;  // an SQLite old file with its journal or log, read instead
    QString m_importFolder;   // this run's folder of the file below
    QString m_importPath;     // the SQLite file a Jet database was read into
    QString m_user;           // the workgroup account of this run
    QString m_password;
};

// Creates the database object into rdb and initialises it under the workgroup account; an
// empty vstrDatabaseName selects the current database's path from the settings.
bool GetDbPassword(std::unique_ptr<clsDatabase>& rdb, const QString& vstrDatabaseName);
// The same; the account it used (kept in memory only).
bool GetDbPassword(std::unique_ptr<clsDatabase>& rdb, const QString& vstrDatabaseName,
                   QString& rstrUser, QString& rstrPassword);
