/*
 * Holds an account statement as nested levels: a list of bookings, the booking itself and the list
 * of lines below it. Filling starts at AccountStatementList::setData with the server's statement,
 * and the lower levels declare a setData for their own server type. Readers get elements by value,
 * so editing a returned element does not change the list until it is written back through the
 * matching set method. The clone methods let an element be duplicated with its concrete type
 * through an SrgListElem pointer.
 */
#pragma once

#include <cstdint>

#include "AccountValues.h"
#include "MoneyValues.h"
#include "SaragonCalendar.h"
#include "SrgList.h"

class AccountService_DetailItem;
class AccountService_DetailList;
class AccountService_StatementItem;
class AccountService_Statement;

// One line below a booking of an account statement.
class AccountStatementDetail : public SrgListElem {
public:
    // The underlying type is fixed, so a value outside the two names can be stored by a cast; such
    // a value, say 5, makes isBooking and isDetail both false.
    enum DetailType : std::uint32_t { DETAIL = 0, BOOKING = 1 };

    AccountStatementDetail();
    AccountStatementDetail(const RWCString& text, const Monetary& amount, DetailType type);
    AccountStatementDetail(const AccountStatementDetail&) = default;
    AccountStatementDetail& operator=(const AccountStatementDetail&) = default;
    ~AccountStatementDetail() override = default;

    Monetary getAmount() const { return mAmount; }
    RWCString getText() const { return mText; }
    DetailType getBookingLineType() const { return mType; }
    SrgBoolean isBooking() const { return mType == BOOKING; }
    SrgBoolean isDetail() const { return mType == DETAIL; }

    // Any server type but the detail line is a booking line.
    void setData(const AccountService_DetailItem& item);

    // The copy comes from new and is handed over as a raw pointer, so the receiver has to delete
    // it. A class derived from this one needs its own clone, or the copy loses the derived part.
    SrgListElem* clone() const override { return new AccountStatementDetail(*this); }

private:
    RWCString mText;
    Monetary mAmount;
    DetailType mType = BOOKING;
};

class AccountStatementDetailList : public SrgTypedList<AccountStatementDetail> {
public:
    AccountStatementDetailList() : SrgTypedList("mpAccount") {}

    AccountStatementDetail firstAccountStatementDetail() const { return copyFirst(); }
    AccountStatementDetail lastAccountStatementDetail() const { return copyLast(); }
    AccountStatementDetail accountStatementDetailAt(int i) const { return copyAt(i); }
    void setAccountStatementDetailAt(const AccountStatementDetail& detail, int i) {
        setCopyAt(detail, i);
    }
    void addAccountStatementDetail(const AccountStatementDetail& detail);
    void insertAccountStatementDetailAt(const AccountStatementDetail& detail, int i) {
        insertCopyAt(detail, i);
    }
    void removeAccountStatementDetailAt(int i) { deleteAt(i); }
    void removeAllAccountStatementDetails() { clearList(); }

    void setData(const AccountService_DetailList& details);
};

// One booking of an account statement with its detail lines.
class AccountStatementItem : public SrgListElem {
public:
    AccountStatementItem();
    // Balance comes before amount and booking date before value date; the members of each pair
    // share a type, so swapped arguments still compile. There is no parameter for the transaction
    // number.
    AccountStatementItem(const Monetary& balance, const Monetary& amount,
                         const SaragonCalendar& bookingDate, const SaragonCalendar& valueDate,
                         const RWCString& standardText, const RWCString& text1,
                         const RWCString& text2, const AccountStatementDetailList& details);
    AccountStatementItem(const AccountStatementItem&) = default;
    AccountStatementItem& operator=(const AccountStatementItem&) = default;
    ~AccountStatementItem() override = default;

    Monetary getBalance() const { return mBalance; }
    SaragonCalendar getBookingDate() const { return mBookingDate; }
    SaragonCalendar getValueDate() const { return mValueDate; }
    Monetary getAmount() const { return mAmount; }
    RWCString getStandardText() const { return mStandardText; }
    RWCString getText1() const { return mText1; }
    RWCString getText2() const { return mText2; }
    RWCString getTransactionNr() const { return mTransactionNr; }
    // Assigns to the caller's list instead of appending, so the lines do not add up over several
    // calls with the same object.
    void getDetailList(AccountStatementDetailList& out) const { out = mDetails; }

    void setData(const AccountService_StatementItem& item);

    SrgListElem* clone() const override { return new AccountStatementItem(*this); }

private:
    Monetary mBalance;
    SaragonCalendar mBookingDate;
    SaragonCalendar mValueDate;
    Monetary mAmount;
    RWCString mStandardText;
    RWCString mText1;
    RWCString mText2;
    RWCString mTransactionNr;
    // Held by value, so the defaulted copy operations and clone take the detail lines along with
    // the booking.
    AccountStatementDetailList mDetails;
};

class AccountStatementList : public SrgTypedList<AccountStatementItem> {
public:
    AccountStatementList() : SrgTypedList("mpAccountStatementItem") {}

    AccountStatementItem firstAccountStatementItem() const { return copyFirst(); }
    AccountStatementItem lastAccountStatementItem() const { return copyLast(); }
    AccountStatementItem accountStatementItemAt(int i) const { return copyAt(i); }
    void setAccountStatementItemAt(const AccountStatementItem& item, int i);
    void addAccountStatementItem(const AccountStatementItem& item);
    void insertAccountStatementItemAt(const AccountStatementItem& item, int i);
    void removeAccountStatementItemAt(int i) { deleteAt(i); }
    void removeAllAccountStatementItems() { clearList(); }

    void setData(const AccountService_Statement& statement);
};
