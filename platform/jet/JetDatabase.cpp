#include "JetDatabase.h"

#include "CriteriaRewriter.h"
#include "DiskNames.h"
#include "JetConstants.h"
#include "JetEngine.h"
#include "JetError.h"
#include "JetFailure.h"
#include "JetRecordset.h"
#include "JetSqlFunctions.h"
#include "JetSqlTranslator.h"
#include "JetWorkspace.h"
#include "PlatformText.h"
#include "RecordsetRows.h"
#include "SqliteStatement.h"
#include "SystemErrorText.h"
#include "UserFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

JetDatabase::JetDatabase(JetWorkspace* workspace, const QString& path, bool exclusive,
                         bool readOnly)
    : m_workspace(workspace), m_path(path), m_exclusive(exclusive), m_readOnly(readOnly) {}

JetDatabase::~JetDatabase() {
    m_statements.clear();
    m_idleStatements.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
}

sqlite3* JetDatabase::handle() const {
    if (!m_db)
        JetFailure::raise(3420);
    return m_db;
}

JetSqlTranslator& JetDatabase::translator() {
    return JetEngine::instance().translator();
}

void JetDatabase::open(FileLock* hold) {
    JetEngine::CheckPathLength(m_path);
    if (!QFileInfo(m_path).isFile())
        JetFailure::raise(3024, {m_path});
    // Writing needs the journal, and the lock, beside the file the name leads to: where its
    // folder takes no new file the database can only be read, which is said before the open
    // rather than at the first change.
    if (!m_readOnly)
        if (const QString why = JetEngine::NoNewFileBeside(DiskNames::resolve(m_path));
            !why.isEmpty())
            JetFailure::raise(
                3027, {},
                platformText(21543, QStringLiteral("%1 can only be read here: %2")).arg(m_path, why));
    // Who may not read the database makes no lock file beside it: the file would be his, and
    // in a folder that keeps each user's files to their owner nobody else could take or remove
    // it again.
    if (::faccessat(AT_FDCWD, DiskNames::resolve(m_path).constData(), R_OK, AT_EACCESS) != 0 &&
        errno == EACCES)
        JetFailure::raise(3051, {m_path}, m_path + QStringLiteral(": ") + systemErrorText(EACCES));
    QString lockError;
    const FileLock::Mode mode = m_exclusive ? FileLock::Mode::Exclusive : FileLock::Mode::Shared;
    // Who holds it is not known here: the words name the database, not an empty user.
    const auto heldElsewhere = [this] {
        throw JetError(3356, platformText(21542, QStringLiteral(
                                                     "The database %1 is already opened "
                                                     "exclusively by another program or user. Try "
                                                     "again when the database is available."))
                                 .arg(m_path));
    };
    if (hold && hold->isLocked()) {
        if (!m_lock.takeOver(*hold, mode))
            heldElsewhere();
    } else if (!m_lock.tryLock(m_path, mode, &lockError)) {
        if (lockError.isEmpty())
            heldElsewhere();
        if (!m_readOnly)
            JetFailure::raise(3050, {}, lockError);
        // A read-only open in a folder where the side file cannot be made goes without it.
    }
    // The name its folder lists: SQLite's own locks meet those of every other spelling.
    const QByteArray native = DiskNames::spelledAsListed(QFile::encodeName(m_path));
    // The program reaches a database only from the thread that opened it: no connection
    // mutex taken on every call.
    const int flags =
        (m_readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(native.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        if (db)
            sqlite3_close_v2(db);
        m_lock.unlock();
        JetFailure::raise(JetFailure::numberForSqlite(rc, message, JetFailure::Context::Other),
                          {m_path}, message);
    }
    m_db = db;
    try {
        sqlite3_extended_result_codes(m_db, 1);
        registerJetFunctions(m_db);
        RecordsetRows::registerModule(m_db);
        execSql(m_db, QStringLiteral("PRAGMA busy_timeout = 5000"));
        // Large saves (an import, a conversion) stay in memory until they commit.
        execSql(m_db, QStringLiteral("PRAGMA cache_size = -65536"));
        // Probing the schema tells a database from any other file.
        SqliteStatement probe(m_db, QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        probe.step();
        probe.finalize();
        execSql(m_db, QStringLiteral("PRAGMA foreign_keys = ON"));
        // A commit is durable only once the deleted journal's folder entry is on the disk:
        // an order file is put in place right after its commit, and a power loss must not
        // roll the commit back behind it.
        execSql(m_db, QStringLiteral("PRAGMA synchronous = EXTRA"));
    } catch (const JetError& e) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_lock.unlock();
        if (e.Number == 3343 || e.Number == 3049)
            JetFailure::raise(e.Number, {m_path});
        throw;
    }
}

QString JetDatabase::Version() const {
    SqliteStatement st(handle(), QStringLiteral("PRAGMA user_version"));
    st.step();
    return QString::number(sqlite3_column_int(st.get(), 0));
}

void JetDatabase::Close() {
    if (!m_db)
        return;
    auto self = shared_from_this();
    const auto recordsets = Recordsets();
    for (auto it = recordsets.rbegin(); it != recordsets.rend(); ++it)
        (*it)->Close();
    m_recordsets.clear();
    m_statements.clear();
    m_idleStatements.clear();
    forgetReservations();
    sqlite3_close_v2(m_db); // rolls back a transaction still open on it
    m_db = nullptr;
    m_lock.unlock();
    m_tables.clear();
    if (m_workspace) {
        JetWorkspace* ws = m_workspace;
        m_workspace = nullptr;
        ws->forgetDatabase(this);
    }
}

QList<std::shared_ptr<JetRecordset>> JetDatabase::Recordsets() const {
    QList<std::shared_ptr<JetRecordset>> list;
    for (const auto& weak : m_recordsets)
        if (auto rs = weak.lock(); rs && rs->IsOpen())
            list.append(rs);
    return list;
}

void JetDatabase::registerRecordset(const std::shared_ptr<JetRecordset>& rs) {
    m_recordsets.erase(std::remove_if(m_recordsets.begin(), m_recordsets.end(),
                                      [](const auto& w) { return w.expired(); }),
                       m_recordsets.end());
    m_recordsets.push_back(rs);
}

void JetDatabase::forgetRecordset(JetRecordset* rs) {
    m_recordsets.erase(std::remove_if(m_recordsets.begin(), m_recordsets.end(),
                                      [rs](const auto& w) {
                                          auto p = w.lock();
                                          return !p || p.get() == rs;
                                      }),
                       m_recordsets.end());
}

void JetDatabase::prepareForWrite() {
    for (const auto& weak : m_recordsets)
        if (auto rs = weak.lock(); rs && rs->IsOpen())
            rs->drain();
    flushReservations();
}

void JetDatabase::afterRollback() {
    for (const auto& weak : m_recordsets)
        if (auto rs = weak.lock(); rs && rs->IsOpen())
            rs->afterRollback();
}

bool JetDatabase::inTransaction() const {
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

void JetDatabase::beginLevel(int depth) {
    prepareForWrite();
    if (depth == 1)
        execSql(handle(), m_readOnly ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
    else
        execSql(handle(), QStringLiteral("SAVEPOINT ql_level%1").arg(depth));
}

void JetDatabase::commitLevel(int depth) {
    prepareForWrite();
    if (depth == 1)
        execSql(handle(), QStringLiteral("COMMIT"));
    else
        execSql(handle(), QStringLiteral("RELEASE ql_level%1").arg(depth));
}

void JetDatabase::rollbackLevel(int depth) {
    prepareForWrite();
    if (depth == 1) {
        execSql(handle(), QStringLiteral("ROLLBACK"));
    } else {
        execSql(handle(), QStringLiteral("ROLLBACK TO ql_level%1").arg(depth));
        execSql(handle(), QStringLiteral("RELEASE ql_level%1").arg(depth));
    }
    forgetReservations();
}

long JetDatabase::Execute(const QString& jetSql, int options) {
    sqlite3* db = handle();
    // Statements that differ only in their literal values (one per payment marked) share a
    // translation and a prepared statement; the values are bound.
    JetSqlTranslator::Options translation;
    translation.bindLiterals = true;
    const TranslatedSql t = translator().translate(jetSql, translation);
    if (t.kind == TranslatedSql::Kind::Select)
        JetFailure::raise(3219, {}, QStringLiteral("a SELECT cannot be executed"));
    if (m_readOnly)
        JetFailure::raise(3027);
    prepareForWrite();
    using Ctx = JetFailure::Context;
    const Ctx context = t.kind == TranslatedSql::Kind::Insert   ? Ctx::Insert
                        : t.kind == TranslatedSql::Kind::Update ? Ctx::Update
                        : t.kind == TranslatedSql::Kind::Delete ? Ctx::Delete
                                                                : Ctx::Other;
    QString sql = t.sql;
    if (!(options & Jet::dbFailOnError)) {
        // Without dbFailOnError Jet skips the rows that would break a key or a required field
        // and runs the rest.
        static const QRegularExpression insertRe(QStringLiteral("^\\s*INSERT\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression updateRe(QStringLiteral("^\\s*UPDATE\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
        if (t.kind == TranslatedSql::Kind::Insert)
            sql.replace(insertRe, QStringLiteral("INSERT OR IGNORE"));
        else if (t.kind == TranslatedSql::Kind::Update)
            sql.replace(updateRe, QStringLiteral("UPDATE OR IGNORE"));
    }
    QList<QPair<QString, QString>> files;
    for (const auto& a : t.attachments)
        files.append({a.schema, a.path});
    const QStringList attached = attachFiles(files);
    auto bindLiterals = [&t](SqliteStatement& st) {
        const int count = sqlite3_bind_parameter_count(st.get());
        for (qsizetype i = 0; i < t.literals.size() && i < count; ++i) {
            const TranslatedSql::Literal& value = t.literals.at(i);
            if (value.isInteger)
                st.bind(int(i) + 1, Variant(int64_t(value.integer)));
            else
                st.bindText(int(i) + 1, value.text);
        }
    };
    try {
        if (attached.isEmpty()) {
            SqliteStatement& st = cachedStatement(sql, context);
            try {
                bindLiterals(st);
                while (st.step()) {
                }
                m_recordsAffected = long(sqlite3_changes(db));
            } catch (...) {
                st.reset();
                throw;
            }
            st.reset();
        } else {
            // Statements on an attached file are not kept: the file is detached after.
            SqliteStatement st(db, sql, context);
            bindLiterals(st);
            while (st.step()) {
            }
            m_recordsAffected = long(sqlite3_changes(db));
            st.finalize();
        }
    } catch (...) {
        detachFiles(attached);
        throw;
    }
    detachFiles(attached);
    return m_recordsAffected;
}

std::shared_ptr<JetRecordset> JetDatabase::OpenRecordset(const QString& source, int type,
                                                         int options) {
    handle();
    if (type == 0) {
        QString name = source.trimmed();
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            name = name.mid(1, name.size() - 2);
        type = isTable(name) ? Jet::dbOpenTable : Jet::dbOpenDynaset;
    }
    if (type != Jet::dbOpenTable && type != Jet::dbOpenDynaset && type != Jet::dbOpenSnapshot &&
        type != Jet::dbOpenForwardOnly)
        JetFailure::raise(3001);
    std::shared_ptr<JetRecordset> rs(new JetRecordset(shared_from_this(), source, type, options));
    rs->open();
    registerRecordset(rs);
    return rs;
}

QStringList JetDatabase::attachFiles(const QList<QPair<QString, QString>>& schemaAndPath) {
    static const QRegularExpression schemaName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QStringList attached;
    try {
        for (const auto& [schema, path] : schemaAndPath) {
            if (!schemaName.match(schema).hasMatch())
                JetFailure::raise(3005, {schema});
            if (!QFileInfo(path).isFile())
                JetFailure::raise(3024, {path});
            SqliteStatement attach(handle(), QStringLiteral("ATTACH DATABASE ? AS ") +
                                                 quoteIdentifier(schema));
            attach.bindText(1, path);
            attach.step();
            attached.append(schema);
        }
    } catch (...) {
        detachFiles(attached);
        throw;
    }
    return attached;
}

void JetDatabase::detachFiles(const QStringList& schemas) {
    for (const QString& schema : schemas) {
        try {
            execSql(handle(), QStringLiteral("DETACH DATABASE ") + quoteIdentifier(schema));
        } catch (const JetError&) {
            // Detaching fails only while a statement on it is pending; the connection's
            // close releases it then.
        }
    }
}

QStringList JetDatabase::TableDefNames() {
    // SQLite's own tables and the engine's property table are not the program's tables.
    SqliteStatement st(handle(),
                       QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                                      "substr(name, 1, 7) <> 'sqlite_' AND name <> "
                                      "'QL_DatabaseProperties' ORDER BY name"));
    QStringList names;
    while (st.step())
        names.append(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0))));
    return names;
}

JetTableDef JetDatabase::TableDefs(const QString& name) {
    QString table = name.trimmed();
    if (table.startsWith(QLatin1Char('[')) && table.endsWith(QLatin1Char(']')))
        table = table.mid(1, table.size() - 2);
    const JetTableInfo& info = tableInfo(table);
    if (!info.exists)
        JetFailure::raise(3265, {}, table);
    return JetTableDef(shared_from_this(), info.name);
}

bool JetDatabase::isTable(const QString& name) {
    SqliteStatement st(handle(),
                       QStringLiteral("SELECT 1 FROM (SELECT type, name FROM sqlite_temp_schema "
                                      "UNION ALL SELECT type, name FROM main.sqlite_schema) "
                                      "WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    st.bindText(1, name);
    return st.step();
}

bool JetDatabase::isView(const QString& name) {
    SqliteStatement st(handle(),
                       QStringLiteral("SELECT 1 FROM (SELECT type, name FROM sqlite_temp_schema "
                                      "UNION ALL SELECT type, name FROM main.sqlite_schema) "
                                      "WHERE type = 'view' AND name = ? COLLATE NOCASE"));
    st.bindText(1, name);
    return st.step();
}

void JetDatabase::checkSchema() {
    SqliteStatement& version =
        cachedStatement(QStringLiteral("PRAGMA schema_version"), JetFailure::Context::Read);
    version.step();
    const int schemaVersion = sqlite3_column_int(version.get(), 0);
    version.reset();
    if (schemaVersion != m_schemaVersion) {
        if (m_schemaVersion >= 0) {
            // Reading a table makes SQLite load the changed schema now: statements prepared
            // next describe their columns as the tables are.
            SqliteStatement reload(handle(), QStringLiteral("SELECT 1 FROM sqlite_schema LIMIT 1"),
                                   JetFailure::Context::Read);
            reload.step();
        }
        m_tables.clear();
        m_derived.clear();
        // Kept statements would still prepare again by themselves; a source that no
        // longer prepares as it did must fail where a new statement fails.
        m_idleStatements.clear();
        m_schemaVersion = schemaVersion;
    }
}

std::shared_ptr<const void> JetDatabase::derived(const QString& key) const {
    return m_derived.value(key);
}

void JetDatabase::keepDerived(const QString& key, std::shared_ptr<const void> value) {
    if (m_derived.size() >= 256)
        m_derived.clear();
    m_derived.insert(key, std::move(value));
}

const JetTableInfo& JetDatabase::tableInfo(const QString& table, bool checkSchema) {
    if (checkSchema || m_schemaVersion < 0)
        this->checkSchema();
    const QString key = table.toLower();
    auto it = m_tables.find(key);
    if (it == m_tables.end())
        it = m_tables.insert(key, JetTableInfo::load(handle(), table));
    return it.value();
}

SqliteStatement& JetDatabase::cachedStatement(const QString& sql, JetFailure::Context context) {
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        if (m_statements.size() > 200)
            m_statements.clear();
        it = m_statements.emplace(sql, std::make_unique<SqliteStatement>(handle(), sql, context))
                 .first;
    }
    it->second->reset();
    return *it->second;
}

const JetDatabase::SelectShape& JetDatabase::selectShape(const QString& sql) {
    auto it = m_shapes.constFind(sql);
    if (it == m_shapes.constEnd()) {
        if (m_shapes.size() >= 256)
            m_shapes.clear();
        SelectShape shape;
        shape.qualifiers = CriteriaRewriter::selectQualifiers(sql);
        shape.split = CriteriaRewriter::splitSelect(sql, &shape.head, &shape.items, &shape.tail);
        it = m_shapes.insert(sql, shape);
    }
    return it.value();
}

SqliteStatement JetDatabase::takeStatement(const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    auto it = m_idleStatements.find(std::string(utf8.constData(), size_t(utf8.size())));
    if (it != m_idleStatements.end()) {
        SqliteStatement st = std::move(*it->second);
        m_idleStatements.erase(it);
        return st;
    }
    return SqliteStatement(handle(), sql, JetFailure::Context::Read);
}

void JetDatabase::returnStatement(SqliteStatement& st) {
    if (!st || !m_db)
        return;
    constexpr size_t MaxIdleStatements = 48;
    st.reset();
    if (m_idleStatements.size() >= MaxIdleStatements)
        m_idleStatements.erase(m_idleStatements.begin());
    const char* text = sqlite3_sql(st.get());
    m_idleStatements.emplace(text ? std::string(text) : std::string(),
                             std::make_unique<SqliteStatement>(std::move(st)));
}

int64_t JetDatabase::reserveAutoNumber(const QString& table) {
    const JetTableInfo& info = tableInfo(table);
    if (info.rowidColumn < 0)
        JetFailure::raise(3219, {}, QStringLiteral("no counter in ") + table);
    sqlite3* db = handle();
    const QString key = table.toLower();
    // Within a transaction (or with the file held exclusively) no other connection adds rows,
    // and this one's change count tells whether any statement of its own did: then the next
    // number follows the last one without asking the table.
    const bool onlyWriter = m_exclusive || inTransaction();
    int64_t next = 0;
    const auto last = m_lastNumbers.constFind(key);
    if (onlyWriter && last != m_lastNumbers.constEnd() &&
        last->changes == sqlite3_total_changes64(db)) {
        next = last->number;
    } else {
        SqliteStatement& maxRow =
            cachedStatement(QStringLiteral("SELECT max(rowid) FROM ") + quoteIdentifier(table),
                            JetFailure::Context::Read);
        if (maxRow.step())
            next = sqlite3_column_int64(maxRow.get(), 0);
        maxRow.reset();
        if (info.autoIncrement) {
            try {
                SqliteStatement& seq = cachedStatement(
                    QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"),
                    JetFailure::Context::Read);
                seq.bindText(1, info.name);
                if (seq.step())
                    next = std::max<int64_t>(next, sqlite3_column_int64(seq.get(), 0));
                seq.reset();
            } catch (const JetError&) {
                // no sequence table yet: nothing was ever inserted
            }
        }
    }
    next = std::max<int64_t>(next, m_reserved.value(key, 0)) + 1;
    if (info.autoIncrement && !m_readOnly) {
        // The number is taken now, as Jet takes it: a statement that adds rows before this
        // one is saved cannot be given the same key. As the only writer the number is written
        // just before the next write that is not this row's own INSERT.
        auto& pending = m_pendingSequence[key];
        pending = {info.name, std::max(pending.second, next)};
        if (!onlyWriter)
            prepareForWrite();
    }
    m_reserved.insert(key, next);
    m_lastNumbers.insert(key, {next, sqlite3_total_changes64(db)});
    return next;
}

void JetDatabase::takeReservation(const QString& table, int64_t key) {
    const QString lower = table.toLower();
    auto it = m_pendingSequence.find(lower);
    // Its INSERT moves the sequence past the number; a higher one still pending is written.
    if (it != m_pendingSequence.end() && it->second == key)
        m_pendingSequence.erase(it);
}

void JetDatabase::afterInsert(const QString& table, int64_t key, int64_t changesBefore) {
    auto it = m_lastNumbers.find(table.toLower());
    if (it == m_lastNumbers.end())
        return;
    if (it->changes == changesBefore && key <= it->number)
        it->changes = sqlite3_total_changes64(m_db);
    else
        m_lastNumbers.erase(it);
}

void JetDatabase::flushReservations() {
    if (m_pendingSequence.isEmpty())
        return;
    const auto pending = std::exchange(m_pendingSequence, {});
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        const QString& name = it->first;
        const int64_t number = it->second;
        try {
            SqliteStatement& update = cachedStatement(
                QStringLiteral("UPDATE sqlite_sequence SET seq = ?1 WHERE name = ?2 AND seq < ?1"),
                JetFailure::Context::Update);
            update.bind(1, Variant(int64_t(number)));
            update.bindText(2, name);
            update.step();
            update.reset();
            SqliteStatement& insert = cachedStatement(
                QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?2, ?1 WHERE NOT "
                               "EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?2)"),
                JetFailure::Context::Insert);
            insert.bind(1, Variant(int64_t(number)));
            insert.bindText(2, name);
            insert.step();
            insert.reset();
        } catch (...) {
            // Still owed: the write that follows fails with this error, a later one retries.
            for (auto rest = it; rest != pending.end(); ++rest) {
                auto& p = m_pendingSequence[rest.key()];
                p = {rest->first, std::max(p.second, rest->second)};
            }
            throw;
        }
        // Rows counted by these statements are the engine's own, not a table's.
        for (auto last = m_lastNumbers.begin(); last != m_lastNumbers.end(); ++last)
            last->changes = -1;
    }
}

void JetDatabase::forgetReservations() {
    m_reserved.clear();
    m_pendingSequence.clear();
    m_lastNumbers.clear();
}
