#pragma once
// The process's database engine, as DAO's DBEngine: default credentials, the workgroup file,
// workspaces and compaction. One instance per process.

#include "UserFileWriter.h"

#include <QString>

#include <functional>
#include <memory>

class FileLock;
class JetWorkspace;
class JetSqlTranslator;

class JetEngine {
public:
    static JetEngine& instance();

    QString DefaultUser() const { return m_defaultUser; }
    void SetDefaultUser(const QString& user) { m_defaultUser = user; }
    // Kept in memory only, never logged or written.
    void SetDefaultPassword(const QString& password) { m_defaultPassword = password; }
    QString SystemDB() const { return m_systemDb; }
    void SetSystemDB(const QString& path) { m_systemDb = path; }
    QString Version() const;

    // When SystemDB names a workgroup file, user and password must match one of its accounts
    // (3029 otherwise; 3044 when the file is missing).
    std::shared_ptr<JetWorkspace> CreateWorkspace(const QString& name, const QString& user,
                                                  const QString& password);

    // Writes a compacted copy of source to destination (which must not exist: 3012).
    // The source must not be open anywhere: 3356.
    void CompactDatabase(const QString& source, const QString& destination);
    // A compaction this user's rights cannot make (the database's folder takes no new file from
    // him, keeps each user's files to their owner, or he may not write the database or its
    // lock): refused with this number before anything is touched, the database as it was.
    static constexpr long kCompactionNotPermitted = 3033;
    // A compaction whose copy (or a working file beside the database) finds no room on the disk
    // (full, or the user's quota spent): refused with this number, the database as it was.
    static constexpr long kCompactionNoRoom = 3026;
    // Compacts source through a copy under a writer's temporary name of its own beside the file
    // the name leads to, and puts the copy in place the one way a user's file is replaced
    // (UserFileWriter::adopt and commit); the original is untouched until the copy is complete
    // and on disk. The database is held exclusively before anything beside it is touched, and
    // a replace a cut left unfinished (its newer file kept whole) is finished first. No other
    // file beside the database is waited for, taken or removed; a copy a killed or cut run
    // left is swept as a dead writer's temporary. With hold, the database stays held
    // exclusively after a compaction that succeeded, in hold, until its holder opens it
    // (JetWorkspace::OpenDatabase) or lets it go.
    void CompactDatabaseInPlace(const QString& source, FileLock* hold = nullptr);
    // What a start runs before it opens the database: a replace of it that a cut left
    // unfinished is finished (UserFileWriter::finish), when nobody has it open. What it did,
    // with words for a kept file it left standing (the database written since) and for what the
    // disk lists beside the database and cannot read, or lists as its second name.
    static UserFileWriter::Finished FinishInterruptedReplace(const QString& database);

    // Tests: called at each step of a compaction; throwing there aborts it. WaitingForCopy is
    // no longer reached: no compaction waits for another's copy.
    enum class CompactStep { CopyWritten, BeforeReplace, WaitingForCopy };
    void setCompactFaultHook(std::function<void(CompactStep)> hook) {
        m_compactHook = std::move(hook);
    }

    JetSqlTranslator& translator();

    // The bytes of a database's path as SQLite takes it (a relative path from the current
    // folder, the links on the way followed), and the most it takes: its journal's name, the
    // path and "-journal", must fit its limit. A longer path is refused as 3044 before it is
    // opened, so that it is never told as a missing file.
    static qsizetype PathBytes(const QString& path);
    static qsizetype PathLimit();
    // Raises 3044 naming the path when it is longer than PathLimit().
    static void CheckPathLength(const QString& path);
    // Why no file can be made beside a file (named as the system spells it), "" when one can:
    // its folder, named, and the cause. A database's journal and lock are made there.
    static QString NoNewFileBeside(const QByteArray& file);

private:
    JetEngine();
    ~JetEngine();
    void compact(const QString& source, const QByteArray& destination, bool replaceSource,
                 FileLock* hold = nullptr);

    QString m_defaultUser = QStringLiteral("admin");
    QString m_defaultPassword;
    QString m_systemDb;
    std::function<void(CompactStep)> m_compactHook;
    std::unique_ptr<JetSqlTranslator> m_translator;
};
