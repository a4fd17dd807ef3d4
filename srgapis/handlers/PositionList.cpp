/*
 * Moves custody account data across the CORBA boundary: the setData methods copy replies inward,
 * toCorbaStructure writes statement options outward. A report fills its account part first and its
 * position list last. The list builds one Position for each element of the sequence, and that
 * Position passes the whole wire record on to its detail, info and value parts.
 */
#include "PositionList.h"

#include "ApiMapper.h"
#include "saragon.h"

void NoteType::setData(const std::uint32_t& note) {
    // The check precedes the cast, so a refused value leaves the stored note as it was. The
    // parameter is unsigned and needs no lower bound.
    if (note > LIQ_NOTE)
        throw SaragonException(75002, RWCString("Unknown Note type received from host!"), SRG_POS);
    mNote = static_cast<Note>(note);
}

void Position::setData(const CustodyAccountService_Position& position) {
    mDayOfFirstInterest = position.pair.first;
    mMonthOfFirstInterest = position.pair.second;
    mInterestRate.setData(position.amount1);
    mInterestStartDate.setData(position.date1);
    mMarketRate.setData(position.marketCurrencyRate);
    mPurchaseRate.setData(position.purchaseCurrencyRate);
    ApiMapper::map(position.text1, mNominalCurrency);
    ApiMapper::map(position.text2, mTradingCurrency);
    mNrOfInterestPayments.setData(position.amount2);
    mDetail.setData(position);
    mInfo.setData(position);
    mValue.setData(position);
}

void PositionList::setData(const CustodyAccountService_PositionSequence& positions) {
    // Clearing first makes a second call replace the positions instead of appending to them.
    clearList();
    for (std::uint32_t i = 0; i < positions.length(); ++i) {
        Position position;
        position.setData(positions[i]);
        addPosition(position);
    }
}

void CustodyAccountStatementOptions::toCorbaStructure(Global_CustodyAccountNr& account,
                                                      char (&fromSecurityNr)[10],
                                                      char (&toSecurityNr)[10],
                                                      char (&currencyCode)[4],
                                                      std::uint32_t& selection) const {
    mAccount.toCorbaStructure(account);
    // The limits passed are one below the array sizes, 9 for 10 and 3 for 4, which leaves room for
    // a terminator.
    ApiMapper::map(mFromSecurityNr, fromSecurityNr, 9);
    ApiMapper::map(mToSecurityNr, toSecurityNr, 9);
    ApiMapper::map(mCurrencyCode, currencyCode, 3);
    // The enum is unsigned underneath and can hold unnamed values. As an int, 4294967295 becomes
    // -1 and fails the lower bound, while 3 fails the upper one.
    const int value = static_cast<int>(mSelection);
    if (value < 0 || value > 2)
        throw SaragonException(75001, RWCString("Illegal SecuritySelectiontype encountered."),
                               SRG_POS);
    selection = static_cast<std::uint32_t>(value);
}

void PositionsByCustodyAccount::setData(
    const CustodyAccountService_PositionsByCustodyAccount& report) {
    CustodyAccount::setData(report.custodyAccount);
    mDate.setData(report.date);
    ApiMapper::map(report.advisor, mAdvisor);
    mValueOfPosition.setData(report.valueOfPositions);
    mPositions.setData(report.positions);
}
