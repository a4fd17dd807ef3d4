#pragma once

#include "ServiceReference.h"
#include "AssetList.h"
#include "AssetReport.h"

class SaragonService_SaragonService_0_0;

// A customer's assets and the four reports on one asset. Writes no trace lines; every error,
// its own included, reaches the caller as a server error or "Unknown exception".
class AssetReportHandler {
public:
    explicit AssetReportHandler(SaragonService_SaragonService_0_0* service);
    // Copies hold their own reference, so each releases only what it duplicated.
    AssetReportHandler(const AssetReportHandler& other) = default;
    AssetReportHandler& operator=(const AssetReportHandler& other) = default;

    void getAssetList(const CustomerID& customer, AssetList& list);
    void getInvestmentCategoriesReport(const AssetReportOptions& options, SingleReport& report);
    void getCurrencyOverviewReport(const AssetReportOptions& options, DoubleReport& report);
    void getAssetAndLiabilitiesReport(const AssetReportOptions& options, TripleReport& report);
    void getIncomeAndCapitalMaturitiesReport(const AssetReportOptions& options,
                                             DoubleReport& report);

private:
    ServiceReference mService;
};
