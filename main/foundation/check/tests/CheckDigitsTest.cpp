#include "modCheck.h"

#include "MQLGlobal.h"
#include "ScopedMessageAnswers.h"
#include "TempHome.h"
#include "modResourceString.h"

#include <QLineEdit>

#include <functional>

#include <gtest/gtest.h>

using namespace modCheck;

namespace {

const QString kEsrReference = QStringLiteral("210000000003139471430009017");

// Check digit computed the long way (published carry sequence), to hold the table against.
int referenceMod10(const QString& text) {
    static const int seq[] = {0, 9, 4, 6, 8, 2, 7, 1, 3, 5};
    int carry = 0;
    for (int i = 0; i + 1 < text.size(); ++i)
        carry = seq[(carry + text.at(i).digitValue()) % 10];
    return (10 - carry) % 10;
}

} // namespace

TEST(CheckDigitMod10, KnownNumbersAndShortTexts) {
    struct Case {
        const char* text;
        int digit;
    } cases[] = {
        {"", 0},      {"7", 0},         {"30001234x", 8},
        {"12347", 7}, {"010012341", 1}, {"210000000003139471430009017", 7},
        {"00", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckDigitMod10(QString::fromLatin1(c.text)), c.digit) << c.text;
}

TEST(CheckDigitMod10, EveryTwoDigitPrefixMatchesTheCarrySequence) {
    for (int a = 0; a < 100; ++a) {
        for (int b = 0; b < 10; ++b) {
            const QString text = QStringLiteral("%1%2x").arg(a, 2, 10, QLatin1Char('0')).arg(b);
            ASSERT_EQ(CheckDigitMod10(text), referenceMod10(text)) << text.toStdString();
        }
    }
}

TEST(CheckDigitMod10, ANonDigitGivesNoCheckDigitAndANonDigitCheckPlaceIsInvalid) {
    EXPECT_EQ(CheckDigitMod10(QStringLiteral("3a001234x")), -1);
    EXPECT_EQ(CheckDigitMod10(QStringLiteral("3 001234x")), -1);
    EXPECT_TRUE(HasValidCheckDigit(QStringLiteral("300012348")));
    EXPECT_FALSE(HasValidCheckDigit(QStringLiteral("300012349")));
    EXPECT_FALSE(HasValidCheckDigit(QStringLiteral("10000000x")));
    EXPECT_FALSE(HasValidCheckDigit(QString()));
    EXPECT_TRUE(HasValidCheckDigit(kEsrReference));
    EXPECT_EQ(CheckDigitMod11(QStringLiteral("12A4")), QString());
}

// Every check of modCheck that callers ask (the slips typed and pasted, the import, the writers)
// is given a number that passes; the same number with a letter, a blank or a sign where one of
// its zeros stood fails, for read as 0 it would pass.
TEST(CheckDigits, AreComputedOverDigitsOnlyWhoeverAsks) {
    TempHome home;
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    const QString esr5 = QStringLiteral("1030") +
                         QString::number(CheckDigitMod10(QStringLiteral("1030x")));
    const QString mod11Body = QStringLiteral("100456789012345678901234567890123");
    const QString mod11 = CheckDigitMod11(mod11Body) + mod11Body;
    const auto box = [](const QString& text, int mode) {
        QLineEdit edit;
        edit.setText(text);
        ScopedMessageAnswers answers;
        return ValidatePostAccountBox(&edit, mode);
    };
    const struct Row {
        const char* caller;
        std::function<bool(const QString&)> check;
        QString valid;
        int zeroAt;        // a zero of the valid number
        const char* other; // what stands there instead
    } rows[] = {
        {"HasValidCheckDigit", [](const QString& t) { return HasValidCheckDigit(t); },
         QStringLiteral("800000022"), 4, "AO +"},
        {"CheckPostAccountNr, green slip and import (EZAG 8000A0022)",
         [](QString t) { return CheckPostAccountNr(t, ModeGreenSlip); },
         QStringLiteral("800000022"), 4, "AO +"},
        {"CheckPostAccountNr, red slip (80-O151-4)",
         [](QString t) { return CheckPostAccountNr(t, ModeRedSlip); },
         QStringLiteral("80-0151-4"), 3, "AO +"},
        {"CheckPostAccountNr, ESR participant 01",
         [](QString t) { return CheckPostAccountNr(t, ModeEsrSlip); },
         QStringLiteral("010012341"), 2, "AO +"},
        {"CheckPostAccountNr, ESR participant of five digits",
         [](QString t) { return CheckPostAccountNr(t, ModeEsrSlip); }, esr5, 1, "AO +"},
        {"ValidatePostAccountBox, red slip typed or pasted",
         [&box](const QString& t) { return box(t, ModeRedSlip); }, QStringLiteral("80-0151-4"),
         3, "AO +"},
        {"ValidatePostAccountBox, ESR slip",
         [&box](const QString& t) { return box(t, ModeEsrSlip); },
         QStringLiteral("01-01234-1"), 3, "AO+"},
        {"CheckESRReference (SAD A000 00123 45676)",
         [](QString t) { return CheckESRReference(t, QStringLiteral("010012341")); },
         kEsrReference, 2, "AO+"},
        {"AccountPassesCheck (bank account boxes, writers)",
         [](const QString& t) { return AccountPassesCheck(t); }, QStringLiteral("80-0151-4"), 3,
         "AO +"},
        {"CheckMod11Reference", [](const QString& t) { return CheckMod11Reference(t); }, mod11, 3,
         "AO +"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caller);
        ASSERT_EQ(row.valid.at(row.zeroAt), u'0') << row.valid.toStdString();
        EXPECT_TRUE(row.check(row.valid)) << row.valid.toStdString();
        for (const char* c = row.other; *c; ++c) {
            QString changed = row.valid;
            changed[row.zeroAt] = QLatin1Char(*c);
            EXPECT_FALSE(row.check(changed)) << changed.toStdString();
        }
    }
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

TEST(CheckDigitMod11, ZeroRemainderAndTen) {
    EXPECT_EQ(CheckDigitMod11(QString(33, u'0')), QStringLiteral("00"));
    EXPECT_EQ(CheckDigitMod11(QString(32, u'0') + u'6'), QStringLiteral("10"));
    // 6*2 = 12, 12 mod 11 = 1 -> 10; weights from the right 2,3,4,5,6,7,2...
    EXPECT_EQ(CheckDigitMod11(QStringLiteral("1")), QStringLiteral("09"));       // 2 -> 11-2
    EXPECT_EQ(CheckDigitMod11(QStringLiteral("1000000")), QStringLiteral("09")); // weight 2 again
    EXPECT_EQ(CheckDigitMod11(QStringLiteral("100000")), QStringLiteral("04"));  // weight 7
}

TEST(CheckMod11Reference, DigitsOnlyAndLengthExact) {
    const QString body = QStringLiteral("123456789012345678901234567890123");
    const QString valid = CheckDigitMod11(body) + body;
    ASSERT_EQ(valid.size(), 35);
    EXPECT_TRUE(CheckMod11Reference(valid));
    // The code line's reader passes its digits alone; anything else is no reference.
    EXPECT_FALSE(CheckMod11Reference(valid.left(5) + QStringLiteral(" -/ ") + valid.mid(5)));
    EXPECT_FALSE(CheckMod11Reference(valid.left(34)));
    EXPECT_FALSE(CheckMod11Reference(valid + u'0'));
    QString wrong = valid;
    wrong[34] = wrong[34] == u'9' ? u'0' : QChar(wrong[34].unicode() + 1);
    EXPECT_FALSE(CheckMod11Reference(wrong));
}

TEST(ParticipantKind, PrefixZeroOneAfterBlanks) {
    EXPECT_EQ(GetParticipantKind(QStringLiteral("010012341")), 222);
    EXPECT_EQ(GetParticipantKind(QStringLiteral("   01-1234-1")), 222);
    EXPECT_EQ(GetParticipantKind(QStringLiteral("12347")), 221);
    EXPECT_EQ(GetParticipantKind(QString()), 221);
    EXPECT_EQ(GetParticipantKind(QStringLiteral("0")), 221);
    EXPECT_TRUE(IsParticipantKind(QStringLiteral("01"), 222));
    EXPECT_FALSE(IsParticipantKind(QStringLiteral("01"), 221));
}

TEST(PostAccount, NormaliseCheckAndFormatByMode) {
    struct Case {
        const char* typed;
        int mode;
        bool valid;
        const char* normalised;
        const char* shown; // for valid numbers
    } cases[] = {
        {"30-1234-8", 1, true, "300012348", "30-1234-8"},
        {"300012348", 1, true, "300012348", "30-1234-8"},
        {"30-1234-8", 6, true, "300012348", "30-1234-8"},
        {"30-1234-8", 0, true, "300012348", "30-1234-8"},
        {"30-1234-9", 1, false, "300012349", ""},
        {"01-1234-1", 2, true, "010012341", "01-1234-1"},
        {"01-1234-1", 0, true, "010012341", "01-1234-1"},
        {"01-1234-1", 1, false, "010012341", ""},
        {"01-1234-1", 6, false, "010012341", ""},
        {"30-0-5", 1, false, "300000005", ""},
        {"30-0-5", 0, false, "300000005", ""},
        {"02-1234-5", 0, false, "020012345", ""},
        {"02-1234-5", 1, false, "020012345", ""},
        {"02-1234-5", 2, false, "0212345", ""},
        {"02-1234-5", 6, false, "020012345", ""},
        {"12347", 2, true, "12347", "12347"},
        {"82347", 2, false, "82347", ""},
        {"92345", 2, false, "92345", ""},
        {"12346", 2, false, "12346", ""},
        {"00123", 2, false, "00123", ""}, // a leading zero is only allowed as "01"
        {"12347", 1, false, "120000347", ""},
        {"1234", 0, false, "120000034", ""},
        {"123", 0, false, "123", ""},
        {"123456789", 0, false, "123456789", ""},
        {"", 1, false, "", ""},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        SCOPED_TRACE(std::string(c.typed) + " mode " + std::to_string(c.mode));
        QString number = typed;
        EXPECT_EQ(CheckPostAccountNr(number, c.mode), c.valid);
        EXPECT_EQ(number, QString::fromLatin1(c.normalised));
        EXPECT_EQ(NormalizePostAccountNr(typed, c.mode), QString::fromLatin1(c.normalised));
        if (c.valid) {
            EXPECT_EQ(FormatPostAccountNr(number, c.mode), QString::fromLatin1(c.shown));
        }
    }
}

TEST(PostAccount, NormaliseFourToEightCharacters) {
    EXPECT_EQ(NormalizePostAccountNr(QStringLiteral("1234"), 1), QStringLiteral("120000034"));
    EXPECT_EQ(NormalizePostAccountNr(QStringLiteral("12-345678-9"), 1),
              QStringLiteral("123456789"));
    // Only dashes go; blanks stay and make the number invalid.
    EXPECT_EQ(NormalizePostAccountNr(QStringLiteral("30 1234 8"), 1), QStringLiteral("30 1234 8"));
    EXPECT_EQ(FormatPostAccountNr(QString(), 1), QString());
    EXPECT_EQ(FormatPostAccountNr(QStringLiteral("001234"), 2), QStringLiteral("1234"));
}

TEST(PostAccount, BoxIsReformattedOrTheUserIsTold) {
    TempHome home;
    modResourceString::SetLanguage(modResourceString::LanguageEnglish);
    QLineEdit box;
    box.setText(QStringLiteral("300012348"));
    {
        ScopedMessageAnswers answers;
        EXPECT_TRUE(ValidatePostAccountBox(&box, 1));
        EXPECT_EQ(answers.count(), 0);
    }
    EXPECT_EQ(box.text(), QStringLiteral("30-1234-8"));

    box.setText(QStringLiteral("30-1234-9"));
    ScopedMessageAnswers answers;
    EXPECT_FALSE(ValidatePostAccountBox(&box, 1));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, QStringLiteral("Account number is incorrect."));
    EXPECT_EQ(answers.last().title, QStringLiteral("Data is not complete"));
    EXPECT_EQ(answers.last().style, MQLGlobal::vbInformation | MQLGlobal::vbOKOnly);
    EXPECT_EQ(box.text(), QStringLiteral("30-1234-9")); // kept as typed
    modResourceString::SetLanguage(modResourceString::LanguageGerman);
}

TEST(EsrReference, NormaliseAndCheckByParticipantKind) {
    const QString p222 = QStringLiteral("010012341");
    const QString p221 = QStringLiteral("12347");
    struct Case {
        QString reference;
        QString participant;
        bool valid;
        QString normalised;
    } cases[] = {
        {QStringLiteral("21 00000 00003 13947 14300 09017"), p222, true, kEsrReference},
        {kEsrReference, p222, true, kEsrReference},
        {QStringLiteral("21 00000 00003 13947 14300 09018"), p222, false,
         QStringLiteral("210000000003139471430009018")},
        {QStringLiteral("121"), p222, true, QString(24, u'0') + QStringLiteral("121")},
        {QStringLiteral("0000 7"), p222, false, QStringLiteral("7")},
        {QStringLiteral("0000 0000"), p222, false, QString()},
        {QStringLiteral("1") + QString(27, u'0'), p222, false,
         QStringLiteral("1") + QString(27, u'0')},
        {QStringLiteral("0001234"), p221, true, QStringLiteral("1234")},
        {QStringLiteral("123456789012345"), p221, true, QStringLiteral("123456789012345")},
        {QStringLiteral("1234567890123456"), p221, false, QStringLiteral("1234567890123456")},
        {QStringLiteral("00 000"), p221, false, QString()},
        {QStringLiteral("121"), p221, true, QStringLiteral("121")}, // never filled, no check
        // Grouped as a PDF or a web page groups it: no-break, narrow no-break, figure spaces.
        {QStringLiteral("21\u00A000000\u00A000003\u00A013947\u00A014300\u00A009017"), p222, true,
         kEsrReference},
        {QStringLiteral("21\u202F00000\u202F00003\u202F13947\u202F14300\u202F09017"), p222, true,
         kEsrReference},
        {QStringLiteral("21\u200700000\u200700003 13947 14300 09017"), p222, true, kEsrReference},
        {QStringLiteral("1\u202F23456\u202F81118"), p221, true, QStringLiteral("12345681118")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference.toStdString() + " / " + c.participant.toStdString());
        QString reference = c.reference;
        EXPECT_EQ(CheckESRReference(reference, c.participant), c.valid);
        EXPECT_EQ(reference, c.normalised);
        EXPECT_EQ(NormalizeESRReference(c.reference, c.participant), c.normalised);
    }
}

TEST(EsrReference, FormatInGroupsOfFiveFromTheRight) {
    struct Case {
        const char* in;
        const char* shown;
        const char* variable;
    } cases[] = {
        {"210000000003139471430009017", "21 00000 00003 13947 14300 09017",
         "210000000003139471430009017"},
        {"000000000000000000000000121", "121", "121"},
        {"000000000000000000000123456", "1 23456", "123456"},
        {"12345", "12345", "12345"},
        {"1234567890", "12345 67890", "1234567890"},
        {"", "", ""},
        {"0000", "", ""},
    };
    for (const auto& c : cases) {
        QString reference = QString::fromLatin1(c.in);
        EXPECT_EQ(FormatESRReference(reference), QString::fromLatin1(c.shown)) << c.in;
        EXPECT_EQ(reference, QString::fromLatin1(c.variable)) << c.in;
    }
}

TEST(IBAN, CheckedModulo97ShownInGroupsOfFourAndStoredPlainInCapitals) {
    struct Case {
        const char* in;
        bool valid;
        const char* shown;
        const char* plain;
    } cases[] = {
        {"CH9300762011623852957", true, "CH93 0076 2011 6238 5295 7", "CH9300762011623852957"},
        {"CH93 0076 2011 6238 5295 7", true, "CH93 0076 2011 6238 5295 7", "CH9300762011623852957"},
        {"ch9300762011623852957", true, "CH93 0076 2011 6238 5295 7", "CH9300762011623852957"},
        {"ch93 0076 2011 6238 5295 7", true, "CH93 0076 2011 6238 5295 7", "CH9300762011623852957"},
        {"DE89370400440532013000", true, "DE89 3704 0044 0532 0130 00", "DE89370400440532013000"},
        {"gb29 nwbk 6016 1331 9268 19", true, "GB29 NWBK 6016 1331 9268 19",
         "GB29NWBK60161331926819"},
        // one digit changed, two digits swapped, check digits wrong: kept as typed
        {"CH9300762011623852958", false, "CH9300762011623852958", "CH9300762011623852958"},
        {"CH9300762011623825957", false, "CH9300762011623825957", "CH9300762011623825957"},
        {"ch94 0076 2011 6238 5295 7", false, "ch94 0076 2011 6238 5295 7",
         "ch94 0076 2011 6238 5295 7"},
        // not IBANs at all: a classic account number, a postal account, too short, too long
        {"1100-1234.567", false, "1100-1234.567", "1100-1234.567"},
        {"80-12345-6", false, "80-12345-6", "80-12345-6"},
        {"CH93007620", false, "CH93007620", "CH93007620"},
        {"CH93007620116238529570000000000000000", false, "CH93007620116238529570000000000000000",
         "CH93007620116238529570000000000000000"},
        {"", false, "", ""},
        // no-break spaces between the groups, as a copy from a document or web page has them
        {"CH93\xa0" "0076\xa0" "2011 6238 5295 7", true, "CH93 0076 2011 6238 5295 7",
         "CH9300762011623852957"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsIBAN(QString::fromLatin1(c.in)), c.valid) << c.in;
        EXPECT_EQ(FormatIBAN(QString::fromLatin1(c.in)), QString::fromLatin1(c.shown)) << c.in;
        EXPECT_EQ(PlainIBAN(QString::fromLatin1(c.in)), QString::fromLatin1(c.plain)) << c.in;
    }
}

// The blanks a document or a web page sets between an account's groups: a slip stores an IBAN
// without them, another account with plain blanks in their place, never with the character.
TEST(IBAN, GroupBlanksOfADocumentAreStoredPlain) {
    const struct {
        const char16_t* in;
        const char16_t* plain;
    } cases[] = {
        {u"CH93\u202F0076\u202F2011\u202F6238\u202F5295\u202F7", u"CH9300762011623852957"},
        {u"CH93\u20070076\u20072011\u20076238\u20075295\u20077", u"CH9300762011623852957"},
        {u"\u202FCH93 0076 2011 6238 5295 7\u00A0", u"CH9300762011623852957"},
        {u"1100\u202F1234.567", u"1100 1234.567"},
        {u"1100\u20071234\u00A0567", u"1100 1234 567"},
        {u"CH94\u202F0076 2011 6238 5295 7", u"CH94 0076 2011 6238 5295 7"}, // check digits wrong
    };
    for (const auto& c : cases) {
        const QString in = QString::fromUtf16(c.in);
        EXPECT_EQ(StoredAccountNr(in), QString::fromUtf16(c.plain)) << in.toStdString();
    }
}

namespace {

// The IBAN lengths of the registry (ISO 13616), country by country.
const struct {
    const char* country;
    int length;
} kRegistry[] = {
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22},
    {"BH", 22}, {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24},
    {"DE", 22}, {"DJ", 27}, {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18},
    {"FK", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27},
    {"GT", 28}, {"HN", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IL", 23}, {"IQ", 23}, {"IS", 26},
    {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32}, {"LI", 21}, {"LT", 20},
    {"LU", 20}, {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19}, {"MN", 20},
    {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23}, {"PK", 24},
    {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24},
    {"SC", 31}, {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25},
    {"SV", 28}, {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20},
    {"YE", 30},
};

// The IBAN of the country with the BBAN given, its check digits computed here: digits of the
// BBAN, the country's letters as 10 to 35 and "00", modulo 97, taken from 98.
QString ibanOf(const QString& country, const QString& bban) {
    int remainder = 0;
    for (QChar c : bban + country + QStringLiteral("00")) {
        const QString part = c.isDigit() ? QString(c) : QString::number(c.unicode() - u'A' + 10);
        for (QChar d : part)
            remainder = (remainder * 10 + (d.unicode() - u'0')) % 97;
    }
    return country + QString::number(98 - remainder).rightJustified(2, u'0') + bban;
}

} // namespace

// Modulo 97 cannot see a 0 left out or doubled in a run of zeros (the value stays the same):
// every country's IBAN has its own length, and an IBAN of another length is none.
TEST(IBAN, AnIBANHasTheLengthOfItsCountry) {
    for (const auto& r : kRegistry) {
        const QString country = QString::fromLatin1(r.country);
        SCOPED_TRACE(r.country);
        EXPECT_EQ(IBANLength(country), r.length);
        EXPECT_EQ(IBANLength(country.toLower()), r.length);
        // A BBAN beginning with a run of zeros, as many Swiss ones do.
        const QString bban = (QStringLiteral("000") + QString(r.length, u'7')).left(r.length - 4);
        const QString iban = ibanOf(country, bban);
        ASSERT_EQ(iban.size(), r.length);
        EXPECT_TRUE(IsIBAN(iban)) << iban.toStdString();
        EXPECT_TRUE(AccountPassesCheck(iban)) << iban.toStdString();
        for (const QString& wrong : {ibanOf(country, bban.mid(1)), ibanOf(country, u'0' + bban),
                                     iban.left(4) + bban.mid(1), iban.left(4) + u'0' + bban}) {
            EXPECT_FALSE(IsIBAN(wrong)) << wrong.toStdString();
            EXPECT_FALSE(AccountPassesCheck(wrong)) << wrong.toStdString();
            EXPECT_FALSE(AccountBoxPasses(wrong, 34)) << wrong.toStdString();
            EXPECT_EQ(PlainIBAN(wrong), wrong);
        }
    }
    const struct {
        const char* in;
        bool valid;
    } cases[] = {
        {"CH93 0076 2011 6238 5295 7", true},
        {"CH93 0762 0116 2385 2957", false}, // one 0 short
        {"CH93000762011623852957", false},   // one 0 more
        {"LI21 0881 0000 2324 013A A", true},
        {"LI21 0881 0000 2324 013A", false},
        {"DE89 3704 0044 0532 0130 00", true},
        {"DE89 3704 0044 0532 0130 000", false},
        {"AT61 1904 3002 3457 3201", true},
        {"FR14 2004 1010 0505 0001 3M02 606", true},
        {"GB29 NWBK 6016 1331 9268 19", true},
        {"IT60 X054 2811 1010 0000 0123 456", true},
        // A country without IBANs, and letters where a country stands.
        {"US64 SVBK US6S 3300 9673 8637", false},
        {"XX00 0000 0000 0000 0000 0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsIBAN(QString::fromLatin1(c.in)), c.valid) << c.in;
    EXPECT_EQ(IBANLength(QStringLiteral("US")), 0);
    EXPECT_EQ(IBANLength(QStringLiteral("C")), 0);
}

// Only A to Z count as an IBAN's letters, in either case: a letter whose capital is one of them
// ("ß" as "SS", a long s, a dotless i) changes the account written, it does not spell it.
TEST(IBAN, OnlyTheLettersAToZSpellAnIBAN) {
    const char* const cases[] = {
        "GB72BA\u00df60161331926819",             // GB72BASS60161331926819
        "GB72 BA\u017fS 6016 1331 9268 19",       // long s
        "\u0131T60 X054 2811 1010 0000 0123 456", // dotless i
    };
    for (const char* in : cases) {
        const QString text = QString::fromUtf8(in);
        EXPECT_FALSE(IsIBAN(text)) << in;
        EXPECT_EQ(PlainIBAN(text), text) << in;
        EXPECT_EQ(FormatIBAN(text), text) << in;
    }
    EXPECT_TRUE(IsIBAN(QStringLiteral("GB72BASS60161331926819")));
    EXPECT_TRUE(IsIBAN(QStringLiteral("it60 x054 2811 1010 0000 0123 456")));
    EXPECT_EQ(IBANLength(QString::fromUtf8("\u0131T")), 0);
    EXPECT_EQ(IBANLength(QString::fromUtf8("\u017fE")), 0);
}

TEST(AccountCheck, AnAccountPassesTheCheckDigitsItCarries) {
    const struct {
        const char* account;
        bool passes;
    } cases[] = {
        {"CH9300762011623852957", true},
        {"ch93 0076 2011 6238 5295 7", true},
        {"CH5800762011623852957", false}, // check digits wrong
        {"FR7630006000011234567890188", false},
        {"CH93007620116238529571234567890123456", false}, // too long for an IBAN
        {"80-2-2", true},
        {"80-2-5", false},
        {"01-2345-1", true}, // an ESR participant's number has the same check digit
        {"01-12345-6", false},
        {"80-151-4", true},
        // an IBAN whose check digits are no number, a postal account with a letter
        {"CH+300762011623852957", false},
        {"CH+3 0076 2011 6238 5295 7", false},
        {"80-O151-4", false},
        {"80-A002-2", false},
        // no check the program knows: a bank's own number, a foreign postal account, nothing
        {"16 8.123.456.7", true},
        {"000000000000000000123456786", true},
        {"DE-POST-77", true},
        {"12-3456789-7", true},
        {"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccountPassesCheck(QString::fromLatin1(c.account)), c.passes) << c.account;
}

TEST(BIC, FourLettersBankTwoLettersCountryTwoPlaceAndAnOptionalBranch) {
    const struct {
        const char* in;
        bool valid;
    } cases[] = {
        {"DEUTDEFF", true},
        {"BNPAFRPPXXX", true},
        {"UBSWCHZH80A", true},
        {"POFICHBE", true},
        {"DEUTDE2H", true},   // a place of a digit and a letter
        {" DEUTDEFF ", true}, // blanks around a typed code
        {"DEUT1EFF", false},  // a digit in the country
        {"BNPA1RPPXXX", false},
        {"DEUTDE", false}, // country without a place
        {"BNPAFR", false},
        {"DEUTDEFF5", false}, // nine and ten characters: no branch of one or two
        {"DEUTDEFF50", false},
        {"DEUTDEFF5000", false},
        {"DEU1DEFF", false}, // a digit in the bank's letters
        {"DEUT DEFF", false},
        {"deutdeff", false}, // a BIC is written in capitals
        {"DEUTDEFF-XX", false},
        {"", false},
        // Characters 5 and 6 are a country of ISO 3166, Kosovo's XK too.
        {"ABCDEFGH", false},
        {"COBAOBFF", false},
        {"RAIFXKPR", true},
        {"BKAUATWW", true},
        {"SCBLGB2L", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBIC(QString::fromLatin1(c.in)), c.valid) << c.in;
}

// The word before a bank's code names it, whatever letters, with a colon or a blank, or joined
// to a code that begins with a digit; a code meant as a BIC (named so, one, or one cut short)
// is told from a national code, so that a BIC cut short can be refused rather than kept.
TEST(BIC, TheWordBeforeACodeNamesItAndABicCutShortIsMeantAsOne) {
    const struct {
        const char* code;
        BankCodeKind kind;
        const char* rest;
        bool meantAsBIC;
    } cases[] = {
        {"BIC COBADEFF", BankCodeKind::BIC, "COBADEFF", true},
        {"SWIFT: BKAUATWW", BankCodeKind::BIC, "BKAUATWW", true},
        {"bic:cobadeff", BankCodeKind::BIC, "cobadeff", true},
        {"BIC 37040044", BankCodeKind::BIC, "37040044", true},
        {"BLZ 37040044", BankCodeKind::National, "37040044", false},
        {"BLZ37040044", BankCodeKind::National, "37040044", false},
        {"SC601613", BankCodeKind::National, "601613", false},
        {"SC 60-16-13", BankCodeKind::National, "60-16-13", false},
        {"ABA: 021000021", BankCodeKind::National, "021000021", false},
        // Letters after the word without a blank or colon: no word, a code of its own.
        {"SCBLGB2L", BankCodeKind::Unnamed, "SCBLGB2L", true},
        {"BICSCHZZ", BankCodeKind::Unnamed, "BICSCHZZ", true},
        {"ABAB", BankCodeKind::Unnamed, "ABAB", false},
        {"BIC", BankCodeKind::Unnamed, "BIC", false},
        // BICs and BICs cut short or grown by a character.
        {"COBADEFFXXX", BankCodeKind::Unnamed, "COBADEFFXXX", true},
        {"COBADEFFXX", BankCodeKind::Unnamed, "COBADEFFXX", true},
        {"coba deff x", BankCodeKind::Unnamed, "coba deff x", true},
        {"COBADEF", BankCodeKind::Unnamed, "COBADEF", false},
        {"SBIN0005943", BankCodeKind::Unnamed, "SBIN0005943", false},
        {"SORTCODE 200000", BankCodeKind::National, "200000", false},
        {"NWBK 601613", BankCodeKind::Unnamed, "NWBK 601613", false},
    };
    for (const auto& c : cases) {
        QString rest;
        EXPECT_EQ(BankCodeLabel(QString::fromLatin1(c.code), &rest), c.kind) << c.code;
        EXPECT_EQ(rest, QString::fromLatin1(c.rest)) << c.code;
        EXPECT_EQ(BankCodeMeantAsBIC(QString::fromLatin1(c.code)), c.meantAsBIC) << c.code;
    }
    // The countries of ISO 3166 and Kosovo; no others.
    for (const char* country : {"CH", "DE", "AT", "GB", "US", "XK", "SC", "CO", "AQ", "ZW"})
        EXPECT_TRUE(IsCountryCode(QString::fromLatin1(country))) << country;
    for (const char* none : {"OB", "KA", "EF", "XX", "AA", "UK", "EU", "de", "D", ""})
        EXPECT_FALSE(IsCountryCode(QString::fromLatin1(none))) << none;
    int countries = 0;
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b)
            countries += IsCountryCode(QString(QChar(a)) + QChar(b)) ? 1 : 0;
    EXPECT_EQ(countries, 250);
}

// Every word people print before a bank's code names it, in either letters, set apart by blanks,
// a colon, a dash, a dot, a slash or an equals sign: a BIC's word is no part of the BIC, and a
// national code named so is compared by the code after its word and kept as written. A word the
// rule does not know leaves the code as written.
TEST(BIC, EveryWordThatNamesACodeIsReadAsThatName) {
    const struct {
        const char* code;
        BankCodeKind kind;
        const char* rest;
        bool bic;
        const char* stored;
    } cases[] = {
        {"Sort 60-16-13", BankCodeKind::National, "60-16-13", false, "Sort 60-16-13"},
        {"S/C 60-16-13", BankCodeKind::National, "60-16-13", false, "S/C 60-16-13"},
        {"Sortcode 601613", BankCodeKind::National, "601613", false, "Sortcode 601613"},
        {"SORTCODE 200000", BankCodeKind::National, "200000", false, "SORTCODE 200000"},
        // A code whose word leaves it no room in the 15 characters it is stored in: the code.
        {"Sort code: 60-16-13", BankCodeKind::National, "60-16-13", false, "60-16-13"},
        {"sort  code 601613", BankCodeKind::National, "601613", false, "601613"},
        {"NSC 601613", BankCodeKind::National, "601613", false, "NSC 601613"},
        {"NSC 93-11-52", BankCodeKind::National, "93-11-52", false, "NSC 93-11-52"},
        {"NSC931152", BankCodeKind::National, "931152", false, "NSC931152"},
        {"BANK ABNA", BankCodeKind::National, "ABNA", false, "BANK ABNA"},
        {"Bank: ABNA", BankCodeKind::National, "ABNA", false, "Bank: ABNA"},
        {"BSB: 062-000", BankCodeKind::National, "062-000", false, "BSB: 062-000"},
        {"ABI: 05428", BankCodeKind::National, "05428", false, "ABI: 05428"},
        {"CC: 000300002", BankCodeKind::National, "000300002", false, "CC: 000300002"},
        {"IFSC: SBIN0005943", BankCodeKind::National, "SBIN0005943", false, "SBIN0005943"},
        {"ifsc sbin0005943", BankCodeKind::National, "sbin0005943", false, "sbin0005943"},
        {"IFSC:SBIN0005943", BankCodeKind::National, "SBIN0005943", false, "SBIN0005943"},
        {"ABA=021000021", BankCodeKind::National, "021000021", false, "ABA=021000021"},
        {"BLZ. 37040044", BankCodeKind::National, "37040044", false, "BLZ. 37040044"},
        {"BIC-COBADEFF", BankCodeKind::BIC, "COBADEFF", true, "COBADEFF"},
        {"BIC.COBADEFF", BankCodeKind::BIC, "COBADEFF", true, "COBADEFF"},
        {"BIC/COBADEFF", BankCodeKind::BIC, "COBADEFF", true, "COBADEFF"},
        {"BIC=COBADEFF", BankCodeKind::BIC, "COBADEFF", true, "COBADEFF"},
        {"bic = cobadeff", BankCodeKind::BIC, "cobadeff", true, "COBADEFF"},
        {"BIC - COBADEFFXXX", BankCodeKind::BIC, "COBADEFFXXX", true, "COBADEFFXXX"},
        {"SWIFT-BKAUATWW", BankCodeKind::BIC, "BKAUATWW", true, "BKAUATWW"},
        {"Swift/BKAUATWW", BankCodeKind::BIC, "BKAUATWW", true, "BKAUATWW"},
        {"BANK COBADEFF", BankCodeKind::BIC, "COBADEFF", true, "COBADEFF"},
        // A word joined to letters is part of the code: BICs that begin with a word's letters.
        {"CCBPFRPP", BankCodeKind::Unnamed, "CCBPFRPP", true, "CCBPFRPP"},
        {"BSCHESMM", BankCodeKind::Unnamed, "BSCHESMM", true, "BSCHESMM"},
        {"SCBLGB2L", BankCodeKind::Unnamed, "SCBLGB2L", true, "SCBLGB2L"},
        {"SCBL0036078", BankCodeKind::Unnamed, "SCBL0036078", false, "SCBL0036078"},
        // A word alone, or one the rule does not know, leaves the text as written.
        {"BANK", BankCodeKind::Unnamed, "BANK", false, "BANK"},
        {"Sort", BankCodeKind::Unnamed, "Sort", false, "Sort"},
        {"BIC:", BankCodeKind::Unnamed, "BIC:", false, "BIC:"},
        {"XYZ: 12345", BankCodeKind::Unnamed, "XYZ: 12345", false, "XYZ: 12345"},
        {"Routing: 021000021", BankCodeKind::Unnamed, "Routing: 021000021", false,
         "Routing: 021000021"},
        // A no-break blank inside a BIC is one of its group blanks.
        {"COBA\u00A0DEFF", BankCodeKind::Unnamed, "COBA\u00A0DEFF", true, "COBADEFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromUtf8(c.code);
        QString rest;
        EXPECT_EQ(int(BankCodeLabel(code, &rest)), int(c.kind));
        EXPECT_EQ(rest.toStdString(), c.rest);
        EXPECT_EQ(BankCodeIsBIC(code), c.bic);
        EXPECT_EQ(StoredBankCode(code).toStdString(), c.stored);
        EXPECT_EQ(BankCodeMeantAsBIC(code), c.bic);
    }
}

// What invoices print between a word and its code ("#", "°", a word in brackets, a comma) sets
// the word apart as a blank does; a word the rule does not know leaves the text as written. A
// BIC written in groups whose bank's letters spell a word ("BANK GB2L") is that BIC, and no
// word makes another code of the letters after it ("BANK COBADEF" is no BIC BANKCOBADEF).
// "BANK" before a BIC cut short names a BIC, as "BIC" does. A national code whose word leaves it
// no room in the 15 characters it is stored and written in is stored without its word.
TEST(BIC, SignsAfterAWordBicsInGroupsAndLongNamedCodes) {
    const struct {
        const char* code;
        BankCodeKind kind;
        const char* rest;
        bool bic;
        bool meantAsBIC;
        const char* stored;
    } cases[] = {
        {"ABA# 021000021", BankCodeKind::National, "021000021", false, false, "ABA# 021000021"},
        {"ABA #021000021", BankCodeKind::National, "021000021", false, false, "ABA #021000021"},
        {"RTN# 021000021", BankCodeKind::National, "021000021", false, false, "RTN# 021000021"},
        {"RTN 021000021", BankCodeKind::National, "021000021", false, false, "RTN 021000021"},
        {"(ABA) 021000021", BankCodeKind::National, "021000021", false, false, "(ABA) 021000021"},
        {"ABA, 021000021", BankCodeKind::National, "021000021", false, false, "ABA, 021000021"},
        {"BLZ° 37040044", BankCodeKind::National, "37040044", false, false, "BLZ° 37040044"},
        {"(BIC) COBADEFF", BankCodeKind::BIC, "COBADEFF", true, true, "COBADEFF"},
        {"SWIFT# BKAUATWW", BankCodeKind::BIC, "BKAUATWW", true, true, "BKAUATWW"},
        {"N° 20041", BankCodeKind::Unnamed, "N° 20041", false, false, "N° 20041"},
        // BICs in groups whose bank's letters are a word of the rule.
        {"BANK GB2L", BankCodeKind::Unnamed, "BANK GB2L", true, true, "BANKGB2L"},
        {"bank gb2l", BankCodeKind::Unnamed, "bank gb2l", true, true, "BANKGB2L"},
        {"SORT GB21", BankCodeKind::Unnamed, "SORT GB21", true, true, "SORTGB21"},
        {"IFSC IN BB", BankCodeKind::Unnamed, "IFSC IN BB", true, true, "IFSCINBB"},
        {"BANK LV2X", BankCodeKind::Unnamed, "BANK LV2X", true, true, "BANKLV2X"},
        {"BANK GB2L XXX", BankCodeKind::Unnamed, "BANK GB2L XXX", true, true, "BANKGB2LXXX"},
        // A bank's own letters after "BANK", and a BIC after it, still as before.
        {"BANK ABNA", BankCodeKind::National, "ABNA", false, false, "BANK ABNA"},
        {"BANK INGB", BankCodeKind::National, "INGB", false, false, "BANK INGB"},
        {"IFSC SBIN", BankCodeKind::National, "SBIN", false, false, "IFSC SBIN"},
        {"BANK COBADEFF", BankCodeKind::BIC, "COBADEFF", true, true, "COBADEFF"},
        {"BANK COBADEF", BankCodeKind::National, "COBADEF", false, false, "BANK COBADEF"},
        {"BANK COBADEFFXXX", BankCodeKind::BIC, "COBADEFFXXX", true, true, "COBADEFFXXX"},
        // "BANK" before a BIC cut short names a BIC cut short, as "BIC" does.
        {"Bank: COBADEFFX", BankCodeKind::BIC, "COBADEFFX", false, true, "Bank: COBADEFFX"},
        {"BIC: COBADEFFX", BankCodeKind::BIC, "COBADEFFX", false, true, "BIC: COBADEFFX"},
        // A national code and its word longer than 15 characters: the code alone.
        {"IFSC SBIN0005943", BankCodeKind::National, "SBIN0005943", false, false, "SBIN0005943"},
        {"Sort code 60-16-13", BankCodeKind::National, "60-16-13", false, false, "60-16-13"},
        {"sort code 601613", BankCodeKind::National, "601613", false, false, "601613"},
        {"SORTCODE 200000", BankCodeKind::National, "200000", false, false, "SORTCODE 200000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromUtf8(c.code);
        QString rest;
        EXPECT_EQ(int(BankCodeLabel(code, &rest)), int(c.kind));
        EXPECT_EQ(rest.toStdString(), c.rest);
        EXPECT_EQ(BankCodeIsBIC(code), c.bic);
        EXPECT_EQ(BankCodeMeantAsBIC(code), c.meantAsBIC);
        EXPECT_EQ(StoredBankCode(code).toStdString(), c.stored);
    }
}

// A bank's code is a BIC only where the order files read it as a SWIFT code (no number, nor a
// number in characters 5 and 6 or in the first four) and it has a BIC's whole shape once stored;
// every other code is a national code, stored as written.
TEST(BIC, ABankCodeIsABicOnlyWhereTheFilesReadOneAndItHasTheShape) {
    const struct {
        const char* code;
        bool bic;
        const char* stored;
    } cases[] = {
        {"COBADEFF", true, "COBADEFF"},
        {"COBADEFFXXX", true, "COBADEFFXXX"},
        {"COBA DEFF XXX", true, "COBADEFFXXX"},
        {"cobadeffxxx", true, "COBADEFFXXX"},
        {" coba deff ", true, "COBADEFF"},
        {"ABNANL2A", true, "ABNANL2A"},
        // Indian IFSCs: characters 5 and 6 are "00".
        {"SBIN0005943", false, "SBIN0005943"},
        {"HDFC0000240", false, "HDFC0000240"},
        // A bank's letters, alone or with a branch's or sort code.
        {"MALT", false, "MALT"},
        {"MALT 01100", false, "MALT 01100"},
        {"BNBG", false, "BNBG"},
        {"BNBG 9661", false, "BNBG 9661"},
        {"BANK", false, "BANK"},
        {"NWBK", false, "NWBK"},
        {"NWBK 601613", false, "NWBK 601613"},
        {"AIBK 931152", false, "AIBK 931152"},
        {"ABNA", false, "ABNA"},
        {"abna", false, "abna"},
        // Numbers and codes of digits as banks write them.
        {"BLZ 37040044", false, "BLZ 37040044"},
        {"370 400 44", false, "370 400 44"},
        {"37040044", false, "37040044"},
        {"20-00-00", false, "20-00-00"},
        {"021000021", false, "021000021"},
        {"SC123456", false, "SC123456"},
        // Codes the files would read as SWIFT codes but of no BIC's shape.
        {"COBADEF", false, "COBADEF"},
        {"COBAD1FF", false, "COBAD1FF"},
        {"DEUTDE", false, "DEUTDE"},
        {"ABCD12XY", false, "ABCD12XY"},
        {"", false, ""},
        // A word before the code names it: a BIC's word is no part of the BIC.
        {"BIC COBADEFF", true, "COBADEFF"},
        {"BIC BKAUATWW", true, "BKAUATWW"},
        {"SWIFT BKAUATWW", true, "BKAUATWW"},
        {"BIC: COBADEFFXXX", true, "COBADEFFXXX"},
        {"swift:cobadeff", true, "COBADEFF"},
        {"Bic\u00A0COBA DEFF", true, "COBADEFF"},
        // Without a blank or colon the word is part of the code: eleven letters whose 5 and 6
        // are no country are no BIC.
        {"BICCOBADEFF", false, "BICCOBADEFF"},
        {"BICBKAUATWW", false, "BICBKAUATWW"},
        // A national code named so stays one, as written.
        {"BLZ 37040044", false, "BLZ 37040044"},
        {"BLZ: COBADEFF", false, "BLZ: COBADEFF"},
        {"SC601613", false, "SC601613"},
        {"SC 60-16-13", false, "SC 60-16-13"},
        {"ABA: 021000021", false, "ABA: 021000021"},
        {"SORTCODE 200000", false, "SORTCODE 200000"},
        // A no-break or narrow blank copied from a document is no part of a national code.
        {"sbin\u00A00005943", false, "sbin0005943"},
        {"NWBK\u202F601613", false, "NWBK601613"},
        // A BIC cut short is none.
        {"COBADEFFXX", false, "COBADEFFXX"},
        {"COBADEFFX", false, "COBADEFFX"},
    };
    for (const auto& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        EXPECT_EQ(BankCodeIsBIC(code), c.bic) << c.code;
        EXPECT_EQ(StoredBankCode(code), QString::fromUtf8(c.stored)) << c.code;
    }
}
