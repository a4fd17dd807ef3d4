/*
 * Looks up columns by name in a recordset and reads them by index from its current record. Callers
 * run Find once per column before their loop and pass the index to the other methods, which differ
 * in what they count as missing.
 */
#pragma once
// The payment columns the two money formats read, found by name once per run.

#include "ExportFieldReader.h"
#include "JetRecordset.h"
#include "Variant.h"
#include "modResourceString.h"

#include <QString>

// Holds only a reference, so the recordset must outlive this object.
class ExportMoneyColumns {
public:
    explicit ExportMoneyColumns(JetRecordset& records) : m_rs(records) {}
    // Throws ExportFieldError when the records lack the column.
    int Find(const char* name) const {
        const QString n = QString::fromLatin1(name);
        const int index = m_rs.FieldIndex(n);
        if (index < 0)
            throw ExportFieldError(
                modResourceString::GetResTextArgs(21641, {{QStringLiteral("%1"), Variant(n)}}));
        return index;
    }
    const Variant& Value(int column) const { return m_rs.ValueRef(column); }
    QString Text(int column) const {
        const Variant& v = m_rs.ValueRef(column);
        return v.isNull() || v.isEmpty() ? QString() : v.toString();
    }
    bool IsEmpty(int column) const { return Text(column).isEmpty(); }
    // Text of spaces only is blank here, but not empty for IsEmpty and not null for IsNull.
    bool IsBlank(int column) const { return Text(column).trimmed().isEmpty(); }
    bool IsNull(int column) const {
        const Variant& v = m_rs.ValueRef(column);
        return v.isNull() || v.isEmpty();
    }

private:
    JetRecordset& m_rs;
};
