/*
 * Holds the values that describe an account: its number in parts, a set of permission and kind
 * bits, the account that joins both with holder, balance and currency, and a typed list of
 * accounts. An account answers isEmpty and isDKR from its number, and isFund, isLiberty and isBESR
 * from its flags, so these answers follow the number or flags stored last. Getters hand out
 * copies. To change an account in a list, take a copy, edit it and store it back with
 * setAccountAt.
 */
#pragma once

#include "MoneyValues.h"
#include "SaragonCalendar.h"
#include "SrgList.h"

class Global_AccountNr;
class AccountService_Account_1_1;
class AccountService_AccountList_1_1;

// The number is held twice, as separate parts and as one formatted text. getSaragonString and
// isDKR read only the text, while the other part getters read only the parts.
class AccountNumber {
public:
    // Relies on the member initialisers: the number counts as empty and the check position is a
    // zero character.
    AccountNumber() = default;
    // Takes no formatted text, so getSaragonString gives an empty string and isDKR gives 0 on a
    // number built this way. It counts as not empty whatever the parts hold, even if each of them
    // is an empty string.
    AccountNumber(const RWCString& clearingNr, const RWCString& masterAccNr, const RWCString& suppl,
                  const RWCString& consecutiveNr, char checkPosition)
        : mClearingNr(clearingNr), mMasterAccNr(masterAccNr), mSuppl(suppl),
          mConsecutiveNr(consecutiveNr), mCheckPosition(checkPosition), mEmpty(0) {}

    RWCString getClearingNr() const { return mClearingNr; }
    RWCString getMasterAccNr() const { return mMasterAccNr; }
    RWCString getSuppl() const { return mSuppl; }
    RWCString getConsecutiveNr() const { return mConsecutiveNr; }
    RWCString getSaragonString() const { return mFormatted; }
    char getCheckPosition() const { return mCheckPosition; }
    SrgBoolean isEmpty() const { return mEmpty; }
    // Decided by a comma anywhere in the formatted text; the parts are not consulted.
    SrgBoolean isDKR() const { return mFormatted.contains(","); }

    void setData(const RWCString& clearingNr, const RWCString& masterAccNr, const RWCString& suppl,
                 const RWCString& consecutiveNr, char checkPosition, const RWCString& formatted);
    void setData(const Global_AccountNr& number);
    void toCorbaStructure(Global_AccountNr& number) const;
    SrgBoolean operator==(const AccountNumber& other) const;

private:
    RWCString mClearingNr;
    RWCString mMasterAccNr;
    RWCString mSuppl;
    RWCString mConsecutiveNr;
    char mCheckPosition = '\0';
    RWCString mFormatted;
    SrgBoolean mEmpty = 1;
};

// A bit set in which each constant is one distinct bit, so they combine with |. For example,
// VIEW_PAYMENT_IS_ALLOWED | VIEW_ORDERS_IS_ALLOWED is 0x4 | 0x40 = 0x44. A new constant needs a
// bit that is still free, the next being 0x8000.
class AccountAuthFlags {
public:
    static const long ACCOUNT_TRANSFER_FROM_IS_ALLOWED = 0x1;
    static const long ACCOUNT_TRANSFER_TO_IS_ALLOWED = 0x2;
    static const long VIEW_PAYMENT_IS_ALLOWED = 0x4;
    static const long PAYMENT_MANIPULATION_IS_ALLOWED = 0x8;
    static const long VIEW_PAYROLL_IS_ALLOWED = 0x10;
    static const long PAYROLL_MANIPULATION_IS_ALLOWED = 0x20;
    static const long VIEW_ORDERS_IS_ALLOWED = 0x40;
    static const long STOCK_ORDER_ENTRY_IS_ALLOWED = 0x80;
    static const long NO_SIGN_IS_ALLOWED = 0x100;
    static const long SINGLE_SIGN_IS_ALLOWED = 0x200;
    static const long COLLECTIVE_SIGN_IS_ALLOWED = 0x400;
    static const long FUNDS_ACCT = 0x800;
    static const long LIBERTY_ACCT = 0x1000;
    static const long BESR_ACCT = 0x2000;
    static const long VIEW_ACCOUNT_STATEMENT_ALLOWED = 0x4000;

    AccountAuthFlags() = default;

    // Adds bits and keeps those already set. The change is made in this object, but the return
    // value is a copy: a further call chained onto it changes that copy and not this object.
    AccountAuthFlags set(long bits) {
        mFlags |= static_cast<std::int32_t>(bits);
        return *this;
    }
    // Turns the given bits on or off, leaving the others as they were, and returns a copy as both
    // branches do.
    AccountAuthFlags set(long bits, SrgBoolean on) { return on ? set(bits) : clear(bits); }
    AccountAuthFlags clear(long bits) {
        // Bits that were not set stay unset: clearing 0x6 from 0x5 leaves 0x1.
        mFlags &= ~static_cast<std::int32_t>(bits);
        return *this;
    }
    AccountAuthFlags clearAll() {
        mFlags = 0;
        return *this;
    }
    // "and": every bit of this set is also in the other (the word itself is reserved).
    SrgBoolean isContainedIn(const AccountAuthFlags& other) const {
        // Subset test. With 0x3 here and 0x7 there, 0x3 & 0x7 is 0x3, so the answer is yes; with
        // 0x9 here it is 0x1, which differs from 0x9, so the answer is no. An empty set is
        // contained in every other set.
        return (mFlags & other.mFlags) == mFlags;
    }
    long getFlags() const { return mFlags; }
    void setFlags(long serverBits);
    SrgBoolean operator==(const AccountAuthFlags& other) const { return mFlags == other.mFlags; }

    SrgBoolean isAccountTransferFromAllowed() const {
        return has(ACCOUNT_TRANSFER_FROM_IS_ALLOWED);
    }
    SrgBoolean isAccountTransferToAllowed() const { return has(ACCOUNT_TRANSFER_TO_IS_ALLOWED); }
    SrgBoolean isViewPaymentAllowed() const { return has(VIEW_PAYMENT_IS_ALLOWED); }
    SrgBoolean isPaymentManipulationAllowed() const { return has(PAYMENT_MANIPULATION_IS_ALLOWED); }
    SrgBoolean isViewPayrollAllowed() const { return has(VIEW_PAYROLL_IS_ALLOWED); }
    SrgBoolean isPayrollManipulationAllowed() const { return has(PAYROLL_MANIPULATION_IS_ALLOWED); }
    SrgBoolean isViewOrdersAllowed() const { return has(VIEW_ORDERS_IS_ALLOWED); }
    SrgBoolean isStockOrderAllowed() const { return has(STOCK_ORDER_ENTRY_IS_ALLOWED); }
    SrgBoolean isNoSignAllowed() const { return has(NO_SIGN_IS_ALLOWED); }
    SrgBoolean isSingleSignAllowed() const { return has(SINGLE_SIGN_IS_ALLOWED); }
    SrgBoolean isCollectiveSignAllowed() const { return has(COLLECTIVE_SIGN_IS_ALLOWED); }
    SrgBoolean isFundsAccount() const { return has(FUNDS_ACCT); }
    SrgBoolean isLibertyAccount() const { return has(LIBERTY_ACCT); }
    SrgBoolean isBESRAccount() const { return has(BESR_ACCT); }

private:
    // Gives exactly 1 or 0 rather than the masked value. A mask of several bits would give 1 as
    // soon as one of them is set, so pass a single bit to ask about one right.
    SrgBoolean has(long bit) const { return (mFlags & bit) != 0 ? 1 : 0; }
    std::int32_t mFlags = 0;
};

// Balance, currency, next working day and flags have no setter of their own; they come in through
// the constructor, setData or assignment of a whole account.
class Account : public SrgListElem {
public:
    // isFund does not compare the account type with this number; it looks at the FUNDS_ACCT bit in
    // the flags.
    static const int FUNDS_ACCOUNT = 158;

    Account() = default;
    // The account type is not a parameter and stays 0 until setAccountType is called.
    Account(const AccountNumber& accountNr, const RWCString& customerMasterAccNr,
            const RWCString& accountCategory, const RWCString& accountHolder,
            const Monetary& prevDayBalance, const Currency& currency,
            const SaragonCalendar& nextWorkingDay, const AccountAuthFlags& flags)
        : mAccountNr(accountNr), mCustomerMasterAccNr(customerMasterAccNr),
          mCategory(accountCategory), mHolder(accountHolder), mPrevDayBalance(prevDayBalance),
          mCurrency(currency), mNextWorkingDay(nextWorkingDay), mFlags(flags) {}
    Account(const Account&) = default;
    Account& operator=(const Account&) = default;

    AccountNumber getAccountNr() const { return mAccountNr; }
    RWCString getCustomerMasterAccNr() const { return mCustomerMasterAccNr; }
    RWCString getAccountCategory() const { return mCategory; }
    RWCString getAccountHolder() const { return mHolder; }
    Monetary getPrevDayBalance() const { return mPrevDayBalance; }
    SaragonCalendar getNextWorkingDay() const { return mNextWorkingDay; }
    Currency getCurrency() const { return mCurrency; }
    AccountAuthFlags getAuthorisationFlags() const { return mFlags; }
    int getAccountType() const { return mAccountType; }
    RWCString getFormattedString() const { return mAccountNr.getSaragonString(); }

    void setAccountNr(const AccountNumber& accountNr) { mAccountNr = accountNr; }
    void setAccountCategory(const RWCString& category) { mCategory = category; }
    void setAccountHolder(const RWCString& holder) { mHolder = holder; }
    void setAccountType(int type) { mAccountType = type; }

    // Only the number decides; a holder or category set on an account without a number does not
    // make it non-empty.
    SrgBoolean isEmpty() const { return mAccountNr.isEmpty(); }
    SrgBoolean isLiberty() const { return mFlags.isLibertyAccount(); }
    SrgBoolean isFund() const { return mFlags.isFundsAccount(); }
    SrgBoolean isBESR() const { return mFlags.isBESRAccount(); }
    SrgBoolean isDKR() const { return mAccountNr.isDKR(); }

    SrgBoolean operator==(const Account& other) const;
    // Comparison through the list element base. An element of another class makes the cast give
    // null and so counts as unequal. For an account, the comparison of two Account objects is the
    // closer match, so this does not call itself.
    SrgBoolean operator==(const SrgListElem& other) const override {
        const Account* a = dynamic_cast<const Account*>(&other);
        return a && *this == *a;
    }
    // The new object belongs to the caller. A class derived from Account needs its own clone, or
    // it would be copied as a plain Account.
    SrgListElem* clone() const override { return new Account(*this); }

    void setData(const AccountService_Account_1_1& account);

private:
    AccountNumber mAccountNr;
    RWCString mCustomerMasterAccNr;
    RWCString mCategory;
    RWCString mHolder;
    Monetary mPrevDayBalance;
    Currency mCurrency;
    SaragonCalendar mNextWorkingDay;
    AccountAuthFlags mFlags;
    int mAccountType = 0;
};

// Gives the typed list account-specific names; each method passes straight on to the base, which
// also deals with the index.
class AccountList : public SrgTypedList<Account> {
public:
    AccountList() : SrgTypedList("mpAccount") {}

    // Returned by value, as are lastAccount and accountAt: edits to the result do not reach the
    // list.
    Account firstAccount() const { return copyFirst(); }
    Account lastAccount() const { return copyLast(); }
    Account accountAt(int i) const { return copyAt(i); }
    void setAccountAt(const Account& account, int i) { setCopyAt(account, i); }
    void addAccount(const Account& account) { addCopy(account); }
    void insertAccountAt(const Account& account, int i) { insertCopyAt(account, i); }
    void removeAccountAt(int i) { deleteAt(i); }
    void removeAllAccounts() { clearList(); }
};
