#pragma once
// Keeps the payments an import reads and writes them: prepared INSERTs into Payments, every
// value bound as a parameter after it is fitted to its column (width, range) as the recordsets
// fit theirs. A column a row does not set gets the table's default. Much quicker than a row
// added through a table recordset, which an import of thousands of payments would feel.
//
// The rows are kept until Flush(): the import learns each payment's order and sub-order only
// after the whole file is read, and a row written once with its final values costs far less
// than one written and then moved. A row that does not fit its columns is refused by Insert()
// itself. Rows are written several to a statement: a statement's own work (its start and end,
// the table's counter) is then paid once per batch instead of once per payment. Rows never
// flushed are dropped with the object.

#include "SqliteStatement.h"
#include "Variant.h"

#include <QHash>
#include <QString>

#include <vector>

class clsDatabase;

class StagedPayments {
public:
    // Rows written by one statement.
    static constexpr size_t RowsPerStatement = 32;

    explicit StagedPayments(clsDatabase& db);

    // A new row with every column at its default.
    void Begin();
    // Raises JetError 3265 for a column the table does not have.
    void SetValue(const QString& column, const Variant& value);
    // Fits the row's values to their columns (raises JetError when one does not fit) and
    // keeps the row; returns its number, counted from 0 since the last Flush().
    size_t Insert();
    size_t Rows() const { return m_rows.size(); }
    // A column's position for the calls below; raises JetError 3265 for a column the table
    // does not have.
    int Column(const QString& column) const;
    // A kept row's value as fitted: the column's default when the row left it.
    const Variant& Value(size_t row, int column) const;
    // Sets a value of a kept row; raises JetError when the value does not fit its column.
    void Change(size_t row, int column, const Variant& value);
    // Writes the rows kept, in the order they came, and forgets them; raises JetError on
    // failure.
    void Flush();

private:
    // What the rows need of a column, copied: the table descriptions may be read again
    // while an import runs.
    struct Field {
        QString name;
        int fieldType = 0;
        int size = 0;
        Variant initial;
        // The default fitted once, when it fits.
        Variant fitted;
        bool fits = false;
    };
    // A prepared INSERT of a number of rows, and the values its parameters hold: a
    // parameter keeps its value from one execution to the next, so only what changed is
    // bound again (most columns of most rows are the same).
    struct Writer {
        SqliteStatement statement;
        size_t rows = 0;
        std::vector<Variant> bound;
    };
    void write(Writer& writer, size_t firstRow);
    Writer& writerFor(size_t rows);

    clsDatabase& m_db;
    std::vector<Field> m_columns; // every column but the key, in the table's order
    QHash<QString, int> m_exact;  // column name as the table spells it -> position
    QHash<QString, int> m_index;  // lower-case column name -> position
    std::vector<Variant> m_values;
    std::vector<bool> m_set; // the columns this row set
    // The positions the rows set, in the order they set them, and the next step in this row.
    std::vector<int> m_order;
    size_t m_calls = 0;
    // A value a kept row set, fitted to its column.
    struct Cell {
        int column = 0;
        Variant value;
    };
    // The rows kept, each with the values it set in the order of the columns; the others
    // take the columns' defaults when written.
    std::vector<std::vector<Cell>> m_rows;
    Writer m_single, m_batch;
};
