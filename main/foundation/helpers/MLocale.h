#pragma once
// Values of the user's locale. QLocale stands in for the Win32 locale calls. The locale is the
// system's when it is a Swiss one (*_CH); otherwise, as on a plain Linux session with LANG=C,
// the Swiss locale of the program's language (de_CH, fr_CH, it_CH, en_CH). A test may put
// another one in place (ScopedLocaleOverride).
//
// Swiss locales give the Swiss settings whatever Qt's data says: "." as decimal point, the
// apostrophe "'" grouping thousands (Qt has U+2019 or a narrow blank) and dates as dd.MM.yyyy
// in every language.

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

namespace MLocale {

// Locale information types, with their Win32 numbers.
constexpr int32_t LOCALE_SLIST = 0x0C;
constexpr int32_t LOCALE_SDECIMAL = 0x0E;
constexpr int32_t LOCALE_STHOUSAND = 0x0F;
constexpr int32_t LOCALE_SCURRENCY = 0x14;
constexpr int32_t LOCALE_SDATE = 0x1D;
constexpr int32_t LOCALE_STIME = 0x1E;
constexpr int32_t LOCALE_SSHORTDATE = 0x1F;
constexpr int32_t LOCALE_SLONGDATE = 0x20;
constexpr int32_t LOCALE_IDATE = 0x21;
constexpr int32_t LOCALE_S1159 = 0x28;
constexpr int32_t LOCALE_S2359 = 0x29;
constexpr int32_t LOCALE_SPOSITIVESIGN = 0x50;
constexpr int32_t LOCALE_SNEGATIVESIGN = 0x51;
constexpr int32_t LOCALE_SNAME = 0x5C;
constexpr int32_t LOCALE_SENGLANGUAGE = 0x1001;
constexpr int32_t LOCALE_SENGCOUNTRY = 0x1002;
constexpr int32_t LOCALE_STIMEFORMAT = 0x1003;
// Flag bits that may be ORed into an information type; they do not change the answer here.
constexpr int32_t LOCALE_NOUSEROVERRIDE = int32_t(0x80000000u);
constexpr int32_t LOCALE_USE_CP_ACP = 0x40000000;

// The user's default locale (the test override when one is in place).
QLocale CurrentLocale();
// The locale taken for a system locale and a program language (7, 12, 16, 9): the system's
// when it is Swiss, else the Swiss locale of the language.
QLocale ProgramLocale(const QLocale& system, int16_t language);
// Makes CurrentLocale Qt's default locale, so that Qt's own widgets format alike.
void ApplyDefaultLocale();

// The value for the user's default locale, empty when there is none.
QString GetLocaleString(int32_t lngLCType);

// The short date picture of a locale; for the user's locale the user's own choice when one
// was set (as Win32 lists a customised short format first).
QString ShortDatePicture(const QLocale& locale);

// The decimal separator, "." when the locale gives none.
QString GetDecimalSeparator();

// Win32 date picture (letters d, M, y; literal text in single quotes) for a QLocale format.
QString toWin32DatePicture(const QString& qtFormat);
// The date separator of a date picture: the text between its first two fields; "/" if none.
QString dateSeparatorOf(const QString& win32Picture);

// Changes whenever the locale in effect changes, so that caches built from it can tell.
uint64_t localeGeneration();

// Test hooks; ScopedLocaleOverride is the convenient way to use them.
void setLocaleForTesting(const std::optional<QLocale>& locale);
std::optional<QLocale> localeOverrideForTesting();
// Replaces one information value (an empty text makes the locale give none).
void setLocaleInfoForTesting(int32_t lngLCType, const std::optional<QString>& value);
void clearLocaleInfoForTesting();

} // namespace MLocale
