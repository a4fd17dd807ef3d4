#pragma once
// Conversions between SQLite storage and the program's values, driven by the declared column
// types of the schema (LONG, SHORT, BYTE, BIT, CURRENCY, DOUBLE, SINGLE, DATETIME, TEXT(n),
// LONGTEXT, BLOB; INTEGER is Long). A value without a declared type is taken by what it holds;
// a text exactly in the form 'YYYY-MM-DD HH:MM:SS' counts as a date.

#include "Variant.h"

#include <QString>

#include <vector>

struct sqlite3_context;
struct sqlite3_stmt;

namespace JetValue {

// The DAO field type of a declared type; 0 when there is none. size gets the DAO size
// (the width of TEXT(n), 0 for memo and binary).
int fieldTypeFromDecl(const QString& declType, int* size = nullptr);

// The column's value; fieldType 0 decides by the stored value.
Variant read(sqlite3_stmt* stmt, int column, int fieldType);

// A stored value kept compactly (a recordset keeps computed columns of every row so).
// Appends the column's value to arena; fromArena reads one back and advances offset.
void appendRaw(sqlite3_stmt* stmt, int column, std::vector<char>& arena);
void appendNull(std::vector<char>& arena);
Variant fromArena(const std::vector<char>& arena, size_t& offset, int fieldType);
void skipArena(const std::vector<char>& arena, size_t& offset);

// Binds a value already fitted to the field (see fit); fieldType 0 binds by the value's type.
void bind(sqlite3_stmt* stmt, int index, const Variant& value, int fieldType);
// The same value as the result of a function or a virtual table's column.
void result(sqlite3_context* context, const Variant& value, int fieldType);

// The value as the field stores it: numbers range-checked (6 Overflow), texts checked against
// the width (3163), conversions that cannot be made raise 3421. Null and Empty give Null.
Variant fit(const Variant& value, int fieldType, int size);

QString formatDate(const QDateTime& value);
// Strict 'YYYY-MM-DD HH:MM:SS' (or 'YYYY-MM-DD').
bool parseDate(QStringView text, QDateTime* result);

} // namespace JetValue
