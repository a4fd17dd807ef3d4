/*
 * Turns a statement reply from the server into bookings with their detail lines, and keeps both in
 * lists that own their elements. The setData() calls follow the nesting of the reply: the list
 * builds an item per booking, the item fills its fields and hands its details on, and the detail
 * list builds its lines in the same way. What is added to a list is copied to the heap first, so
 * the caller keeps its own object. Filling a list again replaces its old content.
 */
#include "AccountStatementList.h"

#include "ApiLogger.h"
#include "ApiMapper.h"
#include "saragon.h"

#include <new>

namespace {

// The list's copy of an element; the member word names the copy in the memory error.
AccountStatementItem* heapCopy(const AccountStatementItem& item, const char* word) {
    // The nothrow form returns null when there is no memory for the object, which the next line
    // turns into the library's own exception.
    AccountStatementItem* copy = new (std::nothrow) AccountStatementItem(item);
    if (!copy)
        throw OutOfMemoryException(RWCString("No memory left to allocate for ") + word);
    return copy;
}

} // namespace

AccountStatementDetail::AccountStatementDetail() {
    srgTraceEnter("AccountStatementDetail::AccountStatementDetail");
    srgTraceLeave("AccountStatementDetail::AccountStatementDetail");
}

AccountStatementDetail::AccountStatementDetail(const RWCString& text, const Monetary& amount,
                                               DetailType type)
    : mText(text), mAmount(amount), mType(type) {
    srgTraceEnter("AccountStatementDetail::AccountStatementDetail(...)");
    srgTraceLeave("AccountStatementDetail::AccountStatementDetail(...)");
}

void AccountStatementDetail::setData(const AccountService_DetailItem& item) {
    srgTraceEnter("AccountStatementDetail::setData");
    mAmount.setData(item.amount);
    ApiLogger* log = ApiLogger::Instance();
    // Just 0 makes a DETAIL; any other value is taken as BOOKING, so an unexpected type does not
    // stop the statement.
    if (item.bookingLineType == 0) {
        mType = DETAIL;
        log->writeToLog(ApiLogger::TRACE,
                        RWCString("detailItem.bookingLineType: {AccountService_DETAIL} <0>"));
    } else {
        mType = BOOKING;
        log->writeToLog(ApiLogger::TRACE,
                        RWCString("detailItem.bookingLineType: {AccountService_BOOKING} <1>"));
    }
    ApiMapper::map(item.text, mText);
    srgTraceLeave("AccountStatementDetail::setData");
}

// Builds the copy from the three values the getters return; the list then owns it. A field added
// to the detail class must be passed on here too, or it is lost on the way into the list.
void AccountStatementDetailList::addAccountStatementDetail(const AccountStatementDetail& detail) {
    srgTraceEnter("AccountStatementDetailList::addAccountStatementDetail");
    AccountStatementDetail* copy = new (std::nothrow)
        AccountStatementDetail(detail.getText(), detail.getAmount(), detail.getBookingLineType());
    if (!copy)
        throw OutOfMemoryException(RWCString("No memory left to allocate for mpAccount"));
    append(copy);
    srgTraceLeave("AccountStatementDetailList::addAccountStatementDetail");
}

void AccountStatementDetailList::setData(const AccountService_DetailList& details) {
    srgTraceEnter("AccountStatementDetailList::setData");
    // Without this, a second setData() would add the new lines behind the old ones.
    clearList();
    for (std::uint32_t i = 0; i < details.length(); ++i) {
        AccountStatementDetail detail;
        detail.setData(details[i]);
        addAccountStatementDetail(detail);
    }
    srgTraceLeave("AccountStatementDetailList::setData");
}

AccountStatementItem::AccountStatementItem() {
    srgTraceEnter("AccountStatementItem::AccountStatementItem");
    srgTraceLeave("AccountStatementItem::AccountStatementItem");
}

AccountStatementItem::AccountStatementItem(const Monetary& balance, const Monetary& amount,
                                           const SaragonCalendar& bookingDate,
                                           const SaragonCalendar& valueDate,
                                           const RWCString& standardText, const RWCString& text1,
                                           const RWCString& text2,
                                           const AccountStatementDetailList& details)
    : mBalance(balance), mBookingDate(bookingDate), mValueDate(valueDate), mAmount(amount),
      mStandardText(standardText), mText1(text1), mText2(text2) {
    srgTraceEnter("AccountStatementItem::AccountStatementItem(...)");
    mDetails = details;
    srgTraceLeave("AccountStatementItem::AccountStatementItem(...)");
}

// Overwrites the fields one by one from the reply. The details go through their own list, which
// empties itself first, so an item can be filled again.
void AccountStatementItem::setData(const AccountService_StatementItem& item) {
    srgTraceEnter("AccountStatementItem::setData");
    mAmount.setData(item.amount);
    mBalance.setData(item.balance);
    mBookingDate.setData(item.bookingDate);
    mValueDate.setData(item.valueDate);
    ApiMapper::map(item.texts.standardText, mStandardText);
    ApiMapper::map(item.texts.text1, mText1);
    ApiMapper::map(item.texts.text2, mText2);
    // The server's field is not always NUL-ended.
    mTransactionNr = ApiMapper::fieldText(item.transactionNr);
    mDetails.setData(item.details);
    srgTraceLeave("AccountStatementItem::setData");
}

// Replaces the element at i and frees the old one. The copy is made first for two reasons: a lack
// of memory leaves the list unchanged, and item may even be the very element that is about to be
// deleted.
void AccountStatementList::setAccountStatementItemAt(const AccountStatementItem& item, int i) {
    AccountStatementItem* copy = heapCopy(item, "mpAccountStatement");
    try {
        // Taking out and putting in use the same index: replacing index 1 of A, B, C leaves A, C
        // and then gives A, X, C.
        delete removeAt(i);
        insertAt(i, copy);
    } catch (...) {
        // The list has not taken the copy when removeAt() or insertAt() throws, so it is freed
        // here before the exception goes on.
        delete copy;
        throw;
    }
}

void AccountStatementList::addAccountStatementItem(const AccountStatementItem& item) {
    srgTraceEnter("AccountStatementList::addAccountStatementItem");
    append(heapCopy(item, "mpAccountStatementItem"));
    srgTraceLeave("AccountStatementList::addAccountStatementItem");
}

// Puts a copy in at i without removing anything. Until insertAt() returns the copy belongs to this
// method, which is why a failure deletes it.
void AccountStatementList::insertAccountStatementItemAt(const AccountStatementItem& item, int i) {
    AccountStatementItem* copy = heapCopy(item, "mpAccount");
    try {
        insertAt(i, copy);
    } catch (...) {
        delete copy;
        throw;
    }
}

// Keeps the order of the bookings in the reply. A statement of length 0 leaves the list empty,
// which getAccountStatement() relies on when no reply came. The local item is copied by the add
// call, so a fresh one is used in each round.
void AccountStatementList::setData(const AccountService_Statement& statement) {
    srgTraceEnter("AccountStatementList::setData");
    clearList();
    for (std::uint32_t i = 0; i < statement.length(); ++i) {
        AccountStatementItem item;
        item.setData(statement[i]);
        addAccountStatementItem(item);
    }
    srgTraceLeave("AccountStatementList::setData");
}
