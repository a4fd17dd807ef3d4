/*
 * Describes custody accounts as values: a number made of several parts, the account with its
 * customer, and a listed detail that adds a market value and permissions. The server's structures
 * are read through setData at each level, with a detail passing the account part down to its base.
 * Only the number is also written back, through toCorbaStructure, when a request has to name an
 * account.
 */
#pragma once

#include "MoneyValues.h"
#include "SrgList.h"

class Global_CustodyAccountNr;
class CustodyAccountService_CustodyAccount;
class CustodyAccountService_CustodyAccountDetail;
class CustodyAccountService_CustodyAccountDetailList;

// The number of a custody account: clearing number, master account number, extension and the
// number as the server formats it for display.
class CustodyAccountNumber {
public:
    CustodyAccountNumber() = default;
    // Takes the formatted text as given; it is not derived from or checked against the other three
    // parts.
    CustodyAccountNumber(const RWCString& clearingNr, const RWCString& masterAccNr,
                         const RWCString& accountExtension, const RWCString& formattedNr)
        : mClearingNr(clearingNr), mMasterAccNr(masterAccNr), mAccountExtension(accountExtension),
          mFormatted(formattedNr) {}

    RWCString getClearingNr() const { return mClearingNr; }
    RWCString getMasterAccNr() const { return mMasterAccNr; }
    RWCString getAccountExtension() const { return mAccountExtension; }
    RWCString getFormattedCustodyAccountNumber() const { return mFormatted; }

    // Reads all four parts, so a number from the server keeps its display text, while one sent
    // back through toCorbaStructure carries the fixed fields alone.
    void setData(const Global_CustodyAccountNr& number);
    // The server reads the number from the three fixed fields; the formatted text goes empty.
    void toCorbaStructure(Global_CustodyAccountNr& number) const;

private:
    RWCString mClearingNr;
    RWCString mMasterAccNr;
    RWCString mAccountExtension;
    RWCString mFormatted;
};

// A custody account with its owner. The customer is kept as a clearing number and a master number
// of its own, separate from the clearing number inside the account number, so the two pairs must
// not be mixed up.
class CustodyAccount {
public:
    CustodyAccount() = default;
    CustodyAccount(const CustodyAccountNumber& accountNumber, const RWCString& customerClearingNr,
                   const RWCString& customerMasterNr, const RWCString& customerName,
                   const RWCString& accountLabel)
        : mAccountNumber(accountNumber), mCustomerClearingNr(customerClearingNr),
          mCustomerMasterNr(customerMasterNr), mCustomerName(customerName),
          mAccountLabel(accountLabel) {}

    CustodyAccountNumber getAccountNumber() const { return mAccountNumber; }
    RWCString getCustomerClearingNumber() const { return mCustomerClearingNr; }
    RWCString getCustomerMasterNumber() const { return mCustomerMasterNr; }
    RWCString getCustomerName() const { return mCustomerName; }
    RWCString getAccountLabel() const { return mAccountLabel; }
    // The master account number alone.
    RWCString toString() const { return mAccountNumber.getMasterAccNr(); }

    void setData(const CustodyAccountService_CustodyAccount& account);

private:
    CustodyAccountNumber mAccountNumber;
    RWCString mCustomerClearingNr;
    RWCString mCustomerMasterNr;
    RWCString mCustomerName;
    RWCString mAccountLabel;
};

// A custody account as the server lists it, with its market value and two permissions.
class CustodyAccountDetail : public CustodyAccount, public SrgListElem {
public:
    CustodyAccountDetail() = default;
    // Stores the permissions unchanged, whereas setData reduces the server's flags to 0 or 1.
    CustodyAccountDetail(const CustodyAccount& account, const Monetary& marketValue,
                         SrgBoolean maySubmit, SrgBoolean mayRequest)
        : CustodyAccount(account), mMarketValue(marketValue), mMaySubmit(maySubmit),
          mMayRequest(mayRequest) {}
    CustodyAccountDetail(const CustodyAccountDetail&) = default;
    CustodyAccountDetail& operator=(const CustodyAccountDetail&) = default;
    ~CustodyAccountDetail() override = default;

    // Copies both bases and the detail's own members into a new object, so a copy made through
    // SrgListElem loses no account data.
    SrgListElem* clone() const override { return new CustodyAccountDetail(*this); }

    Monetary getMarketValue() const { return mMarketValue; }
    SrgBoolean maySubmit() const { return mMaySubmit; }
    SrgBoolean mayRequest() const { return mMayRequest; }

    // Hides CustodyAccount::setData; filling just the account part of a detail needs the qualified
    // name.
    void setData(const CustodyAccountService_CustodyAccountDetail& detail);

private:
    Monetary mMarketValue;
    // A detail made empty permits nothing.
    SrgBoolean mMaySubmit = 0;
    // Kept apart from mMaySubmit: the server sends a flag for each, and neither implies the other.
    SrgBoolean mMayRequest = 0;
};

// The custody accounts the server lists. Elements are handed out as copies, so a change counts
// only after setCustodyAccountDetailAt.
class CustodyAccountDetailList : public SrgTypedList<CustodyAccountDetail> {
public:
    CustodyAccountDetailList() : SrgTypedList("mpCustodyAccountDetail") {}
    CustodyAccountDetailList(const CustodyAccountDetailList&) = default;
    CustodyAccountDetailList& operator=(const CustodyAccountDetailList&) = default;

    CustodyAccountDetail firstCustodyAccountDetail() const { return copyFirst(); }
    CustodyAccountDetail lastCustodyAccountDetail() const { return copyLast(); }
    // Not const, unlike the first and last getters, so a const list cannot be read by index
    // through it.
    CustodyAccountDetail custodyAccountDetailAt(int i) { return copyAt(i); }
    void setCustodyAccountDetailAt(const CustodyAccountDetail& e, int i) { setCopyAt(e, i); }
    void addCustodyAccountDetail(const CustodyAccountDetail& e) { addCopy(e); }
    void insertCustodyAccountDetailAt(const CustodyAccountDetail& e, int i) { insertCopyAt(e, i); }
    void removeCustodyAccountDetailAt(int i) { deleteAt(i); }
    void removeAllCustodyAccountDetails() { clearList(); }

    // Replaces the whole content; an empty sequence empties the list.
    void setData(const CustodyAccountService_CustodyAccountDetailList& details);
};
