#pragma once
// What the engine needs to know about a base table to write through a recordset: columns with
// their DAO types, required columns, defaults and the autonumber key.

#include "Variant.h"

#include <QList>
#include <QString>

struct sqlite3;

struct JetColumnInfo {
    QString name;
    QString declType;
    int fieldType = 0;
    int size = 0;
    bool notNull = false;
    bool hasDefault = false;
    Variant defaultValue; // literal defaults only; Null otherwise
    bool primaryKey = false;
};

struct JetTableInfo {
    QString name;
    QList<JetColumnInfo> columns;
    int rowidColumn = -1;       // the INTEGER PRIMARY KEY column (rowid alias), -1 none
    bool autoIncrement = false; // the key is an AUTOINCREMENT counter
    bool exists = false;

    int indexOf(const QString& column) const; // case-insensitive, -1 when missing
    static JetTableInfo load(sqlite3* db, const QString& table);
};
