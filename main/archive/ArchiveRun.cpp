/*
 * Moves finished orders out of the live tables in one transaction: count the payments, copy them,
 * delete the orders one by one, commit. After BeginTrans succeeds, a failing step leaves through
 * the fail lambda, which rolls back and returns the filled Result.
 */
#include "ArchiveRun.h"

#include "JetDatabase.h"
#include "JetRecordset.h"
#include "clsDatabase.h"
#include "modGlobal.h"
#include "modGlobalArchive.h"

namespace {

QString idList(const QList<int32_t>& ids) {
    QStringList parts;
    for (int32_t id : ids)
        parts.append(QString::number(id)); // numbers only: nothing else reaches the text
    return parts.join(u',');
}

} // namespace

long ArchiveRun::PaymentCount(const QList<int32_t>& orderIds) {
    if (orderIds.isEmpty())
        return 0;
    std::shared_ptr<JetRecordset> rs;
    if (!m_db.OpenRecordset(
            rs,
            QStringLiteral("SELECT Count(*) AS N FROM (Orders INNER JOIN SubOrders ON "
                           "Orders.ORD_Id = SubOrders.SOD_OrderId) INNER JOIN Payments ON "
                           "SubOrders.SOD_Id = Payments.PAY_SubOrderId WHERE ORD_ClientId = %1 "
                           "AND ORD_Id IN (%2)")
                .arg(modGlobal::CurrentClientId())
                .arg(idList(orderIds)),
            4))
        return 0;
    return long(rs->Value(0).toLong());
}

ArchiveRun::Result ArchiveRun::Archive(const QList<int32_t>& orderIds) {
    Result result;
    if (orderIds.isEmpty()) {
        result.problem = QStringLiteral("No order chosen.");
        return result;
    }
    // Counted before the deletes, because afterwards the join finds none of these payments.
    const long payments = PaymentCount(orderIds);
    // No transaction is open if this fails, so the code returns directly instead of going through
    // fail, which would roll back.
    if (!m_db.BeginTrans()) {
        result.errorNumber = m_db.LastError();
        result.problem = m_db.LastErrorDescription();
        return result;
    }
    // The error number and text are read before Rollback, since a further database call may
    // replace them. An empty problem means that the database's own description is used.
    auto fail = [&](const QString& problem) {
        result.errorNumber = m_db.LastError();
        result.problem = problem.isEmpty() ? m_db.LastErrorDescription() : problem;
        m_db.Rollback();
        return result;
    };
    if (!modGlobal::ArchiveOrders(orderIds, false))
        return fail(modGlobal::ArchiveProblem());
    // The sub-orders and payments go with their order (ON DELETE CASCADE). An order that
    // cannot be deleted rolls the whole run back: otherwise its payments would be archived
    // twice by the next run.
    for (int32_t id : orderIds) {
        if (!m_db.Execute(QStringLiteral("DELETE FROM Orders WHERE ORD_Id = %1 AND "
                                         "ORD_ClientId = %2 AND (ORD_State = 3 OR ORD_State = 4)")
                              .arg(id)
                              .arg(modGlobal::CurrentClientId()),
                          128)) {
            result.notDeletable = true;
            return fail(QString());
        }
        // The DELETE also succeeds when it matches no row, for example when the order is in
        // another state or belongs to another client. Only the count of affected rows shows that.
        if (m_db.Database()->RecordsAffected() != 1) {
            result.notDeletable = true;
            return fail(QStringLiteral("Order %1 is not a finished order of the client.").arg(id));
        }
    }
    if (!m_db.CommitTrans())
        return fail(QString());
    result.ok = true;
    result.archived = payments;
    return result;
}
