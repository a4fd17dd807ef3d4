#pragma once
// The text export: one line per record, CR LF after each, the chosen fields in the chosen
// order, each enclosed in the text delimiter and separated by the field delimiter; in the
// fixed-length layout every field has its own width. Single bytes in Windows-1252, or in
// code page 850 for the PC8 type; a character the code page lacks becomes "?". A text
// delimiter inside a value is doubled, so every reader splits the line as it was written; in
// the fixed-length layout every line has the same length and every field its place.

#include "ExportFieldReader.h"
#include "ExportWriter.h"

#include <QByteArray>

class Currency;

class ExportTextWriter : public ExportWriter {
public:
    ExportResult Write(const QString& fileName, ExportRows& rows, ExportFieldReader& fields,
                       const ExportOptions& options, ExportProgress& progress,
                       QString& errorText) override;

    // One field's text as it stands in the line (before the code page and the delimiters).
    static QString FormatValue(ExportFieldKind kind, const Variant& value, const QString& text,
                               int width, const ExportOptions& options);
    // The text of a fixed-length field: exactly width characters as the file counts them (a
    // character outside the basic plane is one, written as one "?"). A longer text loses its
    // end. With a text delimiter, one inside the text is doubled and takes two of the places;
    // one whose double no longer fits goes with the rest of the text, so the field keeps its
    // width and reads back as the beginning of the text.
    static QString FixedText(const QString& text, int width, QChar quote = QChar());
    // An amount rounded to two decimals, at least minDigits before the separator, no groups.
    static QString AmountText(const Currency& amount, int minDigits, QChar decimal);
    // An amount in the fixed-length layout: sign or zero, eight digits, separator, two digits.
    static constexpr int kFixedAmountWidth = 12;
    // The bytes of a text in Windows-1252 or code page 850.
    static QByteArray Encode(const QString& text, bool codePage850);
};
