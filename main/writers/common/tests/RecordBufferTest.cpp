/*
 * Checks how clsRecordBuffer builds fixed-width fields and how the converters change their text. A
 * buffer is sized with Create, may then be given another converter, and collects fields one behind
 * the other; Buffer() shows the result. A field is filled or cut to its width, converted, and cut
 * again if the conversion made it longer. The fast ways of writing a field are compared with the
 * whole-field way, which serves as the reference. Refusals for lack of room come back as false and
 * LastError, bad arguments as AppError.
 */
#include "AppError.h"
#include "clsConvertECM6.h"
#include "clsRecordBuffer.h"

#include <gtest/gtest.h>

namespace {

// A converter that lets text through, as the postal writer's does.
class PassThrough : public clsConvertString {};

// The same, saying so: its fields are written in place.
class InPlace : public clsConvertString {
public:
    bool PassesThrough() const override { return true; }
    // Must append what Convert would return for the same text, or the two paths compared further
    // down would differ.
    void AppendConverted(QString& out, QStringView text) const override { out.append(text); }
};

} // namespace

// ajust 1 puts the text on the left, 0 on the right. The first cut drops the far end, so "123456"
// on the right in 5 becomes "23456"; the cut after conversion is on the right for both sides.
// "KÄSEREI" fits 7, grows to "KAESEREI" and loses its I.
TEST(RecordBufferTest, FieldWritesJustifyConvertAndCut) {
    struct Case {
        const char* name;
        QString data;
        int16_t width;
        QString fill;
        int16_t ajust;
        QString expected;
    };
    const Case cases[] = {
        {"left umlaut pushes the end out", u"KÄSEREI"_qs, 7, u" "_qs, 1, u"KAESERE"_qs},
        {"right zero fill", u"12"_qs, 5, u"0"_qs, 0, u"00012"_qs},
        {"right keeps the end", u"123456"_qs, 5, u"0"_qs, 0, u"23456"_qs},
        {"left keeps the beginning", u"abcdef"_qs, 3, u" "_qs, 1, u"ABC"_qs},
        {"left blank fill", u"ab"_qs, 5, u" "_qs, 1, u"AB   "_qs},
        // Filled on the left, converted, cut on the right: the last character is lost.
        {"right umlaut loses last", u"Zürich"_qs, 8, u" "_qs, 0, u"  ZUERIC"_qs},
        {"fill is the first character", u"1"_qs, 3, u"0x"_qs, 0, u"001"_qs},
        {"zero width", u"abc"_qs, 0, u" "_qs, 1, QString()},
        {"signs outside the table", u"a<b>c@d_e"_qs, 9, u" "_qs, 1, u"A B C D E"_qs},
    };
    for (const Case& c : cases) {
        clsRecordBuffer buffer;
        buffer.Create(128, 6);
        ASSERT_TRUE(buffer.WriteString(c.data, c.width, c.fill, c.ajust)) << c.name;
        EXPECT_EQ(buffer.Buffer(), c.expected) << c.name;
        EXPECT_EQ(buffer.Buffer().size(), c.width) << c.name;
    }
}

// Numbers are right-justified with zeros: 123456 in 5 places keeps "23456", and -5 in 4 becomes
// "00-5", the zeros standing before the sign. A zero date and an invalid one both take six blanks,
// so the fields after them keep their place.
TEST(RecordBufferTest, TypedWrites) {
    clsRecordBuffer buffer;
    buffer.Create(128, 6);
    buffer.WriteLong(123456, 5);
    buffer.WriteInteger(7, 2);
    buffer.WriteInteger(-5, 4);
    buffer.WriteDate(Variant::makeDate(2004, 3, 5).toDate());
    buffer.WriteDate(Variant::zeroDate());
    buffer.WriteDate(QDateTime());
    buffer.WriteBoolean(true);
    buffer.WriteBoolean(false);
    EXPECT_EQ(buffer.Buffer(), u"2345607"
                               "00-5"
                               "040305"
                               "      "
                               "      "
                               "10"_qs);
}

// The picture also sets the field's width. "###########0.00" has 15 characters, so "1234,50" is
// followed by 8 blanks; with an empty separator the point's place goes too, and 14 characters of
// picture give 13 digits.
TEST(RecordBufferTest, Amounts) {
    struct Case {
        Currency amount;
        QString format;
        QString separator;
        QString expected;
    };
    const Case cases[] = {
        {Currency::parse(u"1234.5").value(), u"00000000000.00"_qs, QString(), u"0000000123450"_qs},
        {Currency::parse(u"1234.5").value(), u"###########0.00"_qs, u","_qs, u"1234,50        "_qs},
        {Currency::parse(u"0.5").value(), u"###########0.00"_qs, u","_qs, u"0,50           "_qs},
        {Currency::parse(u"100").value(), u"###########0.000"_qs, u","_qs, u"100,000         "_qs},
        // Four decimals brought to two: halves away from zero.
        {Currency::parse(u"12.345").value(), u"###########0.00"_qs, u","_qs, u"12,35          "_qs},
        {Currency::parse(u"12.3449").value(), u"###########0.00"_qs, u","_qs,
         u"12,34          "_qs},
        {Currency::parse(u"0.0005").value(), u"###0.000"_qs, u","_qs, u"0,001   "_qs},
        // An integer part longer than the placeholders shows every digit; the field cuts it.
        {Currency::parse(u"123456").value(), u"##0.00"_qs, u","_qs, u"123456"_qs},
        {Currency::parse(u"-3.5").value(), u"###0.00"_qs, u"."_qs, u"-3.50  "_qs},
    };
    for (const Case& c : cases) {
        clsRecordBuffer buffer;
        buffer.Create(700, 1);
        buffer.DecimalSeparator(c.separator);
        ASSERT_TRUE(buffer.WriteAmount(c.amount, c.format)) << c.format.toStdString();
        EXPECT_EQ(buffer.Buffer(), c.expected) << c.amount.toString().toStdString();
    }
}

TEST(RecordBufferTest, AmountFormatRefusesUnknownPictures) {
    clsRecordBuffer buffer;
    buffer.Create(128, 1);
    EXPECT_THROW(buffer.WriteAmount(Currency::fromUnits(1), u"#,##0.00"_qs), AppError);
}

// An empty buffer gets no blank record, 130 characters grow to 256 (two records of 128), and a
// buffer already on a boundary stays as it is.
TEST(RecordBufferTest, FillToRecordBoundary) {
    clsRecordBuffer buffer;
    buffer.Create(128, 6);
    buffer.Fill();
    EXPECT_EQ(buffer.Buffer().size(), 0);
    buffer.WriteString(u"x"_qs, 130, u" "_qs, 1);
    buffer.Fill();
    EXPECT_EQ(buffer.Buffer().size(), 256);
    buffer.Fill();
    EXPECT_EQ(buffer.Buffer().size(), 256);
    buffer.Clear();
    EXPECT_TRUE(buffer.Buffer().isEmpty());
}

// A field is written whole or not at all: 650 + 51 passes 700 and leaves 650, while 650 + 50 fits
// exactly. That success does not reset LastError, so only the return value tells how a single
// write went.
TEST(RecordBufferTest, CapacityRefusalKeepsBufferAndError) {
    clsRecordBuffer buffer;
    buffer.Create(700, 1);
    EXPECT_EQ(buffer.LastError(), 0);
    ASSERT_TRUE(buffer.WriteString(u"a"_qs, 650, u" "_qs, 1));
    EXPECT_FALSE(buffer.WriteString(u"b"_qs, 51, u" "_qs, 1));
    EXPECT_EQ(buffer.LastError(), 24002);
    EXPECT_EQ(buffer.Buffer().size(), 650);
    EXPECT_TRUE(buffer.WriteString(u"b"_qs, 50, u" "_qs, 1));
    EXPECT_EQ(buffer.Buffer().size(), 700);
    // The error survives Clear and Create.
    buffer.Clear();
    buffer.Create(128, 6);
    EXPECT_EQ(buffer.LastError(), 24002);
    // A refused element of a text list does not stop the ones after it.
    clsRecordBuffer lines;
    lines.Create(10, 1);
    lines.WriteString(u"x"_qs, 2, u" "_qs, 1);
    // "X " takes 2 characters, "ABCD" and "AB  " bring the buffer to its 10, and the third text
    // finds no room.
    lines.WriteText(4, {Variant(u"abcde"_qs), Variant(u"ab"_qs), Variant(u"c"_qs)});
    EXPECT_EQ(lines.LastError(), 24002);
    EXPECT_EQ(lines.Buffer(), u"X ABCDAB  "_qs);
}

// These raise an exception instead of setting LastError: a size too large to create, a Null among
// the texts, and a missing converter.
TEST(RecordBufferTest, RunTimeErrorsReachTheCaller) {
    clsRecordBuffer buffer;
    EXPECT_THROW(buffer.Create(700, 100), AppError);
    buffer.Create(128, 6);
    EXPECT_THROW(buffer.WriteText(5, {Variant(u"a"_qs), Variant(Variant::Null)}), AppError);
    EXPECT_THROW(buffer.Convert(nullptr), AppError);
}

// The default converter would give "ZUERICH " here; with this one the letters keep their case and
// the umlaut its single place.
TEST(RecordBufferTest, ReplacedConverterLetsTextThrough) {
    clsRecordBuffer buffer;
    buffer.Create(700, 1);
    buffer.Convert(std::make_unique<PassThrough>());
    buffer.WriteString(u"Zürich"_qs, 8, u" "_qs, 1);
    EXPECT_EQ(buffer.Buffer(), u"Zürich  "_qs);
}

TEST(ConvertECM6Test, Conversions) {
    const clsConvertECM6 ecm6;
    const std::pair<QString, QString> cases[] = {
        {u"Zürich, Rue de l'Église 3"_qs, u"ZUERICH, RUE DE L'EGLISE 3"_qs},
        {u"Straße"_qs, u"STRA E"_qs},
        {u"a<b>c"_qs, u"A B C"_qs},
        {u"ÄÖÜäöü"_qs, u"AEOEUEAEOEUE"_qs},
        {u"ÀÁÂÃÅÆàáâãåæ"_qs, u"AAAAAAAAAAAA"_qs},
        {u"ÇçÈËèëÌÏìïÑñÒÕòõÙÛùûÝýÿ"_qs, u"CCEEEEIIIINNOOOOUUUUYYY"_qs},
        {u"ÐרÞðø÷þ"_qs, u"       "_qs},
        {u"!\"#$%&'()*+,-./:;=?"_qs, u"!\"#$%&'()*+,-./:;=?"_qs},
        {u"[\\]^_{|}~`\t\x7f"_qs, u"            "_qs},
        // Outside Windows-1252, and Windows-1252 signs at 0x80-0x9F: blanks.
        {u"€Œ中ł"_qs, u"    "_qs},
    };
    for (const auto& [from, to] : cases)
        EXPECT_EQ(ecm6.Convert(from), to) << from.toStdString();
}

TEST(ConvertECM6Test, TableSearch) {
    // The result is the position in the table, or -1. 0x41 is at 30 because, of the 32 codes from
    // 0x20 to 0x3F, "<" and ">" are not in it.
    const clsConvertECM6 ecm6;
    EXPECT_EQ(ecm6.FindChr(0x20), 0);
    EXPECT_EQ(ecm6.FindChr(0x40), -1);
    EXPECT_EQ(ecm6.FindChr(0x05), -1);
    EXPECT_EQ(ecm6.FindChr(0xFF), clsConvertECM6::TableSize - 1);
    EXPECT_EQ(ecm6.FindChr(0xFE), -1);
    EXPECT_EQ(ecm6.FindChr(0x41), 30);
    // Every code of the table is found at its own position, every other code is not.
    int found = 0;
    // found is both the count so far and the position expected next, so this holds only for a
    // table in ascending order without duplicates.
    for (int code = 0; code < 256; ++code) {
        const int16_t pos = ecm6.FindChr(uint8_t(code));
        if (pos >= 0) {
            EXPECT_EQ(pos, found) << code;
            ++found;
        }
    }
    EXPECT_EQ(found, clsConvertECM6::TableSize);
    clsConvertString plain;
    EXPECT_EQ(plain.FindChr(0x20), -1);
    EXPECT_EQ(plain.Convert(u"Zürich"_qs), u"Zürich"_qs);
}

namespace {
// The DTA converter made to take the general path: the whole field built first, then converted.
class WholeFieldECM6 : public clsConvertECM6 {
public:
    // This answer is the only difference from clsConvertECM6, so a mismatch between the two
    // buffers comes from the path taken, not from the table.
    int ExpansionLimit() const override { return 0; }
};

// Two buffers alike but for their converters (none given: the default one): the one whose
// fast path is checked, and the one that shows what it must write.
struct BufferPair {
    clsRecordBuffer fast;
    clsRecordBuffer whole;
    BufferPair(int16_t size, std::unique_ptr<clsConvertString> fastConverter,
               std::unique_ptr<clsConvertString> wholeConverter) {
        fast.Create(size, 1);
        whole.Create(size, 1);
        // Without a converter the buffer keeps its default, since Convert(nullptr) throws.
        // wholeConverter has no such check and must be given.
        if (fastConverter)
            fast.Convert(std::move(fastConverter));
        whole.Convert(std::move(wholeConverter));
    }
};
} // namespace

// Fields converted piece by piece straight into the record come out as the whole-field
// conversion makes them: every Latin-1 character, signs outside it, expanding fills, both sides.
TEST(RecordBufferTest, PiecewiseConversionMatchesWholeField) {
    QString every;
    // Starts at 1, leaving out the null character.
    for (char16_t u = 1; u < 256; ++u)
        every.append(QChar(u));
    const QString samples[] = {every, u"Zürich Öl Ärger €100 – “x” 漢字 🙂"_qs,
                               u"ÄÄÄ"_qs, QString(), u"12"_qs};
    // "Ä" as a fill grows when converted: "12" on the right in 3 is "Ä12", then "AE12", cut to
    // "AE1". "<" and "€" turn into blanks.
    const QString fills[] = {u" "_qs, u"0"_qs, u"Ä"_qs, u"ü"_qs, u"<"_qs, u"€"_qs};
    for (const QString& data : samples) {
        for (const QString& fill : fills) {
            for (int16_t width : {0, 1, 3, 7, 40, 300}) {
                for (int16_t ajust : {0, 1}) {
                    BufferPair pair(1000, nullptr, std::make_unique<WholeFieldECM6>());
                    clsRecordBuffer& fast = pair.fast;
                    clsRecordBuffer& whole = pair.whole;
                    // A field already in the record makes the tested one start at position 1, so a
                    // path that cut or filled from the buffer's start would show.
                    ASSERT_TRUE(fast.WriteString(u"X"_qs, 1, u" "_qs, 1));
                    ASSERT_TRUE(whole.WriteString(u"X"_qs, 1, u" "_qs, 1));
                    ASSERT_TRUE(fast.WriteString(data, width, fill, ajust));
                    ASSERT_TRUE(whole.WriteString(data, width, fill, ajust));
                    EXPECT_EQ(fast.Buffer(), whole.Buffer())
                        << data.left(20).toStdString() << " fill " << fill.toStdString()
                        << " width " << width << " ajust " << ajust;
                }
            }
        }
    }
}

// The century is dropped, so 1900 and 2000 both give "00"; month and day keep their leading zeros.
TEST(RecordBufferTest, DatesAsSixDigits) {
    struct Case {
        QDate date;
        const char* text;
    } cases[] = {
        {QDate(1999, 12, 31), "991231"}, {QDate(2000, 1, 1), "000101"},
        {QDate(2024, 11, 9), "241109"},  {QDate(1900, 10, 10), "001010"},
        {QDate(9999, 2, 28), "990228"},
    };
    for (const Case& c : cases) {
        clsRecordBuffer buffer;
        buffer.Create(128, 6);
        buffer.WriteDate(Variant::naive(c.date));
        EXPECT_EQ(buffer.Buffer(), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(buffer.Buffer(), c.date.toString(u"yyMMdd"_qs)) << c.text;
    }
}

// formatAmount returns the text without padding it to a field. Zeros in the picture count digits
// only, so -123.4567 with "0000.00" gives "-0123.46". For the largest raw value, adding half a
// cent before dividing would overflow 64 bits.
TEST(RecordBufferTest, AmountsByTheirFormat) {
    struct Case {
        int64_t raw; // ten-thousandths
        const char* format;
        const char* text;
    } cases[] = {
        {1234560, "00000000000.00", "00000000123.46"}, // rounded half away from zero
        {1234550, "0.0", "123.5"},
        {0, "#########.00", ".00"},
        {0, "0.00", "0.00"},
        {-55000, "###", "-6"},
        {-40, "0.00", "0.00"}, // no sign for an amount rounded to zero
        {-1234567, "0000.00", "-0123.46"},
        {12345678, "0.0000", "1234.5678"},
        {70000, "000.", "007."},
        {123450, "#0.0", "12.3"},
        {5000, "#", "1"},
        {9223372036854775807LL, "0.00", "922337203685477.58"},
        {-9223372036854775807LL, "0.0000", "-922337203685477.5807"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            clsRecordBuffer::formatAmount(Currency::fromRaw(c.raw), QString::fromLatin1(c.format)),
            QString::fromLatin1(c.text))
            << c.format << " " << c.raw;
    // Four decimals are the most a picture may have, as many as the raw amount holds, and "#" may
    // not follow the point.
    for (const char* bad : {"0,00", "0.00000", "0.#0", "x"}) {
        try {
            clsRecordBuffer::formatAmount(Currency::fromRaw(1), QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const AppError& e) {
            EXPECT_EQ(e.Number, 5) << bad;
        }
    }
}

// Fields written in place come out as the whole-field path writes them: both sides, cut or
// filled (long fills too), and the typed writes.
TEST(RecordBufferTest, InPlaceFieldsMatchWholeField) {
    const QString samples[] = {u"Zürich Öl € 漢字 🙂"_qs, QString(), u"12"_qs,
                               QString(300, u'y')};
    const QString fills[] = {u" "_qs, u"0"_qs, u"€"_qs};
    for (const QString& data : samples) {
        for (const QString& fill : fills) {
            for (int16_t width : {0, 1, 3, 16, 17, 40, 300}) {
                for (int16_t ajust : {0, 1}) {
                    BufferPair pair(1000, std::make_unique<InPlace>(),
                                    std::make_unique<PassThrough>());
                    clsRecordBuffer& fast = pair.fast;
                    clsRecordBuffer& whole = pair.whole;
                    for (clsRecordBuffer* b : {&fast, &whole}) {
                        ASSERT_TRUE(b->WriteString(u"X"_qs, 1, u" "_qs, 1));
                        ASSERT_TRUE(b->WriteString(data, width, fill, ajust));
                    }
                    EXPECT_EQ(fast.Buffer(), whole.Buffer())
                        << data.left(20).toStdString() << " fill " << fill.toStdString()
                        << " width " << width << " ajust " << ajust;
                }
            }
        }
    }
    BufferPair pair(100, std::make_unique<InPlace>(), std::make_unique<PassThrough>());
    clsRecordBuffer& fast = pair.fast;
    clsRecordBuffer& whole = pair.whole;
    for (clsRecordBuffer* b : {&fast, &whole}) {
        // Written as a difference because 2147483648 does not fit an int. Its 11 characters get
        // one zero in front, and a path that negated it in 32 bits would overflow.
        b->WriteLong(-2147483647 - 1, 12);
        b->WriteLong(123456, 3);
        b->WriteInteger(-5, 4);
        b->WriteBoolean(true);
        b->WriteDate(Variant::makeDate(2004, 3, 5).toDate());
        // Past the capacity: refused, the buffer as it was.
        EXPECT_FALSE(b->WriteString(u"z"_qs, 90, u" "_qs, 1));
    }
    EXPECT_EQ(fast.Buffer(), whole.Buffer());
    EXPECT_EQ(fast.Buffer(), u"0-2147483648"
                             "456"
                             "00-5"
                             "1"
                             "040305"_qs);
    EXPECT_EQ(fast.LastError(), clsRecordBuffer::ErrBufferFull);
}
