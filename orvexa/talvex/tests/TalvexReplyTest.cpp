// The readers of the e-banking server's replies, on the texts the server may send.
#include "TalvexReply.h"

#include "CorvexaBase.h"
#include "MQLGlobal.h"
#include "OutcomeWords.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

extern const StringTableData talvexStringTable;

TEST(TalvexReplyTest, StatusComment) {
    const struct {
        const char* body;
        qint32 status;
    } cases[] = {
        {"<!-- ORVEXA STATUS=0 -->", 0},
        {"a<!-- ORVEXA STATUS=132 --> <!-- ORVEXA STATUS=0 -->", 132}, // the first one counts
        {"<!-- ORVEXA STATUS=0-->", -1},                               // no blank after it
        {"<!-- ORVEXA STATUS= 0 -->", -1},                             // no digits
        {"<!-- ORVEXA STATUS=12", -1},                                 // body ends
        {"<!-- orvexa status=0 -->", -1},                              // letter case counts
        {"<!-- ORVEXA STATUS=2147483647 -->", 2147483647},
        {"<!-- ORVEXA STATUS=2147483648 -->", -1}, // does not fit
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TalvexReply::ServerStatus(QString::fromLatin1(c.body)), c.status) << c.body;
}

// A page's status is read however its head labels its charset: a wrong label, a byte order
// mark without one, a page in UTF-16 or UTF-32 without a mark; the text given with it is the
// reading the status stands in.
TEST(TalvexReplyTest, StatusOfAPageHoweverItIsLabelled) {
    const QString page = QStringLiteral("<html><!-- ORVEXA STATUS=2 --> Zürich</html>");
    const QString plain = QStringLiteral("<html>no status</html>");
    const QByteArray ascii = "<html><!-- ORVEXA STATUS=2 --> Z\xfcrich</html>";
    auto encoded = [](const QString& text, QStringConverter::Encoding encoding, bool mark) {
        QStringEncoder encoder(encoding, mark ? QStringEncoder::Flag::WriteBom
                                              : QStringEncoder::Flag::Default);
        return QByteArray(encoder.encode(text));
    };
    auto as = [](const QByteArray& bytes, QStringConverter::Encoding encoding) {
        QStringDecoder decoder(encoding);
        return QString(decoder.decode(bytes));
    };
    const struct {
        const char* name;
        QByteArray bytes;
        QString decoded; // as the page's label read it
        qint32 status;
        QString text;
    } cases[] = {
        {"read as labelled", ascii, QString::fromLatin1(ascii), 2, page},
        {"UTF-16 named over an ASCII page", ascii, as(ascii, QStringConverter::Utf16), 2, page},
        {"UTF-32 named over an ASCII page", ascii, as(ascii, QStringConverter::Utf32), 2, page},
        {"UTF-16LE behind its mark, no label", encoded(page, QStringConverter::Utf16LE, true),
         QString::fromLatin1(encoded(page, QStringConverter::Utf16LE, true)), 2, page},
        {"UTF-16BE without a mark", encoded(page, QStringConverter::Utf16BE, false),
         QString::fromLatin1(encoded(page, QStringConverter::Utf16BE, false)), 2, page},
        {"UTF-32LE behind its mark, named ISO-8859-1",
         encoded(page, QStringConverter::Utf32LE, true),
         QString::fromLatin1(encoded(page, QStringConverter::Utf32LE, true)), 2, page},
        {"no status in any reading", encoded(plain, QStringConverter::Utf16LE, true),
         QStringLiteral("as labelled"), -1, QStringLiteral("as labelled")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TalvexReply::Page read = TalvexReply::ReadPage(c.bytes, c.decoded);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.text, c.text);
    }
}

TEST(TalvexReplyTest, AccountRows) {
    const QString row = QStringLiteral("<TR><TD>12-345678-9</TD><TD ALIGN=\"RIGHT\">%1</TD>"
                                       "<TD ALIGN=\"CENTER\">%2</TD></TR>");
    const struct {
        QString body;
        TalvexReply::Row result;
        const char16_t* amount;
        QDate date;
    } cases[] = {
        {row.arg("1'234.56", "31.01.2001"), TalvexReply::Row::Found, u"1234.56",
         QDate(2001, 1, 31)},
        {row.arg("-12.00", " 02.03.2024 "), TalvexReply::Row::Found, u"-12", QDate(2024, 3, 2)},
        {row.arg("0.05", "01.01.2024"), TalvexReply::Row::Found, u"0.05", QDate(2024, 1, 1)},
        {row.arg("1'234.56", "31.02.2001"), TalvexReply::Row::Malformed, nullptr, QDate()},
        {row.arg("1'234.56", "2001"), TalvexReply::Row::Malformed, nullptr, QDate()},
        {row.arg("", "31.01.2001"), TalvexReply::Row::Malformed, nullptr, QDate()},
        {row.arg(QString(60, u'1'), "31.01.2001"), TalvexReply::Row::Malformed, nullptr, QDate()},
        {QStringLiteral("<TD>12-345678-9</TD><TD>1.00</TD>"), TalvexReply::Row::Malformed, nullptr,
         QDate()},
        {row.arg("1.00", "31.01.2001").replace("12-345678-9", "12-345678-0"),
         TalvexReply::Row::Missing, nullptr, QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        Currency amount;
        QDate date;
        EXPECT_EQ(TalvexReply::ReadAccount(c.body, QStringLiteral("12-345678-9"), amount, date),
                  c.result);
        if (c.amount) {
            EXPECT_EQ(amount, *Currency::parse(c.amount));
            EXPECT_EQ(date, c.date);
        }
    }
}

// Every value of the status byte, and numbers past it, as the user is told them in each
// language: the rank by what may have happened to the payments, the result code, the icon and
// the words. A status that says payments wait at the bank (2), that an earlier transmission may
// have arrived (128), or that carries a bit of no known meaning is never told "not taken": a
// file sent again could pay twice.
TEST(TalvexReplyTest, EveryUploadStatusIsToldByTheWorstItsBitsMayMeanForThePayments) {
    using outcomewords::Lead;
    using Rank = TransferOutcome::Rank;
    QList<qint32> statuses;
    for (qint32 status = 0; status <= 255; ++status)
        statuses << status;
    statuses << 256 << (256 | 2) << (512 | 1) << (1 << 20) << 0x7fffffff;
    const QString file = QStringLiteral("LSV0101.DTA");
    for (const qint16 language : {qint16(7), qint16(12), qint16(16), qint16(9)}) {
        CorvexaBase base({QStringLiteral("ovx_talvex"), 320, &talvexStringTable, {}, false});
        base.setLanguageId(language);
        const auto text = [&base](int16_t n) { return base.GetResText(n); };
        const QString notTaken = outcomewords::words(Lead::UploadRefused, language);
        for (const qint32 status : statuses) {
            SCOPED_TRACE("status " + std::to_string(status) + ", language " +
                         std::to_string(language));
            const bool waits = status & 2, notTakenBits = status & (1 | 4);
            const bool mayHaveArrived = (status & 128) || (status & ~(1 | 2 | 4 | 128));
            Rank rank = Rank::Success;
            Lead lead = Lead::UploadDone;
            if (waits && notTakenBits) {
                rank = Rank::MayHaveArrived;
                lead = Lead::UploadPartlyTaken;
            } else if (mayHaveArrived) {
                rank = Rank::MayHaveArrived;
                lead = Lead::UploadMayHaveArrived;
            } else if (notTakenBits) {
                rank = Rank::Refused;
                lead = Lead::UploadRefused;
            }
            const TalvexReply::UploadReading reading = TalvexReply::ReadUpload(status, text);
            EXPECT_EQ(reading.rank, rank);
            EXPECT_EQ(TalvexReply::UploadRank(status), rank);
            TransferOutcome outcome(text);
            TalvexReply::TellUpload(outcome, reading, file);
            const bool delivered = rank == Rank::Success;
            EXPECT_EQ(outcome.Result(10), delivered ? 1 : 10);
            EXPECT_EQ(outcome.Icon(), delivered ? MQLGlobal::vbInformation : MQLGlobal::vbCritical);
            const QString message = outcome.Message();
            EXPECT_TRUE(message.startsWith(outcomewords::words(lead, language, file)))
                << message.toStdString();
            // Each bit the bank set is told in its own line below.
            EXPECT_EQ(message.contains(text(87)), bool(status & 1));
            EXPECT_EQ(message.contains(text(97)), waits);
            EXPECT_EQ(message.contains(text(98)), bool(status & 4));
            EXPECT_EQ(message.contains(text(86)), bool(status & 128));
            if (waits || mayHaveArrived)
                EXPECT_FALSE(message.contains(notTaken)) << message.toStdString();
        }
    }
}
