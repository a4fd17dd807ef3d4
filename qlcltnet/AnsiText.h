#pragma once
// Text to and from the bytes of the Windows ANSI code page (Windows-1252), the character set
// the bank servers of the original exchanged with it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace AnsiText {

// The code of a character in Windows-1252, or -1 when the page has none for it.
int code(QChar c);
QChar character(uchar byte);
QString decode(const QByteArray& bytes);
// Bytes in ISO-8859-15 (Latin-9), which a server names as its charset: Latin-1 but for eight
// codes, the euro sign at A4 among them.
QString decodeLatin9(const QByteArray& bytes);
// The same, written onto the end of text in place: a body read piece by piece becomes text
// without a second copy of each piece.
void appendDecoded(QString& text, QByteArrayView bytes);
void appendDecodedLatin9(QString& text, QByteArrayView bytes);
// Characters the page lacks become "?".
QByteArray encode(const QString& text);

} // namespace AnsiText
