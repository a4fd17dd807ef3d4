/*
 * Fetches the asset list and four kinds of asset report from the service. A public method passes a
 * lambda to SRG_HANDLER_CALL together with the service's exception type and a shared catch
 * setting; the lambda converts the request, calls the service and lets setData turn the reply into
 * the caller's object. The reports share fetchReport, while the list has its own body because its
 * request takes a customer without an asset number.
 */
#include "AssetReportHandler.h"

#include "HandlerFrame.h"
#include "saragon.h"

#include <memory>

namespace {

using AssetError = AssetReportService_AssetServiceException;
// One constant is passed by the five methods below, so a change here applies to them alike.
constexpr HandlerCatchList ASSETS = HandlerCatchList::NoSaragonPass;

// Asks the server for one report and fills the caller's object from the reply; the reply is
// freed on every way out.
template <class Reply, class Output, class Call>
void fetchReport(const AssetReportOptions& options, Output& output, Call call) {
    Global_CustomerID customer;
    unsigned short assetNr = 0;
    options.toCorbaStructure(customer, assetNr);
    // The service sets this pointer through a reference; starting at null makes a call that leaves
    // it alone count as one without a reply.
    Reply* raw = nullptr;
    call(customer, static_cast<std::uint16_t>(assetNr), raw);
    std::unique_ptr<Reply> reply(raw);
    // Without a reply the output is filled from a default-built one, so values of an earlier call
    // do not stay behind as if they were current.
    if (reply)
        output.setData(*reply);
    else
        output.setData(Reply());
}

} // namespace

AssetReportHandler::AssetReportHandler(SaragonService_SaragonService_0_0* service)
    : mService(service) {}

void AssetReportHandler::getAssetList(const CustomerID& customer, AssetList& list) {
    SRG_HANDLER_CALL(AssetError, ASSETS, [&] {
        Global_CustomerID id;
        customer.toCorbaStructure(id);
        AssetReportService_AssetList* raw = nullptr;
        mService->getAssetList(id, raw);
        // Taking ownership before setData means the reply is freed even when the conversion
        // throws.
        std::unique_ptr<AssetReportService_AssetList> reply(raw);
        if (reply)
            list.setData(*reply);
        else
            list.setData(AssetReportService_AssetList());
    });
}

void AssetReportHandler::getInvestmentCategoriesReport(const AssetReportOptions& options,
                                                       SingleReport& report) {
    SRG_HANDLER_CALL(AssetError, ASSETS, [&] {
        // The reply type is named explicitly because it cannot be deduced from the arguments; the
        // output and lambda types are deduced.
        fetchReport<AssetReportService_InvestmentCategoriesReport>(
            options, report, [this](auto& customer, auto assetNr, auto*& reply) {
                mService->getInvestmentCategoriesReport(customer, assetNr, reply);
            });
    });
}

void AssetReportHandler::getCurrencyOverviewReport(const AssetReportOptions& options,
                                                   DoubleReport& report) {
    SRG_HANDLER_CALL(AssetError, ASSETS, [&] {
        fetchReport<AssetReportService_CurrencyOverviewReport>(
            options, report, [this](auto& customer, auto assetNr, auto*& reply) {
                mService->getCurrencyOverviewReport(customer, assetNr, reply);
            });
    });
}

void AssetReportHandler::getAssetAndLiabilitiesReport(const AssetReportOptions& options,
                                                      TripleReport& report) {
    SRG_HANDLER_CALL(AssetError, ASSETS, [&] {
        fetchReport<AssetReportService_AssetAndLiabilitiesReport>(
            options, report, [this](auto& customer, auto assetNr, auto*& reply) {
                mService->getAssetAndLiabilitiesReport(customer, assetNr, reply);
            });
    });
}

void AssetReportHandler::getIncomeAndCapitalMaturitiesReport(const AssetReportOptions& options,
                                                             DoubleReport& report) {
    SRG_HANDLER_CALL(AssetError, ASSETS, [&] {
        // Fills a DoubleReport like the currency overview does; the reply type named here selects
        // the matching setData overload.
        fetchReport<AssetReportService_IncomeAndCapitalMaturitiesReport>(
            options, report, [this](auto& customer, auto assetNr, auto*& reply) {
                mService->getIncomeAndCapitalMaturitiesReport(customer, assetNr, reply);
            });
    });
}
