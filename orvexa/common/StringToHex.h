#pragma once
// Hex digits of a text, two per character: the character's code in the Windows-1252 code page
// (the codes the user-data files were written with), upper case, "0" before codes below 16.
// A character outside that page keeps the last two hex digits of its Unicode value.

#include <QString>

QString StringToHex(const QString& text);
// The reverse for the user-data files: pairs of hex digits to characters of the code page.
// False for an odd length or a character that is no hex digit.
bool HexToString(const QString& hex, QString& text);
