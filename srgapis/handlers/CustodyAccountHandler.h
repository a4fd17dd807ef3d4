#pragma once

#include "ServiceReference.h"
#include "CustodyAccount.h"
#include "MovementList.h"
#include "PositionList.h"
#include "PositionsPerSecurity.h"
#include "ValuationReport.h"

class SaragonService_SaragonService_0_0;

// The custody side of the server: custody accounts, their positions, movements and
// valuations, and the holdings of one security. Writes no trace lines.
class CustodyAccountHandler {
public:
    explicit CustodyAccountHandler(SaragonService_SaragonService_0_0* service);
    // Copies hold their own reference, so each releases only what it duplicated.
    CustodyAccountHandler(const CustodyAccountHandler& other) = default;
    CustodyAccountHandler& operator=(const CustodyAccountHandler& other) = default;

    void getCustodyAccountList(CustodyAccountDetailList& list);
    void getPositions(const CustodyAccountStatementOptions& options,
                      PositionsByCustodyAccount& report);
    void getHoldingsBySecurity(const PositionsPerSecurityOptions& options,
                               PositionsPerSecurity& report);
    void getMovements(const CustodyAccountMovementOptions& options,
                      MovementsByCustodyAccount& report);
    // The report's own class decides which kind of reply it accepts.
    void getValuation(const ValuationReportOptions& options, ValuationReport& report);

private:
    ServiceReference mService;
};
