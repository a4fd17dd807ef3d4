/*
 * Translates between the valuation classes and the server's structures: options go out through
 * toCorbaStructure, and a reply comes back through the setData of the report class the caller
 * chose. That method fills the common head, checks the discriminator of the reply's union and
 * hands the matching member to a second setData overload, which fills the rest.
 */
#include "ValuationReport.h"

#include "ApiMapper.h"
#include "saragon.h"

void ValuationReportOptions::toCorbaStructure(Global_CustodyAccountNr& account,
                                              char (&currencyCode)[4], std::uint32_t& type) const {
    mAccount.toCorbaStructure(account);
    ApiMapper::map(mCurrencyCode, currencyCode, 3);
    // As a signed int, a stored 0xFFFFFFFF becomes -1 and fails the check below; the server's
    // ValuationNone, 4, is refused as well. On a throw, account and currencyCode are already
    // written while type is untouched.
    const int value = static_cast<int>(mType);
    if (value < 0 || value > 3)
        throw SaragonException(75003, RWCString("Illegal report type encountered!"), SRG_POS);
    type = static_cast<std::uint32_t>(value);
}

void ValuationTableEntry::setData(const CustodyAccountService_ValuationLine& line) {
    ApiMapper::map(line.description, mDescription);
    mMarketValue.setData(line.marketValue);
    mShare.setData(line.share);
}

void ValuationTable::setData(const CustodyAccountService_ValuationTable& table) {
    // A second call replaces the lines instead of adding to them.
    clearList();
    for (std::uint32_t i = 0; i < table.length(); ++i) {
        ValuationTableEntry entry;
        entry.setData(table[i]);
        addValuationTableEntry(entry);
    }
}

void ValuationReport::setHead(const CustodyAccountService_ValuationReport& report) {
    mValuationDate.setData(report.valuationDate);
    ApiMapper::map(report.advisor, mAdvisor);
}

void GenericValuationReport::setData(const CustodyAccountService_ValuationGenericReport& report) {
    mTable.setData(report.table1);
    mTable2.setData(report.table2);
}

void GenericValuationReport::setData(const CustodyAccountService_ValuationReport& report) {
    // Runs before the kind is checked, so a refused reply still leaves its date and advisor in
    // this object, with the tables as they were.
    setHead(report);
    switch (report.data.discriminator) {
    case 0:
        throw SaragonException(
            75004,
            RWCString("Wrong data type to map this kind of report, MarketValuationReport needed!"),
            SRG_POS);
    case 1:
        // The argument's type selects the overload for a generic report, so this is not recursion.
        // Kinds 1 to 3 share that type, but each has its own accessor.
        setData(report.data.genericReport1());
        break;
    case 2:
        setData(report.data.genericReport2());
        break;
    case 3:
        setData(report.data.genericReport3());
        break;
    default:
        throw SaragonException(
            75005, RWCString("Received an unknown Report type from Saragon Server"), SRG_POS);
    }
}

void MarketValuation::setData(const CustodyAccountService_MarketValuation& valuation) {
    mValueWithoutShort.setData(valuation.valueWithoutShort);
    mValueShort.setData(valuation.valueShort);
    mValueTotal.setData(valuation.valueTotal);
    mValuePreviousYear.setData(valuation.valuePreviousYear);
    mValuePreviousQuarter.setData(valuation.valuePreviousQuarter);
    mNrOfPositions = valuation.nrOfPositions;
    mNrOfShortPositions = valuation.nrOfShortPositions;
    mNrOfTOFFPositions = valuation.nrOfToffPositions;
    mNrOfPositionsWithoutEval = valuation.nrOfPositionsWithoutEval;
}

void MarketValuationReport::setData(const CustodyAccountService_ValuationReportType1& report) {
    mTable.setData(report.table);
    mValuation.setData(report.marketValuation);
}

void MarketValuationReport::setData(const CustodyAccountService_ValuationReport& report) {
    setHead(report);
    // Any kind but 0 is refused, the generic ones and unknown numbers alike.
    if (report.data.discriminator != 0)
        throw SaragonException(
            75006,
            RWCString("Received wrong or unknown Report type. GenericValuationReport needed!"),
            SRG_POS);
    setData(report.data.marketReport());
}
