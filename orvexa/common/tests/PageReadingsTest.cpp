// What a message box shows of a bank's page: a short page whole, a long one by its beginning.
#include "PageReadings.h"

#include <gtest/gtest.h>

namespace {

const QString kNote = QStringLiteral("(cut)");
const QString kMark = QStringLiteral(" [\u2026]\r\n\r\n(cut)");

TEST(PageReadingsTest, ALongPageIsShownByItsBeginning) {
    const QString word = QStringLiteral("Wartung: "); // 222 whole words, then "Wa" at the limit
    QString words;
    while (words.size() < 3000)
        words += word;
    QString lines;
    for (int i = 1; i <= 40; ++i)
        lines += QStringLiteral("Zeile %1\r\n").arg(i);
    // A sign outside the BMP whose pair the limit would split.
    const QString pairAtLimit = QString(1999, u'x') + QStringLiteral("\U0001F600") + u'y';
    const struct {
        const char* what;
        QString page;
        QString shown;
    } rows[] = {
        {"a short page whole", QStringLiteral("Wartung bis 14 Uhr."),
         QStringLiteral("Wartung bis 14 Uhr.")},
        {"2,000 characters whole", QString(2000, u'x'), QString(2000, u'x')},
        {"one character more: cut at the limit", QString(2001, u'x'), QString(2000, u'x') + kMark},
        {"cut after the last whole word", words, word.repeated(222).trimmed() + kMark},
        {"30 lines", lines, lines.section(QStringLiteral("\r\n"), 0, 29) + kMark},
        {"a pair is never split", pairAtLimit, QString(1999, u'x') + kMark},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(PageReadings::Excerpt(row.page, kNote).toStdString(), row.shown.toStdString());
    }
}

} // namespace
