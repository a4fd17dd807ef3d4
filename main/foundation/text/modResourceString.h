#pragma once
// The numbered string table in four languages. Callers always pass the German number; the
// text of another language lies one block further per language. Which table is read is fixed
// at link time: each deliverable links its own generated table (see StringTableData.h).

#include "Variant.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <cstdint>
#include <utility>

namespace modResourceString {

// Language codes as kept in the user setting "Language".
constexpr int16_t LanguageGerman = 7;
constexpr int16_t LanguageFrench = 12;
constexpr int16_t LanguageItalian = 16;
constexpr int16_t LanguageEnglish = 9;

// Sets the current language; any code other than 7, 12, 16 and 9 becomes German (7).
void SetLanguage(int16_t vintLanguage);
// The current language code (7, 12, 16 or 9).
int16_t GetLanguage();
// The letter that marks a language in file and picture names: "D" (7 and any unknown code),
// "F" (12), "I" (16), "E" (9).
QString LanguageLetter(int16_t vintLanguage);
// Offset of the current language's block in the table.
int16_t GetOffset();

// The text of German number vintNumber in the current language, continuation pieces joined.
// A missing entry gives the empty text. Raises AppError 6 (overflow) when the entry number
// would exceed 32767.
QString GetResText(int16_t vintNumber);

// A caption followed by its colon as the current language writes it: "Konto:", and in French
// with a space before the colon, "Compte :".
QString WithColon(const QString& vstrText);

// GetResText with (placeholder, value) pairs applied in order. Every occurrence of a
// placeholder is replaced; inserted values are not searched again for the same placeholder,
// but later pairs see them. A Null or Empty value inserts the empty text.
QString GetResTextArgs(int16_t vintNumber, const QList<std::pair<QString, Variant>>& pairs = {});

// The picture "N+offset" of the Qt resources (":/pictures/2135+2192"), else "N"
// (":/pictures/2135"). Raises AppError 326 (resource not found) when neither exists.
QIcon GetResPicture(int16_t vintNumber);

// The cause of a failed system call (an errno) in the current language; "" for a cause the
// table has no text for. Given to systemErrorText (SystemErrorText.h) as its words, so that
// callers ask systemErrorText, which falls back on the system's text.
QString SystemErrorCause(int vintError);

} // namespace modResourceString
