#pragma once
// The rows of an open recordset as a table-valued function of the connection, so that one
// statement evaluates a criterion over all of them (the Find methods):
//
//   SELECT r.ql_pos FROM ql_recordset_rows(?1) AS r
//     LEFT JOIN "Payments" AS t0 ON t0.rowid = r.ql_k0 ... WHERE ... ORDER BY r.ql_pos
//
// ?1 is a Source bound with sqlite3_bind_pointer (type PointerType). Columns: ql_pos (the row's
// index in the recordset), ql_k0 .. (its rowid in each base table, Null where it has none) and
// ql_v0 .. (values the source keeps with the row, by slot); the prefix keeps them apart from
// the tables' columns. Deleted rows are left out. Bounds on ql_pos (<, <=, >, >=) and equality
// on a key column are used, the latter through an index of the keys, so SQLite may start from
// a base table's own index and look the recordset's rows up by key.

#include <cstdint>
#include <utility>

struct sqlite3;
struct sqlite3_context;

namespace RecordsetRows {

constexpr int MaxBases = 62;
constexpr int MaxValues = 64;
constexpr const char* PointerType = "ql_recordset_rows";

struct KeyRow {
    int64_t key;
    long row;
    friend bool operator<(const KeyRow& a, const KeyRow& b) {
        return a.key != b.key ? a.key < b.key : a.row < b.row;
    }
};

class Source {
public:
    virtual ~Source() = default;
    // Rows 0 .. rowCount() - 1 are offered.
    virtual long rowCount() const = 0;
    virtual bool isDeleted(long row) const = 0;
    // False when the row has no row of that base table.
    virtual bool key(long row, int base, int64_t& key) const = 0;
    // Sets the row's value of a slot as the statement's result value.
    virtual void value(long row, int slot, sqlite3_context* context) const = 0;
    // The rows with that key in the base table, ordered by row: [first, last).
    virtual std::pair<const KeyRow*, const KeyRow*> rowsWithKey(int base, int64_t key) = 0;
};

// Makes ql_recordset_rows known to the connection.
void registerModule(sqlite3* db);

} // namespace RecordsetRows
