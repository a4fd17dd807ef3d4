/*
 * Carries account data between the CORBA structures and the value classes. Account::setData fills
 * the account from a server structure, handing the number and the authorisation bits to
 * AccountNumber and AccountAuthFlags; toCorbaStructure takes a number the other way. The equality
 * operators compare member by member.
 */
#include "AccountValues.h"

#include "ApiMapper.h"
#include "saragon.h"

void AccountNumber::setData(const RWCString& clearingNr, const RWCString& masterAccNr,
                            const RWCString& suppl, const RWCString& consecutiveNr,
                            char checkPosition, const RWCString& formatted) {
    mClearingNr = clearingNr;
    mMasterAccNr = masterAccNr;
    mSuppl = suppl;
    mConsecutiveNr = consecutiveNr;
    mCheckPosition = checkPosition;
    mFormatted = formatted;
    // Any call marks the number as filled, even when the strings passed in are empty.
    mEmpty = 0;
}

void AccountNumber::setData(const Global_AccountNr& number) {
    mClearingNr = ApiMapper::fieldText(number.clearingNr);
    mCheckPosition = number.checkPosition[0];
    mConsecutiveNr = ApiMapper::fieldText(number.consecutiveNr);
    mEmpty = 0;
    mMasterAccNr = ApiMapper::fieldText(number.masterAccNr);
    mSuppl = ApiMapper::fieldText(number.suppl);
    ApiMapper::map(number.formatted, mFormatted);
}

// The last arguments are the field widths: 6, 8, 2 and 5. mFormatted is not sent; the structure
// gets its own duplicated string, because CORBA string members own and free their memory.
void AccountNumber::toCorbaStructure(Global_AccountNr& number) const {
    ApiMapper::map(mClearingNr, number.clearingNr, 6);
    ApiMapper::map(mMasterAccNr, number.masterAccNr, 8);
    ApiMapper::map(mSuppl, number.suppl, 2);
    ApiMapper::map(mConsecutiveNr, number.consecutiveNr, 5);
    number.checkPosition[0] = mCheckPosition;
    number.formatted = CORBA_string_dup("");
}

// An empty number on the left equals nothing, not even itself. mFormatted is left out of the
// comparison.
SrgBoolean AccountNumber::operator==(const AccountNumber& other) const {
    if (mEmpty)
        return 0;
    return mClearingNr == other.mClearingNr && mMasterAccNr == other.mMasterAccNr &&
           mSuppl == other.mSuppl && mConsecutiveNr == other.mConsecutiveNr &&
           mCheckPosition == other.mCheckPosition;
}

// Replaces the flags instead of adding to them. Server bits without a row are ignored: 0x806 sets
// the flags for 0x2, 0x4 and 0x800, while 0x200 has no effect.
void AccountAuthFlags::setFlags(long serverBits) {
    static const struct {
        long server;
        long flag;
    } MAP[] = {
        {0x2, VIEW_ACCOUNT_STATEMENT_ALLOWED},
        {0x4, PAYMENT_MANIPULATION_IS_ALLOWED},
        {0x8, VIEW_PAYMENT_IS_ALLOWED},
        {0x10, PAYROLL_MANIPULATION_IS_ALLOWED},
        {0x20, VIEW_PAYROLL_IS_ALLOWED},
        {0x40, ACCOUNT_TRANSFER_FROM_IS_ALLOWED},
        {0x80, ACCOUNT_TRANSFER_TO_IS_ALLOWED},
        {0x100, STOCK_ORDER_ENTRY_IS_ALLOWED},
        {0x800, SINGLE_SIGN_IS_ALLOWED},
        {0x1000, COLLECTIVE_SIGN_IS_ALLOWED},
        {0x40000, BESR_ACCT},
    };
    clearAll();
    for (const auto& m : MAP)
        if (serverBits & m.server)
            set(m.flag);
}

// mAccountType is not compared itself; it counts only through the FUNDS_ACCT flag that setData
// derives from it.
SrgBoolean Account::operator==(const Account& other) const {
    return (mAccountNr == other.mAccountNr) && mCustomerMasterAccNr == other.mCustomerMasterAccNr &&
           mCategory == other.mCategory && mHolder == other.mHolder &&
           (mPrevDayBalance == other.mPrevDayBalance) && (mCurrency == other.mCurrency) &&
           (mNextWorkingDay == other.mNextWorkingDay) && (mFlags == other.mFlags);
}

void Account::setData(const AccountService_Account_1_1& account) {
    ApiMapper::map(account.accountCategory, mCategory);
    ApiMapper::map(account.accountHolder, mHolder);
    mAccountNr.setData(account.accountNr);
    mFlags.setFlags(account.authorisationFlags);
    mCurrency.setData(account.currency);
    mCustomerMasterAccNr = ApiMapper::fieldText(account.customerMasterAccNr);
    mNextWorkingDay.setData(account.nextWorkingDay);
    mPrevDayBalance.setData(account.prevDayBalance);
    mAccountType = account.accountType;
    // Must follow setFlags, which starts by clearing the flags. FUNDS_ACCT comes from the account
    // type, not from a server bit.
    mFlags.set(AccountAuthFlags::FUNDS_ACCT, mAccountType == FUNDS_ACCOUNT ? 1 : 0);
}
