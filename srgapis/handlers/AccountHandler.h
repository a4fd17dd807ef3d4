#pragma once

#include "ServiceReference.h"
#include "AccountStatementList.h"
#include "AccountStatementOptions.h"
#include "AccountValues.h"
#include "BalanceOverview.h"

class SaragonService_SaragonService_0_0;
class AccountService_AccountList_1_1;

// The customer's accounts, the balance overview and account statements.
class AccountHandler {
public:
    explicit AccountHandler(SaragonService_SaragonService_0_0* service);
    // Copies hold their own reference, so each releases only what it duplicated.
    AccountHandler(const AccountHandler& other) = default;
    AccountHandler& operator=(const AccountHandler& other) = default;
    ~AccountHandler();

    void getAccountList(AccountList& list);
    void getBalanceOverview(BalanceOverview& overview);
    // The last bookings of the account, as a statement with the option LAST_TRANSACTIONS.
    void getLastMovements(const AccountNumber& account, AccountStatementList& list);
    void getAccountStatement(const AccountStatementOptions& options, AccountStatementList& list);

protected:
    // The server's account list; the caller owns it.
    void getAccountSequence(AccountService_AccountList_1_1*& sequence);

private:
    ServiceReference mService;
};
