// The one rule for the bytes of a file's text that are no character, over every byte value and
// every place in the blocks the search tests whole.

#include "FileText.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

TEST(FileText, EveryByteThatReadsAsAControlOrFormatCharacterIsFoundWhereverItStands) {
    for (int code = 0; code < 256; ++code) {
        // What Windows-1252 makes of the byte, told by Qt's categories.
        const QString read = FileText::FromWindows1252(QByteArray(1, char(code)));
        ASSERT_EQ(read.size(), 1);
        // Control and format characters (the soft hyphen 0xAD) are seen by no one.
        const bool control = read.at(0).category() == QChar::Other_Control ||
                             read.at(0).category() == QChar::Other_Format;
        EXPECT_EQ(FileText::IsControlByte(uint8_t(code)), control) << code;
        for (int at : {0, 1, 31, 32, 33, 63, 64, 70}) {
            QByteArray text(71, 'A');
            text[at] = char(code);
            EXPECT_EQ(FileText::FindControlByte(text), control ? at : -1)
                << "code " << code << " at " << at;
        }
    }
    // The first of several, in a later block than a harmless byte of 0x80-0x9F.
    QByteArray text(100, ' ');
    text[10] = char(0x80);
    text[50] = char(0x9D);
    text[60] = '\0';
    EXPECT_EQ(FileText::FindControlByte(text), 50);
    EXPECT_EQ(FileText::FindControlByte(QByteArray()), -1);
}

TEST(FileText, TextIsReadAsWindows1252) {
    EXPECT_EQ(FileText::FromWindows1252(QByteArray("\x80\x8A\x9F\xA0\xE9", 5)),
              QStringLiteral("\u20AC\u0160\u0178\u00A0\u00E9"));
}

// Text counts as UTF-8 only where Windows-1252 text would not form the bytes: a well-formed
// letter of two bytes, or any well-formed character of three or four.
TEST(FileText, UTF8IsFoundOnlyInSequencesWindows1252TextDoesNotForm) {
    const struct {
        const char* what;
        QByteArray text;
        qsizetype at;
    } cases[] = {
        {"u with umlaut", "Z\xc3\xbcrich", 1},
        {"capital L with stroke", "ab \xc5\x81odz", 3},
        {"capital sharp s, three bytes", "\xe1\xba\x9e", 0},
        {"euro sign, three bytes", "100 \xe2\x82\xac", 4},
        {"four bytes", "x\xf0\x9f\x98\x80", 1},
        {"the first of several", "a\xc3\xa9\xc3\xa8", 1},
        {"after a lead byte cut off", "\xc3 M\xc3\xbcller", 3},
        {"Windows-1252 u with umlaut", "Z\xfcrich", -1},
        {"Windows-1252 A with tilde before a letter", "S\xc3O", -1},
        {"a lead byte cut off at the end", "M\xc3", -1},
        // Pairs led by C2 or C3: Windows-1252 reads "\xc2" or "\xc3" before a sign, which no
        // text writes; UTF-8 reads the signs of Latin-1.
        {"a degree sign", "20 \xc2\xb0", 3},
        {"guillemets", "\xc2\xabMuster\xc2\xbb", 0},
        {"closing guillemet alone", "Muster\xc2\xbb", 6},
        {"a no-break space",
         "CHF\xc2\xa0"
         "12",
         3},
        {"a section sign", "\xc2\xa7 12", 0},
        {"a multiplication sign", "2 \xc3\x97 3", 2},
        {"a micro sign", "5 \xc2\xb5m", 2},
        // A capital accented letter before the punctuation that follows a word: Windows-1252,
        // unless a small letter follows as it does inside a word.
        {"\xc4 before an ellipsis", "B\xc4\x85 Z", -1},
        {"\xc4 before an ellipsis at the end", "B\xc4\x85", -1},
        {"\xd3 before an apostrophe", "JOS\xd3\x92S", -1},
        {"\xc9 before an ellipsis", "PAY\xc9\x85", -1},
        {"\xc4 before a no-break space",
         "\xc4\xa0"
         "AG",
         -1},
        {"\xd3 before a no-break space",
         "\xd3\xa0"
         "12",
         -1},
        {"a with ogonek inside a word",
         "D\xc4\x85"
         "browski",
         1},
        {"S with caron before small letters", "\xc5\xa0imi\xc4\x87", 0},
        {"overlong form", "\xc1\xbc", -1},
        {"overlong three bytes", "\xe0\x81\xbc", -1},
        {"a surrogate", "\xed\xa0\x80", -1},
        {"beyond the last character", "\xf4\x90\x80\x80", -1},
        {"three bytes cut off", "\xe1\xba", -1},
        {"plain text", "Anna Weber", -1},
        // A capital accented letter of Windows-1252 before a byte that completes a pair: no
        // letter a name is written with.
        {"PAY\xc9\x96RECHNUNG (an IPA letter)", "PAY\xc9\x96RECHNUNG", -1},
        {"CAF\xc9 and a no-break space", "CAF\xc9\xa0", -1},
        {"\xdc\xbb (a Syriac mark)", "GR\xdc\xbb", -1},
        {"\xdf\xa0 (NKo)", "STRA\xdf\xa0", -1},
        {"Greek letter", "\xce\xa8", 0},
        {"Cyrillic letter", "\xd0\x96", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileText::FindUTF8Character(c.text), c.at) << c.what;
}

// One pair does not decide: a text is UTF-8 only when every byte above 0x7F forms UTF-8.
TEST(FileText, UTF8IsFormedByEveryByteAbove0x7F) {
    const struct {
        const char* what;
        QByteArray text;
        bool forms;
    } cases[] = {
        {"plain text", "Anna Weber", true},
        {"UTF-8 letters", "Z\xc3\xbcrich \xc5\x81\xc3\xb3" "d\xc5\xba", true},
        {"three and four bytes", "\xe2\x82\xac \xf0\x9f\x98\x80", true},
        {"a Windows-1252 pair among other text", "PAY\xc9\x96RECHNUNG Z\xfcrich", false},
        {"a character cut by a field's width", "M\xc3\xbc Z\xc3 M\xc3\xbcller", true},
        {"cut off at the end", "M\xc3\xbcller Z\xe2\x82", true},
        {"a lead byte before a letter", "S\xc3O M\xc3\xbcller", false},
        {"a continuation byte alone", "\xbb", false},
        {"overlong form", "\xc1\xbc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileText::FormsUTF8(c.text), c.forms) << c.what;
}

TEST(FileText, ANumberIsDigitsInEveryPosition) {
    const struct {
        const char* field;
        std::optional<int64_t> value;
    } cases[] = {
        {"076", 76},
        {"000000", 0},
        {" 76", std::nullopt},
        {"76 ", std::nullopt},
        {"7 6", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+76", std::nullopt},
        {"999999999999999999", 999999999999999999},
        {"9999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileText::DigitsValue(QByteArray(c.field)), c.value) << c.field;
    EXPECT_TRUE(FileText::IsBlank(QByteArray("   ")));
    // Right-aligned: blanks before the digits only.
    const struct {
        const char* field;
        const char* digits; // nullptr: no number
    } aligned[] = {
        {"0123", "0123"},   {"  123", "123"}, {"123  ", nullptr}, {" 1 23", nullptr},
        {"     ", nullptr}, {"", nullptr},    {" 12a", nullptr},  {"\t123", nullptr},
    };
    for (const auto& c : aligned) {
        const QByteArray field(c.field);
        const auto digits = FileText::DigitsAfterBlanks(field);
        EXPECT_EQ(digits ? digits->toByteArray() : QByteArray("<null>"),
                  QByteArray(c.digits ? c.digits : "<null>"))
            << c.field;
    }
    EXPECT_TRUE(FileText::IsBlank(QByteArray()));
    EXPECT_FALSE(FileText::IsBlank(QByteArray(" 0 ")));
}

} // namespace
