/*
 * Carries the selection for an account statement from the caller to the server request. A caller
 * fills it through a constructor or the setters, and toCorbaStructure then writes the five request
 * arguments into objects the caller supplies. Copying is memberwise, so one set of options can
 * serve as the starting point for another.
 */
#pragma once

#include "AccountValues.h"
#include "SaragonCalendar.h"

#include <cstdint>

class Global_AccountNr;
class Global_DateInterval;
class Global_Monetary;
// A plain integer alias, so the compiler does not check that a value assigned to it is one of the
// server's options.
typedef std::uint32_t AccountService_StatementOption;

// What an account statement is asked for: the account, the period, the amount range and
// which bookings.
class AccountStatementOptions {
public:
    enum TransactionOptions : std::uint32_t {
        ALL_TRANSACTIONS = 0,
        LAST_TRANSACTIONS = 1,
        DEBITS = 2,
        CREDITS = 3
    };

    AccountStatementOptions();
    AccountStatementOptions(const AccountNumber& account, TransactionOptions options);
    // The from value precedes the to value in both pairs, and swapped bounds still compile because
    // they share a type. The amounts are stored without being compared.
    AccountStatementOptions(const AccountNumber& account, const SaragonCalendar& from,
                            const SaragonCalendar& to, double fromAmount, double toAmount,
                            TransactionOptions options);
    AccountStatementOptions(const AccountStatementOptions&) = default;
    AccountStatementOptions& operator=(const AccountStatementOptions&) = default;
    ~AccountStatementOptions() = default;

    AccountNumber getAccountNumber() const { return mAccount; }
    SaragonCalendar getFromDate() const { return mPeriod.getFromDate(); }
    SaragonCalendar getToDate() const { return mPeriod.getToDate(); }
    double getFromAmount() const { return mFromAmount; }
    double getToAmount() const { return mToAmount; }
    TransactionOptions getTransactionOptions() const { return mOptions; }

    void setAccountNumber(const AccountNumber& account);
    void setFromDate(const SaragonCalendar& from) { mPeriod.setFromDate(from); }
    void setToDate(const SaragonCalendar& to) { mPeriod.setToDate(to); }
    void setFromAmount(double amount) { mFromAmount = amount; }
    void setToAmount(double amount) { mToAmount = amount; }
    // Stored as given; only the conversion for the server checks it.
    void setTransactionOptions(TransactionOptions options);

    // At most one of these four tests on mOptions is true. For an option outside the enumeration,
    // say 7, all four are false, while toCorbaStructure throws.
    SrgBoolean haveToShowAllTransactions() const { return mOptions == ALL_TRANSACTIONS; }
    SrgBoolean haveToShowLastTransactions() const { return mOptions == LAST_TRANSACTIONS; }
    SrgBoolean haveToShowDebits() const { return mOptions == DEBITS; }
    SrgBoolean haveToShowCredits() const { return mOptions == CREDITS; }
    SrgBoolean onlyCancellations() const { return mOnlyCancellations; }

    // The request arguments of the statement operation; 71100 for an option outside the
    // enumeration, after the other arguments were filled.
    void toCorbaStructure(Global_AccountNr& account, Global_DateInterval& period,
                          Global_Monetary& fromAmount, Global_Monetary& toAmount,
                          AccountService_StatementOption& option) const;

private:
    AccountNumber mAccount;
    TimeIntervall mPeriod;
    // Zero is not treated as unset: both bounds go into the request whatever they hold.
    double mFromAmount = 0.0;
    double mToAmount = 0.0;
    TransactionOptions mOptions = LAST_TRANSACTIONS;
    SrgBoolean mOnlyCancellations = 0;
};
