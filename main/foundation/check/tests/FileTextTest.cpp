// The one rule for the bytes of a file's text that are no character, over every byte value and
// every place in the blocks the search tests whole.

#include "FileText.h"

#include <QByteArray>
#include <QStringList>

#include <cstdio>
#include <cstring>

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

// A character counts for UTF-8 where its UTF-8 reading is one European text is written with and
// Windows-1252 text would not form: any character of three or four bytes, the Latin-1 signs and
// letters, Latin Extended-A, the European letters of Latin Extended-B, modern Greek, Slavic
// Cyrillic and the accents of decomposed letters. A capital accented letter of Windows-1252
// before a sign forms other pairs, which count for nothing.
TEST(FileText, UTF8IsFoundWhereItsReadingIsEuropeanText) {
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
        {"a C1 control (Windows-1252 \xc2\x80)", "\xc2\x80", -1},
        // European letters: in UTF-8 names, whatever follows them.
        {"S with caron before a blank", "\xc5\xa0 KODA", 0},
        {"S with caron before small letters", "\xc5\xa0imi\xc4\x87", 0},
        {"OE before a capital", "C\xc5\x92UR", 1},
        {"a with ogonek at the end", "z Lip\xc4\x85", 5},
        {"a with ogonek inside a word",
         "D\xc4\x85"
         "browski",
         1},
        {"G with dot above before a capital",
         "G\xc4\xa0"
         "ANTIJA",
         1},
        {"Romanian S with comma below", "\xc8\x98TEFAN", 0},
        {"Skolt Sami G with caron, a letter of an alphabet of a few hundred speakers",
         "\xc7\xa6", -1},
        {"Ukrainian word with ghe with upturn", "\xd2\x90\xd0\xbe\xd0\xbd\xd1\x82\xd0\xb0", 0},
        {"Greek word", "\xce\xa8\xce\xb1\xcf\x81\xce\xac\xcf\x82", 0},
        {"Cyrillic word", "\xd0\x96\xd1\x83\xd0\xba", 0},
        // A letter of another script alone is what Windows-1252 "\xc3\x8e\xc2\xa8" forms.
        {"Greek letter alone", "\xce\xa8", -1},
        {"Cyrillic letter alone", "\xd0\x96", -1},
        {"a diaeresis of a decomposed letter", "Mu\xcc\x88ller", 2},
        // What Windows-1252's capital accented letters form before a sign: no letter of a name.
        {"CAFF\xc8\x96"
         "BAR (U+0216)",
         "CAFF\xc8\x96"
         "BAR",
         -1},
        {"PER\xd2\x96SA (Tatar)", "PER\xd2\x96SA", -1},
        {"ACCI\xd3\x96SOCIAL (Chuvash)", "ACCI\xd3\x96SOCIAL", -1},
        {"FUNDACI\xd3\x94 (Ossetian)", "FUNDACI\xd3\x94", -1},
        {"CAF\xc9\x80 (U+0240)", "CAF\xc9\x80", -1},
        {"PAY\xc9\x96RECHNUNG (an IPA letter)", "PAY\xc9\x96RECHNUNG", -1},
        {"CAF\xc9 and a no-break space", "CAF\xc9\xa0", -1},
        {"\xdc\xbb (a Syriac mark)", "GR\xdc\xbb", -1},
        {"\xdf\xa0 (NKo)", "STRA\xdf\xa0", -1},
        {"a Greek symbol, no letter of the language", "\xcf\x91", -1},
        {"a combining mark no European letter has", "\xcc\x96", -1},
        {"overlong form", "\xc1\xbc", -1},
        {"overlong three bytes", "\xe0\x81\xbc", -1},
        {"a surrogate", "\xed\xa0\x80", -1},
        {"beyond the last character", "\xf4\x90\x80\x80", -1},
        {"three bytes cut off", "\xe1\xba", -1},
        {"plain text", "Anna Weber", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileText::FindUTF8Character(c.text), c.at) << c.what;
}

// Beyond the European letters, a letter of any script names are written in counts where it fits
// its word: Vietnamese, Azerbaijani, pinyin, a modifier letter before a letter, Hebrew, Armenian,
// Tatar. What Windows-1252 forms from a capital accented letter before a sign reads as a small
// letter after capitals, another script's letter among Latin ones, a modifier letter with no
// letter after it, or a notation letter: no name.
TEST(FileText, UTF8IsFoundWhereItsReadingIsALetterOfAName) {
    const struct {
        const char* what;
        QByteArray text;
        qsizetype at;
    } cases[] = {
        {"Vietnamese capitals", "TR\xc6\xaf\xc6\xa0NG AN", 2},
        {"Vietnamese small letters", "Ph\xc6\xb0\xc6\xa1ng", 2},
        {"Vietnamese, decomposed", "Phu\xcc\x9bo\xcc\x9bng", 3},
        {"Azerbaijani",
         "M\xc9\x99mm\xc9\x99"
         "dov",
         1},
        {"pinyin after its capital", "L\xc7\x9a", 1},
        {"Uzbek modifier letter", "O\xca\xbbzbekov", 1},
        {"Hawaiian okina", "Hawai\xca\xbbi", 5},
        {"a click letter", "\xc7\x83Kung", 0},
        {"Hausa hooked capital",
         "\xc6\x81"
         "ello",
         0},
        {"Tatar", "\xd2\x96\xd3\x99\xd2\xbb\xd3\x99\xd1\x80", 0},
        {"Kazakh letters alone", "\xd2\x9a\xd2\xb1", 0},
        {"Hebrew", "\xd7\x9b\xd7\x94\xd7\x9f", 0},
        {"Armenian", "\xd5\x80\xd5\xa1\xd5\xaf", 0},
        {"Arabic", "\xd9\x85\xd8\xad\xd9\x85\xd8\xaf", 0},
        // Windows-1252 text, as UTF-8 would read it.
        {"CAFF\xc3\x88\xe2\x80\x93"
         "BAR: a notation letter",
         "CAFF\xc8\x96"
         "BAR",
         -1},
        {"CAF\xc3\x89\xe2\x84\xa2: a small letter after capitals", "CAF\xc9\x99", -1},
        {"CAF\xc3\x89\xe2\x80\xa6: the turned capital V", "CAF\xc9\x85", -1},
        {"PERCH\xc3\x88 and a no-break space: a letter no language writes", "PERCH\xc8\xa0", -1},
        {"PER\xc3\x92\xe2\x80\x93SA: a Cyrillic letter among Latin ones", "PER\xd2\x96SA", -1},
        {"\xc2\xab"
         "CR\xc3\x8a\xc2\xbb: a modifier letter at the end of a word",
         "CR\xca\xbb", -1},
        {"PAY\xc3\x89\xe2\x80\x93RECHNUNG: a small letter between capitals", "PAY\xc9\x96RECHNUNG",
         -1},
        {"X\xc3\x87\xc5\xa1Y: a small letter between capitals", "X\xc7\x9aY", -1},
        {"Greek symbols, no letters of the language", "\xcf\x91\xcf\x90", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileText::FindUTF8Character(c.text), c.at) << c.what;
}

// The decision is the whole file's: UTF-8 when every byte above 0x7F of every record forms UTF-8
// and some character counts; one byte that forms none anywhere, before or after, makes it
// Windows-1252. A pair that reads as no letter does not outweigh a European letter.
TEST(FileText, TheEncodingIsDecidedForTheWholeFile) {
    const struct {
        const char* what;
        QList<QByteArray> records;
        QList<qsizetype> found; // what Add answers for each record
        bool utf8;
    } cases[] = {
        {"plain ASCII", {"Anna Weber", "Kraftwerk AG"}, {-1, -1}, false},
        {"a UTF-8 name", {"Anna Weber", "\xc5\xa0KODA AUTO"}, {-1, 0}, true},
        {"a Windows-1252 pair that reads as no letter",
         {"CAFF\xc8\x96"
          "BAR"},
         {-1},
         false},
        {"a UTF-8 name, then a Windows-1252 letter",
         {"\xc5\xa0KODA AUTO", "Z\xfcrich"},
         {0, -1},
         false},
        {"a Windows-1252 letter, then a UTF-8 name",
         {"Z\xfcrich", "\xc5\xa0KODA AUTO"},
         {-1, 0},
         false},
        {"a pair that reads as no letter beside a European one",
         {"CAFF\xc8\x96"
          "BAR",
          "Gda\xc5\x84sk AG"},
         {-1, 3},
         true},
        {"a character cut where a record ends", {"M\xc3\xbcller Z\xc3", "Bern"}, {1, -1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileText::Encoding encoding;
        for (qsizetype i = 0; i < c.records.size(); ++i)
            EXPECT_EQ(encoding.Add(c.records[i]), c.found[i]) << i;
        EXPECT_EQ(encoding.IsUTF8(), c.utf8);
    }
}

// One pair does not decide: a text is UTF-8 only when every byte above 0x7F forms UTF-8.
TEST(FileText, UTF8IsFormedByEveryByteAbove0x7F) {
    const struct {
        const char* what;
        QByteArray text;
        bool forms;
    } cases[] = {
        {"plain text", "Anna Weber", true},
        {"UTF-8 letters",
         "Z\xc3\xbcrich \xc5\x81\xc3\xb3"
         "d\xc5\xba",
         true},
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

// Every pair of a lead byte C2 to DF and a continuation byte, in ten positions of a word: the
// pairs the rule reads as UTF-8 in any of them are printed with the language whose alphabet
// writes each, and each has one. The positions are what Windows-1252 text puts a capital
// accented letter and a sign in (a word in capitals, its start, its end, alone, a capitalised
// word, a word in small letters) and where names hold the letter.
TEST(FileText, EveryPairReadAsUTF8IsALetterOfALanguage) {
    // The letter twice stands for a word of its own script.
    const struct {
        const char* before;
        const char* after;
        bool twice;
    } positions[] = {
        {"CAFF", "", false}, {"CAFF", " BAR", false}, {"", "EST BON", false}, {"Z", "", false},
        {"X", "X", false},   {"", "", false},         {"Ma", "ller", false},  {"M", "mmer", false},
        {"ba", "", false},   {"", "ber", false},      {"", "", true},
    };
    int counted = 0;
    for (int lead = 0xc2; lead <= 0xdf; ++lead)
        for (int next = 0x80; next <= 0xbf; ++next) {
            const QByteArray pair = QByteArray(1, char(lead)) + char(next);
            const char32_t code = QString::fromUtf8(pair).toUcs4().value(0);
            QStringList where;
            for (const auto& p : positions) {
                const QByteArray text = p.before + pair + (p.twice ? pair : "") + p.after;
                if (FileText::FindUTF8Character(text) == qsizetype(strlen(p.before)))
                    where << QString::fromUtf8(text);
            }
            if (where.isEmpty())
                continue;
            ++counted;
            const char* language = FileText::WrittenBy(code);
            EXPECT_NE(language, nullptr) << pair.toHex(' ').toStdString();
            std::printf("%02X %02X U+%04X %s  %s  [%s]\n", lead, next, unsigned(code),
                        QString::fromUtf8(pair).toUtf8().constData(), language ? language : "?",
                        where.join(u", ").toUtf8().constData());
        }
    std::printf("%d of %d pairs C2-DF + 80-BF are read as UTF-8 in some position\n", counted,
                30 * 64);
}

// Windows-1252 words whose capital accented letter stands before a sign (®, », ”, ™, ’, –, …):
// UTF-8 reads a letter no language writes, a small letter after or before capitals, or another
// script's letter among Latin ones, and the text is Windows-1252. Names of the languages whose
// letters those pairs are count where they stand as their alphabet writes them.
TEST(FileText, ALetterCountsWhereItsAlphabetWritesItAndACapitalBeforeASignDoesNot) {
    const struct {
        const char* what;
        QByteArray text;
        qsizetype at;
    } cases[] = {
        {"CAFF\xc3\x88\xc2\xae", "CAFF\xc8\xae", -1},
        {"CAFF\xc3\x88\xc2\xbb BAR", "CAFF\xc8\xbb BAR", -1},
        {"VOC\xc3\x8a\xe2\x80\x9d", "VOC\xca\x94", -1},
        {"BEB\xc3\x8a\xe2\x80\x9d", "BEB\xca\x94", -1},
        {"Z\xc3\x89\xe2\x84\xa2", "Z\xc9\x99", -1},
        {"\xc3\x87\xe2\x80\x99"
         "EST BON",
         "\xc7\x92"
         "EST BON",
         -1},
        {"KO\xc3\x87\xc2\xae", "KO\xc7\xae", -1},
        {"FRAN\xc3\x87\xe2\x84\xa2", "FRAN\xc7\x99", -1},
        {"K\xc3\x84\xe2\x80\x9d AG", "K\xc4\x94 AG", -1},
        {"BR\xc3\x85\xe2\x80\x9c", "BR\xc5\x93", -1},
        {"M\xc3\x86\xe2\x80\x9d", "M\xc6\x94", -1},
        {"CAF\xc3\x8e\xe2\x80\x9d", "CAF\xce\x94", -1},
        {"ESPA\xc3\x91\xe2\x80\x93 SA", "ESPA\xd1\x96 SA", -1},
        {"S\xc3\x95\xe2\x80\x99", "S\xd5\x92", -1},
        {"LUC\xc3\x8c\xe2\x84\xa2", "LUC\xcc\x99", -1},
        {"\xc3\x8a\xc2\xbb"
         "EST",
         "\xca\xbb"
         "EST",
         -1},
        {"B\xc3\x86\xe2\x80\x99", "B\xc6\x92", -1},
        // Names.
        {"Vietnamese V\xc5\xa9", "V\xc5\xa9 Lan", 1},
        {"Vietnamese TR\xc6\xaf\xc6\xa0NG", "TR\xc6\xaf\xc6\xa0NG", 2},
        {"Azerbaijani X\xc9\x99" "dic\xc9\x99", "X\xc9\x99" "dic\xc9\x99", 1},
        {"pinyin W\xc4\x9bi", "W\xc4\x9bi", 1},
        {"pinyin L\xc7\x9a", "L\xc7\x9a", 1},
        {"Romanian \xc8\x98tef\xc4\x83nescu", "\xc8\x98tef\xc4\x83nescu", 0},
        {"Lingala Mb\xc9\x94ka", "Mb\xc9\x94ka", 2},
        {"Hausa \xc6\x98" "ano", "\xc6\x98" "ano", 0},
        {"Ewe \xc6\x90" "fia", "\xc6\x90" "fia", 0},
        {"Uzbek O\xca\xbbzbek", "O\xca\xbbzbek", 1},
        {"Kazakh \xd2\x9a\xd0\xb0\xd0\xb9\xd1\x80\xd0\xb0\xd1\x82",
         "\xd2\x9a\xd0\xb0\xd0\xb9\xd1\x80\xd0\xb0\xd1\x82", 0},
        {"Polish in capitals \xc5\xbbYWIEC", "\xc5\xbbYWIEC", 0},
        {"Czech Dvo\xc5\x99\xc3\xa1k", "Dvo\xc5\x99\xc3\xa1k", 3},
        {"a name after a Russian initial", "\xd0\x98. \xd0\x9f\xd0\xb5\xd1\x82\xd1\x80\xd0\xbe\xd0\xb2", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileText::FindUTF8Character(c.text), c.at) << c.what;
}

// A field's width that cuts a letter written in UTF-8 in two leaves its first byte at the
// field's end: given the record's field ends, the piece forms UTF-8 and the letter counts,
// whatever the next field begins with. Without the field ends, or where the lead byte stands
// inside a field, the bytes are Windows-1252.
TEST(FileText, ALetterCutAtAFieldsEndCountsForUTF8) {
    const struct {
        const char* what;
        QByteArray record;
        QList<qsizetype> ends;
        qsizetype at;
        bool utf8;
    } cases[] = {
        {"before a blank field", "Brunner G\xc3    Zurich", {10, 14}, 9, true},
        {"before the next field's text", "Brunner G\xc3" "Bahnhofstr", {10}, 9, true},
        {"before its second byte", "Brunner G\xc3\x9c" "ahnhofstr", {10}, 9, true},
        {"Extended-A", "Pawe\xc5" "Bahnhofstr", {5}, 4, true},
        {"no field ends given", "Brunner G\xc3" "Bahnhofstr", {}, -1, false},
        {"inside a field", "S\xc3O PAULO", {10}, -1, false},
        {"a letter no cut one counts as", "Brunner G\xc6" "Bahnhofstr", {10}, -1, false},
        {"Windows-1252 elsewhere", "Brunner G\xc3" "Bahnhofstr Z\xfcrich", {10}, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileText::Encoding encoding;
        EXPECT_EQ(encoding.Add(c.record, c.ends), c.at);
        EXPECT_EQ(encoding.IsUTF8(), c.utf8);
    }
}
