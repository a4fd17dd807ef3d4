/*
 * Reads and writes named properties as rows of one table in the database file, each with a type
 * number and its value as text. Writes store the text as given, and the type is applied only when
 * a value is read back. Each operation first checks that the table is there: appending creates it,
 * listing names returns an empty list, and the others raise the same error as for an unknown name.
 * Names are matched by NOCASE, which folds ASCII letters only.
 */
#include "JetDocument.h"

#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetFailure.h"
#include "JetValue.h"
#include "SqliteStatement.h"

#include <sqlite3.h>

namespace {
const QString kTable = QStringLiteral("QL_DatabaseProperties");

bool hasTable(const std::shared_ptr<JetDatabase>& db) {
    if (!db)
        JetFailure::raise(3420);
    return db->isTable(kTable);
}
} // namespace

Variant JetDocument::Value(const QString& property) const {
    if (!hasTable(m_db))
        JetFailure::raise(3270);
    SqliteStatement st(m_db->handle(),
                       QStringLiteral("SELECT Type, Value FROM QL_DatabaseProperties WHERE "
                                      "Name = ? COLLATE NOCASE"));
    st.bindText(1, property);
    if (!st.step())
        JetFailure::raise(3270);
    // A NULL Type reads as 0 here, so such a row is returned as plain text below.
    const int type = sqlite3_column_int(st.get(), 0);
    const Variant stored = JetValue::read(st.get(), 1, Jet::dbMemo);
    // Null is returned before the type is looked at, so a property without a value never reaches
    // the conversion.
    if (stored.isNull())
        return stored;
    switch (type) {
    case Jet::dbText:
    case Jet::dbMemo:
    case 0:
        return stored;
    default:
        return JetValue::fit(stored, type, 0);
    }
}

void JetDocument::SetValue(const QString& property, const Variant& value) {
    if (!hasTable(m_db))
        JetFailure::raise(3270);
    m_db->prepareForWrite();
    SqliteStatement st(m_db->handle(),
                       QStringLiteral("UPDATE QL_DatabaseProperties SET Value = ? WHERE "
                                      "Name = ? COLLATE NOCASE"),
                       JetFailure::Context::Update);
    // Null and Empty are both stored as NULL. The Type column stays as it was, so new text must
    // still fit the old type when read.
    if (value.isNull() || value.isEmpty())
        st.bind(1, Variant(Variant::Null));
    else
        st.bindText(1, value.toString());
    st.bindText(2, property);
    st.step();
    // SQLite counts matched rows even when the value is unchanged, so zero means that no property
    // has this name.
    if (sqlite3_changes(m_db->handle()) == 0)
        JetFailure::raise(3270);
}

void JetDocument::Append(const QString& property, int fieldType, const Variant& value) {
    if (!hasTable(m_db))
        execSql(m_db->handle(),
                QStringLiteral("CREATE TABLE QL_DatabaseProperties (Name TEXT(64) COLLATE "
                               "JETTEXT PRIMARY KEY, Type SHORT, Value LONGTEXT COLLATE JETTEXT)"));
    m_db->prepareForWrite();
    SqliteStatement exists(m_db->handle(), QStringLiteral("SELECT 1 FROM QL_DatabaseProperties "
                                                          "WHERE Name = ? COLLATE NOCASE"));
    exists.bindText(1, property);
    if (exists.step())
        JetFailure::raise(3012, {property});
    // Ends the read before the INSERT runs on the same connection.
    exists.finalize();
    SqliteStatement st(m_db->handle(),
                       QStringLiteral("INSERT INTO QL_DatabaseProperties (Name, Type, Value) "
                                      "VALUES (?, ?, ?)"),
                       JetFailure::Context::Insert);
    st.bindText(1, property);
    // A field type of 0 is stored as dbText.
    st.bind(2, Variant(int64_t(fieldType ? fieldType : Jet::dbText)));
    if (value.isNull() || value.isEmpty())
        st.bind(3, Variant(Variant::Null));
    else
        st.bindText(3, value.toString());
    st.step();
}

void JetDocument::Remove(const QString& property) {
    if (!hasTable(m_db))
        JetFailure::raise(3265);
    m_db->prepareForWrite();
    SqliteStatement st(m_db->handle(),
                       QStringLiteral("DELETE FROM QL_DatabaseProperties WHERE Name = ? "
                                      "COLLATE NOCASE"),
                       JetFailure::Context::Delete);
    st.bindText(1, property);
    st.step();
    if (sqlite3_changes(m_db->handle()) == 0)
        JetFailure::raise(3265);
}

QStringList JetDocument::Names() const {
    QStringList names;
    if (!hasTable(m_db))
        return names;
    // Rowids grow with each insert, so names come in the order they were added. Without the ORDER
    // BY, SQLite could walk the key's index and return them sorted.
    SqliteStatement st(m_db->handle(),
                       QStringLiteral("SELECT Name FROM QL_DatabaseProperties ORDER BY rowid"));
    while (st.step())
        names.append(JetValue::read(st.get(), 0, Jet::dbText).toString());
    return names;
}
