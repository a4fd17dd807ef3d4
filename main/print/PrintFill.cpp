/*
 * Empties the report's staging table and refills it from a source recordset, then hands the new
 * rows to the owner for its computed columns. SetPrintTable and SetSrcRecordset must come before
 * Fill, which fails without them. Fill picks the rows through useSelection and writes each one
 * either with a prepared INSERT matched by column name or through runSqlRow. Both ways read the
 * source's current row, so the loop has to position the source before each write. Cancel only sets
 * a flag, which the loop looks at once per row.
 */
#include "PrintFill.h"

#include "JetDatabase.h"
#include "JetError.h"
#include "JetField.h"
#include "JetRecordset.h"
#include "JetSqlTranslator.h"
#include "MLog.h"
#include "PrintDatabase.h"
#include "PrintTableRows.h"
#include "SqliteStatement.h"

#include <QCoreApplication>
#include <QHash>

#include <sqlite3.h>

namespace {

// Inner quotes are doubled, so the name a"b becomes "a""b" and stays one identifier. Identifiers
// cannot be bound as parameters.
QString fillQuoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// Reads the column names from the schema attached as "print", so the attachment must exist before
// this is called.
QStringList stagingColumns(sqlite3* db, const QString& table) {
    SqliteStatement st(db, QStringLiteral("SELECT name FROM pragma_table_info(?1, 'print')"));
    st.bindText(1, table);
    QStringList columns;
    while (st.step())
        columns.append(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0))));
    return columns;
}

} // namespace

PrintFill::PrintFill(std::shared_ptr<JetDatabase> db, QObject* parent)
    : QObject(parent), m_db(std::move(db)) {}

bool PrintFill::SetPrintTable(const QString& report) {
    // An unknown report also clears a table set earlier, and Fill then refuses to run.
    m_table = PrintDatabase::tableOf(report);
    return !m_table.isEmpty();
}

// Needs m_source, which Fill checks first. SetOnlySelected wins even with an empty selection, and
// then no row is printed.
bool PrintFill::useSelection() const {
    if (m_onlySelected)
        return true;
    // A selection of every row counts as no selection: with 5 of 5 rows chosen the whole list is
    // printed in source order, with 3 of 5 only those three in selection order.
    return !m_selection.isEmpty() && m_selectionChosen &&
           long(m_selection.size()) != m_source->RecordCount();
}

// Only the first pair of marks is expanded. In "WHERE %%Nr%%" the marks are at 6 and 10, so the
// field is the 2 characters from 8 and the result is "WHERE Nr=?". Without a complete pair the
// text comes back unchanged and the value stays Empty.
QString PrintFill::ExpandSqlPlaceholder(const QString& sql, JetRecordset& row, Variant* value) {
    *value = Variant();
    const qsizetype first = sql.indexOf(QLatin1String("%%"));
    if (first < 0)
        return sql;
    const qsizetype second = sql.indexOf(QLatin1String("%%"), first + 2);
    if (second < 0)
        return sql;
    const QString field = sql.mid(first + 2, second - first - 2);
    // The value is bound, never pasted: a text with a quote stays a value.
    *value = row.Value(field.trimmed());
    return sql.left(first) + field + QStringLiteral("=?") + sql.mid(second + 2);
}

void PrintFill::runSqlRow() {
    Variant value;
    const QString jet = ExpandSqlPlaceholder(m_sql, *m_source, &value);
    const TranslatedSql t = m_db->translator().translate(jet);
    // A SELECT would add nothing to the staging table, so it is refused; Fill catches the error
    // and ends as Failed.
    if (t.kind == TranslatedSql::Kind::Select)
        JetFailure::raise(3219);
    QList<QPair<QString, QString>> files;
    for (const auto& a : t.attachments)
        files.append({a.schema, a.path});
    // The names returned here are the ones to detach again, on success and on failure alike, so
    // that no attachment is left over for the next row.
    const QStringList attached = m_db->attachFiles(files);
    try {
        SqliteStatement st(m_db->handle(), t.sql, JetFailure::Context::Insert);
        if (!value.isEmpty())
            st.bind(1, value);
        while (st.step()) {
        }
        // SQLite does not detach a database that a running statement still uses, so the statement
        // ends before detachFiles. On an exception, leaving the try block has already destroyed
        // it.
        st.finalize();
    } catch (...) {
        m_db->detachFiles(attached);
        throw;
    }
    m_db->detachFiles(attached);
}

// Returns Failed for a missing setup or an SQL error, Cancelled after Cancel, else Filled.
// Counters and error are reset first, so the getters describe the latest run, and a Cancel made
// before the call has no effect.
PrintFill::Result PrintFill::Fill() {
    m_aborted = false;
    m_written = 0;
    m_total = 0;
    m_error.clear();
    m_errorNumber = 0;
    if (m_table.isEmpty() || !m_source || !m_db || !m_db->IsOpen()) {
        m_error = QStringLiteral("Nothing to print: no report table or no list.");
        return Result::Failed;
    }
    sqlite3* db = m_db->handle();
    // A reopened connection (after a compaction) has lost the attachment; a missing file is
    // made from the schema.
    if (!PrintDatabase::isAttached(db) &&
        !PrintDatabase::attach(db, PrintDatabase::path(), &m_error))
        return Result::Failed;
    const bool sqlMode = !m_sql.trimmed().isEmpty();
    // The SQL mode's statements may attach files, which SQLite allows only outside a
    // transaction; the copy mode writes all rows in one savepoint.
    bool inSavepoint = false;
    Result result = Result::Filled;
    try {
        m_db->prepareForWrite();
        if (!sqlMode) {
            execSql(db, QStringLiteral("SAVEPOINT print_fill"));
            inSavepoint = true;
        }
        // The old rows go before the first new one is written, so a cancelled or failed run does
        // not bring the previous print's rows back.
        execSql(db, QStringLiteral("DELETE FROM print.") + fillQuoted(m_table),
                JetFailure::Context::Delete);

        // Source fields that the staging table has, by name; the others are skipped.
        QList<int> sourceFields;
        SqliteStatement insert;
        if (!sqlMode) {
            // Keyed by lower-case name for matching without regard to case. take() removes each
            // match, so of two source fields "Name" and "NAME" only the first is copied and no
            // column appears twice in the INSERT.
            QHash<QString, QString> columns;
            for (const QString& c : stagingColumns(db, m_table))
                columns.insert(c.toLower(), c);
            QStringList names;
            for (int i = 0; i < m_source->FieldCount(); ++i) {
                const QString name = m_source->Fields(i).Name();
                const QString column = columns.take(name.toLower());
                if (column.isEmpty())
                    continue; // no such column, or a duplicate name of the source
                // sourceFields and names grow together: if source fields 0 and 2 match, they feed
                // parameters 1 and 2.
                sourceFields.append(i);
                names.append(fillQuoted(column));
            }
            if (!names.isEmpty()) {
                QStringList marks;
                for (int k = 0; k < names.size(); ++k)
                    marks.append(QStringLiteral("?"));
                insert = SqliteStatement(db,
                                         QStringLiteral("INSERT INTO print.") +
                                             fillQuoted(m_table) + QStringLiteral(" (") +
                                             names.join(u',') + QStringLiteral(") VALUES (") +
                                             marks.join(u',') + QLatin1Char(')'),
                                         JetFailure::Context::Insert);
            } else {
                // With no common column a row of defaults is still inserted for each source row,
                // so the row count holds and the owner can fill the columns. The bind loop below
                // then has nothing to do.
                insert =
                    SqliteStatement(db,
                                    QStringLiteral("INSERT INTO print.") + fillQuoted(m_table) +
                                        QStringLiteral(" DEFAULT VALUES"),
                                    JetFailure::Context::Insert);
            }
        }

        const bool selected = useSelection();
        m_total = selected ? long(m_selection.size()) : m_source->RecordCount();
        long k = 0;
        // An empty source is at BOF and EOF at once; it is not moved, and the loop ends before its
        // first pass.
        if (!selected && !(m_source->IsBOF() && m_source->IsEOF()))
            m_source->MoveFirst();
        while (selected ? k < long(m_selection.size()) : !m_source->IsEOF()) {
            // One yield per row, whatever the ProcessEvents option says: Cancel gets through.
            QCoreApplication::processEvents();
            // Tested before the row is written, so a Cancel never leaves a row half done and
            // m_written counts whole rows.
            if (m_aborted) {
                result = Result::Cancelled;
                break;
            }
            if (selected)
                m_source->SetBookmark(m_selection[k]);
            if (sqlMode) {
                // Caught here rather than by the outer handler to give the message its own wording
                // with the error number. Rows of earlier passes stay.
                try {
                    runSqlRow();
                } catch (const JetError& e) {
                    m_errorNumber = e.Number;
                    m_error = QStringLiteral("Error: Insert into table Print #") +
                              QString::number(e.Number);
                    result = Result::Failed;
                    break;
                }
            } else {
                for (int c = 0; c < sourceFields.size(); ++c)
                    insert.bind(c + 1, m_source->Value(sourceFields[c]));
                insert.step();
                // A stepped statement must be reset before SQLite accepts new bindings for the
                // next row.
                insert.reset();
            }
            ++m_written;
            ++k;
            // The total grows with the count if the source yields more rows than RecordCount said:
            // a fourth row of an announced three reports 4 of 4.
            emit progress(k, std::max(m_total, k));
            if (!selected)
                m_source->MoveNext();
        }
        insert.finalize();
        if (inSavepoint) {
            // Rows written before a Cancel stay, as after any print.
            execSql(db, QStringLiteral("RELEASE print_fill"));
            inSavepoint = false;
        }
    } catch (const JetError& e) {
        // RELEASE keeps the deletion and the rows written so far; it does not roll back. An error
        // from it is swallowed so that the first error is the one reported.
        if (inSavepoint) {
            try {
                execSql(db, QStringLiteral("RELEASE print_fill"));
            } catch (const JetError&) {
            }
        }
        m_errorNumber = e.Number;
        m_error = e.Description;
        return Result::Failed;
    }
    // The owner sees the rows only after a complete fill.
    if (result != Result::Filled)
        return result;

    if (m_owner) {
        // A failure in the owner's columns is logged and the result stays Filled, so the report
        // can still be printed.
        try {
            PrintTableRows rows(db, m_table);
            m_owner->CopyRecordExtended(rows);
            // Closed explicitly so that an error in ending the savepoint reaches the log; the
            // destructor would swallow it.
            rows.Close();
        } catch (const JetError& e) {
            MLog::WriteLog(QStringLiteral("Error in preparing print:") + e.Description);
        } catch (const std::exception& e) {
            MLog::WriteLog(QStringLiteral("Error in preparing print:") +
                           QString::fromLocal8Bit(e.what()));
        }
    }
    return Result::Filled;
}
