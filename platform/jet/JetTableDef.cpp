/*
 * Answers questions about one table's fields from the database's table info, and renames a field
 * with ALTER TABLE. Getters that take a field name resolve it through columnIndex, which raises
 * 3265 for an unknown name, and use the index in the same table's column list. No definition is
 * kept here between calls, so each answer is as current as what tableInfo returns.
 */
#include "JetTableDef.h"

#include "JetConstants.h"
#include "JetDatabase.h"
#include "JetFailure.h"
#include "JetTableInfo.h"
#include "SqliteStatement.h"

#include <sqlite3.h>

int JetTableDef::columnIndex(const QString& field) const {
    const int i = m_db->tableInfo(m_name).indexOf(field);
    if (i < 0)
        JetFailure::raise(3265, {}, field);
    return i;
}

int JetTableDef::FieldCount() const {
    return int(m_db->tableInfo(m_name).columns.size());
}

QStringList JetTableDef::FieldNames() const {
    QStringList names;
    for (const JetColumnInfo& c : m_db->tableInfo(m_name).columns)
        names.append(c.name);
    return names;
}

int JetTableDef::FieldType(const QString& field) const {
    return m_db->tableInfo(m_name).columns[columnIndex(field)].fieldType;
}

long JetTableDef::FieldSize(const QString& field) const {
    return m_db->tableInfo(m_name).columns[columnIndex(field)].size;
}

int JetTableDef::FieldAttributes(const QString& field) const {
    const JetTableInfo& info = m_db->tableInfo(m_name);
    const int i = columnIndex(field);
    const int type = info.columns[i].fieldType;
    int attributes = Jet::dbUpdatableField;
    attributes |= (type == Jet::dbText || type == Jet::dbMemo || type == Jet::dbBinary ||
                   type == Jet::dbLongBinary)
                      ? Jet::dbVariableField
                      : Jet::dbFixedField;
    // The counter swaps the updatable bit for the autonumber bit and keeps dbFixedField. An
    // INTEGER PRIMARY KEY without AUTOINCREMENT stays updatable.
    if (i == info.rowidColumn && info.autoIncrement)
        attributes = (attributes & ~Jet::dbUpdatableField) | Jet::dbAutoIncrField;
    return attributes;
}

bool JetTableDef::FieldRequired(const QString& field) const {
    const JetTableInfo& info = m_db->tableInfo(m_name);
    const JetColumnInfo& c = info.columns[columnIndex(field)];
    // A NOT NULL column with a default is not required, because an insert may leave it out.
    return c.notNull && !c.hasDefault;
}

void JetTableDef::RenameField(const QString& field, const QString& newName) {
    if (m_db->ReadOnly())
        JetFailure::raise(3027);
    const int i = columnIndex(field);
    const QString name = newName.trimmed();
    if (name.isEmpty() || name.size() > 64)
        JetFailure::raise(3001);
    const int existing = m_db->tableInfo(m_name).indexOf(name);
    // indexOf ignores case, so renaming "name" to "Name" finds the field itself; existing == i
    // lets that through.
    if (existing >= 0 && existing != i)
        JetFailure::raise(3012, {name});
    const QString old = m_db->tableInfo(m_name).columns[i].name;
    if (old == name)
        return;
    // Reached only once every check has passed, so a refused or unchanged name does not disturb
    // the connection.
    m_db->prepareForWrite();
    // Identifiers cannot be bound: both names go in quoted.
    execSql(m_db->handle(), QStringLiteral("ALTER TABLE ") + quoteIdentifier(m_name) +
                                QStringLiteral(" RENAME COLUMN ") + quoteIdentifier(old) +
                                QStringLiteral(" TO ") + quoteIdentifier(name));
}

long JetTableDef::RecordCount() const {
    // SQLite keeps no row count, so this scans the table or one of its indexes on each call.
    SqliteStatement st(m_db->handle(),
                       QStringLiteral("SELECT count(*) FROM ") + quoteIdentifier(m_name));
    st.step();
    return long(sqlite3_column_int64(st.get(), 0));
}
