/*
 * Converts custody account records from the server into value objects, and an account number back
 * into the server's structure for requests. A detail list builds its elements one by one; each
 * detail reads its own fields and leaves the account part to its base class.
 */
#include "CustodyAccount.h"

#include "ApiMapper.h"
#include "CORBA_String.h"
#include "saragon.h"

void CustodyAccountNumber::setData(const Global_CustodyAccountNr& number) {
    mAccountExtension = ApiMapper::fieldText(number.accountExtension);
    mClearingNr = ApiMapper::fieldText(number.clearingNr);
    mMasterAccNr = ApiMapper::fieldText(number.masterAccNr);
    ApiMapper::map(number.formatted, mFormatted);
}

void CustodyAccountNumber::toCorbaStructure(Global_CustodyAccountNr& number) const {
    ApiMapper::map(mClearingNr, number.clearingNr, 6);
    ApiMapper::map(mAccountExtension, number.accountExtension, 2);
    // CORBA cannot send a null string, so the unused text goes out as an allocated empty one.
    number.formatted = CORBA_string_dup("");
    ApiMapper::map(mMasterAccNr, number.masterAccNr, 8);
}

void CustodyAccount::setData(const CustodyAccountService_CustodyAccount& account) {
    ApiMapper::map(account.accountLabel, mAccountLabel);
    mCustomerClearingNr = ApiMapper::fieldText(account.customerId.clearingNr);
    mAccountNumber.setData(account.custodyAccountNr);
    mCustomerMasterNr = ApiMapper::fieldText(account.customerId.masterCustomerNr);
    ApiMapper::map(account.customerName, mCustomerName);
}

void CustodyAccountDetail::setData(const CustodyAccountService_CustodyAccountDetail& detail) {
    mMarketValue.setData(detail.marketValue);
    // Only a flag of exactly 1 grants the permission: 1 gives 1, while 0 and 2 both give 0.
    mMaySubmit = detail.flag1 == 1 ? 1 : 0;
    mMayRequest = detail.flag2 == 1 ? 1 : 0;
    // The qualified name is needed, since the plain setData here is the one for details.
    CustodyAccount::setData(detail.custodyAccount);
}

void CustodyAccountDetailList::setData(
    const CustodyAccountService_CustodyAccountDetailList& details) {
    clearList();
    for (std::uint32_t i = 0; i < details.length(); ++i) {
        CustodyAccountDetail detail;
        detail.setData(details[i]);
        addCustodyAccountDetail(detail);
    }
}
