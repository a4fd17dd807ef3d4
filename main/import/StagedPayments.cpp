#include "StagedPayments.h"

#include "JetDatabase.h"
#include "JetError.h"
#include "JetTableInfo.h"
#include "JetValue.h"
#include "SqliteStatement.h"
#include "clsDatabase.h"

#include <QStringList>

StagedPayments::StagedPayments(clsDatabase& db) : m_db(db) {
    JetDatabase& database = *m_db.Database();
    m_info = &database.tableInfo(QStringLiteral("Payments"));
    QStringList columns, parameters;
    for (const JetColumnInfo& c : m_info->columns) {
        // The key is numbered by the database.
        if (c.primaryKey)
            continue;
        m_exact.insert(c.name, int(columns.size()));
        m_names.push_back(c.name);
        m_index.insert(c.name.toLower(), int(columns.size()));
        columns << c.name;
        parameters << QStringLiteral("?%1").arg(columns.size());
    }
    m_sql = QStringLiteral("INSERT INTO Payments (%1) VALUES (%2)")
                .arg(columns.join(u','), parameters.join(u','));
    m_values.resize(size_t(columns.size()));
}

void StagedPayments::Begin() {
    m_calls = 0;
    size_t i = 0;
    for (const JetColumnInfo& c : m_info->columns)
        if (!c.primaryKey)
            m_values[i++] = c.hasDefault ? c.defaultValue : Variant(Variant::Null);
}

void StagedPayments::SetValue(const QString& column, const Variant& value) {
    // Rows are filled column by column in the same order: the column the last row set at this
    // step is tried first.
    int position = -1;
    if (m_calls < m_order.size() && m_names[size_t(m_order[m_calls])] == column) {
        position = m_order[m_calls];
    } else {
        // Callers spell the names as the table does; the case-blind lookup is the fallback.
        auto at = m_exact.constFind(column);
        if (at == m_exact.constEnd()) {
            at = m_index.constFind(column.toLower());
            if (at == m_index.constEnd())
                throw JetError(3265, QStringList{column});
        }
        position = *at;
        if (m_calls < m_order.size())
            m_order[m_calls] = position;
        else
            m_order.push_back(position);
    }
    ++m_calls;
    m_values[size_t(position)] = value;
}

void StagedPayments::Insert() {
    JetDatabase& database = *m_db.Database();
    database.prepareForWrite();
    SqliteStatement& insert = database.cachedStatement(m_sql, JetFailure::Context::Insert);
    size_t i = 0;
    for (const JetColumnInfo& c : m_info->columns) {
        if (c.primaryKey)
            continue;
        insert.bind(int(i) + 1, JetValue::fit(m_values[i], c.fieldType, c.size), c.fieldType);
        ++i;
    }
    insert.step();
    insert.reset();
}
