#pragma once
// What the ESR credits window writes to the database: a credit's booking text, and deleting
// credits together with the fee rows they leave without credit.

#include <QList>
#include <QString>

class clsDatabase;
struct sqlite3;

namespace ESRCreditEdits {

// Stores the booking text of the credit; raises on a database error.
void SetBookingText(sqlite3* db, long vlngESRId, const QString& vstrText);

// Deletes the credits (never a fee row "AC" by its id) and every fee row left without a
// credit of its account and file date, in one transaction: all or nothing. False, with the
// database's reason in rstrError, when nothing was deleted.
bool DeleteCredits(clsDatabase& rDb, const QList<long long>& vIds, QString& rstrError);

} // namespace ESRCreditEdits
