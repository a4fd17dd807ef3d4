/*
 * Converts the request and the reply for the holdings of one security: the options are written
 * into CORBA fields, and the report is read back field by field, its positions through
 * PositionList.
 */
#include "PositionsPerSecurity.h"

#include "ApiMapper.h"
#include "CORBA_String.h"
#include "saragon.h"

void PositionsPerSecurityOptions::toCorbaStructure(char (&securityNr)[10], char (&currencyCode)[4],
                                                   Global_Amount& minimalQuantity,
                                                   int& shortPositionsOnly) const {
    ApiMapper::map(mSecurityNr, securityNr, 9);
    ApiMapper::map(mCurrencyCode, currencyCode, 3);
    minimalQuantity.value = mMinimalQuantity;
    minimalQuantity.decimalPlaces = 0;
    minimalQuantity.overflow = 0;
    // CORBA string members release what they hold, so the text comes from the CORBA allocator
    // instead of being a bare literal.
    minimalQuantity.formatted = CORBA_string_dup("");
    shortPositionsOnly = mShortPositionsOnly ? 1 : 0;
}

void PositionsPerSecurity::setData(const CustodyAccountService_PositionsBySecurity& report) {
    // The count is taken from the reply, not worked out from the length of the position list.
    mNrOfPositions = report.nrOfPositions;
    mNrOfTOFFPositions = report.nrOfToffPositions;
    mSecurity.setData(report.security);
    mTotalHoldings.setData(report.totalHoldings);
    mTotalTOFFPositions.setData(report.totalToffPositions);
    mValuationDate.setData(report.valuationDate);
    mPositions.setData(report.positions);
}
