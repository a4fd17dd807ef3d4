/*
 * Describes a query for the holdings of one security and its reply. The caller sets up the
 * options, which are converted for the request, and the report is then filled by its setData. It
 * reuses the position list holder, so its positions are read through getPositionList just as for a
 * custody account report.
 */
#pragma once

#include "PositionList.h"

class Global_Amount;
class CustodyAccountService_PositionsBySecurity;

// The selection of the holdings of one security.
class PositionsPerSecurityOptions {
public:
    PositionsPerSecurityOptions() = default;
    PositionsPerSecurityOptions(const RWCString& securityNr, double minimalQuantity,
                                SrgBoolean shortPositionsOnly, const RWCString& currencyCode)
        : mSecurityNr(securityNr), mMinimalQuantity(minimalQuantity),
          mShortPositionsOnly(shortPositionsOnly), mCurrencyCode(currencyCode) {}

    void setSecurityNr(const RWCString& nr) { mSecurityNr = nr; }
    void setMinimalQuantity(double quantity) { mMinimalQuantity = quantity; }
    void setShortPositionsOnly(SrgBoolean only) { mShortPositionsOnly = only; }
    void setCurrencyCode(const RWCString& code) { mCurrencyCode = code; }

    // This is how the options are read, as they have no getters. No value is refused here; a true
    // short positions flag goes out as 1 and a false one as 0.
    void toCorbaStructure(char (&securityNr)[10], char (&currencyCode)[4],
                          Global_Amount& minimalQuantity, int& shortPositionsOnly) const;

private:
    RWCString mSecurityNr;
    // Sent as the amount's value, with its decimal places and overflow set to 0.
    double mMinimalQuantity = 0.0;
    SrgBoolean mShortPositionsOnly = 0;
    RWCString mCurrencyCode;
};

// The reply to a holdings request: one security with its positions and totals.
class PositionsPerSecurity : public PositionListHolder {
public:
    PositionsPerSecurity() = default;
    // The argument order differs from the field order. The two totals share the type Monetary,
    // with the TOFF total first, so swapping them would compile unnoticed.
    PositionsPerSecurity(const Security& security, const SaragonCalendar& valuationDate,
                         int nrOfTOFFPositions, const Monetary& totalTOFFPositions,
                         const Monetary& totalHoldings, long nrOfPositions,
                         const PositionList& positions)
        : PositionListHolder(positions), mSecurity(security), mValuationDate(valuationDate),
          mNrOfTOFFPositions(nrOfTOFFPositions), mTotalTOFFPositions(totalTOFFPositions),
          mTotalHoldings(totalHoldings), mNrOfPositions(nrOfPositions) {}

    Security getSecurity() const { return mSecurity; }
    SaragonCalendar getValuationDate() const { return mValuationDate; }
    int getNrOfTOFFPositions() const { return mNrOfTOFFPositions; }
    Monetary getTotalTOFFPositions() const { return mTotalTOFFPositions; }
    Monetary getTotalHoldings() const { return mTotalHoldings; }
    long getNrOfPositions() const { return mNrOfPositions; }

    // The fields are overwritten and the old positions dropped, so one report object can take
    // several replies in turn.
    void setData(const CustodyAccountService_PositionsBySecurity& report);

private:
    Security mSecurity;
    SaragonCalendar mValuationDate;
    int mNrOfTOFFPositions = 0;
    Monetary mTotalTOFFPositions;
    Monetary mTotalHoldings;
    // Kept beside the list as a separate figure; neither the constructor nor setData compares it
    // with the number of positions held.
    long mNrOfPositions = 0;
};
