#pragma once
// A table's definition, as DAO's TableDef: its fields with name, type, size and attributes,
// and renaming a field (TableDefs("t").Fields("a").Name = "b"). A light handle: it reads the
// table's current definition on every call.

#include <QString>
#include <QStringList>

#include <memory>

class JetDatabase;

class JetTableDef {
public:
    JetTableDef(std::shared_ptr<JetDatabase> db, const QString& name)
        : m_db(std::move(db)), m_name(name) {}

    QString Name() const { return m_name; }
    int FieldCount() const;
    QStringList FieldNames() const;
    // Field properties by name (case-insensitive); 3265 when there is no such field.
    int FieldType(const QString& field) const;
    long FieldSize(const QString& field) const;
    int FieldAttributes(const QString& field) const; // dbAutoIncrField, dbUpdatableField...
    bool FieldRequired(const QString& field) const;
    // Renames a field; 3012 when the table has a field of the new name, 3265 when the old one
    // is missing, 3027 on a read-only database.
    void RenameField(const QString& field, const QString& newName);
    long RecordCount() const;

private:
    int columnIndex(const QString& field) const;
    std::shared_ptr<JetDatabase> m_db;
    QString m_name;
};
