/*
 * Runs the custody requests against the server through one shared pattern. Each method turns its
 * options into the server's structures, makes the call, takes ownership of the reply and lets the
 * caller's list or report read it. The body runs as a lambda inside SRG_HANDLER_CALL, which is
 * given the custody exception type and catch list. Results come back through the reference
 * parameter, so what a null reply does to that object matters to callers.
 */
#include "CustodyAccountHandler.h"

#include "HandlerFrame.h"
#include "saragon.h"

#include <memory>

namespace {
// One constant for all the calls below, so that they share the same catch list.
constexpr HandlerCatchList CUSTODY = HandlerCatchList::Custody;
using CustodyError = CustodyAccountService_CustodyAccountServiceException;
} // namespace

CustodyAccountHandler::CustodyAccountHandler(SaragonService_SaragonService_0_0* service)
    : mService(service) {}

// A null reply counts as no accounts and empties the list; the report methods below leave their
// report untouched instead.
void CustodyAccountHandler::getCustodyAccountList(CustodyAccountDetailList& list) {
    SRG_HANDLER_CALL(CustodyError, CUSTODY, [&] {
        CustodyAccountService_CustodyAccountDetailList* raw = nullptr;
        mService->getCustodyAccountList(raw);
        // Takes over the returned pointer before anything reads it, so the reply is deleted even
        // when setData throws.
        std::unique_ptr<CustodyAccountService_CustodyAccountDetailList> reply(raw);
        if (reply)
            list.setData(*reply);
        else
            list.clearList();
    });
}

void CustodyAccountHandler::getPositions(const CustodyAccountStatementOptions& options,
                                         PositionsByCustodyAccount& report) {
    SRG_HANDLER_CALL(CustodyError, CUSTODY, [&] {
        // The locals start zeroed or default-built and are filled by toCorbaStructure, which
        // therefore has to run before the server call.
        Global_CustodyAccountNr account;
        char from[10] = {};
        char to[10] = {};
        char currency[4] = {};
        CustodyAccountService_SecurityCriteriaType criteria = 0;
        options.toCorbaStructure(account, from, to, currency, criteria);
        CustodyAccountService_PositionsByCustodyAccount* raw = nullptr;
        mService->getPositions(account, criteria, from, to, currency, raw);
        std::unique_ptr<CustodyAccountService_PositionsByCustodyAccount> reply(raw);
        // With a null reply the report keeps its earlier contents, so a reused report may still
        // show the previous request.
        if (reply)
            report.setData(*reply);
    });
}

void CustodyAccountHandler::getHoldingsBySecurity(const PositionsPerSecurityOptions& options,
                                                  PositionsPerSecurity& report) {
    SRG_HANDLER_CALL(CustodyError, CUSTODY, [&] {
        // The inner try sorts exceptions before the macro sees them. The two typed clauses must
        // stay ahead of the catch-all, or known errors would be turned into "Unknown exception" as
        // well.
        try {
            char security[10] = {};
            char currency[4] = {};
            Global_Amount quantity;
            int shortOnly = 0;
            options.toCorbaStructure(security, currency, quantity, shortOnly);
            CustodyAccountService_PositionsBySecurity* raw = nullptr;
            mService->getHoldingsBySecurity(security, quantity, shortOnly, currency, raw);
            std::unique_ptr<CustodyAccountService_PositionsBySecurity> reply(raw);
            if (reply)
                report.setData(*reply);
        } catch (const CORBA_Exception&) {
            // Passes the original object on unchanged, so its concrete type is still there for the
            // outer handling.
            throw;
        } catch (const SaragonException&) {
            throw;
        } catch (...) {
            // This method's last clause: 70000, the source position as the message key.
            throw SaragonException(RWCString("Unknown exception"), SRG_POS);
        }
    });
}

void CustodyAccountHandler::getMovements(const CustodyAccountMovementOptions& options,
                                         MovementsByCustodyAccount& report) {
    SRG_HANDLER_CALL(CustodyError, CUSTODY, [&] {
        Global_DateInterval period;
        Global_CustodyAccountNr account;
        char from[10] = {};
        char to[10] = {};
        char currency[4] = {};
        CustodyAccountService_SecurityCriteriaType criteria = 0;
        // The period goes first here, but the server call takes the account first and the period
        // second.
        options.toCorbaStructure(period, account, from, to, currency, criteria);
        CustodyAccountService_MovementsByCustodyAccount* raw = nullptr;
        mService->getMovements(account, period, criteria, from, to, currency, raw);
        std::unique_ptr<CustodyAccountService_MovementsByCustodyAccount> reply(raw);
        if (reply)
            report.setData(*reply);
    });
}

void CustodyAccountHandler::getValuation(const ValuationReportOptions& options,
                                         ValuationReport& report) {
    SRG_HANDLER_CALL(CustodyError, CUSTODY, [&] {
        Global_CustodyAccountNr account;
        char currency[4] = {};
        CustodyAccountService_ValuationType type = 0;
        // The options supply the valuation type for the request, while the report passed in reads
        // the reply; the caller has to choose a matching pair.
        options.toCorbaStructure(account, currency, type);
        CustodyAccountService_ValuationReport* raw = nullptr;
        mService->getValuation(account, type, currency, raw);
        std::unique_ptr<CustodyAccountService_ValuationReport> reply(raw);
        if (reply)
            report.setData(*reply);
    });
}
