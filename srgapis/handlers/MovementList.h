/*
 * Declares both sides of a query for movements: the options that go into the request and the
 * report that comes back. A report is a custody account that holds a list of movements, and each
 * movement holds its detail by value. The constructors with arguments build these objects by hand,
 * while setData fills them from a server structure. The getters give out copies, so a caller
 * cannot change an object through them.
 */
#pragma once

#include <cstdint>

#include "PositionList.h"

// Forward declarations are enough here, since these types appear below only as references; code
// that reads their fields needs the full definitions.
class Global_DateInterval;
class CustodyAccountService_MovementSequence;
class CustodyAccountService_MovementsByCustodyAccount;

// The selection of movements: a positions selection in a date range.
class CustodyAccountMovementOptions : public CustodyAccountStatementOptions {
public:
    // Leaves the date range at the default of TimeIntervall. The class has no setter for it, so a
    // range comes in through the other constructor or by assigning a whole object.
    CustodyAccountMovementOptions() = default;
    CustodyAccountMovementOptions(const TimeIntervall& dateRange,
                                  const CustodyAccountNumber& account,
                                  const RWCString& fromSecurityNr, const RWCString& toSecurityNr,
                                  const RWCString& currencyCode,
                                  CustodyAccountStatementOptions::SecuritySelectionType selection)
        : CustodyAccountStatementOptions(account, fromSecurityNr, toSecurityNr, currencyCode,
                                         selection),
          mDateRange(dateRange) {}

    TimeIntervall getDateRange() const { return mDateRange; }

    // Hides the version of the base, which takes the same arguments without the date range. The
    // array sizes are part of the parameter types: a buffer that is not exactly 10 characters for
    // a security number or 4 for the currency code does not compile.
    void toCorbaStructure(Global_DateInterval& dateRange, Global_CustodyAccountNr& account,
                          char (&fromSecurityNr)[10], char (&toSecurityNr)[10],
                          char (&currencyCode)[4], std::uint32_t& selection) const;

private:
    TimeIntervall mDateRange;
};

// The detail part of a Movement, spread over two bases and the members below. The bases are
// separate objects within it, so their fields are reached through the getters and members they
// bring along.
class MovementDetail : public PositionDetailHolder, public PositionHolder {
public:
    MovementDetail() = default;
    // The first 7 arguments fill the members of this class, the next 7 go to PositionHolder and
    // the last 9 to PositionDetailHolder. Neighbours often share a type, as the four dates from
    // termFrom to maturityDate do, so the compiler does not notice two that are swapped.
    MovementDetail(const SaragonCalendar& lastModified, const RWCString& bookingText,
                   const SaragonCalendar& valueDate, const RWCString& country,
                   const Monetary& priceOfUnderlying, const RWCString& bookingCode,
                   const RWCString& genBusinessType, const RWCString& nominalCurrency,
                   const RWCString& tradingCurrency, const Amount& interestRate,
                   int dayOfFirstInterest, int monthOfFirstInterest,
                   const Amount& nrOfInterestPayments, const SaragonCalendar& interestStartDate,
                   const RWCString& coverage, const RWCString& toffVersion,
                   const SaragonCalendar& termFrom, const SaragonCalendar& deliveryDate,
                   const SaragonCalendar& expiryDate, const SaragonCalendar& maturityDate,
                   const RWCString& businessType, const RWCString& edvNumber,
                   const Amount& nrOfContracts)
        : PositionDetailHolder(coverage, toffVersion, termFrom, deliveryDate, expiryDate,
                               maturityDate, businessType, edvNumber, nrOfContracts),
          PositionHolder(nominalCurrency, tradingCurrency, interestRate, dayOfFirstInterest,
                         monthOfFirstInterest, nrOfInterestPayments, interestStartDate),
          mLastModified(lastModified), mBookingText(bookingText), mValueDate(valueDate),
          mCountry(country), mPriceOfUnderlying(priceOfUnderlying), mBookingCode(bookingCode),
          mGenBusinessType(genBusinessType) {}

    SaragonCalendar getLastModified() const { return mLastModified; }
    RWCString getBookingText() const { return mBookingText; }
    SaragonCalendar getValueDate() const { return mValueDate; }
    RWCString getCountry() const { return mCountry; }
    Monetary getPriceOfUnderlying() const { return mPriceOfUnderlying; }
    RWCString getBookingCode() const { return mBookingCode; }
    RWCString getGenBusinessType() const { return mGenBusinessType; }

    // Overwrites the members of this class and the inherited ones, so an object can be filled
    // again without values from the previous movement. Takes the same structure as
    // Movement::setData, which calls it last.
    void setData(const CustodyAccountService_Movement& movement);

private:
    SaragonCalendar mLastModified;
    RWCString mBookingText;
    SaragonCalendar mValueDate;
    RWCString mCountry;
    Monetary mPriceOfUnderlying;
    RWCString mBookingCode;
    RWCString mGenBusinessType;
};

// One booking of securities on a custody account.
class Movement : public SrgListElem, public PositionInfoHolder {
public:
    // Stands for the server's unity type of the same number.
    enum UnityType : std::uint32_t { UNITY_0 = 0, UNITY_1 = 1, UNITY_2 = 2, UNITY_3 = 3 };

    // Starts with UNITY_0 and a percent flag of 0; MovementList::setData fills such an object for
    // each element.
    Movement() = default;
    // Stores unityType and priceInPercent as given. The range check and the reduction to 0 or 1
    // are done only in setData.
    Movement(const RWCString& transactionID, UnityType unityType,
             const SaragonCalendar& movementDate, const RWCString& label, SrgBoolean priceInPercent,
             const Monetary& price, const MovementDetail& detail, const Security& security,
             const NoteType& noteType, const RWCString& nctc, const Monetary& holdings)
        : PositionInfoHolder(security, noteType, nctc, holdings), mTransactionID(transactionID),
          mUnityType(unityType), mMovementDate(movementDate), mLabel(label), mPrice(price),
          mPriceInPercent(priceInPercent), mDetail(detail) {}
    Movement(const Movement&) = default;
    Movement& operator=(const Movement&) = default;
    ~Movement() override = default;

    // Copies the whole movement, detail included, so code that knows only SrgListElem gets a full
    // object. The caller owns the result. A class derived from Movement needs its own clone, or
    // its copies would be cut down to a Movement.
    SrgListElem* clone() const override { return new Movement(*this); }

    RWCString getTransactionID() const { return mTransactionID; }
    UnityType getUnityType() const { return mUnityType; }
    SaragonCalendar getMovementDate() const { return mMovementDate; }
    RWCString getLabel() const { return mLabel; }
    Monetary getPrice() const { return mPrice; }
    SrgBoolean isPriceInPercent() const { return mPriceInPercent; }
    MovementDetail getMovementDetail() const { return mDetail; }

    // 75000 for an unknown unity type, 75002 for an unknown note.
    void setData(const CustodyAccountService_Movement& movement);

private:
    RWCString mTransactionID;
    // Without this initialiser a movement built by the default constructor would hold an
    // indeterminate value until setData runs.
    UnityType mUnityType = UNITY_0;
    SaragonCalendar mMovementDate;
    RWCString mLabel;
    Monetary mPrice;
    SrgBoolean mPriceInPercent = 0;
    MovementDetail mDetail;
};

// Gives the generic list method names for movements. The wrappers add no checks of their own, so
// what happens on a bad index or an empty list is decided by SrgTypedList.
class MovementList : public SrgTypedList<Movement> {
public:
    MovementList() : SrgTypedList("mpMovement") {}
    MovementList(const MovementList&) = default;
    MovementList& operator=(const MovementList&) = default;

    // Returns the element by value: a change to the result does not reach the list.
    Movement firstMovement() const { return copyFirst(); }
    Movement lastMovement() const { return copyLast(); }
    Movement movementAt(int i) const { return copyAt(i); }
    void setMovementAt(const Movement& e, int i) { setCopyAt(e, i); }
    void addMovement(const Movement& e) { addCopy(e); }
    void insertMovementAt(const Movement& e, int i) { insertCopyAt(e, i); }
    void removeMovementAt(int i) { deleteAt(i); }
    void removeAllMovements() { clearList(); }

    void setData(const CustodyAccountService_MovementSequence& movements);
};

// The account itself is the base class, so the report can be used wherever a CustodyAccount is
// expected; the valuation date, the advisor and the movements are added to it.
class MovementsByCustodyAccount : public CustodyAccount {
public:
    MovementsByCustodyAccount() = default;
    // The first 3 arguments fill this class, the other 5 go to the CustodyAccount base.
    MovementsByCustodyAccount(const SaragonCalendar& valuationDate, const RWCString& advisor,
                              const MovementList& movements,
                              const CustodyAccountNumber& accountNumber,
                              const RWCString& customerClearingNr,
                              const RWCString& customerMasterNr, const RWCString& customerName,
                              const RWCString& accountLabel)
        : CustodyAccount(accountNumber, customerClearingNr, customerMasterNr, customerName,
                         accountLabel),
          mValuationDate(valuationDate), mAdvisor(advisor), mMovements(movements) {}

    SaragonCalendar getValuationDate() const { return mValuationDate; }
    RWCString getAdvisor() const { return mAdvisor; }
    // Assigns the list to the caller's object, so what out held before is replaced, even by an
    // empty list.
    void getMovementList(MovementList& out) const { out = mMovements; }

    void setData(const CustodyAccountService_MovementsByCustodyAccount& report);

private:
    SaragonCalendar mValuationDate;
    RWCString mAdvisor;
    MovementList mMovements;
};
