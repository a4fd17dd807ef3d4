#pragma once
// The rows of one staging table of the attached print database, in the order they were
// written, for the owner of a print to fill its computed columns: read a row's values by
// name, set values, Update writes them. All rows of a pass are written in one savepoint.

#include "Variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;

class PrintTableRows {
public:
    // table: a name of PrintDatabase::reportTables(). Raises JetError when it cannot be read.
    PrintTableRows(sqlite3* db, const QString& table);
    ~PrintTableRows();
    PrintTableRows(const PrintTableRows&) = delete;
    PrintTableRows& operator=(const PrintTableRows&) = delete;

    QString Table() const { return m_table; }
    const QStringList& Columns() const { return m_columns; }
    bool HasColumn(const QString& name) const { return m_index.contains(name.toLower()); }
    long RecordCount() const { return long(m_rows.size()); }

    void MoveFirst() { m_pos = 0; }
    void MoveNext() { ++m_pos; }
    bool IsEOF() const { return m_pos >= m_rows.size(); }

    // Of the current row; Null for a column the table lacks.
    Variant Value(const QString& name) const;
    // Kept until Update; a column the table lacks is skipped, as copying by name does.
    void SetValue(const QString& name, const Variant& value);
    // Writes the changed values of the current row.
    void Update();
    // Ends the savepoint of the pass; the destructor does it too.
    void Close();

private:
    struct Row {
        qint64 rowid;
        QList<Variant> values;
        QList<int> changed;
    };
    sqlite3* m_db;
    QString m_table;
    QStringList m_columns;
    QHash<QString, int> m_index;
    std::vector<Row> m_rows;
    size_t m_pos = 0;
    bool m_open = false;
};
