#pragma once
// SQLite side of the Jet dialect: the "JETTEXT" collation, Jet's LIKE, the Jet functions and
// the First/Last aggregates. Every connection calls registerJetFunctions once after opening.

#include <QString>
#include <QStringView>

struct sqlite3;

void registerJetFunctions(sqlite3* db);

// Compares two texts as the JETTEXT collation does (<0, 0, >0): case-insensitive for every
// letter, umlauts included ('Zürich' = 'ZÜRICH'), accents significant ('a' <> 'ä'), and a
// total order (texts equal after folding compare equal).
int jetCompareText(QStringView a, QStringView b);

// Jet LIKE: '*' any run, '?' one character, '#' one digit, [abc] [a-c] [!a-c] one character
// in (or not in) the set; letters compared as JETTEXT does. The whole text must match.
bool jetLike(QStringView text, QStringView pattern);
