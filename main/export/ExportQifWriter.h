#pragma once
// The QIF export of payments: one bank register ("!Type:Bank"), one record per payment, each
// an outflow. Windows-1252, CR LF. The record date follows the pattern of the user's setting
// Export\QIF\Date; the amount has the locale's decimal separator.

#include "ExportWriter.h"

#include <QDate>

class ExportQifWriter : public ExportWriter {
public:
    ExportResult Write(const QString& fileName, ExportRows& rows, ExportFieldReader& fields,
                       const ExportOptions& options, ExportProgress& progress,
                       QString& errorText) override;

    // The stored date pattern, or the default when there is none or it cannot be read.
    static QString GetQifDateFormat(const QString& vstrDefault);
    // A date in a pattern of d, dd, m, mm, yy, yyyy; "\" makes the next character literal,
    // text in double quotes is literal and an unescaped "/" is the date separator. An empty
    // pattern gives the locale's short date.
    static QString FormatDate(const QDate& date, const QString& pattern, QChar dateSeparator);
};
