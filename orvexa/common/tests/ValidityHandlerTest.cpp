/*
 * Pins down three small helpers with tables of inputs and expected results: the check of a short
 * file name and its key filter, the conversion between text and hex digits, and the choice of
 * drive letters by a bit mask. Machine data and message texts are passed in by the tests, so no
 * result depends on the computer or the language.
 */
#include "CValidityHandler.h"

#include "CSystemFile.h"
#include "StringToHex.h"

#include <gtest/gtest.h>

namespace {

// The texts as numbers, so a result names the message and the character it carries.
CValidityHandler handler() {
    // Only message 63 has a place for the character, so it gets a %1; the others come back as
    // their bare number.
    return CValidityHandler({63, 64, 65, 66, 67}, [](int16_t n) {
        return n == 63 ? QStringLiteral("63:'%1'") : QString::number(n);
    });
}

} // namespace

TEST(ValidityHandlerTest, CheckVectors) {
    // Eight letters before the dot pass and nine give 66; three after it pass and four give 65. A
    // dot at either end gives 64, a second dot 67, and the empty text passes.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("ABCDEFGH"), QString()},
        {QStringLiteral("abc.def"), QString()},
        {QString(), QString()},
        {QStringLiteral("Z1.A"), QString()},
        {QStringLiteral("ABCDEFGHI"), QStringLiteral("66")},
        {QStringLiteral(".ABC"), QStringLiteral("64")},
        {QStringLiteral("ABC."), QStringLiteral("64")},
        {QStringLiteral("."), QStringLiteral("64")},
        {QStringLiteral("A.B.C"), QStringLiteral("67")},
        {QStringLiteral("A..B"), QStringLiteral("67")},
        {QStringLiteral("ABCDEFGHI.ABC"), QStringLiteral("66")},
        {QStringLiteral("ABCDEFGH.ABC"), QString()},
        {QStringLiteral("ABC.ABCD"), QStringLiteral("65")},
        {QStringLiteral("AB-C"), QStringLiteral("63:'-'")},
        {QStringLiteral("AB C"), QStringLiteral("63:' '")},
        // Invalid characters are found before anything else, the first one wins.
        {QStringLiteral(".ABCDEFGHIJ_x-"), QStringLiteral("63:'_'")},
        {QStringLiteral("Zürich"), QStringLiteral("63:'ü'")},
        // Letters that upper-case to ASCII ones are still not ASCII.
        {QString(QChar(0x0131)), QString(QStringLiteral("63:'")) + QChar(0x0131) + u'\''},
    };
    const CValidityHandler h = handler();
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(h.Check(text), expected) << text.toStdString();
}

TEST(ValidityHandlerTest, KeyPress) {
    const CValidityHandler h = handler();
    const std::pair<qint16, qint16> cases[] = {
        {8, 8},   {'0', '0'}, {'9', '9'}, {'a', 'a'}, {'Z', 'Z'}, {'.', '.'},
        {' ', 0}, {'-', 0},   {13, 0},    {0xE9, 0},  {0x131, 0},
    };
    for (const auto& [key, expected] : cases) {
        // Event_KeyPress changes its argument in place, with 0 for a refused key, so it needs a
        // copy of the constant table entry.
        qint16 code = key;
        h.Event_KeyPress(code);
        EXPECT_EQ(code, expected) << key;
    }
}

TEST(StringToHexTest, Vectors) {
    EXPECT_EQ(StringToHex(QString(QChar(1))), QStringLiteral("01"));
    EXPECT_EQ(StringToHex(QStringLiteral("AB")), QStringLiteral("4142"));
    EXPECT_EQ(StringToHex(QString()), QString());
    // Code-page characters by their code there; others by their last two hex digits.
    EXPECT_EQ(StringToHex(QStringLiteral("é€") + QChar(0) + QChar(0xFF)),
              QStringLiteral("E98000FF"));
    // 0x0109 keeps only its low byte, so this direction loses information.
    EXPECT_EQ(StringToHex(QString(QChar(0x0109))), QStringLiteral("09"));
    QString back;
    // Lower-case digits are read too. An odd length, a letter beyond F and a sign are refused
    // below.
    ASSERT_TRUE(HexToString(QStringLiteral("E98000ff41"), back));
    EXPECT_EQ(back, QStringLiteral("é€") + QChar(0) + QStringLiteral("ÿA"));
    EXPECT_FALSE(HexToString(QStringLiteral("414"), back));
    EXPECT_FALSE(HexToString(QStringLiteral("4G"), back));
    EXPECT_FALSE(HexToString(QStringLiteral("+1"), back));
}

TEST(SystemFileTest, DriveTypesByMask) {
    const CSystemFile machine({{u'D', 3}, {u'C', 3}, {u'A', 2}, {u'E', 5}, {u'X', 0}, {u'N', 4}});
    // Type t from 2 to 5 answers to bit 2^(t-2): type 3 is mask 2, type 5 is mask 8, and mask 3
    // joins types 2 and 3. Mask 0 selects type 0, not nothing. Letters come back sorted, although
    // D is given before C.
    const std::pair<qint32, QStringList> cases[] = {
        {2, {QStringLiteral("C"), QStringLiteral("D")}},
        {3, {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}},
        {8, {QStringLiteral("E")}},
        {4, {QStringLiteral("N")}},
        {16, {}},
        {0, {QStringLiteral("X")}},
    };
    for (const auto& [mask, letters] : cases)
        EXPECT_EQ(machine.GetDriveType(mask), letters) << mask;
    EXPECT_EQ(CSystemFile().GetDriveType(2), QStringList{QStringLiteral("C")});
    EXPECT_TRUE(CSystemFile().GetDriveType(1).isEmpty());
}
