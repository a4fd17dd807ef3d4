// Values of the user's locale and the override that tests and the program put in place.

#include "MLocale.h"
#include "ScopedLocaleOverride.h"
#include "TempHome.h"

#include <gtest/gtest.h>

namespace {

class LocaleTest : public ::testing::Test {
protected:
    // The test framework builds a fresh fixture for each test, so this member is constructed
    // before each test body runs and destroyed after it.
    TempHome home;
};

// Checks single locale settings against fixed expectations. Every row installs its own override,
// so the result depends neither on the locale of the machine nor on the order of the rows.
TEST_F(LocaleTest, ValuesOfKnownLocales) {
    struct Case {
        const char* locale;
        int32_t type;
        const char* value;
    };
    // The LOCALE_IDATE rows follow the order in the short date: 0 for month first (en_US), 1 for
    // day first (de_CH), 2 for year first (sv_SE). Adding the LOCALE_NOUSEROVERRIDE flag must
    // leave the answer unchanged, and an unknown type such as 0x7777 gives an empty text instead
    // of an error.
    const Case cases[] = {
        {"de_CH", MLocale::LOCALE_SDECIMAL, "."},
        {"fr_FR", MLocale::LOCALE_SDECIMAL, ","},
        {"de_DE", MLocale::LOCALE_SDECIMAL, ","},
        {"en_US", MLocale::LOCALE_SDECIMAL, "."},
        {"de_CH", MLocale::LOCALE_SDATE, "."},
        {"en_US", MLocale::LOCALE_SDATE, "/"},
        {"sv_SE", MLocale::LOCALE_SDATE, "-"},
        // Swiss locales give the Swiss settings in every language, whatever Qt's data says.
        {"de_CH", MLocale::LOCALE_SSHORTDATE, "dd.MM.yyyy"},
        {"de_CH", MLocale::LOCALE_STHOUSAND, "'"},
        {"fr_CH", MLocale::LOCALE_SDECIMAL, "."},
        {"fr_CH", MLocale::LOCALE_STHOUSAND, "'"},
        {"it_CH", MLocale::LOCALE_STHOUSAND, "'"},
        {"en_CH", MLocale::LOCALE_SSHORTDATE, "dd.MM.yyyy"},
        {"en_CH", MLocale::LOCALE_SDATE, "."},
        {"en_CH", MLocale::LOCALE_IDATE, "1"},
        {"en_US", MLocale::LOCALE_SSHORTDATE, "M/d/yy"},
        {"de_CH", MLocale::LOCALE_IDATE, "1"},
        {"en_US", MLocale::LOCALE_IDATE, "0"},
        {"sv_SE", MLocale::LOCALE_IDATE, "2"},
        {"de_CH", MLocale::LOCALE_STIME, ":"},
        {"en_US", MLocale::LOCALE_STIMEFORMAT, "h:mm:ss tt"},
        {"de_CH", MLocale::LOCALE_STIMEFORMAT, "HH:mm:ss"},
        {"de_CH", MLocale::LOCALE_SDECIMAL | MLocale::LOCALE_NOUSEROVERRIDE, "."},
        {"fr_FR", MLocale::LOCALE_SLIST, ";"},
        {"de_CH", 0x7777, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.type));
        ScopedLocaleOverride loc{QLocale(c.locale)};
        EXPECT_EQ(MLocale::GetLocaleString(c.type), QString::fromUtf8(c.value));
    }
}

// A system locale that is already Swiss wins over the language: fr_CH with language 7 stays fr_CH.
// Otherwise the language picks the Swiss locale, so en_US with 9 becomes en_CH, and an unknown
// language such as 99 ends at de_CH.
TEST_F(LocaleTest, ProgramLocaleIsSwissWhateverTheSystemLocale) {
    struct Case {
        const char* system;
        int16_t language;
        const char* taken;
    };
    const Case cases[] = {
        {"C", 7, "de_CH"},      {"C", 12, "fr_CH"},     {"C", 16, "it_CH"},
        {"C", 9, "en_CH"},      {"en_US", 9, "en_CH"},  {"de_DE", 7, "de_CH"},
        {"fr_FR", 12, "fr_CH"}, {"fr_CH", 7, "fr_CH"},  {"de_CH", 12, "de_CH"},
        {"C", 99, "de_CH"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MLocale::ProgramLocale(QLocale(QLatin1String(c.system)), c.language).name(),
                  QLatin1String(c.taken))
            << c.system << " " << c.language;
}

TEST_F(LocaleTest, DecimalSeparatorFallsBackToAPoint) {
    ScopedLocaleOverride loc{QLocale("fr_FR")};
    EXPECT_EQ(MLocale::GetDecimalSeparator(), ",");
    // Empties one setting of the override in force. The comma seen just before shows that the
    // point below comes from the fallback and not from the locale.
    loc.setInfo(MLocale::LOCALE_SDECIMAL, QString());
    // The general lookup hands the empty value on as it is; only GetDecimalSeparator replaces it.
    EXPECT_EQ(MLocale::GetLocaleString(MLocale::LOCALE_SDECIMAL), QString());
    EXPECT_EQ(MLocale::GetDecimalSeparator(), ".");
}

TEST_F(LocaleTest, OverridesNestAndRestore) {
    const QLocale before = MLocale::CurrentLocale();
    {
        ScopedLocaleOverride outer{QLocale("de_CH")};
        {
            ScopedLocaleOverride inner{QLocale("en_US")};
            EXPECT_EQ(MLocale::CurrentLocale().name(), "en_US");
        }
        EXPECT_EQ(MLocale::CurrentLocale().name(), "de_CH");
    }
    EXPECT_EQ(MLocale::CurrentLocale(), before);
    // An override equal to the earlier locale would satisfy the check above as well, so this one
    // makes sure that the outer scope removed its override altogether.
    EXPECT_FALSE(MLocale::localeOverrideForTesting().has_value());
}

} // namespace
