/*
 * Holds account balances and per-currency totals as two typed lists of value objects. Elements are
 * filled either by constructor or by setData from a server record, and the lists build on
 * SrgTypedList for storage and access. Elements go in by const reference and come out by value, so
 * a caller never edits a stored element in place. clone lets list code copy an element without
 * knowing its concrete type.
 */
#pragma once

#include "AccountValues.h"
#include "MoneyValues.h"
#include "SrgList.h"

// Forward declarations are enough here because the setData signatures only take references; the
// .cpp includes saragon.h for the fields.
class AccountService_BalanceOverviewItem_1_1;
class AccountService_BalanceOverview_1_1;
class AccountService_TotalsPerCurrencyItem;
class AccountService_TotalsPerCurrency;

// One account of the balance overview.
class BalanceItem : public SrgListElem {
public:
    BalanceItem() = default;
    // Takes no account type, so getAccountType gives 0 for an item built this way.
    BalanceItem(const AccountNumber& account, const RWCString& holder,
                const Monetary& currentBalance, const Monetary& valueDateBalance)
        : mAccount(account), mHolder(holder), mCurrentBalance(currentBalance),
          mValueDateBalance(valueDateBalance) {}
    BalanceItem(const BalanceItem&) = default;
    BalanceItem& operator=(const BalanceItem&) = default;
    ~BalanceItem() override = default;

    // A result of 0 can mean that no record was read yet or that the server sent 0.
    int getAccountType() const { return mAccountType; }
    AccountNumber getAccountNumber() const { return mAccount; }
    RWCString getAccountHolder() const { return mHolder; }
    Monetary getCurrentBalance() const { return mCurrentBalance; }
    Monetary getValueDateBalance() const { return mValueDateBalance; }

    void setData(const AccountService_BalanceOverviewItem_1_1& item);

    // Allocates a full copy, account type included; whoever receives the pointer has to see that
    // it is deleted.
    SrgListElem* clone() const override { return new BalanceItem(*this); }

private:
    AccountNumber mAccount;
    RWCString mHolder;
    Monetary mCurrentBalance;
    Monetary mValueDateBalance;
    int mAccountType = 0; // until the server gives one
};

// The totals of one currency; the currency is the balances' own.
class TotalsPerCurrencyItem : public SrgListElem {
public:
    TotalsPerCurrencyItem() = default;
    TotalsPerCurrencyItem(const Monetary& currentBalance, const Monetary& valueDateBalance)
        : mCurrentBalance(currentBalance), mValueDateBalance(valueDateBalance) {}
    TotalsPerCurrencyItem(const TotalsPerCurrencyItem&) = default;
    TotalsPerCurrencyItem& operator=(const TotalsPerCurrencyItem&) = default;
    ~TotalsPerCurrencyItem() override = default;

    // This getter and the next are not const, so they need a non-const item, such as the copy
    // totalsPerCurrencyItemAt returns.
    Monetary getCurrentBalance() { return mCurrentBalance; }
    Monetary getValueDateBalance() { return mValueDateBalance; }

    void setData(const AccountService_TotalsPerCurrencyItem& item);

    SrgListElem* clone() const override { return new TotalsPerCurrencyItem(*this); }

private:
    Monetary mCurrentBalance;
    Monetary mValueDateBalance;
};

// The accounts of a balance overview. To change a stored item, fetch a copy, alter it and write it
// back with setBalanceItemAt.
class BalanceItemList : public SrgTypedList<BalanceItem> {
public:
    BalanceItemList() : SrgTypedList("mpBalanceItem") {}

    BalanceItem firstBalanceItem() const { return copyFirst(); }
    BalanceItem lastBalanceItem() const { return copyLast(); }
    BalanceItem balanceItemAt(int i) const { return copyAt(i); }
    void setBalanceItemAt(const BalanceItem& item, int i) { setCopyAt(item, i); }
    void addBalanceItem(const BalanceItem& item) { addCopy(item); }
    void insertBalanceItemAt(const BalanceItem& item, int i) { insertCopyAt(item, i); }
    void removeBalanceItemAt(int i) { deleteAt(i); }
    void removeAllBalanceItems() { clearList(); }

    // Drops whatever the list held before reading the sequence.
    void setData(const AccountService_BalanceOverview_1_1& items);
};

// The currency totals, with the same copy-in, copy-out rules as BalanceItemList.
class TotalsPerCurrencyList : public SrgTypedList<TotalsPerCurrencyItem> {
public:
    TotalsPerCurrencyList() : SrgTypedList("mpBalanceItem") {}

    TotalsPerCurrencyItem firstTotalsPerCurrencyItem() const { return copyFirst(); }
    TotalsPerCurrencyItem lastTotalsPerCurrencyItem() const { return copyLast(); }
    TotalsPerCurrencyItem totalsPerCurrencyItemAt(int i) const { return copyAt(i); }
    void setTotalsPerCurrencyItemAt(const TotalsPerCurrencyItem& item, int i) {
        setCopyAt(item, i);
    }
    void addTotalsPerCurrencyItem(const TotalsPerCurrencyItem& item) { addCopy(item); }
    void insertTotalsPerCurrencyItemAt(const TotalsPerCurrencyItem& item, int i) {
        insertCopyAt(item, i);
    }
    void removeTotalsPerCurrencyItemAt(int i) { deleteAt(i); }
    void removeAllTotalsPerCurrencyItems() { clearList(); }

    void setData(const AccountService_TotalsPerCurrency& totals);
};
