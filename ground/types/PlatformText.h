#pragma once
// The platform's own words (the file writer's, the database engine's) in the user's language:
// a text of the program's string table by its German number, where the program links the table
// (setPlatformTextSource); the English given where it does not.

#include <QString>

QString platformText(int number, const QString& english);

// The string table's text of a number in the user's language; "" where it has none.
using PlatformTextSource = QString (*)(int number);
void setPlatformTextSource(PlatformTextSource source);
