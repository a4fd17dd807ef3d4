#pragma once
// Reading the e-banking server's replies: the status comment and the account table's rows.

#include "Currency.h"
#include "TransferOutcome.h"

#include <QDate>
#include <QString>

namespace TalvexReply {

// The number of the first "<!-- ORVEXA STATUS=n " comment; -1 when there is none, when the
// digits are not followed by a blank, or when the number does not fit.
qint32 ServerStatus(const QString& body);

// What an upload's status (0, or a set of bits) says of the file, the worst of its bits: 1
// (erroneous payments) and 4 (payments refused) that the bank did not take it; 2 (to be signed on
// the bank's site) that it is at the bank; 128 (a possible double transmission) that it may have
// arrived, to be checked before it is sent again. A bit of no known meaning says nothing of the
// file: it may have arrived.
TransferOutcome::Rank UploadRank(qint32 status);

enum class Row { Found, Missing, Malformed };

// The balance and date of the account's row: after the account number the next cell marked
// "RIGHT" holds the balance (digits and "-", a mark before the last two digits as the decimal
// point), the next one marked "CENTER" the date as dd.mm.yyyy.
Row ReadAccount(const QString& body, const QString& account, Currency& amount, QDate& date);

} // namespace TalvexReply
