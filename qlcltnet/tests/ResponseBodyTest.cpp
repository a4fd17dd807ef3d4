#include "ResponseBody.h"
#include "AnsiText.h"
#include "PageCharset.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringDecoder>

namespace {

using Charset = HttpResponseReader::Charset;

// The body's text as it is when decoded whole, at once.
QString whole(const QByteArray& bytes, Charset charset) {
    const Charset read = PageCharset::Of(charset, bytes);
    switch (read) {
    case Charset::Utf8:
        return QString::fromUtf8(bytes);
    case Charset::Latin9:
        return AnsiText::decodeLatin9(bytes);
    case Charset::Codec:
        return QStringDecoder(read.codecName().constData()).decode(bytes);
    default:
        return AnsiText::decode(bytes);
    }
}

// The body as it arrives in the given pieces, with or without its length stated.
QString inPieces(const QList<QByteArray>& pieces, Charset charset, bool stated) {
    qint64 length = 0;
    for (const QByteArray& piece : pieces)
        length += piece.size();
    ResponseBody body;
    body.reset(false);
    for (const QByteArray& piece : pieces)
        body.append(piece, charset, stated ? length : -1);
    body.finish();
    return body.takeText();
}

} // namespace

TEST(ResponseBodyTest, TheTextIsTheWholeBodyDecodedAtOnceHoweverTheBodyIsCut) {
    const struct {
        const char* name;
        QByteArray bytes;
        Charset charset;
    } cases[] = {
        {"UTF-8 letters", "Z\xC3\xBCrich, 5 \xE2\x82\xAC, \xF0\x9F\x92\xB6 fr", Charset::Utf8},
        // A mark at the start is no character; one inside the text is one.
        {"UTF-8 marks", "\xEF\xBB\xBFZahlung\xEF\xBB\xBF f\xC3\xBCr", Charset::Utf8},
        {"UTF-8 damaged", "a\xC3(\xE2\x82z\x80\xBF\xF0\x9F\x92\xED\xA0\x80\xC0\xAF\xFF",
         Charset::Utf8},
        {"UTF-8 stray continuations", "\xC3\xBC\x80\x80\x80\x80\xBC\xE2\x82\xAC\xAC",
         Charset::Utf8},
        {"UTF-8 cut at the end", "ok \xF0\x9F\x92", Charset::Utf8},
        {"Windows-1252", "\x80\x81\x8A\x9F\xA4\xE4\xFF abc", Charset::Unnamed},
        {"Latin-9", "\xA4\xA6\xA8\xB4\xB8\xBC\xBD\xBE\xE4", Charset::Latin9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString expected = whole(c.bytes, c.charset);
        EXPECT_EQ(ResponseBody::textOf(c.bytes, c.charset), expected) << "kept as bytes";
        const qsizetype size = c.bytes.size();
        for (bool stated : {false, true}) {
            // Every cut in two and in three, and every byte on its own.
            for (qsizetype first = 0; first <= size; ++first) {
                for (qsizetype second = first; second <= size; ++second) {
                    const QList<QByteArray> pieces = {c.bytes.left(first),
                                                      c.bytes.mid(first, second - first),
                                                      c.bytes.mid(second)};
                    ASSERT_EQ(inPieces(pieces, c.charset, stated), expected)
                        << "cut at " << first << " and " << second << (stated ? ", stated" : "");
                }
            }
            QList<QByteArray> bytes;
            for (char b : c.bytes)
                bytes << QByteArray(1, b);
            EXPECT_EQ(inPieces(bytes, c.charset, stated), expected) << "byte by byte";
        }
    }
}

// A page is read in the charset its head names; else in the one its start declares (a byte order
// mark, a meta tag in the first 1024 bytes, never one inside a comment); else as UTF-8 when every
// byte of it forms UTF-8, and as Windows-1252 otherwise. However it is cut on the way.
TEST(ResponseBodyTest, APageIsReadInTheCharsetItsHeadOrItsStartDeclares) {
    const QByteArray pad = "<!-- " + QByteArray(1100, '-') + " -->";
    const struct {
        const char* name;
        QByteArray bytes;
        Charset head;
        QString text;
    } cases[] = {
        {"meta charset", "<html><head><meta charset=\"utf-8\"></head>St\xc3\xb6rung",
         Charset::Unnamed, QStringLiteral("<html><head><meta charset=\"utf-8\"></head>Störung")},
        {"meta charset without quotes, upper case",
         "<META CHARSET=UTF-8>n\xc3\xa4"
         "chsten",
         Charset::Unnamed, QStringLiteral("<META CHARSET=UTF-8>nächsten")},
        {"meta http-equiv",
         "<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>Ausf\xc3\xbchrung",
         Charset::Unnamed,
         QStringLiteral("<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>"
                        "Ausführung")},
        {"byte order mark", "\xef\xbb\xbfSt\xc3\xb6rung", Charset::Unnamed,
         QStringLiteral("Störung")},
        {"meta Latin-9", "<meta charset=\"iso-8859-15\">5 \xa4", Charset::Unnamed,
         QStringLiteral("<meta charset=\"iso-8859-15\">5 €")},
        // Bytes that form UTF-8, declared Windows-1252: as declared.
        {"meta windows-1252", "<meta charset=\"windows-1252\">\xc3\xbc", Charset::Unnamed,
         QStringLiteral("<meta charset=\"windows-1252\">Ã¼")},
        {"the head before the meta tag", "<meta charset=\"utf-8\">Z\xfcrich", Charset::Other,
         QStringLiteral("<meta charset=\"utf-8\">Zürich")},
        {"a meta tag inside a comment", "<!-- <meta charset=\"utf-8\"> -->Z\xfcrich \x80",
         Charset::Unnamed, QStringLiteral("<!-- <meta charset=\"utf-8\"> -->Zürich €")},
        {"a meta tag past the start", pad + "<meta charset=\"utf-8\">Z\xfcrich", Charset::Unnamed,
         QString::fromLatin1(pad) + QStringLiteral("<meta charset=\"utf-8\">Zürich")},
        // A label no codec knows is passed over: the next clue decides.
        {"an unknown label, then UTF-8 in a meta tag",
         "<meta charset=\"x-bank-default\"><meta charset=\"utf-8\">St\xc3\xb6rung",
         Charset::Unnamed,
         QStringLiteral("<meta charset=\"x-bank-default\"><meta charset=\"utf-8\">Störung")},
        {"an unknown label, then UTF-8 bytes", "<meta charset=\"klingon\">Z\xc3\xbcrich",
         Charset::Unnamed, QStringLiteral("<meta charset=\"klingon\">Zürich")},
        {"an unknown label in http-equiv, then a meta charset",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=bogus\">"
         "<meta charset=\"utf-8\">\xc3\xa9",
         Charset::Unnamed,
         QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=bogus\">"
                        "<meta charset=\"utf-8\">é")},
        // A label ends before a "/".
        {"meta charset=utf-8/", "<meta charset=utf-8/>St\xc3\xb6rung \xe2\x82\xac 5",
         Charset::Unnamed, QStringLiteral("<meta charset=utf-8/>Störung € 5")},
        {"meta charset=windows-1250/", "<meta charset=windows-1250/>\x8a\xe8", Charset::Unnamed,
         QStringLiteral("<meta charset=windows-1250/>Šč")},
        {"meta charset=\"UTF-8\" />", "<meta charset=\"UTF-8\" />Ausf\xc3\xbchrung",
         Charset::Unnamed, QStringLiteral("<meta charset=\"UTF-8\" />Ausführung")},
        // Any charset the system's codecs know.
        {"meta windows-1250", "<meta charset=\"windows-1250\">\x8a\xe8 \x9a\xf8\xed\xe8 \x80",
         Charset::Unnamed, QStringLiteral("<meta charset=\"windows-1250\">Šč šříč €")},
        {"meta iso-8859-2", "<meta charset=\"iso-8859-2\">\xa9\xe8", Charset::Unnamed,
         QStringLiteral("<meta charset=\"iso-8859-2\">Šč")},
        {"http-equiv windows-1251",
         "<meta http-equiv=\"content-type\" content=\"text/html;charset=windows-1251\">\xc1\xe0",
         Charset::Unnamed,
         QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html;"
                        "charset=windows-1251\">Ба")},
        // Latin-1 and ASCII pages are Windows-1252, as browsers read them.
        {"meta latin1", "<meta charset=\"latin1\">Z\xfcrich \x80", Charset::Unnamed,
         QStringLiteral("<meta charset=\"latin1\">Zürich €")},
        {"meta us-ascii", "<meta charset=\"us-ascii\">\x80", Charset::Unnamed,
         QStringLiteral("<meta charset=\"us-ascii\">€")},
        // A page whose tags read as ASCII is no UTF-16 page.
        {"meta utf-16", "<meta charset=\"utf-16\">\xc3\xa4", Charset::Unnamed,
         QStringLiteral("<meta charset=\"utf-16\">ä")},
        {"nothing declared, UTF-8", "Vertrag gesperrt: Z\xc3\xbcrich.", Charset::Unnamed,
         QStringLiteral("Vertrag gesperrt: Zürich.")},
        {"nothing declared, Windows-1252", "Vertrag gesperrt: Z\xfcrich \x80", Charset::Unnamed,
         QStringLiteral("Vertrag gesperrt: Zürich €")},
        {"nothing declared, UTF-8 until a byte past the start", pad + "Z\xc3\xbc Z\xfc",
         Charset::Unnamed, QString::fromLatin1(pad) + QStringLiteral("ZÃ¼ Zü")},
        {"nothing declared, a character cut at the end", pad + "Z\xc3\xbc \xe2\x82",
         Charset::Unnamed, QString::fromLatin1(pad) + QStringLiteral("ZÃ¼ â‚")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResponseBody::textOf(c.bytes, c.head), c.text) << "kept as bytes";
        const qsizetype size = c.bytes.size();
        // Cuts in three around the start looked at, and every byte on its own.
        QList<qsizetype> at;
        for (qsizetype k = 0; k <= size; k += size > 200 ? 61 : 1)
            at << k;
        for (qsizetype k = 1020; k <= 1030 && k <= size; ++k)
            at << k;
        for (bool stated : {false, true}) {
            for (qsizetype first : at)
                for (qsizetype second : at) {
                    if (second < first)
                        continue;
                    const QList<QByteArray> pieces = {c.bytes.left(first),
                                                      c.bytes.mid(first, second - first),
                                                      c.bytes.mid(second)};
                    ASSERT_EQ(inPieces(pieces, c.head, stated), c.text)
                        << "cut at " << first << " and " << second << (stated ? ", stated" : "");
                }
            QList<QByteArray> bytes;
            for (char b : c.bytes)
                bytes << QByteArray(1, b);
            EXPECT_EQ(inPieces(bytes, c.head, stated), c.text) << "byte by byte";
        }
    }
}

TEST(ResponseBodyTest, ALargeBodyComesWholeAsTextOrAsItsBytes) {
    // Past the sizes from which the room is mapped ahead and on its own, with its length
    // stated and without.
    QByteArray record = "Zahlung f\xC3\xBCr M\xC3\xBCller \xE2\x82\xAC 1'234.50\r\n";
    QByteArray bytes = record.repeated((qsizetype(34) << 20) / record.size() + 1);
    for (int i = 0; i < 256; ++i) // every byte value once, inside
        bytes[bytes.size() / 2 + i] = char(i);
    // Pieces of different sizes, cutting characters here and there.
    QList<QByteArray> pieces;
    for (qsizetype at = 0, n = 0; at < bytes.size(); ++n) {
        const qsizetype size = (n % 3 + 1) * 100003;
        pieces << bytes.mid(at, size);
        at += size;
    }
    for (bool stated : {false, true}) {
        SCOPED_TRACE(stated ? "length stated" : "no length");
        for (Charset charset : {Charset::Utf8, Charset::Unnamed}) {
            EXPECT_TRUE(inPieces(pieces, charset, stated) == whole(bytes, charset));
        }
        ResponseBody body;
        body.reset(true);
        for (const QByteArray& piece : pieces)
            body.append(piece, Charset::Utf8, stated ? bytes.size() : -1);
        body.finish();
        EXPECT_TRUE(body.text().isEmpty());
        EXPECT_TRUE(body.takeBytes() == bytes);
    }
}
