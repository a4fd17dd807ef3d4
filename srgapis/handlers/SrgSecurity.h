/*
 * Describes a custody position as plain value objects, split by use: what is held (PositionInfo),
 * what it is worth (PositionValue) and the terms of the instrument (PositionDetail). Each of these
 * is either built complete by its constructor or default-built and then filled by setData from the
 * server's record. There are no setters for single fields, and the getters hand out copies. The
 * holder base classes carry fields only; reading the server's format is left to the derived
 * classes.
 */
#pragma once

#include "CustodyAccount.h"
#include "MoneyValues.h"
#include "SaragonCalendar.h"

#include <cstdint>

class Global_Security;
class CustodyAccountService_Position;
class CustodyAccountService_Movement;

// A security with its number, texts and currency. The long text is three separate strings, the
// same count as in Global_Security, and setData copies them index by index.
class Security {
public:
    Security() = default;
    // Taking the long text as a reference to an array of three makes the compiler refuse an array
    // of another size, so indices 0 to 2 are within bounds.
    Security(const RWCString& securityNr, const RWCString& shortText,
             const RWCString (&longText)[3], const Currency& currency)
        : mSecurityNr(securityNr),
          mShortText(shortText), mLongText{longText[0], longText[1], longText[2]},
          mCurrency(currency) {}

    RWCString getSecurityNr() const { return mSecurityNr; }
    RWCString getSecurityShortText() const { return mShortText; }
    // An array cannot be returned by value, so the caller passes its own three strings, which are
    // overwritten.
    void getSecurityLongText(RWCString (&longText)[3]) const {
        for (int i = 0; i < 3; ++i)
            longText[i] = mLongText[i];
    }
    Currency getCurrency() const { return mCurrency; }
    RWCString getCurrencyCode() const { return mCurrency.getCode(); }

    void setData(const Global_Security& security);

private:
    RWCString mSecurityNr;
    RWCString mShortText;
    RWCString mLongText[3];
    Currency mCurrency;
};

// A note that qualifies a position: options and futures are the TOFF notes.
class NoteType {
public:
    // The numbers are the ones the server sends, so they must not be reordered. The server's type
    // also has a value 8, which has no name here.
    enum Note : std::uint32_t {
        NO_NOTE = 0,
        WITHOUT_VALUATION = 1,
        NON_NEGOTIABLE = 2,
        NON_NEGOTIABLE_AND_WITHOUT_VALUATION = 3,
        CALL_NOTE = 4,
        PUT_NOTE = 5,
        FUTURE_NOTE = 6,
        LIQ_NOTE = 7
    };

    NoteType() = default;
    // Not explicit, so a bare Note such as CALL_NOTE can be passed where a NoteType is expected.
    NoteType(Note note) : mNote(note) {}

    Note getNoteType() const { return mNote; }
    SrgBoolean isNO_NOTE() const { return mNote == NO_NOTE; }
    SrgBoolean isWITHOUT_VALUATION() const { return mNote == WITHOUT_VALUATION; }
    SrgBoolean isNON_NEGOTIABLE() const { return mNote == NON_NEGOTIABLE; }
    // Value 3 is a note of its own, not the notes 1 and 2 set together: for it isNON_NEGOTIABLE
    // and isWITHOUT_VALUATION both answer false, so a caller interested in either property has to
    // test this one too.
    SrgBoolean isNON_NEGOTIABLE_AND_WITHOUT_VALUATION() const {
        return mNote == NON_NEGOTIABLE_AND_WITHOUT_VALUATION;
    }
    SrgBoolean isCALL_NOTE() const { return mNote == CALL_NOTE; }
    SrgBoolean isPUT_NOTE() const { return mNote == PUT_NOTE; }
    SrgBoolean isFUTURE_NOTE() const { return mNote == FUTURE_NOTE; }
    SrgBoolean isLIQ_NOTE() const { return mNote == LIQ_NOTE; }
    // True for 4, 5 and 6 only; LIQ_NOTE, 7, lies next to them but is not counted.
    SrgBoolean isTOFF() const {
        return mNote == CALL_NOTE || mNote == PUT_NOTE || mNote == FUTURE_NOTE;
    }

    // 75002 for a server value outside 0 to 7; the note stays as it was.
    void setData(const std::uint32_t& note);

private:
    Note mNote = NO_NOTE;
};

// The part of a position that says what is held and how much. It has no setData of its own; the
// members are protected so that PositionInfo::setData can write them directly.
class PositionInfoHolder {
public:
    PositionInfoHolder() = default;
    PositionInfoHolder(const Security& security, const NoteType& noteType, const RWCString& nctc,
                       const Monetary& holdings)
        : mNoteType(noteType), mSecurity(security), mNctc(nctc), mHoldings(holdings) {}

    NoteType getNoteType() const { return mNoteType; }
    Security getSecurity() const { return mSecurity; }
    RWCString getNctc() const { return mNctc; }
    Monetary getHoldings() const { return mHoldings; }

protected:
    NoteType mNoteType;
    Security mSecurity;
    RWCString mNctc;
    Monetary mHoldings;
};

// Adds the account, two flags, country and dates to the holder's fields. setData covers the fields
// of both levels from one record.
class PositionInfo : public PositionInfoHolder {
public:
    PositionInfo() = default;
    // Both flags have the same type and sit side by side: the first feeds mayBeTraded, the second
    // isNumber, and the compiler does not notice a swap.
    PositionInfo(const CustodyAccount& account, const Security& security, const NoteType& noteType,
                 const RWCString& nctc, SrgBoolean firstFlag, SrgBoolean secondFlag,
                 const Monetary& holdings, const RWCString& countryTxt,
                 const SaragonCalendar& creationDate, const SaragonCalendar& lastModificationDate)
        : PositionInfoHolder(security, noteType, nctc, holdings), mCustodyAccount(account),
          mFirstFlag(firstFlag), mSecondFlag(secondFlag), mCountryTxt(countryTxt),
          mCreationDate(creationDate), mLastModificationDate(lastModificationDate) {}

    CustodyAccount getCustodyAccount() const { return mCustodyAccount; }
    // Filled from flag1 of the server's record.
    SrgBoolean mayBeTraded() const { return mFirstFlag; }
    // The record's second flag.
    SrgBoolean isNumber() const { return mSecondFlag; }
    RWCString getCountryTxt() const { return mCountryTxt; }
    SaragonCalendar getCreationDate() const { return mCreationDate; }
    SaragonCalendar getLastModificationDate() const { return mLastModificationDate; }

    void setData(const CustodyAccountService_Position& position);

private:
    CustodyAccount mCustodyAccount;
    SrgBoolean mFirstFlag = 0;
    SrgBoolean mSecondFlag = 0;
    RWCString mCountryTxt;
    SaragonCalendar mCreationDate;
    SaragonCalendar mLastModificationDate;
};

// Prices and market values of a position. The figures are taken over as sent; nothing is computed
// here from price and holdings, so an object built by hand must be given consistent values.
class PositionValue {
public:
    PositionValue() = default;
    // Five of the six arguments are Monetary, so only their order tells them apart.
    PositionValue(const Monetary& price, SrgBoolean priceInPercent, const Monetary& purchasePrice,
                  const Monetary& priceOfUnderlying, const Monetary& marketValue,
                  const Monetary& marketValue1000)
        : mPrice(price), mPriceInPercent(priceInPercent), mPurchasePrice(purchasePrice),
          mPriceOfUnderlying(priceOfUnderlying), mMarketValue(marketValue),
          mMarketValue1000(marketValue1000) {}

    Monetary getPrice() const { return mPrice; }
    SrgBoolean isPriceInPercent() const { return mPriceInPercent; }
    Monetary getPurchasePrice() const { return mPurchasePrice; }
    Monetary getPriceOfUnderlying() const { return mPriceOfUnderlying; }
    Monetary getMarketValue() const { return mMarketValue; }
    Monetary getMarketValue1000() const { return mMarketValue1000; }

    void setData(const CustodyAccountService_Position& position);

private:
    Monetary mPrice;
    SrgBoolean mPriceInPercent = 0;
    Monetary mPurchasePrice;
    Monetary mPriceOfUnderlying;
    Monetary mMarketValue;
    Monetary mMarketValue1000;
};

// The instrument terms without last dividend and yields, which PositionDetail adds. Its members
// are open to the derived class, whose setData fills them.
class PositionDetailHolder {
public:
    PositionDetailHolder() = default;
    // The four dates share one type and come in the order term start, delivery, expiry, maturity.
    PositionDetailHolder(const RWCString& coverage, const RWCString& toffVersion,
                         const SaragonCalendar& termFrom, const SaragonCalendar& deliveryDate,
                         const SaragonCalendar& expiryDate, const SaragonCalendar& maturityDate,
                         const RWCString& businessType, const RWCString& edvNumber,
                         const Amount& nrOfContracts)
        : mCoverage(coverage), mToffVersion(toffVersion), mTermFrom(termFrom),
          mDeliveryDate(deliveryDate), mExpiryDate(expiryDate), mMaturityDate(maturityDate),
          mBusinessType(businessType), mEdvNumber(edvNumber), mNrOfContracts(nrOfContracts) {}

    RWCString getCoverage() const { return mCoverage; }
    RWCString getTOFFVersion() const { return mToffVersion; }
    SaragonCalendar getTermFrom() const { return mTermFrom; }
    SaragonCalendar getDeliveryDate() const { return mDeliveryDate; }
    SaragonCalendar getExpiryDate() const { return mExpiryDate; }
    SaragonCalendar getMaturityDate() const { return mMaturityDate; }
    RWCString getBusinessType() const { return mBusinessType; }
    RWCString getEDVNumber() const { return mEdvNumber; }
    Amount getNrOfContracts() const { return mNrOfContracts; }

protected:
    RWCString mCoverage;
    RWCString mToffVersion;
    SaragonCalendar mTermFrom;
    SaragonCalendar mDeliveryDate;
    SaragonCalendar mExpiryDate;
    SaragonCalendar mMaturityDate;
    RWCString mBusinessType;
    RWCString mEdvNumber;
    Amount mNrOfContracts;
};

class PositionDetail : public PositionDetailHolder {
public:
    PositionDetail() = default;
    // The argument order is not that of the base class: nrOfContracts comes fourth here but last
    // in PositionDetailHolder, so the initialiser list rearranges it.
    PositionDetail(const RWCString& coverage, const RWCString& toffVersion,
                   const Monetary& lastDividend, const Amount& nrOfContracts,
                   const SaragonCalendar& termFrom, const SaragonCalendar& deliveryDate,
                   const SaragonCalendar& expiryDate, const SaragonCalendar& maturityDate,
                   const Amount (&yieldToMaturity)[3], const RWCString& businessType,
                   const RWCString& edvNumber)
        : PositionDetailHolder(coverage, toffVersion, termFrom, deliveryDate, expiryDate,
                               maturityDate, businessType, edvNumber, nrOfContracts),
          mLastDividend(lastDividend), mYieldToMaturity{yieldToMaturity[0], yieldToMaturity[1],
                                                        yieldToMaturity[2]} {}

    Monetary getLastDividend() const { return mLastDividend; }
    // Copies into the caller's array; after setData, element i is rates[i] of the record.
    void getYieldToMaturity(Amount (&yieldToMaturity)[3]) const {
        for (int i = 0; i < 3; ++i)
            yieldToMaturity[i] = mYieldToMaturity[i];
    }

    void setData(const CustodyAccountService_Position& position);

private:
    Monetary mLastDividend;
    Amount mYieldToMaturity[3];
};

// The interest terms of a position or a movement.
class PositionHolder {
public:
    PositionHolder() = default;
    // The day comes before the month; both are plain ints and are stored as given.
    PositionHolder(const RWCString& nominalCurrency, const RWCString& tradingCurrency,
                   const Amount& interestRate, int dayOfFirstInterest, int monthOfFirstInterest,
                   const Amount& nrOfInterestPayments, const SaragonCalendar& interestStartDate)
        : mNominalCurrency(nominalCurrency), mTradingCurrency(tradingCurrency),
          mInterestRate(interestRate), mDayOfFirstInterest(dayOfFirstInterest),
          mMonthOfFirstInterest(monthOfFirstInterest), mNrOfInterestPayments(nrOfInterestPayments),
          mInterestStartDate(interestStartDate) {}

    RWCString getNominalCurrency() const { return mNominalCurrency; }
    RWCString getTradingCurrency() const { return mTradingCurrency; }
    Amount getInterestRate() const { return mInterestRate; }
    int getDayOfFirstInterest() const { return mDayOfFirstInterest; }
    int getMonthOfFirstInterest() const { return mMonthOfFirstInterest; }
    Amount getNrOfInterestPayments() const { return mNrOfInterestPayments; }
    SaragonCalendar getInterestStartDate() const { return mInterestStartDate; }

protected:
    // Open to a derived class, since this class has no setData to fill them from a record.
    RWCString mNominalCurrency;
    RWCString mTradingCurrency;
    Amount mInterestRate;
    // Neither a day nor a month can be 0, so a default-built object can be told from one with a
    // real date.
    int mDayOfFirstInterest = 0;
    int mMonthOfFirstInterest = 0;
    Amount mNrOfInterestPayments;
    SaragonCalendar mInterestStartDate;
};
