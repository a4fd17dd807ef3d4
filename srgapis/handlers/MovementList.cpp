/*
 * Copies the server's movement structures into client objects from the outside in: the report
 * fills its account and its list, the list builds one movement per element, and each movement
 * hands the whole structure on to its detail. In the other direction it writes the selection
 * options into request fields.
 */
#include "MovementList.h"

#include "ApiMapper.h"
#include "saragon.h"

// The base writes the account, the security range, the currency and the selection; only the date
// range is added here.
void CustodyAccountMovementOptions::toCorbaStructure(
    Global_DateInterval& dateRange, Global_CustodyAccountNr& account, char (&fromSecurityNr)[10],
    char (&toSecurityNr)[10], char (&currencyCode)[4], std::uint32_t& selection) const {
    CustodyAccountStatementOptions::toCorbaStructure(account, fromSecurityNr, toSecurityNr,
                                                     currencyCode, selection);
    mDateRange.toCorbaStructure(dateRange);
}

// The numbered detail fields are matched by meaning, not by order: detailDate1 is the maturity
// date, detailDate5 the start of the term. Fields of one type can be swapped without a compiler
// error.
void MovementDetail::setData(const CustodyAccountService_Movement& movement) {
    mBookingCode = ApiMapper::fieldText(movement.bookingCode);
    ApiMapper::map(movement.bookingText, mBookingText);
    mCountry = ApiMapper::fieldText(movement.country);
    mGenBusinessType = ApiMapper::fieldText(movement.genBusinessType);
    mLastModified.setData(movement.lastModified);
    mPriceOfUnderlying.setData(movement.priceOfUnderlying);
    mValueDate.setData(movement.valueDate);
    mDayOfFirstInterest = movement.pair.first;
    mMonthOfFirstInterest = movement.pair.second;
    mInterestRate.setData(movement.detailAmount2);
    mInterestStartDate.setData(movement.detailDate4);
    ApiMapper::map(movement.detailText2, mNominalCurrency);
    ApiMapper::map(movement.detailText3, mTradingCurrency);
    mNrOfInterestPayments.setData(movement.detailAmount3);
    ApiMapper::map(movement.detailText5, mBusinessType);
    ApiMapper::map(movement.detailText4, mCoverage);
    mDeliveryDate.setData(movement.detailDate3);
    ApiMapper::map(movement.detailText6, mEdvNumber);
    mExpiryDate.setData(movement.detailDate2);
    mMaturityDate.setData(movement.detailDate1);
    mNrOfContracts.setData(movement.detailAmount1);
    mTermFrom.setData(movement.detailDate5);
    ApiMapper::map(movement.detailText1, mToffVersion);
}

void Movement::setData(const CustodyAccountService_Movement& movement) {
    // Only 1 counts as percent; a 2 becomes 0.
    mPriceInPercent = movement.priceInPercent == 1 ? 1 : 0;
    ApiMapper::map(movement.label, mLabel);
    mMovementDate.setData(movement.movementDate);
    mPrice.setData(movement.price);
    ApiMapper::map(movement.transactionId, mTransactionID);
    // Must come before the cast, which would take any number: 3 passes, 4 raises 75000. The
    // members set above keep their new values then.
    if (movement.unityType > UNITY_3)
        throw SaragonException(75000, RWCString("Unknown Unitytype encountered!"), SRG_POS);
    mUnityType = static_cast<UnityType>(movement.unityType);
    mSecurity.setData(movement.security);
    mNoteType.setData(movement.note);
    ApiMapper::map(movement.text1, mNctc);
    mHoldings.setData(movement.amount);
    mDetail.setData(movement);
}

void MovementList::setData(const CustodyAccountService_MovementSequence& movements) {
    // Makes a repeated call replace the entries instead of adding to them; an empty sequence
    // leaves an empty list.
    clearList();
    for (std::uint32_t i = 0; i < movements.length(); ++i) {
        Movement movement;
        movement.setData(movements[i]);
        addMovement(movement);
    }
}

void MovementsByCustodyAccount::setData(
    const CustodyAccountService_MovementsByCustodyAccount& report) {
    mValuationDate.setData(report.valuationDate);
    ApiMapper::map(report.advisor, mAdvisor);
    // Qualified because the setData of this class hides the one of the base.
    CustodyAccount::setData(report.custodyAccount);
    mMovements.setData(report.movements);
}
