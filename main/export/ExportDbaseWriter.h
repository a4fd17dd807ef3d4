#pragma once
// The dBase III export: a 32-byte header, one 32-byte descriptor per field, 0x0D, the records
// (a blank deletion mark, then the fields at their fixed lengths) and 0x1A. Text in code page
// 850, numbers left-aligned with a point. The header's year is counted from 1900 as every
// dBase reader expects; field names are made unique; a number that does not fit its field
// fails the export instead of losing digits.

#include "ExportFieldReader.h"
#include "ExportWriter.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

class ExportDbaseWriter : public ExportWriter {
public:
    ExportResult Write(const QString& fileName, ExportRows& rows, ExportFieldReader& fields,
                       const ExportOptions& options, ExportProgress& progress,
                       QString& errorText) override;

    // The date in the header; today unless set.
    void SetExportDate(const QDate& date) { m_date = date; }

    // Type letter, length and decimals of a field kind (text: its width).
    struct Layout {
        char type;
        int length;
        int decimals;
    };
    static Layout LayoutOf(ExportFieldKind kind, int width);
    // The value's characters before padding; for text the text itself.
    static QString ValueText(ExportFieldKind kind, const Variant& value, const QString& text);
    // The names as the descriptors hold them (at most 10 characters), unique without regard
    // to letter case: a repeated name ends in a digit.
    static QStringList UniqueNames(const QStringList& names);

private:
    QDate m_date;
};
