#pragma once
// Writes the staged payments of an import: one prepared INSERT into Payments, every value
// bound as a parameter after it is fitted to its column (width, range) as the recordsets fit
// theirs. A column a row does not set gets the table's default. Much quicker than a row added
// through a table recordset, which an import of thousands of payments would feel.

#include "Variant.h"

#include <QHash>
#include <QString>

#include <vector>

class clsDatabase;
struct JetTableInfo;

class StagedPayments {
public:
    explicit StagedPayments(clsDatabase& db);

    // A new row with every column at its default.
    void Begin();
    // Raises JetError 3265 for a column the table does not have, or when the value does not
    // fit the column.
    void SetValue(const QString& column, const Variant& value);
    // Writes the row; raises JetError on failure.
    void Insert();

private:
    clsDatabase& m_db;
    const JetTableInfo* m_info = nullptr;
    QString m_sql;
    QHash<QString, int> m_exact; // column name as the table spells it -> position
    QHash<QString, int> m_index; // lower-case column name -> position
    std::vector<Variant> m_values;
    std::vector<QString> m_names; // by position
    // The positions the rows set, in the order they set them, and the next step in this row.
    std::vector<int> m_order;
    size_t m_calls = 0;
};
