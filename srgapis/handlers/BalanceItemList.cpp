/*
 * Converts the server's balance and currency total sequences into list elements. Each list's
 * setData empties the list, then has a fresh element read one record and adds it; amounts and
 * account numbers convert themselves.
 */
#include "BalanceItemList.h"

#include "ApiMapper.h"
#include "saragon.h"

void BalanceItem::setData(const AccountService_BalanceOverviewItem_1_1& item) {
    mAccount.setData(item.accountNr);
    mCurrentBalance.setData(item.currentBalance);
    mValueDateBalance.setData(item.valueDateBalance);
    ApiMapper::map(item.accountHolder, mHolder);
    mAccountType = item.accountType; // widened with its sign
}

void TotalsPerCurrencyItem::setData(const AccountService_TotalsPerCurrencyItem& item) {
    mCurrentBalance.setData(item.currentBalance);
    mValueDateBalance.setData(item.valueDateBalance);
}

void BalanceItemList::setData(const AccountService_BalanceOverview_1_1& items) {
    // A second call replaces the first result instead of adding to it, and an empty sequence
    // leaves an empty list.
    clearList();
    for (std::uint32_t i = 0; i < items.length(); ++i) {
        BalanceItem item;
        item.setData(items[i]);
        addBalanceItem(item);
    }
}

void TotalsPerCurrencyList::setData(const AccountService_TotalsPerCurrency& totals) {
    clearList();
    for (std::uint32_t i = 0; i < totals.length(); ++i) {
        TotalsPerCurrencyItem item;
        item.setData(totals[i]);
        addTotalsPerCurrencyItem(item);
    }
}
