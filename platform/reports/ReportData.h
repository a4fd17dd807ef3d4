#pragma once
// The rows a report prints: column names and one value list per row, in print order.
// Values as read from the staging table: text, numbers (amounts as double from SQLite REAL,
// turned exact before any sum), dates as "yyyy-MM-dd hh:mm:ss" text, or null.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class ReportData {
public:
    ReportData() = default;
    explicit ReportData(const QStringList& columns) { setColumns(columns); }

    void setColumns(const QStringList& columns) {
        m_columns = columns;
        m_index.clear();
        for (int i = 0; i < columns.size(); ++i)
            m_index.insert(columns[i].toLower(), i);
    }
    const QStringList& columns() const { return m_columns; }
    // Case-insensitive; -1 when the column is missing.
    int indexOf(const QString& column) const { return m_index.value(column.toLower(), -1); }

    void addRow(QVariantList values) { m_rows.push_back(std::move(values)); }
    size_t rowCount() const { return m_rows.size(); }
    const QVariantList& row(size_t i) const { return m_rows[i]; }
    QVariant value(size_t row, int column) const {
        const QVariantList& r = m_rows[row];
        return column >= 0 && column < r.size() ? r[column] : QVariant();
    }

private:
    QStringList m_columns;
    QHash<QString, int> m_index;
    std::vector<QVariantList> m_rows;
};
