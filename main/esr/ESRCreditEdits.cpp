/*
 * Writes booking texts and deletes credits in ESRPayments, with ids and text bound as parameters.
 * Deleting first removes the chosen credits and then looks for fee rows without a credit, both
 * inside one transaction. A failed commit and an exception both end in the same rollback.
 */
#include "ESRCreditEdits.h"

#include "JetDatabase.h"
#include "SqliteStatement.h"
#include "clsDatabase.h"

#include <exception>

namespace ESRCreditEdits {

void SetBookingText(sqlite3* db, long vlngESRId, const QString& vstrText) {
    SqliteStatement update(db,
                           QStringLiteral("UPDATE ESRPayments SET ESR_Comment=?1 WHERE ESR_Id=?2"));
    update.bindText(1, vstrText);
    update.bind(2, Variant(int64_t(vlngESRId)));
    update.step();
}

bool DeleteCredits(clsDatabase& rDb, const QList<long long>& vIds, QString& rstrError) {
    bool ok = rDb.BeginTrans();
    rstrError = rDb.LastErrorDescription();
    if (!ok)
        return false;
    try {
        sqlite3* db = rDb.Database()->handle();
        // IS NOT also holds for a NULL type, so such a row counts as a credit and can be deleted.
        SqliteStatement del(db, QStringLiteral("DELETE FROM ESRPayments WHERE ESR_Id=?1 AND "
                                               "ESR_TransactionType IS NOT 'AC'"));
        for (long long id : vIds) {
            del.bind(1, Variant(int64_t(id)));
            del.step();
            // Makes the statement ready for the next id. An id that matches no row deletes nothing
            // and is no error.
            del.reset();
        }
        // Has to follow the loop, as it tests which credits are left. It covers all accounts, and
        // IS lets rows without a file date match each other.
        execSql(db, QStringLiteral(
                        "DELETE FROM ESRPayments WHERE ESR_TransactionType='AC' AND NOT EXISTS "
                        "(SELECT 1 FROM ESRPayments c WHERE c.ESR_DebitorId="
                        "ESRPayments.ESR_DebitorId AND c.ESR_FileDate IS ESRPayments.ESR_FileDate "
                        "AND c.ESR_TransactionType IS NOT 'AC')"));
        ok = rDb.CommitTrans();
        if (!ok)
            rstrError = rDb.LastErrorDescription();
    } catch (const std::exception& e) {
        ok = false;
        rstrError = QString::fromUtf8(e.what());
    }
    if (!ok)
        rDb.Rollback();
    return ok;
}

} // namespace ESRCreditEdits
