/*
 * Moves customer, contract and authorisation values between the API's classes and the server's
 * structures. The nested parts convert themselves: a customer calls its authorisation and
 * contract, and a contract calls its customer number. Codes are checked on the way, and an illegal
 * one throws. Fields are written step by step, so after an exception the target may hold a mix of
 * new and old values and should not be used.
 */
#include "CustomerValues.h"

#include "ApiMapper.h"
#include "saragon.h"

// A default number consists of zeros and is not an empty text.
CustomerID::CustomerID() : mClearingNr("00"), mMasterCustomerNr("0000"), mFormatted("00.0000") {}

void CustomerID::setData(const Global_CustomerID& id) {
    mClearingNr = ApiMapper::fieldText(id.clearingNr);
    ApiMapper::map(id.formatted, mFormatted);
    mMasterCustomerNr = ApiMapper::fieldText(id.masterCustomerNr);
}

void CustomerID::toCorbaStructure(Global_CustomerID& id) const {
    try {
        // The constructor keeps at most 6 and 8 characters, which stay below these limits of 7 and
        // 9. The size of the target field still applies if it is smaller.
        ApiMapper::map(mClearingNr, id.clearingNr, 7);
        ApiMapper::map(mMasterCustomerNr, id.masterCustomerNr, 9);
        id.formatted = CORBA_string_dup(mFormatted.c_str());
    } catch (...) {
        // Replaces whatever was thrown, so callers see one exception type and lose the original
        // reason.
        throw SaragonException(73000, RWCString("Couldn't map CustomerID to Global_CustomerID!"),
                               SRG_POS);
    }
}

void ContractNumber::setData(const Global_TBContractNr& contract) {
    mConsecutiveNr = ApiMapper::fieldText(contract.consecutiveNr);
    // The server's codes are not the enum's values: server code 1 is TB_USER_AUTHORIZED, which is
    // 3 in the enum. A plain cast would mix up the types, and toCorbaStructure must keep the exact
    // reverse of this table.
    switch (contract.contractType) {
    case 0:
        mType = MAIN_CONTRACT;
        break;
    case 1:
        mType = TB_USER_AUTHORIZED;
        break;
    case 2:
        mType = TB_INDIVIDUAL_DIRECTORY;
        break;
    case 3:
        mType = TB_PSEUDO_CONTRACT;
        break;
    default:
        throw SaragonException(
            73001, RWCString("Illegal ContractNumber::ContractType encountered."), SRG_POS);
    }
    mCustomerId.setData(contract.customerId);
    mOrigin = 1;
}

void ContractNumber::toCorbaStructure(Global_TBContractNr& contract) const {
    mCustomerId.toCorbaStructure(contract.customerId);
    ApiMapper::map(mConsecutiveNr, contract.consecutiveNr, 4);
    switch (mType) {
    case MAIN_CONTRACT:
        contract.contractType = 0;
        break;
    case TB_INDIVIDUAL_DIRECTORY:
        contract.contractType = 2;
        break;
    case TB_PSEUDO_CONTRACT:
        contract.contractType = 3;
        break;
    case TB_USER_AUTHORIZED:
        contract.contractType = 1;
        break;
    // Reached only when mType holds a number outside the enum, such as one cast from an integer.
    default:
        throw SaragonException(73002, RWCString("Illegal contractType encountered."), SRG_POS);
    }
}

void Authorisation::setData(const SessionService_Authorisation& authorisation) {
    // Here codes and enum values agree, so a cast is enough once the range is checked. With access
    // right 2 and signature right 5, the level has already changed when the second check throws.
    if (authorisation.accessRight > 3)
        throw SaragonException(73003, RWCString("Illegal AuthorisationType encountered."), SRG_POS);
    mLevel = static_cast<AuthorisationLevel>(authorisation.accessRight);
    if (authorisation.signatureRight > 2)
        throw SaragonException(73004, RWCString("Illegal SignatureType encountered."), SRG_POS);
    mKind = static_cast<SignatureType>(authorisation.signatureRight);
    mOrigin = 1;
}

void Customer::setData(const SessionService_Customer& customer) {
    mAuthorisation.setData(customer.authorisation);
    ApiMapper::map(customer.clientType, mClientType);
    mContract.setData(customer.contractNr);
    ApiMapper::map(customer.customerName, mName);
    // Stores 0 or -1; another value leaves mSelected as it was.
    ApiMapper::map(static_cast<int>(customer.selected), mSelected);
    mNrOfAccounts = customer.nrOfAccounts;
    mNrOfAssets = customer.nrOfAssets;
    mNrOfCustodyAccounts = customer.nrOfCustodyAccounts;
    // Set last, after the nested conversions that can throw.
    mOrigin = 1;
}

void CustomerList::setData(const SessionService_CustomerList& list) {
    // The old contents go first, so if a record throws, the list holds just the customers before
    // it.
    clearList();
    for (std::uint32_t i = 0; i < list.length(); ++i) {
        // A fresh object for each record keeps an unknown selected value from inheriting the
        // previous customer's flag.
        Customer customer;
        customer.setData(list[i]);
        addCustomer(customer);
    }
}

void ContractNumberList::toCorbaStructure(SessionService_TBContractNrList& list) const {
    // The sequence must have its length before its elements may be accessed by index.
    list.length(size());
    for (unsigned i = 0; i < size(); ++i) {
        ContractNumber contract = contractNumberAt(static_cast<int>(i));
        contract.toCorbaStructure(list[i]);
    }
}
