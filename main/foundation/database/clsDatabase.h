#pragma once
// The one gateway of the program to its database: workspace and open database, recordsets,
// action statements, transactions, compaction and the database's user-defined properties.
// Every member reports success as a Boolean and leaves the number and text of a failure in
// LastError / LastErrorDescription (kept until the next failure); only Clone raises.

#include "JetDocument.h"
#include "Variant.h"

#include <QString>

#include <memory>

class FileLock;
class JetDatabase;
class JetRecordset;
class JetWorkspace;
struct sqlite3;

class clsDatabase {
public:
    clsDatabase();
    // Unless attached by Clone: closes the database, then the workspace, ignoring errors.
    ~clsDatabase();
    clsDatabase(const clsDatabase&) = delete;
    clsDatabase& operator=(const clsDatabase&) = delete;

    // Every IBAN the database stores (creditors', debit accounts', archived payments') given the
    // one form in which the program stores and compares it, without blanks and in capitals;
    // any other text stays. The upgrade of an older revision runs it once, and so does the end
    // of a conversion. It runs in the caller's transaction and throws JetError.
    static void PlainStoredIBANs(sqlite3* db);
    // Why the database engine cannot take a file at vstrPath, in the user's language, naming
    // it: its path is longer than the engine takes ("" when it fits). vlngExtra: the bytes a
    // working file's name adds to the path (a step that writes one beside the file).
    static QString PathTooLongText(const QString& vstrPath, long vlngExtra = 0);

    long LastError() const { return m_lastError; }
    QString LastErrorDescription() const { return m_lastErrorDescription; }

    bool OpenDatabase(bool vblnExclusive, bool vblnReadOnly, bool vblnUseUserProperties);
    // vlngType: 2 dynaset, 4 snapshot, 8 forward-only. vvntOptions Empty = not given.
    // rrsResult is left as it was on failure.
    bool OpenRecordset(std::shared_ptr<JetRecordset>& rrsResult, const QString& rstrSQL,
                       long vlngType, const Variant& vvntOptions = Variant());
    bool Execute(const QString& rstrSQL, const Variant& vvntOptions = Variant());
    bool Rollback();
    bool CommitTrans();
    bool BeginTrans();
    bool Initialize(const QString& rstrDatabase, const QString& rstrSystemDatabase,
                    const QString& rstrUser, const QString& rstrPassword, bool vbExclusive,
                    bool vbReadOnly);
    // Compacts the file (the stored database name when rvntDatabase is Empty) through a copy
    // under a writer's temporary name of its own beside the file the name leads to (no file of
    // another's there is waited for or touched; JetEngine::CompactDatabaseInPlace). The stored
    // database stays held
    // after its compaction until OpenDatabase takes it over (or CloseDataBase, Initialize or
    // the end of the object let it go): no other program opens it in between.
    bool Compact(const Variant& rvntDatabase = Variant());
    // Whether a failed Compact left the database as it was because of where it is or who runs
    // it, so that it is passed over as a database in use is: another program holds it (3356),
    // this user's rights cannot replace the file (JetEngine::kCompactionNotPermitted), its disk
    // has no room for the copy (JetEngine::kCompactionNoRoom, told in the user's words), its
    // lock cannot be taken (3050; the open that follows tells why), or its copy's name cannot
    // be used (3045) or is longer than the engine takes (3044; a database whose own path is too
    // long is told when it is opened).
    static bool CompactionPassedOver(long vlngError);
    // From now on the engine's error texts read in the user's language (the program's string
    // table), whatever he chooses later; the numbers stay.
    static void UseTheUsersLanguageForEngineTexts();
    QString DatabaseName() const { return m_databaseName; }
    QString SystemDataBaseName() const { return m_systemDatabaseName; }
    std::shared_ptr<JetWorkspace> Session() const { return m_workspace; }
    std::shared_ptr<JetDatabase> Database() const { return m_database; }
    // "" on any failure; LastError untouched.
    QString UserDefined(const QString& vstrPropertyName) const;
    // Failures ignored; a missing property is not created.
    void SetUserDefined(const QString& vstrPropertyName, const QString& vstrValue);
    JetDocument UsersDefined() const;
    // Attaches to the workspace of the program and its database at vlngDBIndex, without
    // owning them. Raises JetError / AppError.
    void Clone(std::shared_ptr<JetWorkspace> vwksSession, long vlngDBIndex);
    bool CloseDataBase();

private:
    template <typename F> bool guarded(F&& body);
    void fail(long number, const QString& description);

    std::shared_ptr<JetWorkspace> m_workspace;
    std::shared_ptr<JetDatabase> m_database;
    QString m_databaseName;
    QString m_systemDatabaseName;
    long m_lastError = 0;
    QString m_lastErrorDescription;
    bool m_attached = false;
    std::unique_ptr<FileLock> m_hold; // kept by the compaction for the open
    QString m_compacting;             // the file a Compact under way was given
};
