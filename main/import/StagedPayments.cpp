#include "StagedPayments.h"

#include "JetDatabase.h"
#include "JetError.h"
#include "JetTableInfo.h"
#include "JetValue.h"
#include "clsDatabase.h"

#include <QStringList>

#include <algorithm>

#include <sqlite3.h>

StagedPayments::StagedPayments(clsDatabase& db) : m_db(db) {
    const JetTableInfo& info = m_db.Database()->tableInfo(QStringLiteral("Payments"));
    for (const JetColumnInfo& c : info.columns) {
        // The key is numbered by the database.
        if (c.primaryKey)
            continue;
        const int position = int(m_columns.size());
        m_exact.insert(c.name, position);
        m_index.insert(c.name.toLower(), position);
        Field column;
        column.name = c.name;
        column.fieldType = c.fieldType;
        column.size = c.size;
        column.initial = c.hasDefault ? c.defaultValue : Variant(Variant::Null);
        // A default that does not fit is refused where a row leaves it, as any value is.
        try {
            column.fitted = JetValue::fit(column.initial, column.fieldType, column.size);
            column.fits = true;
        } catch (const JetError&) {
        }
        m_columns.push_back(std::move(column));
    }
    m_values.resize(m_columns.size());
    m_set.resize(m_columns.size());
}

int StagedPayments::Column(const QString& column) const {
    // Callers spell the names as the table does; the case-blind lookup is the fallback.
    auto at = m_exact.constFind(column);
    if (at == m_exact.constEnd()) {
        at = m_index.constFind(column.toLower());
        if (at == m_index.constEnd())
            throw JetError(3265, QStringList{column});
    }
    return *at;
}

void StagedPayments::Begin() {
    m_calls = 0;
    std::fill(m_set.begin(), m_set.end(), false);
}

void StagedPayments::SetValue(const QString& column, const Variant& value) {
    // Rows are filled column by column in the same order: the column the last row set at this
    // step is tried first.
    int position = -1;
    if (m_calls < m_order.size() && m_columns[size_t(m_order[m_calls])].name == column) {
        position = m_order[m_calls];
    } else {
        position = Column(column);
        if (m_calls < m_order.size())
            m_order[m_calls] = position;
        else
            m_order.push_back(position);
    }
    ++m_calls;
    m_values[size_t(position)] = value;
    m_set[size_t(position)] = true;
}

size_t StagedPayments::Insert() {
    // Fitted before the row is kept: a value that does not fit refuses this row, not a later
    // batch.
    std::vector<Cell> row;
    row.reserve(m_calls);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Field& c = m_columns[i];
        if (m_set[i])
            row.push_back({int(i), JetValue::fit(m_values[i], c.fieldType, c.size)});
        else if (!c.fits)
            JetValue::fit(c.initial, c.fieldType, c.size); // raises what the default met
    }
    m_rows.push_back(std::move(row));
    return m_rows.size() - 1;
}

const Variant& StagedPayments::Value(size_t row, int column) const {
    for (const Cell& cell : m_rows.at(row))
        if (cell.column == column)
            return cell.value;
    return m_columns.at(size_t(column)).fitted;
}

void StagedPayments::Change(size_t row, int column, const Variant& value) {
    const Field& c = m_columns.at(size_t(column));
    Variant fitted = JetValue::fit(value, c.fieldType, c.size);
    std::vector<Cell>& cells = m_rows.at(row);
    auto at = std::find_if(cells.begin(), cells.end(),
                           [column](const Cell& cell) { return cell.column >= column; });
    if (at != cells.end() && at->column == column)
        at->value = std::move(fitted);
    else
        cells.insert(at, {column, std::move(fitted)});
}

void StagedPayments::Flush() {
    if (m_rows.empty())
        return;
    m_db.Database()->prepareForWrite();
    size_t row = 0;
    while (m_rows.size() - row >= RowsPerStatement) {
        write(writerFor(RowsPerStatement), row);
        row += RowsPerStatement;
    }
    for (; row < m_rows.size(); ++row)
        write(writerFor(1), row);
    std::vector<std::vector<Cell>>().swap(m_rows);
}

StagedPayments::Writer& StagedPayments::writerFor(size_t rows) {
    Writer& writer = rows == 1 ? m_single : m_batch;
    if (writer.statement)
        return writer;
    QStringList columns, tuples;
    for (const Field& c : m_columns)
        columns << c.name;
    // Plain "?" parameters, numbered from left to right: numbered ones make a statement of
    // a thousand parameters slow to prepare.
    QStringList marks;
    for (size_t i = 0; i < m_columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString tuple = u'(' + marks.join(u',') + u')';
    for (size_t r = 0; r < rows; ++r)
        tuples << tuple;
    const size_t parameter = rows * m_columns.size();
    writer.statement = SqliteStatement(m_db.Database()->handle(),
                                       QStringLiteral("INSERT INTO Payments (%1) VALUES %2")
                                           .arg(columns.join(u','), tuples.join(u',')),
                                       JetFailure::Context::Insert);
    writer.rows = rows;
    // Nothing is bound yet: every parameter is Null.
    writer.bound.assign(parameter, Variant(Variant::Null));
    return writer;
}

void StagedPayments::write(Writer& writer, size_t firstRow) {
    const size_t width = m_columns.size();
    for (size_t r = 0; r < writer.rows; ++r) {
        const std::vector<Cell>& cells = m_rows[firstRow + r];
        size_t next = 0;
        for (size_t i = 0; i < width; ++i) {
            const Variant* value = &m_columns[i].fitted;
            if (next < cells.size() && size_t(cells[next].column) == i)
                value = &cells[next++].value;
            const size_t slot = r * width + i;
            if (writer.bound[slot] == *value)
                continue;
            writer.statement.bind(int(slot) + 1, *value, m_columns[i].fieldType);
            writer.bound[slot] = *value;
        }
    }
    try {
        writer.statement.step();
    } catch (...) {
        // A failed statement's parameters are not trusted again.
        sqlite3_clear_bindings(writer.statement.get());
        std::fill(writer.bound.begin(), writer.bound.end(), Variant(Variant::Null));
        throw;
    }
    // Reset only: the parameters keep their values for the next rows.
    sqlite3_reset(writer.statement.get());
}
