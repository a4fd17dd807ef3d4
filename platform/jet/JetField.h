#pragma once
// One field of a recordset, as DAO's Field: name, type, size, origin, and the value of the
// current row. A light handle: valid while its recordset is open.

#include "Variant.h"

#include <QString>

class JetRecordset;

class JetField {
public:
    JetField(JetRecordset* recordset, int index) : m_rs(recordset), m_index(index) {}

    QString Name() const;
    int Type() const;       // DAO type (dbLong, dbText, ...)
    long Size() const;      // text width, bytes of a number, 0 for memo and binary
    int Attributes() const; // dbAutoIncrField, dbUpdatableField, ...
    bool Required() const;
    QString SourceTable() const; // base table the column comes from; empty for an expression
    QString SourceField() const; // its column there
    int OrdinalPosition() const { return m_index; }

    Variant Value() const;
    void SetValue(const Variant& value);
    JetField& operator=(const Variant& value) {
        SetValue(value);
        return *this;
    }

private:
    JetRecordset* m_rs;
    int m_index;
};
