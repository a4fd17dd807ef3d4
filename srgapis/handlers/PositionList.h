/*
 * Holds the client's view of custody account positions, together with the options that select
 * them. A request starts from the statement options, which are written into CORBA fields; the
 * reply comes back through setData of the report, which fills the list, which fills its positions.
 * The list sits in a small holder base class, so that different kinds of report can share it. The
 * getters here hand out copies, so changing a returned object does not change the one it came
 * from.
 */
#pragma once

#include <cstdint>

#include "SrgSecurity.h"

class CustodyAccountService_PositionSequence;
class CustodyAccountService_PositionsByCustodyAccount;

// One position: the holding of one security in one custody account.
class Position : public SrgListElem, public PositionHolder {
public:
    Position() = default;
    // The argument order follows neither the base class nor the field order: the interest data
    // goes to PositionHolder and the rest stays here. The day and month of first interest are
    // neighbouring ints, so swapping them still compiles.
    Position(const PositionInfo& info, const PositionValue& value, const CurrencyRate& marketRate,
             const CurrencyRate& purchaseRate, const RWCString& nominalCurrency,
             const RWCString& tradingCurrency, const Amount& interestRate, int dayOfFirstInterest,
             int monthOfFirstInterest, const Amount& nrOfInterestPayments,
             const SaragonCalendar& interestStartDate, const PositionDetail& detail)
        : PositionHolder(nominalCurrency, tradingCurrency, interestRate, dayOfFirstInterest,
                         monthOfFirstInterest, nrOfInterestPayments, interestStartDate),
          mInfo(info), mValue(value), mMarketRate(marketRate), mPurchaseRate(purchaseRate),
          mDetail(detail) {}
    Position(const Position&) = default;
    Position& operator=(const Position&) = default;
    ~Position() override = default;

    // Returns a new heap object that the receiver must own. A class derived from Position has to
    // override this again, or its copies would be cut down to a plain Position.
    SrgListElem* clone() const override { return new Position(*this); }

    PositionInfo getPositionInfo() const { return mInfo; }
    PositionValue getPositionValue() const { return mValue; }
    CurrencyRate getMarketCurrencyRate() const { return mMarketRate; }
    CurrencyRate getPurchaseCurrencyRate() const { return mPurchaseRate; }
    PositionDetail getPositionDetail() const { return mDetail; }

    // Overwrites the fields here and the inherited interest data from one wire record, so an
    // existing object can be refilled.
    void setData(const CustodyAccountService_Position& position);

private:
    PositionInfo mInfo;
    PositionValue mValue;
    CurrencyRate mMarketRate;
    CurrencyRate mPurchaseRate;
    PositionDetail mDetail;
};

class PositionList : public SrgTypedList<Position> {
public:
    PositionList() : SrgTypedList("mpPosition") {}
    PositionList(const PositionList&) = default;
    PositionList& operator=(const PositionList&) = default;

    // To change a stored position, take a copy, modify it and put it back with setPositionAt;
    // editing the returned copy alone has no effect on the list.
    Position firstPosition() const { return copyFirst(); }
    Position lastPosition() const { return copyLast(); }
    Position positionAt(int i) const { return copyAt(i); }
    void setPositionAt(const Position& e, int i) { setCopyAt(e, i); }
    void addPosition(const Position& e) { addCopy(e); }
    void insertPositionAt(const Position& e, int i) { insertCopyAt(e, i); }
    void removePositionAt(int i) { deleteAt(i); }
    void removeAllPositions() { clearList(); }

    // Replaces the contents: the old positions are removed before the new ones are added in the
    // order of the sequence.
    void setData(const CustodyAccountService_PositionSequence& positions);
};

// The selection of positions of one custody account.
class CustodyAccountStatementOptions {
public:
    // The values are sent to the server as they stand, so they must stay equal to the numbers 0 to
    // 2 that toCorbaStructure lets through.
    enum SecuritySelectionType : std::uint32_t { SELECTION_0 = 0, SELECTION_1 = 1, SELECTION_2 = 2 };

    CustodyAccountStatementOptions() = default;
    CustodyAccountStatementOptions(const CustodyAccountNumber& account,
                                   const RWCString& fromSecurityNr, const RWCString& toSecurityNr,
                                   const RWCString& currencyCode, SecuritySelectionType selection)
        : mAccount(account), mFromSecurityNr(fromSecurityNr), mToSecurityNr(toSecurityNr),
          mCurrencyCode(currencyCode), mSelection(selection) {}

    CustodyAccountNumber getCustodyAccountNumber() const { return mAccount; }
    RWCString getFromSecurityNr() const { return mFromSecurityNr; }
    RWCString getToSecurityNr() const { return mToSecurityNr; }
    RWCString getCurrencyCode() const { return mCurrencyCode; }
    SecuritySelectionType getSecuritySelectionType() const { return mSelection; }
    void setCustodyAccountNumber(const CustodyAccountNumber& account) { mAccount = account; }
    void setFromSecurityNr(const RWCString& nr) { mFromSecurityNr = nr; }
    void setToSecurityNr(const RWCString& nr) { mToSecurityNr = nr; }
    void setCurrencyCode(const RWCString& code) { mCurrencyCode = code; }
    // Accepts whatever it is given; the range is checked later, when the options are converted for
    // a request.
    void setSecuritySelectionType(const SecuritySelectionType& selection) {
        mSelection = selection;
    }

    // 75001 for a selection type outside 0 to 2, after the other fields are written.
    void toCorbaStructure(Global_CustodyAccountNr& account, char (&fromSecurityNr)[10],
                          char (&toSecurityNr)[10], char (&currencyCode)[4],
                          std::uint32_t& selection) const;

private:
    CustodyAccountNumber mAccount;
    RWCString mFromSecurityNr;
    RWCString mToSecurityNr;
    RWCString mCurrencyCode;
    // The default passes the range check, so default-constructed options can be converted without
    // choosing a selection.
    SecuritySelectionType mSelection = SELECTION_0;
};

// Gives a report its position list and a getter for it. The list is protected so that a derived
// report can fill it directly in its own setData.
class PositionListHolder {
public:
    PositionListHolder() = default;
    explicit PositionListHolder(const PositionList& list) : mPositions(list) {}

    // Assigns over the caller's list, so positions already in it are replaced, not added to.
    void getPositionList(PositionList& out) const { out = mPositions; }

protected:
    PositionList mPositions;
};

// The reply to a positions request: the account, its positions and their value.
class PositionsByCustodyAccount : public CustodyAccount, public PositionListHolder {
public:
    PositionsByCustodyAccount() = default;
    // The account and the positions are copied into the two base classes. The date, the advisor
    // and the value have no setters, so they come from here, from setData or from assigning a
    // whole report.
    PositionsByCustodyAccount(const CustodyAccount& account, const SaragonCalendar& date,
                              const RWCString& advisor, const Monetary& valueOfPosition,
                              const PositionList& positions)
        : CustodyAccount(account), PositionListHolder(positions), mDate(date), mAdvisor(advisor),
          mValueOfPosition(valueOfPosition) {}

    SaragonCalendar getDate() const { return mDate; }
    RWCString getAdvisor() const { return mAdvisor; }
    Monetary getValueOfPosition() const { return mValueOfPosition; }

    // Refills the inherited account and list as well as the fields here. If a step throws, the
    // parts filled before it keep their new values.
    void setData(const CustodyAccountService_PositionsByCustodyAccount& report);

private:
    SaragonCalendar mDate;
    RWCString mAdvisor;
    Monetary mValueOfPosition;
};
