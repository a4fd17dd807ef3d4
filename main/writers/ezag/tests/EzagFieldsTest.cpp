// Field formatting of EZAG records and the EZAG character converter.

#include "AppError.h"
#include "CConvertEZAG.h"
#include "clsEZAGTransfer.h"

#include <gtest/gtest.h>

namespace {

struct LocationCase {
    int16_t zip;
    const char* city;
    const char* expected;
};

TEST(EzagFields, GlueLocation) {
    const LocationCase cases[] = {
        {8000, "  Zürich  ", "8000      Zürich"},
        {0, "London", "          London"},
        {999, "London", "          London"},
        {1000, "Bern", "1000      Bern"},
        {9999, "Ort", "9999      Ort"},
        {10000, "Ort", "          Ort"},
        {-1, "", "          "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsEZAGTransfer::EZAGGlueLocation(c.zip, QString::fromUtf8(c.city)),
                  QString::fromUtf8(c.expected))
            << c.zip << " " << c.city;
}

TEST(EzagFields, SplitZipLocation) {
    const std::pair<const char*, const char*> cases[] = {
        {"3000 Bern", "3000      Bern"},
        {"3000   Bern  ", "3000      Bern"},
        {"D-80331 München", "          D-80331 München"},
        {"3000", "          3000"},
        {"30001 Bern", "          30001 Bern"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(clsEZAGTransfer::SplitZipLocation(QString::fromUtf8(in)), QString::fromUtf8(out))
            << in;
}

TEST(EzagFields, PackAccounts) {
    EXPECT_EQ(clsEZAGTransfer::PackPostAccountNr(QStringLiteral("12-3456-7")),
              QStringLiteral("120034567"));
    EXPECT_EQ(clsEZAGTransfer::PackPostAccountNr(QStringLiteral("80-2-5")),
              QStringLiteral("800000025"));
    // Leading zeros beyond the width may go; a digit that would be lost is refused.
    EXPECT_EQ(clsEZAGTransfer::PackPostAccountNr(QStringLiteral("80-0012345-8")),
              QStringLiteral("800123458"));
    EXPECT_THROW(clsEZAGTransfer::PackPostAccountNr(QStringLiteral("80-1234567-8")), FieldOverflow);
    EXPECT_EQ(clsEZAGTransfer::PackESRParticipantNr(QStringLiteral("12345")),
              QStringLiteral("000012345"));
    EXPECT_EQ(clsEZAGTransfer::PackESRParticipantNr(QStringLiteral("01-12345-6")),
              QStringLiteral("010123456"));
    EXPECT_EQ(clsEZAGTransfer::PackESRParticipantNr(QStringLiteral("0023456789")),
              QStringLiteral("023456789"));
    EXPECT_THROW(clsEZAGTransfer::PackESRParticipantNr(QStringLiteral("1234567890")),
                 FieldOverflow);
    // Too short to hold its parts: the record that needs it fails.
    EXPECT_THROW(clsEZAGTransfer::PackPostAccountNr(QStringLiteral("")), AppError);
    EXPECT_THROW(clsEZAGTransfer::PackPostAccountNr(QStringLiteral("80-1")), AppError);
}

TEST(EzagFields, FileTextKeepsOneCharacterPerByte) {
    // Characters the code page lacks become "?", one per character, even outside the BMP;
    // line ends and other control characters would break the record and become blanks.
    EXPECT_EQ(clsEZAGTransfer::fileText(QString::fromUtf8("Zürich €")),
              QString::fromUtf8("Zürich €"));
    EXPECT_EQ(clsEZAGTransfer::fileText(QString::fromUtf8("Łódź ☃")), QString::fromUtf8("?ód? ?"));
    EXPECT_EQ(clsEZAGTransfer::fileText(QString::fromUtf8("a😀b")), QStringLiteral("a?b"));
    EXPECT_EQ(clsEZAGTransfer::fileText(QStringLiteral("a\r\nb\tc")), QStringLiteral("a  b c"));
}

// Whatever the place of a character in the text (texts are checked several characters at a
// time), it is kept or replaced the same way.
TEST(EzagFields, FileTextTreatsACharacterAlikeAtEveryPlace) {
    struct Case {
        char16_t in;
        char16_t out;
    };
    const Case cases[] = {
        {u'a', u'a'},     {u'~', u'~'},     {0x00A0, 0x00A0}, {0x00FF, 0x00FF},
        {0x20AC, 0x20AC}, {0x0178, 0x0178}, {0x001F, u' '},   {0x007F, u' '},
        {0x0080, u'?'},   {0x009F, u'?'},   {0x0100, u'?'},   {0x2603, u'?'},
    };
    const QString base(37, u'x');
    for (const Case& c : cases) {
        for (qsizetype at = 0; at < base.size(); ++at) {
            QString in = base;
            in[at] = QChar(c.in);
            QString expected = base;
            expected[at] = QChar(c.out);
            EXPECT_EQ(clsEZAGTransfer::fileText(in), expected)
                << "U+" << std::hex << int(c.in) << " at " << std::dec << at;
        }
    }
}

TEST(EzagFields, ConverterLetsTextThrough) {
    CConvertEZAG conv;
    EXPECT_EQ(conv.Convert(QString::fromUtf8("Zürich")), QString::fromUtf8("Zürich"));
    EXPECT_EQ(conv.Convert(QStringLiteral("a<b>c@")), QStringLiteral("a<b>c@"));
    conv.AllowedChr(QStringLiteral("ABC"));
    EXPECT_EQ(conv.FindChr('@'), 0);
    EXPECT_EQ(conv.FindChr(0x01), 0);
}

} // namespace
