// The readers of the e-banking server's replies, on the texts the server may send.
#include "TalvexReply.h"

#include <gtest/gtest.h>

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
