#pragma once
// ZIP and city in one text box: the four-digit Swiss ZIP (1000 to 9999), one blank and the
// city. A typed ZIP is completed with its city and a typed city (or the beginning of one) with
// its ZIP and full name from table ZIP; when several rows fit, the location pick list opens
// under the box. Part of module modCheck.

#include <QString>
#include <cstdint>

class QLineEdit;
class clsDatabase;

namespace modCheck {

// Accepted as typed and never looked up.
constexpr int16_t ZipNoLookup = 9999;

// Modes of IsZipCityComplete.
constexpr int ZipCityModeZipAndCity = 0;
constexpr int ZipCityModeCity = 1;
constexpr int ZipCityModeEmpty = 2;

// Completes the box from table ZIP. False when skipped (the focus is on a button named
// "cmdCancel", fewer than 3 characters) or when nothing matched the city; true when the box
// was completed or needs nothing. vintKeyAscii is ignored (callers pass 32).
bool ValidateZipCity(QLineEdit* txtBox, int vintKeyAscii = 32);
// The same on a given database object.
bool ValidateZipCity(clsDatabase& db, QLineEdit* txtBox, int vintKeyAscii = 32);

// Mode 0: ZIP and city present; 1: city present; 2: the text is empty; others: false.
bool IsZipCityComplete(const QString& vstrText, int vintMode);

// A ZIP of 1000 to 9999 gives "ZIP city" (true); any other ZIP the trimmed city alone (false).
bool ComposeZipCity(QString& rstrText, int16_t vnZIP, const QString& vstrCity);
// The recognised ZIP (0 when none) and the city part; true when a ZIP was recognised.
bool SplitZipCity(const QString& vstrText, int16_t& rnZIP, QString& rstrCity);
// A ZIP is recognised when, after leading blanks, the text has exactly four characters or a
// blank as its fifth, and its first four characters are digits of 1000 to 9999.
int16_t GetZipFromText(const QString& vstrText);
// The trimmed rest after the fifth character when a ZIP is recognised, else the trimmed text.
QString GetCityFromText(const QString& vstrText);

// The ZIP of the cities equal to rstrCity or beginning with it (letter case ignored). One
// row: rstrCity becomes its full name. Several: the pick list under txtBox decides (a non-empty
// chosen city replaces rstrCity). 0 for no row, an abandoned pick list or a failed query
// (logged).
int16_t FindZipByCity(QLineEdit* txtBox, QString& rstrCity);
int16_t FindZipByCity(clsDatabase& db, QLineEdit* txtBox, QString& rstrCity);
// The city of a ZIP; several rows: the city chosen in the pick list. Empty for no row, an
// abandoned pick list or a failed query (logged).
QString FindCityByZip(QLineEdit* txtBox, int16_t vnZIP);
QString FindCityByZip(clsDatabase& db, QLineEdit* txtBox, int16_t vnZIP);

// The text with the Jet LIKE wildcards (* ? # [) enclosed in brackets, so a LIKE pattern
// made from it matches the typed characters literally. Quotes are left to QuoteSql.
QString EscapeLikeWildcards(const QString& vstrText);

} // namespace modCheck
