/*
 * Fills the overview in two ways: the constructor copies finished parts, while setData lets each
 * part convert its own server structure and so replaces what both lists held.
 */
#include "BalanceOverview.h"

#include "saragon.h"

BalanceOverview::BalanceOverview(const BalanceItemList& items, const TotalsPerCurrencyList& totals,
                                 const Monetary& totalInCHF) {
    mTotalInCHF = totalInCHF;
    mTotals = totals;
    mItems = items;
}

void BalanceOverview::setData(const AccountService_BalanceOverview_1_1& items,
                              const AccountService_TotalsPerCurrency& totals,
                              const Global_Monetary& totalInCHF) {
    mTotalInCHF.setData(totalInCHF);
    mItems.setData(items);
    mTotals.setData(totals);
}
