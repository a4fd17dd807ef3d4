#pragma once
// Text to and from the bytes of the Windows ANSI code page (Windows-1252), the character set
// the bank servers of the original exchanged with it.

#include <QByteArray>
#include <QString>

namespace AnsiText {

// The code of a character in Windows-1252, or -1 when the page has none for it.
int code(QChar c);
QChar character(uchar byte);
QString decode(const QByteArray& bytes);
// Characters the page lacks become "?".
QByteArray encode(const QString& text);

} // namespace AnsiText
