#pragma once
// Reading the e-banking server's replies: the status comment and the account table's rows.

#include "Currency.h"
#include "TransferOutcome.h"

#include <QDate>
#include <QString>
#include <functional>

namespace TalvexReply {

// The number of the first "<!-- ORVEXA STATUS=n " comment; -1 when there is none, when the
// digits are not followed by a blank, or when the number does not fit.
qint32 ServerStatus(const QString& body);

// What a page says of its status, however its head labels its charset: the first status
// comment in the text it was read as (decoded), else in any reading of its bytes
// (PageReadings::All). text: the reading the status stands in, decoded when none holds one.
struct Page {
    qint32 status;
    QString text;
};
Page ReadPage(const QByteArray& bytes, const QString& decoded);

// What an upload's status (0, or a set of bits) says became of the file, read from all its bits
// together: 1 (erroneous payments) and 4 (payments refused) that the bank did not take it; 2 (to
// be signed on the bank's site) that it is at the bank; 128 (a possible double transmission)
// that it may have arrived, to be checked before it is sent again. Where the bits disagree (2
// with 1 or 4) the file may have been taken in part: its good payments wait at the bank, and a
// corrected file sent again would put them there twice. A bit of no known meaning says nothing
// of the file: it may have arrived. The rank is the worst that may have happened to the money.
TransferOutcome::Rank UploadRank(qint32 status);

struct UploadReading {
    TransferOutcome::Rank rank;
    bool partlyTaken; // 2 with 1 or 4
    QString said;     // the bank's words, one line per bit
};
UploadReading ReadUpload(qint32 status, const std::function<QString(int16_t)>& text);
// Hands the reading to the outcome; fileName names the file of a delivered upload. (Inline: the
// readers alone are built without the outcome.)
inline void TellUpload(TransferOutcome& outcome, const UploadReading& reading,
                       const QString& fileName) {
    if (reading.rank == TransferOutcome::Rank::Success)
        outcome.Succeeded(fileName, reading.said);
    else if (reading.partlyTaken)
        outcome.UploadPartlyTaken(reading.said);
    else
        outcome.Failed(reading.rank, reading.said);
}

enum class Row { Found, Missing, Malformed };

// The balance and date of the account's row: after the account number the next cell marked
// "RIGHT" holds the balance (digits and "-", a mark before the last two digits as the decimal
// point), the next one marked "CENTER" the date as dd.mm.yyyy.
Row ReadAccount(const QString& body, const QString& account, Currency& amount, QDate& date);

} // namespace TalvexReply
