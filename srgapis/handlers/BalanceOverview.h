/*
 * Bundles the two balance lists with one grand total. The total is stored as the server sent it,
 * not summed from the lists, so code that changes a list must supply a matching total.
 */
#pragma once

#include "BalanceItemList.h"

class Global_Monetary;

// The balances of all accounts, the totals per currency and the grand total in francs.
class BalanceOverview {
public:
    BalanceOverview() = default;
    BalanceOverview(const BalanceItemList& items, const TotalsPerCurrencyList& totals,
                    const Monetary& totalInCHF);
    BalanceOverview(const BalanceOverview&) = default;
    BalanceOverview& operator=(const BalanceOverview&) = default;
    ~BalanceOverview() = default;

    // Overwrites the caller's list; nothing is appended to it.
    void getBalanceItemList(BalanceItemList& out) const { out = mItems; }
    void getTotalsPerCurrencyList(TotalsPerCurrencyList& out) const { out = mTotals; }
    Monetary getTotalInCHF() const { return mTotalInCHF; }

    void setData(const AccountService_BalanceOverview_1_1& items,
                 const AccountService_TotalsPerCurrency& totals, const Global_Monetary& totalInCHF);

private:
    BalanceItemList mItems;
    TotalsPerCurrencyList mTotals;
    Monetary mTotalInCHF;
};
