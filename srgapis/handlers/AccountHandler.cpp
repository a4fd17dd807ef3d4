/*
 * Fetches accounts, balances and statements from the server and fills the caller's list objects
 * with them. The requests run inside SRG_HANDLER_CALL, which is given the service's exception type
 * and a catch list. The stubs return heap objects through pointers; these go into a unique_ptr
 * before the data is passed on, so they are freed on every way out. A missing reply becomes an
 * empty result. getLastMovements() just prepares options and leaves the request to
 * getAccountStatement().
 */
#include "AccountHandler.h"

#include "ApiLogger.h"
#include "HandlerFrame.h"
#include "saragon.h"

#include <memory>

namespace {

using AccountError = AccountService_AccountServiceException;

} // namespace

AccountHandler::AccountHandler(SaragonService_SaragonService_0_0* service)
    : mService(service) {
    srgTraceEnter("AccountHandler::AccountHandler");
    srgTraceLeave("AccountHandler::AccountHandler");
}

AccountHandler::~AccountHandler() {
    srgTraceEnter("AccountHandler::~AccountHandler");
    srgTraceLeave("AccountHandler::~AccountHandler");
}

// Deletes what sequence points to before asking, so the caller must pass null or an object of its
// own from new. The pointer is set to null first, so that it does not dangle if the call throws.
void AccountHandler::getAccountSequence(AccountService_AccountList_1_1*& sequence) {
    srgTraceEnter("AccountHandler::getAccountSequence(AccountService_AccountList_1_1*&)");
    delete sequence;
    sequence = nullptr;
    mService->getAccountList_1_1(sequence);
    srgTraceLeave("AccountHandler::getAccountSequence(AccountService_AccountList_1_1*&)");
}

void AccountHandler::getAccountList(AccountList& list) {
    SRG_HANDLER_CALL(AccountError, HandlerCatchList::Default, [&] {
        srgTraceEnter("AccountHandler::getAccountList");
        // The stubs leave the result pointers null when the call fails.
        AccountService_AccountList_1_1* raw = nullptr;
        getAccountSequence(raw);
        std::unique_ptr<AccountService_AccountList_1_1> sequence(raw);
        const std::uint32_t n = sequence ? sequence->length() : 0;
        // Emptied after the request, so a call that throws leaves the caller's list as it was.
        // With a null reply n is 0 and the list ends up empty.
        list.removeAllAccounts();
        for (std::uint32_t i = 0; i < n; ++i) {
            Account account;
            account.setData((*sequence)[i]);
            list.addAccount(account);
        }
        sequence.reset();
        srgTraceLeave("AccountHandler::getAccountList");
    });
}

void AccountHandler::getBalanceOverview(BalanceOverview& overview) {
    SRG_HANDLER_CALL(AccountError, HandlerCatchList::Default, [&] {
        AccountService_BalanceOverview_1_1* items = nullptr;
        AccountService_TotalsPerCurrency* totals = nullptr;
        Global_Monetary* total = nullptr;
        mService->getBalanceOverview_1_1(items, totals, total);
        // All three parts get an owner before setData() runs, so an exception there leaks none of
        // them.
        std::unique_ptr<AccountService_BalanceOverview_1_1> itemsHolder(items);
        std::unique_ptr<AccountService_TotalsPerCurrency> totalsHolder(totals);
        std::unique_ptr<Global_Monetary> totalHolder(total);
        // A reply without one of its parts is empty there.
        const AccountService_BalanceOverview_1_1 noItems;
        // These empty objects must live until setData() returns, as it may be handed references to
        // them.
        const AccountService_TotalsPerCurrency noTotals;
        const Global_Monetary noTotal;
        overview.setData(items ? *items : noItems, totals ? *totals : noTotals,
                         total ? *total : noTotal);
    });
}

// Needs no SRG_HANDLER_CALL of its own, since getAccountStatement() wraps the request.
void AccountHandler::getLastMovements(const AccountNumber& account, AccountStatementList& list) {
    srgTraceEnter("AccountHandler::getLastMovements");
    AccountStatementOptions options;
    options.setAccountNumber(account);
    options.setTransactionOptions(AccountStatementOptions::LAST_TRANSACTIONS);
    getAccountStatement(options, list);
    srgTraceLeave("AccountHandler::getLastMovements");
}

void AccountHandler::getAccountStatement(const AccountStatementOptions& options,
                                         AccountStatementList& list) {
    SRG_HANDLER_CALL(AccountError, HandlerCatchList::Statement, [&] {
        srgTraceEnter("AccountHandler::getAccountStatement");
        Global_AccountNr account;
        Global_DateInterval period;
        Global_Monetary fromAmount;
        Global_Monetary toAmount;
        AccountService_StatementOption option = 0;
        const std::int32_t withDetails = 0;
        // Splits the options into the separate arguments of the request; it must come before the
        // call, which would otherwise send empty values.
        options.toCorbaStructure(account, period, fromAmount, toAmount, option);
        AccountService_Statement* raw = nullptr;
        srgTrace("call to server: getAccountStatementList");
        mService->getAccountStatementList(account, period, fromAmount, toAmount, option,
                                          withDetails, raw);
        std::unique_ptr<AccountService_Statement> statement(raw);
        srgTrace("call to server: getAccountStatementList successful");
        if (statement)
            list.setData(*statement);
        else
            list.setData(AccountService_Statement());
        // The reply can go now: list has built its own items from it.
        statement.reset();
        srgTraceLeave("AccountHandler::getAccountStatement");
    });
}
