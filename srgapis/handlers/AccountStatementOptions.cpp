/*
 * Builds the request options of an account statement and converts them to the server's argument
 * types. The constructors and the setter store the transaction option unchecked, and
 * toCorbaStructure is where an unknown one is rejected.
 */
#include "AccountStatementOptions.h"

#include "ApiLogger.h"
#include "SrgException.h"
#include "saragon.h"

// Members keep their in-class defaults: LAST_TRANSACTIONS and an amount range of 0.0 to 0.0.
AccountStatementOptions::AccountStatementOptions() {
    srgTraceEnter("AccountStatementOptions::AccountStatementOptions");
    srgTraceLeave("AccountStatementOptions::AccountStatementOptions");
}

// Period and amounts keep their defaults, so both amounts are sent as 0.0 unless they are set
// later.
AccountStatementOptions::AccountStatementOptions(const AccountNumber& account,
                                                 TransactionOptions options)
    : mAccount(account), mOptions(options) {}

AccountStatementOptions::AccountStatementOptions(const AccountNumber& account,
                                                 const SaragonCalendar& from,
                                                 const SaragonCalendar& to, double fromAmount,
                                                 double toAmount, TransactionOptions options)
    : mAccount(account), mFromAmount(fromAmount), mToAmount(toAmount), mOptions(options) {
    mPeriod.setFromDate(from);
    mPeriod.setToDate(to);
}

void AccountStatementOptions::setAccountNumber(const AccountNumber& account) {
    srgTraceEnter("AccountStatementOptions::setAccountNumber");
    mAccount = account;
    srgTraceLeave("AccountStatementOptions::setAccountNumber");
}

void AccountStatementOptions::setTransactionOptions(TransactionOptions options) {
    srgTraceEnter("AccountStatementOptions::setTransactionOptions");
    mOptions = options;
    srgTraceLeave("AccountStatementOptions::setTransactionOptions");
}

void AccountStatementOptions::toCorbaStructure(Global_AccountNr& account,
                                               Global_DateInterval& period,
                                               Global_Monetary& fromAmount,
                                               Global_Monetary& toAmount,
                                               AccountService_StatementOption& option) const {
    srgTraceEnter("AccountStatementOptions::toCorbaStructure");
    mAccount.toCorbaStructure(account);
    mPeriod.toCorbaStructure(period);
    // The range is kept as plain doubles; a temporary Monetary does the conversion for each bound.
    Monetary(mFromAmount).toCorbaStructure(fromAmount);
    Monetary(mToAmount).toCorbaStructure(toAmount);
    // The server's constants are chosen by name rather than by a cast, so the two sets of options
    // may be numbered differently.
    switch (mOptions) {
    case ALL_TRANSACTIONS:
        option = AccountService_AllBookings;
        break;
    case LAST_TRANSACTIONS:
        option = AccountService_Option1;
        break;
    case DEBITS:
        option = AccountService_Option2;
        break;
    case CREDITS:
        option = AccountService_Option3;
        break;
    default:
        // Reached for a value cast into the enumeration, such as 4. The four other outputs are
        // filled by then and option is left untouched, so a caller that catches this must not use
        // option.
        throw SaragonException(71100, RWCString("Illegal Statement type"), SRG_POS);
    }
    srgTraceLeave("AccountStatementOptions::toCorbaStructure");
}
