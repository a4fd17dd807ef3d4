/*
 * Works out what the payments of one sub-order have in common and keeps the result in a hash under
 * the sub-order's id. One query supplies the due dates, currencies and accounts, a second the
 * amounts that are summed per currency. A later call with the same id is answered from the hash
 * until Clear empties it.
 */
#include "SubOrderSummaries.h"

#include "DispatchQueries.h"
#include "JetError.h"
#include "JetRecordset.h"
#include "MDateFunctions.h"
#include "clsDatabase.h"
#include "modCheck.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <memory>

const SubOrderSummaries::Summary& SubOrderSummaries::Of(clsDatabase* rdbDatabase,
                                                        int32_t vlngSubOrderId) {
    auto found = m_summaries.constFind(vlngSubOrderId);
    if (found != m_summaries.constEnd())
        return *found;
    Summary summary;
    clsDatabase* db = rdbDatabase;
    std::shared_ptr<JetRecordset> rs;
    if (vlngSubOrderId != 0 && db &&
        db->OpenRecordset(rs, DispatchQueries::SubOrderPaymentsSummaryQuery(vlngSubOrderId), 4)) {
        QList<QDateTime> dates;
        QStringList currencies, accounts;
        try {
            for (; !rs->IsEOF(); rs->MoveNext()) {
                const Variant due = rs->Value(QStringLiteral("PAY_DueDate"));
                // Each distinct date is kept once, so the size of the list tells later whether
                // there are several.
                if (!due.isNull() && !dates.contains(due.toDate()))
                    dates.append(due.toDate());
                for (auto [name, list] : {std::pair{"PAY_CurrencyCode", &currencies},
                                          std::pair{"USD_AccountNr", &accounts}}) {
                    const Variant v = rs->Value(QString::fromLatin1(name));
                    const QString value = v.isNull() ? QString() : v.toString().trimmed();
                    if (!value.isEmpty() && !list->contains(value))
                        list->append(value);
                }
            }
        } catch (const JetError&) {
        }
        // The second query reuses this pointer, so the first recordset is closed before it.
        rs->Close();
        std::sort(dates.begin(), dates.end());
        currencies.sort();
        accounts.sort();
        // Several due dates: the first, marked as not the only one.
        if (!dates.isEmpty())
            summary.dueDate = MDateFunctions::FormatDate(Variant(dates.first())) +
                              (dates.size() > 1 ? QStringLiteral(" …") : QString());
        summary.currency = currencies.join(QStringLiteral(", "));
        // Formatted only after sorting, so the order follows the stored text.
        for (QString& account : accounts)
            account = modCheck::FormatIBAN(account);
        summary.account = accounts.join(QStringLiteral(", "));
        if (db->OpenRecordset(rs, DispatchQueries::SubOrderAmountsQuery(vlngSubOrderId), 4)) {
            try {
                summary.totals = modGlobal::CurrencyTotals(rs, QStringLiteral("USD_BankId"));
            } catch (const JetError&) {
                // Sums are all or nothing: a failed read leaves none.
                summary.totals.clear();
            }
            rs->Close();
            modGlobal::SortCurrencyTotals(summary.totals);
        }
    }
    // An empty result is stored too and spares the next query. The reference points into the hash,
    // so it must not be kept past a later insert or Clear.
    return *m_summaries.insert(vlngSubOrderId, summary);
}
