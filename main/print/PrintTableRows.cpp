/*
 * Holds a staging table in memory while the owner of a print walks it and changes values. The
 * constructor reads all rows and then opens a savepoint; SetValue changes the copy in memory, and
 * Update writes the current row back by its rowid. Update must therefore come before MoveNext, or
 * the changes of that row do not reach the table. Close or the destructor releases the savepoint.
 */
#include "PrintTableRows.h"

#include "JetFailure.h"
#include "PrintDatabase.h"
#include "SqliteStatement.h"

#include <sqlite3.h>

namespace {

// NULL comes back as a Null Variant, not as an Empty one.
Variant readColumn(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return Variant(int64_t(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return Variant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return Variant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                         sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return Variant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                  sqlite3_column_bytes(st, i)));
    default:
        return Variant(Variant::NullTag{});
    }
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace

PrintTableRows::PrintTableRows(sqlite3* db, const QString& table)
    : m_db(db), m_table(PrintDatabase::tableOf(table)) {
    if (m_table.isEmpty())
        JetFailure::raise(3078, {table});
    SqliteStatement st(m_db, QStringLiteral("SELECT rowid, * FROM print.") + quoted(m_table) +
                                 QStringLiteral(" ORDER BY rowid"));
    const int n = sqlite3_column_count(st.get());
    // Column 0 is the rowid asked for in front of the table's own columns, so result column i is
    // stored at i - 1: the first table column is 1 in the statement and 0 in values.
    for (int i = 1; i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st.get(), i));
        m_index.insert(name.toLower(), i - 1);
        m_columns.append(name);
    }
    while (st.step()) {
        Row row;
        row.rowid = sqlite3_column_int64(st.get(), 0);
        row.values.reserve(n - 1);
        for (int i = 1; i < n; ++i)
            row.values.append(readColumn(st.get(), i));
        m_rows.push_back(std::move(row));
    }
    st.finalize();
    // Opened last, as a constructor that throws gets no destructor call: an error while reading
    // leaves no savepoint behind.
    execSql(m_db, QStringLiteral("SAVEPOINT print_rows"));
    m_open = true;
}

PrintTableRows::~PrintTableRows() {
    try {
        Close();
    } catch (...) {
        // Nothing to report to: the rows written so far stay.
    }
}

void PrintTableRows::Close() {
    if (!m_open)
        return;
    // Cleared before the RELEASE, so if that raises, the destructor does not try it again.
    m_open = false;
    execSql(m_db, QStringLiteral("RELEASE print_rows"));
}

// Shows a value given to SetValue at once, even before Update.
Variant PrintTableRows::Value(const QString& name) const {
    const int i = m_index.value(name.toLower(), -1);
    if (i < 0 || IsEOF())
        return Variant(Variant::NullTag{});
    return m_rows[m_pos].values[i];
}

void PrintTableRows::SetValue(const QString& name, const Variant& value) {
    const int i = m_index.value(name.toLower(), -1);
    if (i < 0 || IsEOF())
        return;
    Row& row = m_rows[m_pos];
    row.values[i] = value;
    // Each column is noted once. Setting it twice gives one assignment with the last value.
    if (!row.changed.contains(i))
        row.changed.append(i);
}

void PrintTableRows::Update() {
    if (IsEOF())
        return;
    Row& row = m_rows[m_pos];
    if (row.changed.isEmpty())
        return;
    QString sql = QStringLiteral("UPDATE print.") + quoted(m_table) + QStringLiteral(" SET ");
    // With changed columns 4 and 1 the text assigns them in that order, their values are bound as
    // 1 and 2, and the rowid as 3. Both loops must walk the same list.
    for (int k = 0; k < row.changed.size(); ++k) {
        if (k > 0)
            sql += QStringLiteral(", ");
        sql += quoted(m_columns[row.changed[k]]) + QStringLiteral(" = ?");
    }
    sql += QStringLiteral(" WHERE rowid = ?");
    SqliteStatement st(m_db, sql, JetFailure::Context::Update);
    int k = 1;
    for (int i : row.changed)
        st.bind(k++, row.values[i]);
    st.bind(k, Variant(int64_t(row.rowid)));
    st.step();
    // Reached only when the step raised nothing, so after an error the changes stay marked for
    // another Update.
    row.changed.clear();
}
