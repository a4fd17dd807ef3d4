#pragma once
// Which character set a reply's body is read in, the one rule of every reader of a bank's page:
// the charset the head's Content-Type names; else the one the body declares at its start, by a
// byte order mark or a <meta charset> or <meta http-equiv="Content-Type" content="...;
// charset=..."> in its first 1024 bytes (outside comments), as a browser reads it; a label no
// codec knows is passed over for the next clue; else the
// program's default: UTF-8 when every byte above 0x7F forms UTF-8, Windows-1252 otherwise.

#include "HttpResponseReader.h"

#include <QByteArrayView>

namespace PageCharset {

// How many bytes at a body's start are looked at for what it declares.
constexpr qsizetype DeclarationWindow = 1024;

// The character set a label names ("utf-8", "ISO-8859-15", "windows-1252", "windows-1250"),
// read up to a "/": Other for Windows-1252 and the Latin-1 and ASCII it stands for, Codec for
// any other the system's codecs know, Unnamed for an empty label or one they do not know.
HttpResponseReader::Charset Named(QByteArrayView vbytLabel);
// What the body's start declares: a byte order mark, else a meta tag's charset; Unnamed when it
// declares none (only the first DeclarationWindow bytes are looked at).
HttpResponseReader::Charset Declared(QByteArrayView vbytStart);
// Every byte above 0x7F belongs to a well-formed UTF-8 sequence, and there is one.
bool IsUtf8(QByteArrayView vbytBody);
// The character set of a whole body by the rule above; Unnamed stands for Windows-1252.
HttpResponseReader::Charset Of(HttpResponseReader::Charset vHeader, QByteArrayView vbytBody);

} // namespace PageCharset
