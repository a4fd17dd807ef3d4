/*
 * Adds up the credits, costs and ESR+ costs of an account and lists its file dates. FileDates and
 * Of without a date share one query through allDates, whose result stays in m_all while account,
 * client and database are unchanged. Of with a date runs its own query each time and leaves m_all
 * alone. Lines turns sums into the display texts and touches no database.
 */
#include "ESRCreditSums.h"

#include "Currency.h"
#include "SqliteStatement.h"
#include "Variant.h"
#include "modCheck.h"
#include "modResourceString.h"

#include <sqlite3.h>

#include <algorithm>

// Returns a reference to m_all, whose content a later call may replace.
const ESRCreditSums::AllDates& ESRCreditSums::allDates(sqlite3* db, long vlngClientId,
                                                       long vlngDebitorId) {
    long long dataVersion = 0;
    {
        SqliteStatement version(db, QStringLiteral("PRAGMA data_version"));
        if (version.step())
            dataVersion = sqlite3_column_int64(version.get(), 0);
    }
    // Two counters are needed: total_changes counts the rows changed through this connection,
    // while data_version moves when another connection commits.
    const long long changes = sqlite3_total_changes64(db);
    if (m_all.valid && m_all.debitorId == vlngDebitorId && m_all.clientId == vlngClientId &&
        m_all.changes == changes && m_all.dataVersion == dataVersion)
        return m_all;
    // Cleared before the query, so an error midway leaves no valid entry and the next call reads
    // again.
    m_all = AllDates();
    // Grouped as the index is ordered, so SQLite sums as it reads; whether a group holds "AC"
    // rows is asked once per group, not once per row.
    SqliteStatement st(
        db, QStringLiteral("SELECT p.ESR_FileDate, p.ESR_TransactionType IS NOT 'AC', "
                           "SUM(CAST(ROUND(IFNULL(p.ESR_Amount,0)*10000) AS INTEGER)), "
                           "SUM(CAST(ROUND(IFNULL(p.ESR_CostAmount,0)*10000) AS INTEGER)), "
                           "SUM(p.ESR_CostAmount>0) FROM ESRPayments p WHERE "
                           "p.ESR_DebitorId=?1 AND EXISTS (SELECT 1 FROM UserDebitors u WHERE "
                           "u.USD_DebitorId=?1 AND u.USD_ClientId=?2) GROUP BY p.ESR_FileDate, "
                           "p.ESR_TransactionType ORDER BY p.ESR_FileDate"));
    // Here ?1 is the account and ?2 the client; the query in Of numbers them the other way round.
    // Amounts are rounded row by row to whole ten-thousandths, 12.35 to 123500, so the sums gather
    // no floating-point error. An account not linked to the client matches no rows.
    st.bind(1, Variant(int64_t(vlngDebitorId)));
    st.bind(2, Variant(int64_t(vlngClientId)));
    AllDates all;
    QStringList dates;
    while (st.step()) {
        sqlite3_stmt* row = st.get();
        // A 0 marks the group of "AC" rows. It adds its costs to esrPlus and is left before the
        // date is noted, so a date with fee rows alone is not listed.
        if (sqlite3_column_int64(row, 1) == 0) {
            all.sums.esrPlus += sqlite3_column_int64(row, 3);
            continue;
        }
        all.sums.amount += sqlite3_column_int64(row, 2);
        all.sums.costs += sqlite3_column_int64(row, 3);
        all.sums.withCosts += sqlite3_column_int64(row, 4);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        const QString date = QString::fromUtf8(text);
        // A date returns once per transaction type, but the rows come sorted by date, so comparing
        // with the last entry is enough to drop repeats.
        if (dates.isEmpty() || dates.last() != date)
            dates.append(date);
    }
    // The query reads in ascending order, the list wants the newest date first.
    std::reverse(dates.begin(), dates.end());
    all.fileDates = dates;
    all.debitorId = vlngDebitorId;
    all.clientId = vlngClientId;
    all.changes = changes;
    all.dataVersion = dataVersion;
    all.valid = true;
    // Stored only after the whole result has been read, together with the counters taken before
    // the query.
    m_all = all;
    return m_all;
}

// The row count is shown as passed in, not derived from the sums. A count of 5 becomes " 5" and -1
// stays "-1"; the ESR+ line has no count.
QList<QStringList> ESRCreditSums::Lines(long vlngRows, const Sums& vSums) {
    using modResourceString::GetResText;
    // A leading blank for a count that is not negative, as the figures always showed.
    const auto count = [](long long n) {
        return (n >= 0 ? QStringLiteral(" ") : QString()) + QString::number(n);
    };
    const auto amount = [](long long raw) {
        return modCheck::FormatAmount(Variant(Currency::fromRaw(raw)));
    };
    return {{count(vlngRows), GetResText(1425), GetResText(1428), amount(vSums.amount)},
            {count(vSums.withCosts), GetResText(1424), GetResText(1429), amount(vSums.costs)},
            {QString(), GetResText(1423), GetResText(1428), amount(vSums.esrPlus)}};
}

// The reference points into the kept result, so copy the list if it must survive a call for
// another account or client.
const QStringList& ESRCreditSums::FileDates(sqlite3* db, long vlngClientId, long vlngDebitorId) {
    return allDates(db, vlngClientId, vlngDebitorId).fileDates;
}

ESRCreditSums::Sums ESRCreditSums::Of(sqlite3* db, long vlngClientId, long vlngDebitorId,
                                      const QDate& vdatFileDate) {
    // All dates: from the sums the file dates were read with.
    if (!vdatFileDate.isValid())
        return allDates(db, vlngClientId, vlngDebitorId).sums;
    Sums sums;
    SqliteStatement st(
        db, QStringLiteral("SELECT SUM(CASE WHEN p.ESR_TransactionType IS NOT 'AC' THEN "
                           "CAST(ROUND(IFNULL(p.ESR_Amount,0)*10000) AS INTEGER) END), "
                           "SUM(CASE WHEN p.ESR_TransactionType IS NOT 'AC' THEN "
                           "CAST(ROUND(IFNULL(p.ESR_CostAmount,0)*10000) AS INTEGER) END), "
                           "SUM(p.ESR_TransactionType IS NOT 'AC' AND p.ESR_CostAmount>0), "
                           "SUM(CASE WHEN p.ESR_TransactionType='AC' THEN "
                           "CAST(ROUND(IFNULL(p.ESR_CostAmount,0)*10000) AS INTEGER) END) "
                           "FROM ESRPayments p WHERE p.ESR_DebitorId=?2 AND EXISTS (SELECT 1 FROM "
                           "UserDebitors u WHERE u.USD_DebitorId=?2 AND u.USD_ClientId=?1) AND "
                           "p.ESR_FileDate=?3"));
    st.bind(1, Variant(int64_t(vlngClientId)));
    st.bind(2, Variant(int64_t(vlngDebitorId)));
    st.bind(3, Variant(Variant::naive(vdatFileDate)));
    // An aggregate without GROUP BY returns one row even when nothing matches. Its sums are then
    // NULL, which SQLite reads as 0.
    if (st.step()) {
        sums.amount = sqlite3_column_int64(st.get(), 0);
        sums.costs = sqlite3_column_int64(st.get(), 1);
        sums.withCosts = sqlite3_column_int64(st.get(), 2);
        sums.esrPlus = sqlite3_column_int64(st.get(), 3);
    }
    return sums;
}
