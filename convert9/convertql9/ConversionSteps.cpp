/*
 * Copies the old database's rows into the new one and then brings them to the current form, with
 * SQL on the new connection, where the old file is attached as old. The copy steps read the column
 * lists at run time and build their statements from them; the update steps choose their work by
 * the version tag. GetClientId has to run early, since later steps use the client id, name and
 * description it keeps. The update steps need the copied rows and the countries in place. An
 * engine error leaves a step as a ConversionError with the step's name, except where it is
 * deliberately swallowed.
 */
#include "ConversionSteps.h"

#include "ConversionError.h"
#include "JetDatabase.h"
#include "JetError.h"
#include "SqliteStatement.h"
#include "clsDatabase.h"
#include "clsGenUUID.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <sqlite3.h>

#include <vector>

namespace {

// Doubling the inner quotes keeps a name with a quote in it one identifier: a"b becomes "a""b".
QString quoted(const QString& identifier) {
    QString q = identifier;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

struct ColumnInfo {
    QString name;
    bool autoIncrement = false;
};

sqlite3* handleOf(clsDatabase* db) {
    return db->Database()->handle();
}

// The columns of a table of schema ("main" or "old") in their order; auto-increment columns
// are the tables' integer keys (the imported AutoNumber columns and the schema's own).
std::vector<ColumnInfo> columnsOf(sqlite3* db, const QString& schema, const QString& table) {
    // pk is the column's position in the primary key, counted from 1, and 0 for a column outside
    // the key.
    SqliteStatement st(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?, ?)"));
    st.bindText(1, table);
    st.bindText(2, schema);
    std::vector<ColumnInfo> columns;
    int keys = 0;
    while (st.step()) {
        ColumnInfo c;
        c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
        const QString type =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1)));
        if (sqlite3_column_int(st.get(), 2) > 0) {
            ++keys;
            // In SQLite a single key column declared INTEGER is the rowid itself and gets its
            // number from the engine when an insert leaves it out.
            c.autoIncrement = type.compare(u"INTEGER", Qt::CaseInsensitive) == 0;
        }
        columns.push_back(c);
    }
    // In a key of several columns none numbers itself, so the mark is taken back: a key on (A, B)
    // leaves both as ordinary columns that have to be copied.
    if (keys > 1)
        for (auto& c : columns)
            c.autoIncrement = false;
    // SQLite reports no error for an unknown table here, it just returns no rows.
    if (columns.empty())
        throw JetError(3078, {table}); // the table does not exist
    return columns;
}

// The columns of the table's primary key.
QStringList keyColumns(sqlite3* db, const QString& schema, const QString& table) {
    SqliteStatement st(db, QStringLiteral("SELECT name FROM pragma_table_info(?, ?) WHERE pk > 0 "
                                          "ORDER BY pk"));
    st.bindText(1, table);
    st.bindText(2, schema);
    QStringList keys;
    while (st.step())
        keys << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    return keys;
}

// A settings table keyed by its client column holds one row per client.
bool keyedByClient(sqlite3* db, const QString& table, const QString& clientColumn) {
    // A key that holds the client column beside another column does not count, since it allows
    // several rows per client; neither does an empty clientColumn.
    const QStringList keys = keyColumns(db, QStringLiteral("main"), table);
    return !clientColumn.isEmpty() && keys.size() == 1 &&
           keys.first().compare(clientColumn, Qt::CaseInsensitive) == 0;
}

int indexOf(const std::vector<ColumnInfo>& columns, const QString& name) {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void run(sqlite3* db, const QString& sql, const QList<Variant>& values = {}) {
    SqliteStatement st(db, sql);
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values[i]);
    while (st.step()) {
    }
}

// The result follows the type of the stored value, not the declared type of the column; a blob
// comes back as text too.
Variant columnValue(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return Variant(Variant::Null);
    case SQLITE_INTEGER:
        return Variant(int64_t(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return Variant(sqlite3_column_double(st, i));
    default:
        return Variant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
    }
}

// One transaction for a pass of row-by-row updates on the working copy: the engine syncs
// every transaction to disk, and one per row made a pass over 50,000 rows take minutes. A
// pass that fails leaves none of its rows changed.
class PassTransaction {
public:
    // Savepoints nest, even under one name: newUuids opens its own inside the pass of
    // UpdateArchive, and ROLLBACK TO and RELEASE then act on the innermost one. Outside a
    // transaction the savepoint starts one, and its RELEASE commits.
    explicit PassTransaction(sqlite3* db) : m_db(db) {
        execSql(db, QStringLiteral("SAVEPOINT conversion_pass"));
    }
    ~PassTransaction() {
        if (!m_open)
            return;
        // ROLLBACK TO undoes the changes but leaves the savepoint open, hence the RELEASE after
        // it. The catch is needed because an exception leaving a destructor ends the program.
        try {
            execSql(m_db, QStringLiteral("ROLLBACK TO conversion_pass"));
            execSql(m_db, QStringLiteral("RELEASE conversion_pass"));
        } catch (const JetError&) {
            // the connection is closed with the run; its journal undoes the pass
        }
    }
    PassTransaction(const PassTransaction&) = delete;
    PassTransaction& operator=(const PassTransaction&) = delete;
    void commit() {
        // m_open falls only after the RELEASE has succeeded; if that throws, the destructor still
        // undoes the pass.
        execSql(m_db, QStringLiteral("RELEASE conversion_pass"));
        m_open = false;
    }

private:
    sqlite3* m_db;
    bool m_open = true;
};

// New identifiers for the rows of table (in the order of PAY_Id), in one transaction and
// from one reservation of the identifier counter.
void newUuids(sqlite3* db, const QString& table) {
    // The ids are read in full before the updates start, so that no query is open on the table
    // while its rows change. The table name goes into the SQL unquoted, so it must be a plain name
    // of a table with PAY_Id and PAY_UUID.
    std::vector<int64_t> ids;
    {
        SqliteStatement st(db,
                           QStringLiteral("SELECT PAY_Id FROM main.%1 ORDER BY PAY_Id").arg(table));
        while (st.step())
            ids.push_back(sqlite3_column_int64(st.get(), 0));
    }
    if (ids.empty())
        return;
    clsGenUUID::instance().ReserveAhead(quint32(ids.size()));
    PassTransaction pass(db);
    // Declared after pass and therefore destroyed before it: when a row fails, the statement is
    // finalised before the savepoint is rolled back.
    SqliteStatement update(
        db, QStringLiteral("UPDATE main.%1 SET PAY_UUID = ? WHERE PAY_Id = ?").arg(table));
    for (int64_t id : ids) {
        update.reset();
        update.bind(1, Variant(clsGenUUID::instance().GenUUID()));
        update.bind(2, Variant(id));
        while (update.step()) {
        }
    }
    pass.commit();
}

// Runs body; an engine error leaves as the step's error with the engine's number.
template <typename F> auto step(const QString& name, F&& body) {
    // Only JetError is translated; other exceptions pass through unchanged. The return type
    // follows body, so steps with and without a result share this.
    try {
        return body();
    } catch (const JetError& e) {
        throw ConversionError(e.Number, e.Description, name);
    }
}

} // namespace

QString VersionTag::FromVersionText(const QString& text) {
    // A restore names the program's folder before "RESTORE"; a folder such as
    // "/opt/quillora-7.0/" must not choose the version.
    const qsizetype restore = text.lastIndexOf(QStringLiteral("RESTORE"));
    // "/opt/quillora-7.0/RESTORE 8.0" is cut to "RESTORE 8.0" and gives V80; uncut, the 7.0 of the
    // folder would win.
    const QString v = restore >= 0 ? text.mid(restore) : text;
    // The versions the text names, each whole: "17.0" or "7.05" is not 7.0.
    static const QRegularExpression number(
        QStringLiteral("(?<![0-9.])([0-9]+)\\.([0-9]+)(?![0-9])"));
    QStringList named;
    for (auto it = number.globalMatch(v); it.hasNext();) {
        const auto m = it.next();
        // The major number loses leading zeros while the minor stays text: "07.5" becomes "7.5",
        // but "7.50" stays "7.50", matches no test below and ends as 8.1.
        named << QString::number(m.captured(1).toInt()) + u'.' + m.captured(2);
    }
    // When the text names several versions, the order of these tests decides, not the order in the
    // text: "8.0 from 7.6" gives V76.
    if (named.contains(u"7.0") || named.contains(u"3.0"))
        return V70;
    if (named.contains(u"7.5"))
        return V75;
    if (named.contains(u"7.6"))
        return V76;
    if (named.contains(u"8.0"))
        return V80;
    return V81;
}

// error is written only on failure and must not be null. The steps that read old need this to have
// succeeded on the same connection.
bool ConversionSteps::AttachOld(clsDatabase& newDatabase, const QString& oldPath, QString* error) {
    try {
        // Read-only through the URI: nothing run on this connection can change the old file.
        QUrl uri = QUrl::fromLocalFile(QFileInfo(oldPath).absoluteFilePath());
        uri.setQuery(QStringLiteral("mode=ro"));
        newDatabase.Database()->prepareForWrite();
        SqliteStatement st(handleOf(&newDatabase), QStringLiteral("ATTACH DATABASE ? AS old"));
        st.bindText(1, QString::fromUtf8(uri.toEncoded()));
        st.step();
        return true;
    } catch (const JetError& e) {
        *error = e.Description;
        return false;
    }
}

void ConversionSteps::DetachOld(clsDatabase& newDatabase) {
    if (!newDatabase.Database())
        return;
    try {
        execSql(handleOf(&newDatabase), QStringLiteral("DETACH DATABASE old"));
    } catch (const JetError&) {
        // not attached, or a statement still pending: the connection's close releases it
    }
}

void ConversionSteps::show(const QString& table) {
    if (ShowTableName)
        ShowTableName(table);
}

QString ConversionSteps::BuildCopyStatement(const QString& table) {
    show(table);
    return step(QStringLiteral("BuildCopyStatement"), [&] {
        sqlite3* db = handleOf(m_state.newDatabase);
        QStringList targets, sources;
        // The list comes from the old table: a column that the new table lacks makes the INSERT
        // fail, and one that only the new table has is left to its default.
        for (const auto& c : columnsOf(db, QStringLiteral("old"), table)) {
            targets << quoted(c.name);
            sources << quoted(table) + u'.' + quoted(c.name);
        }
        // A table T with the columns A and B gives INSERT INTO main."T" ("A", "B") SELECT "T"."A",
        // "T"."B" FROM old."T" AS "T". All three texts go in with one arg call, so a percent sign
        // in a column name is not taken for a placeholder.
        QString sql = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM old.%1 AS %1")
                          .arg(quoted(table), targets.join(QStringLiteral(", ")),
                               sources.join(QStringLiteral(", ")));
        // Sub-orders are limited to the current client through their order; the qualified sources
        // keep the join from making a column ambiguous. Other tables are copied here with the rows
        // of all clients.
        if (table.compare(u"SubOrders", Qt::CaseInsensitive) == 0)
            sql += QStringLiteral(" INNER JOIN old.Orders AS Orders ON "
                                  "Orders.ORD_Id = SubOrders.SOD_OrderId WHERE "
                                  "Orders.ORD_ClientId = %1")
                       .arg(m_state.clientId);
        return sql;
    });
}

void ConversionSteps::ProcessTable(const QString& table) {
    // Built outside the step below, so an error in reading the columns names BuildCopyStatement as
    // its source and one in the INSERT names ProcessTable.
    const QString sql = BuildCopyStatement(table);
    step(QStringLiteral("ProcessTable"), [&] {
        m_state.newDatabase->Database()->prepareForWrite();
        run(handleOf(m_state.newDatabase), sql);
    });
}

// Copies a table with one column treated specially. With a source column, its content goes to
// targetName, or value takes its place when given; without one, targetName is added with value or
// Null. value is SQL text used as it stands, so a text constant must bring its own quotes. For a
// table T with A and C, source A and target B give the columns "B", "C" from "T"."A", "T"."C";
// with the value 5 the first source is 5. A client column, when named, is added with the current
// client's id.
void ConversionSteps::ProcesssTableChangeOneField(const QString& table, const QString& clientColumn,
                                                  const QString& sourceColumn,
                                                  const QString& targetName,
                                                  const std::optional<QString>& value) {
    show(table);
    step(QStringLiteral("ProcesssTableChangeOneField"), [&] {
        sqlite3* db = handleOf(m_state.newDatabase);
        const bool archive = table.compare(u"Archive", Qt::CaseInsensitive) == 0;
        const auto newColumns = columnsOf(db, QStringLiteral("main"), table);
        bool bankCurrency = false;
        QStringList targets, sources;
        for (const auto& c : columnsOf(db, QStringLiteral("old"), table)) {
            const QString upper = c.name.toUpper();
            const bool isSource =
                !sourceColumn.isEmpty() && c.name.compare(sourceColumn, Qt::CaseInsensitive) == 0;
            // Archives of versions other than 7.6 lose these columns here, so the next test, and
            // with it the rescue of the bank currency, concerns 7.6 alone.
            if (archive && upper.startsWith(u"CTY_BANK") && !is(VersionTag::V76))
                continue;
            // The current archive keeps no bank texts of the country; the bank currency of
            // an archived payment lives on in its currency column when that is empty.
            if (archive && upper.startsWith(u"CTY_BANK") && indexOf(newColumns, c.name) < 0) {
                bankCurrency = bankCurrency || upper == u"CTY_BANKCURRENCYCODE";
                continue;
            }
            // The old bookable flag goes only where the caller carries it under its new name.
            if (upper == u"PAY_BOOKABLE" && !(isSource && !value))
                continue;
            // A column of the target's name gives way to the column carried into it.
            if (!isSource && !sourceColumn.isEmpty() &&
                c.name.compare(targetName, Qt::CaseInsensitive) == 0 &&
                sourceColumn.compare(targetName, Qt::CaseInsensitive) != 0)
                continue;
            if (isSource) {
                targets << quoted(targetName);
                sources << (value ? *value : quoted(table) + u'.' + quoted(c.name));
            } else {
                targets << quoted(c.name);
                sources << quoted(table) + u'.' + quoted(c.name);
            }
        }
        if (bankCurrency) {
            // targets and sources run in parallel, so an index found in one fits the other. An
            // empty currency with the bank currency EUR gives EUR; CHF with EUR stays CHF.
            const int i = targets.indexOf(quoted(QStringLiteral("CTY_CurrencyCode")));
            if (i >= 0)
                sources[i] = QStringLiteral("COALESCE(NULLIF(Archive.CTY_CurrencyCode, ''), "
                                            "Archive.CTY_BankCurrencyCode)");
        }
        if (sourceColumn.isEmpty()) {
            targets << quoted(targetName);
            sources << value.value_or(QStringLiteral("Null"));
        }
        if (!clientColumn.isEmpty()) {
            targets << quoted(clientColumn);
            sources << QString::number(m_state.clientId);
        }
        // A settings row of the converted client takes the place of the new database's own.
        const QString verb = keyedByClient(db, table, clientColumn)
                                 ? QStringLiteral("INSERT OR REPLACE")
                                 : QStringLiteral("INSERT");
        // OR REPLACE removes the row that holds the same key before it inserts. With the plain
        // INSERT a duplicate key stops the step instead.
        QString sql = QStringLiteral("%4 INTO main.%1 (%2) SELECT %3 FROM old.%1 AS %1")
                          .arg(quoted(table), targets.join(QStringLiteral(", ")),
                               sources.join(QStringLiteral(", ")), verb);
        // From 7.6 on only the current client's rows are taken; older databases are copied whole.
        // Payments are limited through their debit account. For the other tables targetName must
        // be a column of the old table that holds the client id, otherwise the statement fails:
        // target B and client 3 give WHERE "T"."B" = 3.
        if (!below(VersionTag::V76)) {
            if (table.compare(u"Payments", Qt::CaseInsensitive) == 0)
                sql += QStringLiteral(" INNER JOIN old.Debitors AS Debitors ON "
                                      "Payments.PAY_DebitorId = Debitors.DEB_Id WHERE "
                                      "Debitors.DEB_ClientId = %1")
                           .arg(m_state.clientId);
            else
                // The old table's column, not the value written under the same name.
                sql += QStringLiteral(" WHERE %1.%2 = %3")
                           .arg(quoted(table), quoted(targetName))
                           .arg(m_state.clientId);
        }
        m_state.newDatabase->Database()->prepareForWrite();
        run(db, sql);
    });
}

void ConversionSteps::UpdateTable(const QString& table, const QString& clientColumn) {
    show(table);
    step(QStringLiteral("UpdateTable"), [&] {
        sqlite3* db = handleOf(m_state.newDatabase);
        m_state.newDatabase->Database()->prepareForWrite();
        QStringList targets, sources;
        for (const auto& c : columnsOf(db, QStringLiteral("old"), table)) {
            // The new row keeps its own number, and the client id is added further down from the
            // shared state, not taken from the old row.
            if (c.autoIncrement || c.name.compare(clientColumn, Qt::CaseInsensitive) == 0)
                continue;
            targets << quoted(c.name);
            sources << quoted(c.name);
        }
        const auto newColumns = columnsOf(db, QStringLiteral("main"), table);
        // Checked before the first write, so a column the new table lacks stops the step with
        // nothing changed. mid and replace undo what quoted did to the name.
        for (const QString& t : targets)
            if (indexOf(newColumns, t.mid(1, t.size() - 2)
                                        .replace(QStringLiteral("\"\""), QStringLiteral("\""))) < 0)
                throw JetError(3265, {t}); // item not found in this collection
        std::vector<int64_t> oldRows;
        {
            SqliteStatement st(
                db, QStringLiteral("SELECT rowid FROM old.%1 ORDER BY rowid").arg(quoted(table)));
            while (st.step())
                oldRows.push_back(sqlite3_column_int64(st.get(), 0));
        }
        // The target never moves: an empty table gets one row per old row, otherwise its
        // first row takes each old row in turn.
        std::optional<int64_t> first;
        const bool oneRow = keyedByClient(db, table, clientColumn);
        if (oneRow) {
            // One row per client: the client's own row when there is one, so that writing
            // the client id into the first row cannot collide with it.
            SqliteStatement st(db, QStringLiteral("SELECT rowid FROM main.%1 WHERE %2 = ?")
                                       .arg(quoted(table), quoted(clientColumn)));
            st.bind(1, Variant(int64_t(m_state.clientId)));
            if (st.step())
                first = sqlite3_column_int64(st.get(), 0);
        }
        // In a table not keyed by the client the row with the lowest rowid is the target. With the
        // new rows 4 and 9 and the old rows 1 and 2, row 4 takes old row 1 and then old row 2, so
        // the values of old row 2 remain and row 9 is untouched.
        if (!first) {
            SqliteStatement st(db,
                               QStringLiteral("SELECT rowid FROM main.%1 ORDER BY rowid LIMIT 1")
                                   .arg(quoted(table)));
            if (st.step())
                first = sqlite3_column_int64(st.get(), 0);
        }
        QStringList allTargets = targets, allSources = sources;
        if (!clientColumn.isEmpty()) {
            allTargets << quoted(clientColumn);
            allSources << QString::number(m_state.clientId);
        }
        // An old table with nothing but its auto-increment key, and no client column, leaves
        // nothing to write; an empty column list would not be valid SQL.
        if (allTargets.isEmpty())
            return;
        const QString insert =
            QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM old.%1 WHERE rowid = ?")
                .arg(quoted(table), allTargets.join(QStringLiteral(", ")),
                     allSources.join(QStringLiteral(", ")));
        // Inside the subquery the bare column names and rowid belong to the old table, outside it
        // rowid belongs to the new one. The parameters are therefore the old row first, then the
        // target row.
        const QString update =
            QStringLiteral("UPDATE main.%1 SET (%2) = (SELECT %3 FROM old.%1 WHERE rowid = ?) "
                           "WHERE rowid = ?")
                .arg(quoted(table), allTargets.join(QStringLiteral(", ")),
                     allSources.join(QStringLiteral(", ")));
        // After the client's row is in, the later old rows go into it.
        for (int64_t row : oldRows) {
            if (first) {
                run(db, update, {Variant(row), Variant(*first)});
            } else {
                run(db, insert, {Variant(row)});
                // Without a client key first stays empty, so each further old row is inserted as a
                // row of its own.
                if (oneRow)
                    first = sqlite3_last_insert_rowid(db);
            }
        }
    });
}

void ConversionSteps::ProcessSubOrders() {
    show(QStringLiteral("SubOrders"));
    step(QStringLiteral("ProcessSubOrders"), [&] {
        m_state.newDatabase->Database()->prepareForWrite();
        // Needs the orders in the new database already. Each order gets one sub-order with the
        // same number and the order's total: order 12 gets sub-order 12, so an order number can
        // also be used as the number of its sub-order.
        run(handleOf(m_state.newDatabase),
            QStringLiteral("INSERT INTO main.SubOrders (SOD_Id, SOD_OrderId, SOD_TotAmount) "
                           "SELECT ORD_Id, ORD_Id, ORD_TotAmountCHF FROM main.Orders"));
    });
}

void ConversionSteps::ProcessESRInfo() {
    show(QStringLiteral("ESRInfo"));
    step(QStringLiteral("ProcessESRInfo"), [&] {
        sqlite3* db = handleOf(m_state.newDatabase);
        QStringList targets, sources;
        for (const auto& c : columnsOf(db, QStringLiteral("old"), QStringLiteral("ESRInfo"))) {
            targets << quoted(c.name);
            sources << QStringLiteral("ESRInfo.") + quoted(c.name);
        }
        m_state.newDatabase->Database()->prepareForWrite();
        // The inner join drops rows whose debit account is missing in the old database or belongs
        // to another client.
        run(db, QStringLiteral("INSERT INTO main.ESRInfo (%1) SELECT %2 FROM old.ESRInfo AS "
                               "ESRInfo INNER JOIN old.Debitors AS Debitors ON "
                               "ESRInfo.ESI_DebitorId = Debitors.DEB_Id WHERE "
                               "Debitors.DEB_ClientId = %3")
                    .arg(targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")))
                    .arg(m_state.clientId));
    });
}

void ConversionSteps::ProcessESRInfoBefore81() {
    show(QStringLiteral("ESRInfo"));
    step(QStringLiteral("ProcessESRInfoBefore81"), [&] {
        m_state.newDatabase->Database()->prepareForWrite();
        // Needs the debit accounts in the new database already: each gets one row with only its id
        // set, the other columns being left to their defaults.
        run(handleOf(m_state.newDatabase),
            QStringLiteral(
                "INSERT INTO main.ESRInfo (ESI_DebitorId) SELECT DEB_Id FROM main.Debitors"));
    });
}

void ConversionSteps::GetClientId() {
    show(QStringLiteral("Clients"));
    step(QStringLiteral("GetClientId"), [&] {
        // The client with the lowest rowid in the new database becomes the client of the
        // conversion. This changes the shared state, so steps that filter by the client id or
        // write it must come later; UpdateArchive uses the name and description kept here. An
        // empty table gives the id 1 and empty texts.
        SqliteStatement st(handleOf(m_state.newDatabase),
                           QStringLiteral("SELECT CLI_Id, CLI_Name, CLI_Description FROM "
                                          "main.Clients ORDER BY rowid LIMIT 1"));
        if (st.step()) {
            m_state.clientId = long(sqlite3_column_int64(st.get(), 0));
            m_clientName = columnValue(st.get(), 1).toString();
            m_clientDescription = columnValue(st.get(), 2).toString();
        } else {
            m_state.clientId = 1;
            m_clientName.clear();
            m_clientDescription.clear();
        }
    });
}

long ConversionSteps::CountOldClients() {
    show(QStringLiteral("Clients"));
    return step(QStringLiteral("CountOldClients"), [&] {
        SqliteStatement st(handleOf(m_state.newDatabase),
                           QStringLiteral("SELECT COUNT(*) FROM old.Clients"));
        st.step();
        return long(sqlite3_column_int64(st.get(), 0));
    });
}

long ConversionSteps::GetControlId() {
    return step(QStringLiteral("GetControlId"), [&] {
        SqliteStatement st(
            handleOf(m_state.newDatabase),
            QStringLiteral("SELECT CTR_Id FROM main.Control ORDER BY rowid LIMIT 1"));
        // 0 stands for an empty Control table.
        return st.step() ? long(sqlite3_column_int64(st.get(), 0)) : 0L;
    });
}

long ConversionSteps::GetNewContractId() {
    show(QStringLiteral("Contracts"));
    return step(QStringLiteral("GetNewContractId"), [&] {
        SqliteStatement st(handleOf(m_state.newDatabase),
                           QStringLiteral("SELECT MAX(CON_Id) FROM main.Contracts"));
        // MAX over an empty table returns one row holding NULL, not no row, hence the type test. A
        // highest id of 41 gives 42. The number is not reserved, so it has to be used before
        // another contract is inserted.
        if (!st.step() || sqlite3_column_type(st.get(), 0) == SQLITE_NULL)
            return 1L;
        return long(sqlite3_column_int64(st.get(), 0)) + 1;
    });
}

void ConversionSteps::DeleteTable(const QString& table) {
    show(table);
    step(QStringLiteral("DeleteTable"), [&] {
        m_state.newDatabase->Database()->prepareForWrite();
        run(handleOf(m_state.newDatabase),
            QStringLiteral("DELETE FROM main.%1").arg(quoted(table)));
    });
}

void ConversionSteps::DeleteVirentalRecords() {
    show(QStringLiteral("Virental"));
    step(QStringLiteral("DeleteVirentalRecords"), [&] {
        m_state.newDatabase->Database()->prepareForWrite();
        // Both branches read the new database, so the copied rows must be in place. For 7.6 an
        // order goes as soon as one of its payments is debited to an account with a CALVENSTROM
        // VIDEOTEX contract, even if its other payments use other accounts; for the other versions
        // the order type alone decides.
        if (is(VersionTag::V76))
            run(handleOf(m_state.newDatabase),
                QStringLiteral(
                    "DELETE FROM main.Orders WHERE ORD_Id IN (SELECT Orders.ORD_Id FROM "
                    "main.Contracts AS Contracts INNER JOIN main.Debitors AS Debitors ON "
                    "Contracts.CON_Id = Debitors.DEB_ContractId INNER JOIN main.Payments AS "
                    "Payments ON Debitors.DEB_Id = Payments.PAY_DebitorId INNER JOIN "
                    "main.SubOrders AS SubOrders ON SubOrders.SOD_Id = Payments.PAY_SubOrderId "
                    "INNER JOIN main.Orders AS Orders ON Orders.ORD_Id = SubOrders.SOD_OrderId "
                    "WHERE Contracts.CON_Institute = 'CALVENSTROM' AND Contracts.CON_Type = "
                    "'VIDEOTEX')"));
        else
            run(handleOf(m_state.newDatabase),
                QStringLiteral("DELETE FROM main.Orders WHERE ORD_Type = 1"));
    });
}

void ConversionSteps::ProcesssCurrencies() {
    if (is(VersionTag::V81))
        return;
    show(QStringLiteral("Currencies"));
    step(QStringLiteral("ProcesssCurrencies"), [&] {
        sqlite3* db = handleOf(m_state.newDatabase);
        m_state.newDatabase->Database()->prepareForWrite();
        // The key numbers are left out so that the new table assigns its own; the same list serves
        // both sides of the INSERT.
        QStringList columns;
        for (const auto& c : columnsOf(db, QStringLiteral("old"), QStringLiteral("Currencies")))
            if (!c.autoIncrement)
                columns << quoted(c.name);
        std::vector<std::pair<int64_t, Variant>> old;
        {
            SqliteStatement st(db, QStringLiteral("SELECT rowid, CRY_Code FROM old.Currencies "
                                                  "ORDER BY rowid"));
            while (st.step())
                old.emplace_back(sqlite3_column_int64(st.get(), 0), columnValue(st.get(), 1));
        }
        // Only old country lists that carry the bank currency texts can give them.
        const auto oldCountries = columnsOf(db, QStringLiteral("old"), QStringLiteral("Countries"));
        // 8.1 has returned above and 7.6 is excluded here, which leaves 7.0, 7.5 and 8.0; the
        // texts must then exist in all four languages.
        bool descriptionsFromCountries = !is(VersionTag::V76);
        for (const char* l : {"D", "F", "I", "E"})
            descriptionsFromCountries =
                descriptionsFromCountries &&
                indexOf(oldCountries,
                        QStringLiteral("CTY_BankCurrencyDescription_") + QLatin1String(l)) >= 0;
        for (const auto& [row, code] : old) {
            SqliteStatement seek(
                db, QStringLiteral("SELECT 1 FROM main.Currencies WHERE CRY_Code = ?"));
            // A code that occurs twice in the old table is found here the second time, so its
            // first row is the one that stays.
            seek.bind(1, code);
            if (seek.step())
                continue; // a currency the new database knows keeps its own row
            seek.finalize();
            run(db,
                QStringLiteral("INSERT INTO main.Currencies (%1) SELECT %1 FROM old.Currencies "
                               "WHERE rowid = ?")
                    .arg(columns.join(QStringLiteral(", "))),
                {Variant(row)});
            // The update below sets four columns from one subquery, and an empty subquery would
            // set them all to NULL; its EXISTS test prevents that for a currency no old country
            // uses. The numbered parameter ?1 lets one bound code serve all three places.
            if (!descriptionsFromCountries)
                continue;
            // The first country of the currency in the old index's order.
            run(db,
                QStringLiteral(
                    "UPDATE main.Currencies SET (CRY_Description_D, CRY_Description_F, "
                    "CRY_Description_I, CRY_Description_E) = (SELECT "
                    "CTY_BankCurrencyDescription_D, CTY_BankCurrencyDescription_F, "
                    "CTY_BankCurrencyDescription_I, CTY_BankCurrencyDescription_E FROM "
                    "old.Countries WHERE CTY_CurrencyCode = ?1 ORDER BY CTY_CurrencyCode, rowid "
                    "LIMIT 1) WHERE CRY_Code = ?1 AND EXISTS (SELECT 1 FROM old.Countries "
                    "WHERE CTY_CurrencyCode = ?1)"),
                {code});
        }
    });
}

void ConversionSteps::ProcesssCountries() {
    if (!below(VersionTag::V80))
        return;
    show(QStringLiteral("Countries"));
    step(QStringLiteral("ProcesssCountries"), [&] {
        sqlite3* db = handleOf(m_state.newDatabase);
        m_state.newDatabase->Database()->prepareForWrite();
        const auto oldColumns = columnsOf(db, QStringLiteral("old"), QStringLiteral("Countries"));
        const bool older = below(VersionTag::V76);
        QStringList targets, sources;
        // The new table's columns lead here, unlike in ProcesssCurrencies: each one taken needs a
        // source in the old table, and a missing one stops the step before the first insert.
        for (const auto& c : columnsOf(db, QStringLiteral("main"), QStringLiteral("Countries"))) {
            const QString upper = c.name.toUpper();
            // The SAD code is carried over from 7.6 only; for older versions the new column is
            // left to its default.
            if (c.autoIncrement || (upper == u"CTY_SADCODE" && !is(VersionTag::V76)))
                continue;
            QString source = c.name;
            // The old list has one name for all languages, so CTY_Name_D and its sister columns
            // take the same text.
            if (upper.startsWith(u"CTY_NAME_"))
                source = QStringLiteral("CTY_Name");
            if (indexOf(oldColumns, source) < 0)
                throw JetError(3265, {source}); // item not found in this collection
            targets << quoted(c.name);
            // COALESCE passes over NULL only: NULL with the bank currency EUR gives EUR, while an
            // empty text stays empty.
            if (older && upper == u"CTY_CURRENCYCODE")
                sources << QStringLiteral("COALESCE(CTY_CurrencyCode, CTY_BankCurrencyCode)");
            else
                sources << quoted(source);
        }
        std::vector<std::pair<int64_t, Variant>> old;
        {
            SqliteStatement st(db, QStringLiteral("SELECT rowid, CTY_Code FROM old.Countries "
                                                  "ORDER BY rowid"));
            while (st.step())
                old.emplace_back(sqlite3_column_int64(st.get(), 0), columnValue(st.get(), 1));
        }
        for (const auto& [row, code] : old) {
            // Countries under this code are not carried over; recipientCurrencyPass likewise turns
            // KUW into KW when it finds no country with a currency for it.
            if (code.toString() == u"KUW")
                continue;
            SqliteStatement seek(db,
                                 QStringLiteral("SELECT 1 FROM main.Countries WHERE CTY_Code = ?"));
            seek.bind(1, code);
            if (seek.step())
                continue; // countries the new database holds keep their rows
            seek.finalize();
            run(db,
                QStringLiteral("INSERT INTO main.Countries (%1) SELECT %2 FROM old.Countries "
                               "WHERE rowid = ?")
                    .arg(targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", "))),
                {Variant(row)});
        }
    });
}

// Version 8.0: the recipient currency of the postal payments (or templates) to other
// countries, and the country code another country of the same name has.
void ConversionSteps::recipientCurrencyPass(const QString& table, const QString& prefix) {
    sqlite3* db = handleOf(m_state.newDatabase);
    m_state.newDatabase->Database()->prepareForWrite();
    struct Row {
        int64_t rowid;
        Variant country, currency;
    };
    std::vector<Row> rows;
    {
        SqliteStatement st(db, QStringLiteral("SELECT rowid, %1_CountryCode, %1_CurrencyCode FROM "
                                              "main.%2 WHERE %1_SubType BETWEEN 141 AND 143")
                                   .arg(prefix, table));
        while (st.step())
            rows.push_back({sqlite3_column_int64(st.get(), 0), columnValue(st.get(), 1),
                            columnValue(st.get(), 2)});
    }
    for (Row& r : rows) {
        // The payment's own currency is the fallback when its country is unknown or has no
        // currency. A payment in CHF to country A1 with the currency EUR gets the recipient
        // currency EUR and keeps CHF as its own.
        Variant recipient = r.currency;
        SqliteStatement country(db, QStringLiteral("SELECT CTY_Name_D, CTY_CurrencyCode FROM "
                                                   "main.Countries WHERE CTY_Code = ? AND "
                                                   "CTY_CurrencyCode IS NOT NULL"));
        country.bind(1, r.country);
        if (country.step()) {
            const Variant name = columnValue(country.get(), 0);
            recipient = columnValue(country.get(), 1);
            // If A1 and B1 carry the same German name, a payment to A1 is moved to B1, but the
            // recipient currency read from A1 stays. With no such twin the country code is
            // unchanged.
            SqliteStatement other(db, QStringLiteral("SELECT CTY_Code FROM main.Countries WHERE "
                                                     "CTY_Name_D = ? AND CTY_Code <> ?"));
            other.bind(1, name);
            other.bind(2, r.country);
            if (other.step())
                r.country = columnValue(other.get(), 0);
        } else if (r.country.toString() == u"KUW") {
            r.country = Variant(QStringLiteral("KW"));
        }
        run(db,
            QStringLiteral("UPDATE main.%2 SET %1_CountryCode = ?, %1_CurrencyCodeRecipient = ? "
                           "WHERE rowid = ?")
                .arg(prefix, table),
            {r.country, recipient, Variant(r.rowid)});
    }
}

void ConversionSteps::UpdatePaymentTemplates() {
    if (is(VersionTag::V81))
        return;
    show(QStringLiteral("PmntTemplates"));
    step(QStringLiteral("UpdatePaymentTemplates"), [&] {
        sqlite3* db = handleOf(m_state.newDatabase);
        m_state.newDatabase->Database()->prepareForWrite();
        // 7.0 and 7.5 run this block and the type change below, 7.6 the type change alone, 8.0
        // only the recipient pass. In the first UPDATE the subquery still sees the country that
        // the same statement clears, because SQL evaluates all new values from the old row. A
        // country code not found in Countries gives a NULL currency, so ProcesssCountries must
        // have run.
        if (below(VersionTag::V76)) {
            // Templates of bank debit accounts take their country's currency and lose the
            // country; postal ones only take the currency. A template of sub-kind 200 is in
            // neither group.
            run(db, QStringLiteral("UPDATE main.PmntTemplates SET PTM_CurrencyCode = (SELECT "
                                   "CTY_CurrencyCode FROM main.Countries WHERE CTY_Code = "
                                   "PmntTemplates.PTM_CountryCode), PTM_CountryCode = NULL WHERE "
                                   "PTM_SubType > 200"));
            run(db, QStringLiteral("UPDATE main.PmntTemplates SET PTM_CurrencyCode = (SELECT "
                                   "CTY_CurrencyCode FROM main.Countries WHERE CTY_Code = "
                                   "PmntTemplates.PTM_CountryCode) WHERE PTM_SubType < 200"));
        }
        if (below(VersionTag::V80))
            run(db,
                QStringLiteral("UPDATE main.PmntTemplates SET PTM_Type = 6 WHERE PTM_Type = 1"));
        else if (is(VersionTag::V80))
            recipientCurrencyPass(QStringLiteral("PmntTemplates"), QStringLiteral("PTM"));
    });
}

void ConversionSteps::UpdatePayments() {
    if (is(VersionTag::V81))
        return;
    show(QStringLiteral("Payments"));
    sqlite3* db = handleOf(m_state.newDatabase);
    if (is(VersionTag::V70)) {
        // Without step around it, an engine error stays a JetError and is swallowed here. newUuids
        // has then undone its pass, so the payments keep the identifiers they were copied with,
        // and the conversion goes on.
        try {
            m_state.newDatabase->Database()->prepareForWrite();
            newUuids(db, QStringLiteral("Payments"));
        } catch (const JetError&) {
            // this pass is skipped without a message when it cannot run
        }
    }
    step(QStringLiteral("UpdatePayments"), [&] {
        m_state.newDatabase->Database()->prepareForWrite();
        // This includes 7.6, whereas the matching template updates stop below it. Sub-types above
        // 200 take the country's currency and lose the country, those below 200 keep it, and 200
        // itself is left alone. The countries must be in place first, as an unknown code gives a
        // NULL currency.
        if (below(VersionTag::V80)) {
            run(db, QStringLiteral("UPDATE main.Payments SET PAY_CurrencyCode = (SELECT "
                                   "CTY_CurrencyCode FROM main.Countries WHERE CTY_Code = "
                                   "Payments.PAY_CountryCode), PAY_CountryCode = NULL WHERE "
                                   "PAY_SubType > 200"));
            run(db, QStringLiteral("UPDATE main.Payments SET PAY_CurrencyCode = (SELECT "
                                   "CTY_CurrencyCode FROM main.Countries WHERE CTY_Code = "
                                   "Payments.PAY_CountryCode) WHERE PAY_SubType < 200"));
        } else if (is(VersionTag::V80)) {
            recipientCurrencyPass(QStringLiteral("Payments"), QStringLiteral("PAY"));
        }
    });
}

void ConversionSteps::PlainStoredIBANs() {
    show(QStringLiteral("Creditors"));
    sqlite3* db = handleOf(m_state.newDatabase);
    step(QStringLiteral("PlainStoredIBANs"), [&] {
        m_state.newDatabase->Database()->prepareForWrite();
        // Unlike the neighbouring steps this one has no version test. If a row fails, the pass is
        // undone as a whole before the error leaves the step.
        PassTransaction pass(db);
        clsDatabase::PlainStoredIBANs(db);
        pass.commit();
    });
}

void ConversionSteps::UpdateArchive() {
    if (is(VersionTag::V81))
        return;
    show(QStringLiteral("Archive"));
    sqlite3* db = handleOf(m_state.newDatabase);
    if (below(VersionTag::V80)) {
        try {
            m_state.newDatabase->Database()->prepareForWrite();
            // The identifiers and the client texts stand or fall together: if the UPDATE fails,
            // the identifiers newUuids has already released are undone with this outer pass. The
            // name and description come from GetClientId, which must have run, and go into every
            // archive row.
            PassTransaction pass(db);
            if (is(VersionTag::V70))
                newUuids(db, QStringLiteral("Archive"));
            run(db, QStringLiteral("UPDATE main.Archive SET CLI_Name = ?, CLI_Description = ?"),
                {Variant(m_clientName), Variant(m_clientDescription)});
            pass.commit();
        } catch (const JetError&) {
            // the step ends without a message when it cannot run
        }
        return;
    }
    step(QStringLiteral("UpdateArchive"), [&] {
        // Only 8.0 gets here. The archive row carries its country's currency itself, so no lookup
        // in Countries is needed: EUR there gives EUR, while NULL or an empty text gives the
        // payment's own currency.
        m_state.newDatabase->Database()->prepareForWrite();
        run(db, QStringLiteral("UPDATE main.Archive SET PAY_CurrencyCodeRecipient = CASE WHEN "
                               "CTY_CurrencyCode IS NOT NULL AND CTY_CurrencyCode <> '' THEN "
                               "CTY_CurrencyCode ELSE PAY_CurrencyCode END WHERE PAY_SubType "
                               "BETWEEN 141 AND 143"));
    });
}
