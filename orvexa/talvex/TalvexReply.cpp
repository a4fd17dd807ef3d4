/*
 * Turns the bank's pages into typed answers with functions that keep no state between calls.
 * ReadPage finds the status number and the reading of the page it stands in. An upload's number
 * goes through ReadUpload, which joins the verdict of UploadRank with the bank's words, while
 * ReadAccount takes one account's balance and date out of a page's text.
 */
#include "TalvexReply.h"

#include "PageReadings.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace TalvexReply {

namespace {

const QString kStatusComment = QStringLiteral("<!-- ORVEXA STATUS=");
const QString kCellEnd = QStringLiteral("</TD>");

// The '>' that opens the cell ending at `end`; -1 when none comes within 50 characters or the
// body begins first.
qsizetype cellStart(const QString& body, qsizetype end) {
    // Searching backwards from the end skips the attributes of the cell's own tag; the limit keeps
    // a damaged page from yielding a distant tag.
    for (qsizetype i = end - 1, n = 0; i >= 0 && n < 50; --i, ++n)
        if (body.at(i) == u'>')
            return i;
    return -1;
}

} // namespace

qint32 ServerStatus(const QString& body) {
    const qsizetype at = body.indexOf(kStatusComment);
    if (at < 0)
        return -1;
    qint64 number = 0;
    bool digits = false;
    for (qsizetype i = at + kStatusComment.size(); i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c >= u'0' && c <= u'9') {
            number = number * 10 + (c.unicode() - '0');
            digits = true;
            // Checked after each digit, so the 64-bit sum cannot overflow however long the number
            // is: 2147483647 passes, 2147483648 gives -1.
            if (number > std::numeric_limits<qint32>::max())
                return -1;
        } else {
            // "STATUS=12 " gives 12; "STATUS= " and "STATUS=12x" give -1, and so does a page that
            // ends within the digits.
            return (c == u' ' && digits) ? qint32(number) : -1;
        }
    }
    return -1;
}

Page ReadPage(const QByteArray& bytes, const QString& decoded) {
    // Status 0 is a valid answer, so the test is for 0 or more.
    if (const qint32 status = ServerStatus(decoded); status >= 0)
        return {status, decoded};
    // A label that contradicts the bytes (UTF-16 named over an ASCII page, a UTF-16 page
    // behind its mark with none) hides no status.
    for (const QString& reading : PageReadings::All(bytes))
        if (const qint32 status = ServerStatus(reading); status >= 0)
            return {status, reading};
    return {-1, decoded};
}

namespace {

constexpr qint32 kErroneous = 1, kToSign = 2, kRefused = 4, kTwice = 128;
constexpr qint32 kKnown = kErroneous | kToSign | kRefused | kTwice;

bool partlyTaken(qint32 status) {
    return (status & kToSign) && (status & (kErroneous | kRefused));
}

} // namespace

TransferOutcome::Rank UploadRank(qint32 status) {
    using Rank = TransferOutcome::Rank;
    // A number the bank does not send (none read) tells nothing either.
    if (status < 0 || (status & (kTwice | ~kKnown)) || partlyTaken(status))
        return Rank::MayHaveArrived;
    if (status & (kErroneous | kRefused))
        return Rank::Refused;
    return Rank::Success;
}

UploadReading ReadUpload(qint32 status, const std::function<QString(int16_t)>& text) {
    QString said;
    if (status & kErroneous)
        said += text(87) + QStringLiteral("\r\n");
    if (status & kToSign)
        said += QStringLiteral("- ") + text(97) + QStringLiteral("\r\n");
    if (status & kRefused)
        said += QStringLiteral("- ") + text(98) + QStringLiteral("\r\n");
    if (status & kTwice)
        said += QStringLiteral("- ") + text(86) + QStringLiteral("\r\n");
    // Only a status without any known bit gets the general text with its number: 8 is named, while
    // 9 yields just the line for bit 1. Status 0 leaves the text empty.
    if (said.isEmpty() && status != 0)
        said = text(103).replace(QStringLiteral("%1"), QString::number(status));
    return {UploadRank(status), partlyTaken(status), said};
}

Row ReadAccount(const QString& body, const QString& account, Currency& amount, QDate& date) {
    // An empty account number would be found at position 0 of any page, so it counts as missing.
    const qsizetype at = account.isEmpty() ? -1 : body.indexOf(account);
    if (at < 0)
        return Row::Missing;
    const QString right = QStringLiteral("\"RIGHT\">");
    const QString center = QStringLiteral("\"CENTER\">");
    const qsizetype r = body.indexOf(right, at);
    if (r < 0)
        return Row::Malformed;
    const qsizetype balanceEnd = body.indexOf(kCellEnd, r + right.size());
    if (balanceEnd < 0)
        return Row::Malformed;
    const qsizetype balanceStart = cellStart(body, balanceEnd);
    if (balanceStart < 0)
        return Row::Malformed;
    QString collected;
    // Read from the right, so that the first mark after two digits becomes the decimal point and
    // later ones are dropped: "1'234.56" grows from "56" to ".56", "234.56" and "1234.56". "1'234"
    // has no mark at that place and stays 1234.
    for (qsizetype i = balanceEnd - 1; i > balanceStart; --i) {
        const QChar c = body.at(i);
        if ((c >= u'0' && c <= u'9') || c == u'-')
            collected.prepend(c);
        else if (collected.size() == 2)
            collected.prepend(u'.');
    }
    const std::optional<Currency> value = Currency::parse(collected, u'.');
    if (!value)
        return Row::Malformed;
    const qsizetype c = body.indexOf(center, balanceEnd + kCellEnd.size());
    if (c < 0)
        return Row::Malformed;
    const qsizetype dateEnd = body.indexOf(kCellEnd, c + center.size());
    if (dateEnd < 0)
        return Row::Malformed;
    const qsizetype dateStart = cellStart(body, dateEnd);
    if (dateStart < 0)
        return Row::Malformed;
    const QString text = body.mid(dateStart + 1, dateEnd - dateStart - 1).trimmed();
    // The fixed positions below need ten characters. In "31.01.2024" they give 2024, 01 and 31;
    // parts that are not numbers become 0, which no valid date has.
    if (text.size() < 10)
        return Row::Malformed;
    const QDate read(text.right(4).toInt(), text.mid(3, 2).toInt(), text.left(2).toInt());
    if (!read.isValid())
        return Row::Malformed;
    // Written only once both cells are read, so the caller's values stay untouched unless the row
    // is Found.
    amount = *value;
    date = read;
    return Row::Found;
}

} // namespace TalvexReply
