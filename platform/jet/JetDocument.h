#pragma once
// The user-defined properties of a database (DAO's Containers("Databases")
// .Documents("UserDefined")), kept in the table QL_DatabaseProperties of the same file.

#include "Variant.h"

#include <QString>
#include <QStringList>
#include <memory>

class JetDatabase;

class JetDocument {
public:
    explicit JetDocument(std::shared_ptr<JetDatabase> db) : m_db(std::move(db)) {}

    QString Name() const { return QStringLiteral("UserDefined"); }
    // 3270 when there is no such property.
    Variant Value(const QString& property) const;
    // Changes an existing property; 3270 when there is none (a missing one is not created).
    void SetValue(const QString& property, const Variant& value);
    // Creates a property; 3012 when one of that name exists.
    void Append(const QString& property, int fieldType, const Variant& value);
    void Remove(const QString& property);
    QStringList Names() const;

private:
    std::shared_ptr<JetDatabase> m_db;
};
