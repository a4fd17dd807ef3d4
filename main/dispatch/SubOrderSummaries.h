#pragma once
// What the payments of a sub-order have in common, for the order-list rows whose sub-order
// does not carry its own due date, currency and account (a bank order's one sub-order), and
// their sums per currency: read once per sub-order and kept until the order list is opened
// again.

#include "modGlobalPayments.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

class clsDatabase;

class SubOrderSummaries {
public:
    struct Summary {
        // The earliest due date, followed by " …" when there are several; the currencies and
        // the debit accounts in the user's list (an IBAN in groups of four), sorted and joined by
        // ", ".
        QString dueDate, currency, account;
        // The sums of its payments per currency (Swiss francs first, then by code).
        QList<modGlobal::CurrencyTotalsEntry> totals;
    };

    // Empty for sub-order 0, without a database or when the payments cannot be read.
    const Summary& Of(clsDatabase* rdbDatabase, int32_t vlngSubOrderId);
    void Clear() { m_summaries.clear(); }

private:
    QHash<int32_t, Summary> m_summaries;
};
