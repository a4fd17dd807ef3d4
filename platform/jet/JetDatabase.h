#pragma once
// An open database file, as DAO's Database: action statements, recordsets, properties.
// One SQLite connection; the Jet functions and collation are registered on it. An exclusive
// open holds an advisory lock on the side file "<database>.lock" beside the file the name
// leads to (a conflict is 3356).

#include "FileLock.h"
#include "JetDocument.h"
#include "JetTableDef.h"
#include "JetTableInfo.h"
#include "SqliteStatement.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
class JetRecordset;
class JetWorkspace;
class JetSqlTranslator;

class JetDatabase : public std::enable_shared_from_this<JetDatabase> {
public:
    ~JetDatabase();
    JetDatabase(const JetDatabase&) = delete;
    JetDatabase& operator=(const JetDatabase&) = delete;

    QString Name() const { return m_path; }
    QString Version() const;
    bool Exclusive() const { return m_exclusive; }
    bool ReadOnly() const { return m_readOnly; }
    bool IsOpen() const { return m_db != nullptr; }

    // Runs one action statement (Jet SQL). Options: dbFailOnError (128) makes the statement
    // all or nothing; without it rows that break a key or a required field are skipped, as
    // Jet does. A SELECT raises 3219. Returns RecordsAffected.
    long Execute(const QString& jetSql, int options = 0);
    long RecordsAffected() const { return m_recordsAffected; }

    // source: a Jet SELECT, a table name or a view name. type 0 picks table for a table
    // name, dynaset otherwise.
    std::shared_ptr<JetRecordset> OpenRecordset(const QString& source, int type = 0,
                                                int options = 0);
    // Open recordsets in the order they were opened.
    QList<std::shared_ptr<JetRecordset>> Recordsets() const;

    JetDocument UserDefined() { return JetDocument(shared_from_this()); }

    // The tables of the file (not SQLite's own), and one table's definition (3265 when the
    // table does not exist).
    QStringList TableDefNames();
    JetTableDef TableDefs(const QString& name);

    void Close();

    // Engine internals ------------------------------------------------------------------
    sqlite3* handle() const;
    JetWorkspace* workspace() const { return m_workspace; }
    JetSqlTranslator& translator();
    // Fetches pending rows of every open recordset before the connection writes.
    void prepareForWrite();
    // The next autonumber of a table, reserved so that two pending AddNew never share it.
    int64_t reserveAutoNumber(const QString& table);
    // The INSERT of an added row is about to use the reserved number key of table itself.
    void takeReservation(const QString& table, int64_t key);
    // An added row got rowid key; changesBefore is the connection's change count before it.
    void afterInsert(const QString& table, int64_t key, int64_t changesBefore);
    // checkSchema false: the caller checked the schema version for this use already (a
    // recordset describing its tables asks once, not once per table).
    const JetTableInfo& tableInfo(const QString& table, bool checkSchema = true);
    // Asks the file for its schema version and forgets what was kept for an older schema.
    void checkSchema();
    // What recordsets derive from a statement's text and the schema (the description of its
    // columns), kept per key until the schema changes.
    std::shared_ptr<const void> derived(const QString& key) const;
    void keepDerived(const QString& key, std::shared_ptr<const void> value);
    // The shape of a translated SELECT as the recordsets take it apart (select qualifiers,
    // select list split), kept per text.
    struct SelectShape {
        QStringList qualifiers;
        bool split = false;
        QString head, tail;
        QStringList items;
    };
    const SelectShape& selectShape(const QString& sql);
    // A prepared statement kept for reuse (the writes of recordsets), reset and unbound.
    SqliteStatement& cachedStatement(const QString& sql, JetFailure::Context context);
    // A statement for a recordset's rows: one an earlier recordset gave back for the same
    // text (reset, unbound) or a newly prepared one; returnStatement keeps it for the next
    // (a bounded number of them).
    SqliteStatement takeStatement(const QString& sql);
    void returnStatement(SqliteStatement& st);
    bool isTable(const QString& name);
    bool isView(const QString& name);
    // Transactions of the workspace.
    void beginLevel(int depth);
    void commitLevel(int depth);
    void rollbackLevel(int depth);
    bool inTransaction() const;
    void afterRollback();
    // Attaches the files an "IN 'path'" clause names (paths bound, schema names checked);
    // returns the schema names for detachFiles. Raises 3024 for a missing file.
    QStringList attachFiles(const QList<QPair<QString, QString>>& schemaAndPath);
    void detachFiles(const QStringList& schemas);

private:
    friend class JetWorkspace;
    JetDatabase(JetWorkspace* workspace, const QString& path, bool exclusive, bool readOnly);
    // hold: the lock a compaction of this database kept for it, taken over.
    void open(FileLock* hold = nullptr);
    void registerRecordset(const std::shared_ptr<JetRecordset>& rs);
    void forgetRecordset(JetRecordset* rs);
    friend class JetRecordset;

    JetWorkspace* m_workspace;
    QString m_path;
    bool m_exclusive;
    bool m_readOnly;
    sqlite3* m_db = nullptr;
    FileLock m_lock;
    long m_recordsAffected = 0;
    std::vector<std::weak_ptr<JetRecordset>> m_recordsets;
    QHash<QString, JetTableInfo> m_tables;
    QHash<QString, SelectShape> m_shapes;
    QHash<QString, std::shared_ptr<const void>> m_derived;
    QHash<QString, int64_t> m_reserved;
    void flushReservations();
    void forgetReservations();
    // Per table: the last number handed out and the connection's change count just after;
    // while that count stands, nothing else added rows and the next number follows on.
    struct LastNumber {
        int64_t number = 0;
        int64_t changes = -1;
    };
    QHash<QString, LastNumber> m_lastNumbers;
    // Numbers handed out but not yet written to sqlite_sequence (table lower case -> name,
    // number); written before any other write on the connection.
    QHash<QString, QPair<QString, int64_t>> m_pendingSequence;
    std::unordered_map<QString, std::unique_ptr<SqliteStatement>> m_statements;
    std::unordered_multimap<std::string, std::unique_ptr<SqliteStatement>> m_idleStatements;
    int m_schemaVersion = -1;
};
