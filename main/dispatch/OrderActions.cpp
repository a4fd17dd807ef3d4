/*
 * Carries out the changes to orders and payments as SQL statements on one database object. Apart
 * from SetAccepted, which is a single statement, each change opens a transaction, runs its steps
 * through exec, and ends either in CommitTrans or in fail, which rolls back and reports the
 * reason. Payments that are to survive are detached before their order or sub-order is deleted,
 * because the delete takes along whatever is still attached. Several methods also check row
 * counts, so that a list gone stale in the window leads to a rollback and not to half a change.
 */
#include "OrderActions.h"

#include "JetDatabase.h"
#include "JetRecordset.h"
#include "clsDatabase.h"
#include "modGlobalArchive.h"

#include "DispatchQueries.h"
#include "JetError.h"
#include "MCreateOrder.h"
#include "MSQL.h"
#include "clsGenUUID.h"

#include <QDateTime>

#include <sqlite3.h>

namespace {

// Joins the ids for an IN list: 3, 7 and 12 become "3,7,12". An empty list would give an empty
// text, so the caller must rule that out first.
QString idList(const QList<int32_t>& ids) {
    QStringList parts;
    for (int32_t id : ids)
        parts.append(QString::number(id));
    return parts.join(u',');
}

} // namespace

// Ends a transaction that has begun; where BeginTrans itself failed, the callers build the Result
// by hand instead. The error is read before the rollback so that the rollback cannot replace it.
// Without a text of its own, the result carries the database's last error.
OrderActions::Result OrderActions::fail(const QString& problem) {
    Result r;
    r.errorNumber = m_db.LastError();
    r.problem = problem.isEmpty() ? m_db.LastErrorDescription() : problem;
    m_db.Rollback();
    return r;
}

// True means only that the statement ran. A statement that matched no row also succeeds, which is
// why callers that need a row look at RecordsAffected afterwards.
bool OrderActions::exec(const QString& sql) {
    return m_db.Execute(sql, 128);
}

// Inside a transaction the count depends on whether a delete has already run: RemoveAllPayments
// asks before its delete, Archive after it.
long OrderActions::SubOrderCount(int32_t vlngOrderId) {
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(rs, DispatchQueries::SubOrderCountQuery(vlngOrderId), 4))
        return -1;
    const long count = rs->IsEOF() ? 0 : long(rs->Value(0).toLong());
    rs->Close();
    return count;
}

OrderActions::Result OrderActions::DeleteOrder(int32_t vlngOrderId, int32_t vlngSubOrderId,
                                               bool vblnWholeOrder, bool vblnOwnOrder) {
    if (!m_db.BeginTrans())
        return Result{false, m_db.LastError(), m_db.LastErrorDescription()};
    // Has to come before the delete: payments of an own order return to the user, and any still
    // linked to the sub-order would be removed with it.
    if (vblnOwnOrder) {
        // Payments know only their sub-order, so the whole order is reached through the join, a
        // single sub-order directly.
        const QString sql =
            vblnWholeOrder
                ? QStringLiteral("UPDATE Orders INNER JOIN (SubOrders INNER JOIN Payments ON "
                                 "SubOrders.SOD_Id = Payments.PAY_SubOrderId) ON Orders.ORD_Id = "
                                 "SubOrders.SOD_OrderId SET PAY_State=5, PAY_SubOrderId=Null, "
                                 "PAY_HostId=Null WHERE ORD_Id=") +
                      QString::number(vlngOrderId) + u';'
                : QStringLiteral("UPDATE Payments SET PAY_State=5, PAY_SubOrderId=Null, "
                                 "PAY_HostId=Null WHERE PAY_SubOrderId=") +
                      QString::number(vlngSubOrderId) + u';';
        if (!exec(sql))
            return fail();
    }
    // The schema removes the order's sub-orders with it, and with a sub-order the payments
    // still in it (an imported order's staged payments): nothing is left pointing at nothing.
    const QString del = vblnWholeOrder
                            ? QStringLiteral("DELETE ORD_ID FROM Orders WHERE ORD_ID=") +
                                  QString::number(vlngOrderId) + u';'
                            : QStringLiteral("DELETE SOD_ID FROM SubOrders WHERE SOD_ID=") +
                                  QString::number(vlngSubOrderId) + u';';
    if (!exec(del))
        return fail();
    // The id is a key, so one row must have gone. With none, the rollback also undoes the change
    // to the payments above.
    if (m_db.Database()->RecordsAffected() != 1)
        return fail(QStringLiteral("The order is no longer there."));
    if (!m_db.CommitTrans())
        return fail();
    return Result{true, 0, QString()};
}

OrderActions::Result OrderActions::RemoveAllPayments(int32_t vlngOrderId, int32_t vlngSubOrderId) {
    if (!m_db.BeginTrans())
        return Result{false, m_db.LastError(), m_db.LastErrorDescription()};
    // The payments are released first, since the delete below would otherwise take them along.
    if (!exec(QStringLiteral("UPDATE Payments SET PAY_SubOrderId = Null, PAY_State = 3 WHERE "
                             "PAY_SubOrderId = ") +
              QString::number(vlngSubOrderId) + u';'))
        return fail();
    // Counted before the delete, so the sub-order at hand is included. A count of 1 means it is
    // the last one and the order goes as a whole; with 3, only this sub-order goes and two remain.
    const long count = SubOrderCount(vlngOrderId);
    if (count < 0)
        return fail();
    const QString del = count <= 1 ? QStringLiteral("DELETE ORD_ID FROM Orders WHERE ORD_ID=") +
                                         QString::number(vlngOrderId) + u';'
                                   : QStringLiteral("DELETE SOD_ID FROM SubOrders WHERE SOD_ID=") +
                                         QString::number(vlngSubOrderId) + u';';
    if (!exec(del))
        return fail();
    if (!m_db.CommitTrans())
        return fail();
    return Result{true, 0, QString()};
}

OrderActions::Result OrderActions::RemovePayments(int32_t vlngOrderId, int32_t vlngSubOrderId,
                                                  const QList<int32_t>& vlngPaymentIds) {
    if (vlngPaymentIds.isEmpty())
        return Result{false, 0, QStringLiteral("No payment chosen.")};
    if (!m_db.BeginTrans())
        return Result{false, m_db.LastError(), m_db.LastErrorDescription()};
    const QString ids = idList(vlngPaymentIds);
    // Count and CHF sum of exactly the payments that leave the order.
    std::shared_ptr<JetRecordset> rs;
    // Payments not marked as being in CHF add 0 to the sum but still count in N. Limiting the
    // query to the sub-order leaves out ids that have since moved elsewhere.
    if (!m_db.OpenRecordset(
            rs,
            QStringLiteral("SELECT COUNT(PAY_Id) AS N, SUM(IIF(PAY_AmountInCHF,PAY_AmountCHF,0)) "
                           "AS CHF FROM Payments WHERE PAY_SubOrderId=%1 AND PAY_Id IN (%2);")
                .arg(vlngSubOrderId)
                .arg(ids),
            4))
        return fail();
    const long leaving = rs->IsEOF() ? 0 : long(rs->Value(0).toLong());
    const Variant chf = rs->IsEOF() ? Variant() : rs->Value(1);
    rs->Close();
    // Three chosen ids of which one has left the sub-order give 2 against 3, and nothing is
    // changed. An id listed twice is refused as well, because IN counts its payment once.
    if (leaving != vlngPaymentIds.size())
        return fail(QStringLiteral("A payment is no longer in the order."));
    if (!exec(QStringLiteral("UPDATE Payments SET PAY_SubOrderId = Null, PAY_State = 3 WHERE "
                             "PAY_SubOrderId = %1 AND PAY_Id IN (%2);")
                  .arg(vlngSubOrderId)
                  .arg(ids)))
        return fail();
    // SUM is null when it has no value to add up; the text "0" keeps the subtraction below valid,
    // where a null would wipe out the order's total.
    const QString chfText = chf.isNull() ? QStringLiteral("0") : chf.toCurrency().toString();
    // Lowers the stored figures by what left: 5 payments and 1200 CHF, less 2 payments worth 300,
    // leave 3 and 900.
    if (!exec(QStringLiteral("UPDATE Orders SET ORD_TotPayments = ORD_TotPayments - %1, "
                             "ORD_TotAmountCHF = ORD_TotAmountCHF - %2 WHERE ORD_Id=%3;")
                  .arg(leaving)
                  .arg(chfText)
                  .arg(vlngOrderId)))
        return fail();
    // The affected rows belong to the statement just run, so no other statement may come between
    // the update and this test.
    if (m_db.Database()->RecordsAffected() != 1)
        return fail(QStringLiteral("The order is no longer there."));
    if (!m_db.CommitTrans())
        return fail();
    return Result{true, 0, QString()};
}

OrderActions::Result OrderActions::Archive(int32_t vlngOrderId, int32_t vlngSubOrderId,
                                           bool vblnWholeOrder) {
    if (!m_db.BeginTrans())
        return Result{false, m_db.LastError(), m_db.LastErrorDescription()};
    const int32_t id = vblnWholeOrder ? vlngOrderId : vlngSubOrderId;
    // Copying comes before deleting, since the delete removes the payments that are to be
    // archived. The second argument tells whether the id is that of a sub-order.
    if (!modGlobal::ArchiveOrders({id}, !vblnWholeOrder))
        return fail(modGlobal::ArchiveProblem());
    // The archived payments go with their order or sub-order.
    const QString del = vblnWholeOrder
                            ? QStringLiteral("DELETE ORD_ID FROM Orders WHERE ORD_ID=")
                            : QStringLiteral("DELETE SOD_ID FROM SubOrders WHERE SOD_ID=");
    if (!exec(del + QString::number(id) + u';'))
        return fail();
    if (m_db.Database()->RecordsAffected() != 1)
        return fail(QStringLiteral("The order is no longer there."));
    // Here the delete has already run, so 0 means that the last sub-order is gone. For a whole
    // order the count is not asked, as there is nothing left to tidy up.
    if (vblnWholeOrder || SubOrderCount(vlngOrderId) != 0) {
        if (!m_db.CommitTrans())
            return fail();
        return Result{true, 0, QString()};
    }
    // The last sub-order went: the empty order goes too.
    if (!exec(QStringLiteral("DELETE ORD_ID FROM Orders WHERE ORD_ID=") +
              QString::number(vlngOrderId) + u';'))
        return fail();
    if (!m_db.CommitTrans())
        return fail();
    return Result{true, 0, QString()};
}

OrderActions::Result OrderActions::ReusePayments(const QList<int32_t>& vlngPaymentIds,
                                                 const QDate& vdatDueDate,
                                                 QList<int32_t>* rlngNewIds) {
    // Emptied at once and filled only after the commit, so a failed call never hands back ids of
    // copies that were rolled back.
    if (rlngNewIds)
        rlngNewIds->clear();
    sqlite3* handle = m_db.Database()->handle();
    // Every column of the table but the key, so that a copy keeps whatever the payment holds.
    QStringList columns;
    sqlite3_stmt* stmt = nullptr;
    // LIMIT 0 asks for no rows; the prepared statement alone already knows the column names.
    // Reading them here means a column added to the table later is copied without a change to this
    // code.
    if (sqlite3_prepare_v2(handle, "SELECT * FROM Payments LIMIT 0", -1, &stmt, nullptr) !=
        SQLITE_OK)
        return Result{false, 0, QString::fromUtf8(sqlite3_errmsg(handle))};
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        // The key is left out so that the insert gives each copy a new one.
        if (name.compare(QLatin1String("PAY_Id"), Qt::CaseInsensitive) != 0)
            columns.append(name);
    }
    sqlite3_finalize(stmt);
    const QString list = columns.join(u',');
    // The due date is written as midnight of the given day.
    const QString dueDate = MSQL::SqlDate(Variant(QDateTime(vdatDueDate, QTime(0, 0))));

    if (!m_db.BeginTrans())
        return Result{false, m_db.LastError(), m_db.LastErrorDescription()};
    QList<int32_t> newIds;
    for (int32_t id : vlngPaymentIds) {
        std::shared_ptr<JetRecordset> rs;
        if (!m_db.OpenRecordset(rs,
                                QStringLiteral("SELECT PAY_DebitorId FROM Payments WHERE PAY_Id=") +
                                    QString::number(id),
                                4))
            return fail();
        // One missing payment undoes the copies made before it; the problem text names it, for
        // example PAY_Id=17.
        if (rs->IsEOF()) {
            rs->Close();
            return fail(QStringLiteral("PAY_Id=%1").arg(id));
        }
        const long debitorId = long(rs->Value(0).toLong());
        rs->Close();
        // Stays 1 when the user has no entry for the account or the entry lies outside 1 to 3, so
        // a value of 0 or 7 gives state 1 and a value of 3 gives state 3.
        long right = 1;
        std::shared_ptr<JetRecordset> usd;
        if (!m_db.OpenRecordset(usd,
                                QStringLiteral("SELECT USD_Right FROM UserDebitors WHERE "
                                               "USD_DebitorId=") +
                                    QString::number(debitorId),
                                4))
            return fail();
        if (!usd->IsEOF()) {
            const long r = long(usd->Value(0).toLong());
            if (r >= 1 && r <= 3)
                right = r;
        }
        usd->Close();
        // The same column list serves both the insert and the select, so each value lands in its
        // own column whatever the order.
        if (!exec(QStringLiteral("INSERT INTO Payments (%1) SELECT %1 FROM Payments WHERE "
                                 "PAY_Id=%2;")
                      .arg(list)
                      .arg(id)))
            return fail();
        // Must be read straight after the insert, as the next insert on this connection replaces
        // it.
        const int32_t newId = int32_t(sqlite3_last_insert_rowid(handle));
        // Overwrites what the copy may not share with its source: due date, UUID, sub-order and
        // state.
        if (!exec(QStringLiteral("UPDATE Payments SET PAY_DueDate=%1, PAY_UUID='%2', "
                                 "PAY_SubOrderId=Null, PAY_State=%3 WHERE PAY_Id=%4;")
                      .arg(dueDate, clsGenUUID::instance().GenUUID())
                      .arg(right)
                      .arg(newId)))
            return fail();
        newIds.append(newId);
    }
    if (!m_db.CommitTrans())
        return fail();
    if (rlngNewIds)
        *rlngNewIds = newIds;
    return Result{true, 0, QString()};
}

OrderActions::Result OrderActions::AddPayments(int32_t vlngOrderId, int32_t vlngSubOrderId,
                                               long vlngCount, const Currency& vcurTotal,
                                               int16_t vintOrderType,
                                               const std::shared_ptr<JetRecordset>& rdsPayments,
                                               const QList<QByteArray>& vChosen) {
    if (!m_db.BeginTrans())
        return Result{false, m_db.LastError(), m_db.LastErrorDescription()};
    // Declared outside the try block so that the handler can close it if a later step throws.
    std::shared_ptr<JetRecordset> subOrders;
    try {
        // Count and total start from the caller's figures, not from the stored ones: 4 payments
        // and 3 chosen write 7. The caller must therefore pass the order's current values.
        const long count = vlngCount + vChosen.size();
        const Currency total = vcurTotal + MCreateOrder::SumSelectedCHF(rdsPayments, &vChosen);
        // The order's new count and total go with the payments or not at all.
        if (!exec(QStringLiteral("UPDATE Orders SET ORD_TotPayments=%1, ORD_TotAmountCHF=%2, "
                                 "ORD_Type=%3 WHERE ORD_Id=%4;")
                      .arg(count)
                      .arg(total.toFixed(3))
                      .arg(vintOrderType)
                      .arg(vlngOrderId)))
            return fail();
        if (!m_db.OpenRecordset(
                subOrders,
                QStringLiteral("SELECT SOD_Id, SOD_OrderId, SOD_ReferenceId, SOD_DueDate, "
                               "SOD_CurrencyCode, SOD_DebitorId, SOD_TaxAccountNr, "
                               "SOD_TotAmount FROM SubOrders WHERE SOD_Id=") +
                    QString::number(vlngSubOrderId) + u';',
                2))
            return fail();
        // Runs after the order's update but in the same transaction, so a failure here takes back
        // the new count, total and type too.
        const bool assigned = MCreateOrder::AssignPaymentsToOrder(
            rdsPayments, &vChosen, subOrders, vlngOrderId, 4, vintOrderType);
        subOrders->Close();
        // The commit is tried only when the assignment succeeded; either failure ends in the
        // rollback.
        if (!assigned || !m_db.CommitTrans())
            return fail();
    } catch (const JetError& e) {
        // Null when the error came before the recordset was opened, for instance while summing.
        if (subOrders)
            subOrders->Close();
        return fail(e.Description);
    }
    return Result{true, 0, QString()};
}

OrderActions::Result OrderActions::SetAccepted(int32_t vlngOrderId, bool vblnAccepted) {
    // One statement needs no transaction, and so a failure is reported without fail, which would
    // roll back.
    if (!exec(QStringLiteral("UPDATE Orders SET ORD_State=%1 WHERE ORD_Id=%2;")
                  .arg(vblnAccepted ? 4 : 3)
                  .arg(vlngOrderId)))
        return Result{false, m_db.LastError(), m_db.LastErrorDescription()};
    return Result{true, 0, QString()};
}
