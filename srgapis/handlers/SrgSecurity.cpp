/*
 * Copies the server's records for securities and custody positions into the client's value
 * classes, field by field. One CustodyAccountService_Position feeds three separate objects:
 * PositionInfo, PositionValue and PositionDetail each pick their own part, so a caller wanting all
 * of them runs the three setData methods on the same record.
 */
#include "SrgSecurity.h"

#include "ApiMapper.h"
#include "saragon.h"

void Security::setData(const Global_Security& security) {
    mCurrency.setData(security.currency);
    for (int i = 0; i < 3; ++i)
        ApiMapper::map(security.longText[i], mLongText[i]);
    mSecurityNr = ApiMapper::fieldText(security.securityNr);
    ApiMapper::map(security.shortText, mShortText);
}

// Also fills the fields inherited from PositionInfoHolder, two of them under other names: nominal
// becomes mHoldings and label becomes mNctc.
void PositionInfo::setData(const CustodyAccountService_Position& position) {
    mCountryTxt = ApiMapper::fieldText(position.countryTxt);
    mCreationDate.setData(position.creationDate);
    mCustodyAccount.setData(position.custodyAccount);
    mHoldings.setData(position.nominal);
    mLastModificationDate.setData(position.lastModificationDate);
    ApiMapper::map(position.label, mNctc);
    // Only exactly 1 counts as set; a value of 2 or -1 is stored as 0.
    mSecondFlag = position.isNumber == 1 ? 1 : 0;
    mFirstFlag = position.flag1 == 1 ? 1 : 0;
    mNoteType.setData(position.note);
    mSecurity.setData(position.security);
}

void PositionValue::setData(const CustodyAccountService_Position& position) {
    mMarketValue.setData(position.marketValue);
    mMarketValue1000.setData(position.marketValue1000);
    mPrice.setData(position.price);
    mPriceInPercent = position.priceInPercent == 1 ? 1 : 0;
    mPriceOfUnderlying.setData(position.priceOfUnderlying);
    mPurchasePrice.setData(position.purchasePrice);
}

// The record's names carry only numbers, and this mapping gives them their meaning: detailDate1 is
// the start of the term, 2 delivery, 3 expiry, 4 maturity.
void PositionDetail::setData(const CustodyAccountService_Position& position) {
    ApiMapper::map(position.detailText3, mBusinessType);
    ApiMapper::map(position.detailText1, mCoverage);
    mDeliveryDate.setData(position.detailDate2);
    mExpiryDate.setData(position.detailDate3);
    mMaturityDate.setData(position.detailDate4);
    mTermFrom.setData(position.detailDate1);
    mNrOfContracts.setData(position.detailAmount);
    ApiMapper::map(position.detailText4, mEdvNumber);
    mLastDividend.setData(position.lastDividend);
    ApiMapper::map(position.detailText2, mToffVersion);
    for (int i = 0; i < 3; ++i)
        mYieldToMaturity[i].setData(position.rates[i]);
}
