#pragma once
// The two text procedures the file writers share and the text of an ESR user field cut out
// of a reference number.

#include <QString>

namespace MExportFieldValues {

// Trimmed, then filled with blanks or cut to exactly n characters.
QString PadField(const QString& vstrText, int n);
// Trimmed, NUL-filled and cut to the 11 characters of a dBase field name.
QString DbaseFieldName(const QString& vstrName);
// The piece of the reference number from start (counted from 1) of the given length, read as
// a decimal number and written back in its shortest form ("0000012345" gives "12345"). A
// start or length below 1 gives the empty text.
QString EsrUserFieldText(const QString& vstrReferenceNr, int startPos, int length);

} // namespace MExportFieldValues
