#pragma once
// The texts below the payments and templates lists: the total line (count and totals per
// currency of the whole list, then of the selected rows) and the overview of the current row
// (payment method, debit account and orderer, or the beneficiary's address, and the beneficiary's
// bank). The recordsets carry the payments query's fields, templates under payment names.

#include <QByteArray>
#include <QList>
#include <QString>

#include "Currency.h"
#include "modPayDiversFunction.h"

#include <memory>
#include <optional>

class JetRecordset;

namespace EditPaymentsTotals {

using Recordset = std::shared_ptr<JetRecordset>;

// Name of a payment method (PAY_Type 1 to 8) as the overview writes it; "" for others.
QString KindText(long vlngType);

// Overview of the row at the bookmark (labels only for an empty list or an empty bookmark).
QString PayOverviewText(JetRecordset* rds, const QByteArray& vCurrentRow);
QString PTMOverviewText(JetRecordset* rds, const QByteArray& vCurrentRow);

// The total part over every row of the list (walks a clone; the list keeps its row).
QString TotalText(const Recordset& rds);
// The same text from a count and the totals per currency.
QString TotalText(long vlngCount, const QList<modPayDiversFunction::CurrencySum>& vTotals);

struct CountAndTotal {
    long count = 0;
    // Per currency, exact: PAY_AmountCHF in francs for the rows with PAY_AmountInCHF, else
    // PAY_AmountFC in PAY_CurrencyCode.
    QList<modPayDiversFunction::CurrencySum> totals;
};
// The count and the totals per currency of the rows a list statement (Jet text) gives, read
// with one aggregate over the statement in place of a walk through its rows; nullopt when it
// cannot be read.
std::optional<CountAndTotal> ReadCountAndTotal(const QString& vstrStatement);
// The selection part over the selected rows, in selection order.
QString SelectionText(const QList<QByteArray>& vSelBookmarks, const Recordset& rds);

} // namespace EditPaymentsTotals
