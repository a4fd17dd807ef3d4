#pragma once
// The archive copy of orders: the payments of finished orders copied into the flat table
// Archive before the orders are deleted.

#include <QList>
#include <QString>

#include <cstdint>

class clsDatabase;

namespace modGlobal {

// The INSERT ... SELECT that copies every payment of the orders (vblnSubOrders False) or
// sub-orders (True) into Archive, for the client, its name and description and the language.
QString ArchiveStatement(const QList<int32_t>& vlngIds, bool vblnSubOrders, int32_t vlngClientId,
                         const QString& vstrClientName, const QString& vstrClientDescription,
                         int vintLanguage);

// Copies the payments of the orders or sub-orders of the current client into Archive, all or
// nothing, inside the caller's transaction when one is open. False when the statement fails
// (LastError of the database object says why), when the ids are empty, or when a payment of
// the selection could not be copied (its debit account or creditor is gone): then nothing is
// written and ArchiveProblem() says why.
bool ArchiveOrders(const QList<int32_t>& vlngIds, bool vblnSubOrders);
// Why the last ArchiveOrders returned False without a database error; empty otherwise.
QString ArchiveProblem();

} // namespace modGlobal
