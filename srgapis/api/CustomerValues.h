/*
 * Defines the values for customers, contracts, their rights, postal addresses and mail messages,
 * with typed lists of customers and contracts. A customer contains a contract and an
 * authorisation, and the contract contains the customer number, so copying, comparing and
 * converting a customer run down through these parts. Contract, authorisation and customer each
 * carry an origin mark: 0 by default, -1 when built from single values and 1 after setData.
 * Authorisation and Customer compare that mark, ContractNumber does not.
 */
#pragma once

#include <cstdint>

#include "SrgList.h"

/* These types appear here only as reference parameters, so declarations are enough and users of
   this header need not include the generated definitions. */
class Global_CustomerID;
class Global_TBContractNr;
class SessionService_Authorisation;
class SessionService_Customer;
class SessionService_CustomerList;
class SessionService_TBContractNrList;

class CustomerID {
public:
    CustomerID();
    /* Text beyond 6 and 8 characters is dropped without an error, while the formatted text is
       stored uncut. The formatted text is not checked against the two parts. */
    CustomerID(const RWCString& clearingNr, const RWCString& masterCustomerNr,
               const RWCString& formatted)
        : mClearingNr(clearingNr.first(6)), mMasterCustomerNr(masterCustomerNr.first(8)),
          mFormatted(formatted) {}
    CustomerID(const CustomerID&) = default;
    CustomerID& operator=(const CustomerID&) = default;
    virtual ~CustomerID() = default;

    RWCString getClearingNr() const { return mClearingNr; }
    RWCString getMasterCustomerNr() const { return mMasterCustomerNr; }
    RWCString getFormattedString() const { return mFormatted; }
    /* The formatted text counts too: two numbers with the same parts but different formatting are
       unequal. */
    int operator==(const CustomerID& other) const {
        return mClearingNr == other.mClearingNr && mMasterCustomerNr == other.mMasterCustomerNr &&
               mFormatted == other.mFormatted;
    }

    void setData(const Global_CustomerID& id);
    void toCorbaStructure(Global_CustomerID& id) const;

private:
    RWCString mClearingNr;
    RWCString mMasterCustomerNr;
    RWCString mFormatted;
};

class ContractNumber : public SrgListElem {
public:
    /* These values are the API's own and differ from the server's codes for all but MAIN_CONTRACT.
       Convert with setData and toCorbaStructure, not with a cast. */
    enum ContractType : std::uint32_t {
        MAIN_CONTRACT = 0,
        TB_INDIVIDUAL_DIRECTORY = 1,
        TB_PSEUDO_CONTRACT = 2,
        TB_USER_AUTHORIZED = 3
    };

    ContractNumber() = default;
    /* Keeps the first 4 characters of the consecutive number, the same limit that toCorbaStructure
       applies. */
    ContractNumber(const CustomerID& customerId, ContractType type, const RWCString& consecutiveNr)
        : mCustomerId(customerId), mConsecutiveNr(consecutiveNr.first(4)), mType(type),
          mOrigin(-1) {}
    /* Starts the list element base afresh instead of copying it. Since the members are listed by
       hand, a new field must be added here as well, or copies and clones would silently get its
       default. */
    ContractNumber(const ContractNumber& other)
        : SrgListElem(), mCustomerId(other.mCustomerId), mConsecutiveNr(other.mConsecutiveNr),
          mType(other.mType), mOrigin(other.mOrigin) {}
    ContractNumber& operator=(const ContractNumber&) = default;

    CustomerID getCustomerID() const { return mCustomerId; }
    RWCString getConsecutiveNr() const { return mConsecutiveNr; }
    int isMainContract() const { return mType == MAIN_CONTRACT; }
    int isTBIndividualDirectory() const { return mType == TB_INDIVIDUAL_DIRECTORY; }
    int isTBPseudoContract() const { return mType == TB_PSEUDO_CONTRACT; }
    int isTBUserAuthorized() const { return mType == TB_USER_AUTHORIZED; }

    /* Leaves out mOrigin, so a contract built by hand equals one from the server with the same
       contents. */
    int operator==(const ContractNumber& other) const {
        return (mCustomerId == other.mCustomerId) && mConsecutiveNr == other.mConsecutiveNr &&
               mType == other.mType;
    }
    /* An element of another class gives a null pointer and so compares as unequal. */
    SrgBoolean operator==(const SrgListElem& other) const override {
        const ContractNumber* c = dynamic_cast<const ContractNumber*>(&other);
        return c && *this == *c;
    }
    /* The caller owns the new object. */
    SrgListElem* clone() const override { return new ContractNumber(*this); }

    void setData(const Global_TBContractNr& contract);
    void toCorbaStructure(Global_TBContractNr& contract) const;

private:
    CustomerID mCustomerId;
    RWCString mConsecutiveNr;
    ContractType mType = MAIN_CONTRACT;
    /* A copy takes over the mark of its source. */
    int mOrigin = 0;
};

/* Combines two independent choices, the kind of signature and the level of access. The enum values
   equal the server's codes, and setData relies on this when it casts, so they must not be
   renumbered. */
class Authorisation {
public:
    enum SignatureType : std::uint32_t { NO_SIGNATURE = 0, COLLECTIVE_SIGNATURE = 1, SINGLE_SIGNATURE = 2 };
    enum AuthorisationLevel : std::uint32_t { READ = 0, WRITE = 1, READ_AND_WRITE = 2, TRUSTEE = 3 };

    Authorisation() = default;
    Authorisation(SignatureType kind, AuthorisationLevel level)
        : mKind(kind), mLevel(level), mOrigin(-1) {}
    Authorisation(const Authorisation&) = default;
    Authorisation& operator=(const Authorisation&) = default;
    virtual ~Authorisation() = default;

    int isNoSignature() const { return mKind == NO_SIGNATURE; }
    int isCollectiveSignature() const { return mKind == COLLECTIVE_SIGNATURE; }
    int isSingleSignature() const { return mKind == SINGLE_SIGNATURE; }
    /* The four level queries test for one exact level and do not build on each other. With
       READ_AND_WRITE, canRead and canWrite both give 0 and only canReadAndWrite gives 1; code that
       needs any read access has to ask for each level that includes it. */
    int canRead() const { return mLevel == READ; }
    int canWrite() const { return mLevel == WRITE; }
    int canReadAndWrite() const { return mLevel == READ_AND_WRITE; }
    int isAuthorizedAsTrustee() const { return mLevel == TRUSTEE; }
    /* The origin counts: a default object and one built with NO_SIGNATURE and READ hold the same
       rights but are unequal, since their marks are 0 and -1. */
    int operator==(const Authorisation& other) const {
        return mKind == other.mKind && mLevel == other.mLevel && mOrigin == other.mOrigin;
    }

    void setData(const SessionService_Authorisation& authorisation);

private:
    SignatureType mKind = NO_SIGNATURE;
    AuthorisationLevel mLevel = READ;
    int mOrigin = 0;
};

class Customer : public SrgListElem {
public:
    /* The values equal the server's client type codes, which ApiMapper casts after a range check.
       TRUSTEE is 1 here but 3 in Authorisation, so the two must not be exchanged. */
    enum ClientType : std::uint32_t { NORMAL_CLIENT = 0, TRUSTEE = 1, BANK_CLIENT = 2 };

    Customer() = default;
    /* The three counts are all int and come in the order accounts, custody accounts, assets,
       whereas the members are declared with assets second. The compiler will not notice swapped
       arguments. */
    Customer(const ContractNumber& contract, int selected, const RWCString& customerName,
             ClientType clientType, int nrOfAccounts, int nrOfCustodyAccounts, int nrOfAssets,
             const Authorisation& authorisation)
        : mContract(contract), mAuthorisation(authorisation), mName(customerName),
          mClientType(clientType), mNrOfAccounts(nrOfAccounts), mNrOfAssets(nrOfAssets),
          mNrOfCustodyAccounts(nrOfCustodyAccounts), mSelected(selected), mOrigin(-1) {}
    /* As in ContractNumber, the base starts afresh and each member is copied by name, so a new
       field needs a line here. It also belongs in operator== if it is to count there. */
    Customer(const Customer& other)
        : SrgListElem(), mContract(other.mContract), mAuthorisation(other.mAuthorisation),
          mName(other.mName), mClientType(other.mClientType), mNrOfAccounts(other.mNrOfAccounts),
          mNrOfAssets(other.mNrOfAssets), mNrOfCustodyAccounts(other.mNrOfCustodyAccounts),
          mSelected(other.mSelected), mOrigin(other.mOrigin) {}
    Customer& operator=(const Customer&) = default;

    ContractNumber getContractNr() const { return mContract; }
    Authorisation getAuthorisation() const { return mAuthorisation; }
    RWCString getCustomerName() const { return mName; }
    int getNrOfAccounts() const { return mNrOfAccounts; }
    int getNrOfAssets() const { return mNrOfAssets; }
    int getNrOfCustodyAccounts() const { return mNrOfCustodyAccounts; }
    /* Not limited to 0 and 1: setData stores -1 for a selected customer, and the constructor keeps
       whatever it was given. Test for non-zero. */
    int isSelected() const { return mSelected; }
    int isNormalClient() const { return mClientType == NORMAL_CLIENT; }
    int isTrustee() const { return mClientType == TRUSTEE; }
    int isBankClient() const { return mClientType == BANK_CLIENT; }

    /* Compares every field, including the counts and the origin. A customer built from single
       values (-1) therefore never equals one filled by setData (1), even if all else agrees. */
    int operator==(const Customer& other) const {
        return (mContract == other.mContract) && (mAuthorisation == other.mAuthorisation) &&
               mName == other.mName && mClientType == other.mClientType &&
               mNrOfAccounts == other.mNrOfAccounts && mNrOfAssets == other.mNrOfAssets &&
               mNrOfCustodyAccounts == other.mNrOfCustodyAccounts && mSelected == other.mSelected &&
               mOrigin == other.mOrigin;
    }
    SrgBoolean operator==(const SrgListElem& other) const override {
        const Customer* c = dynamic_cast<const Customer*>(&other);
        return c && *this == *c;
    }
    /* Copies through the constructor above, nested contract and authorisation included; the caller
       owns the result. */
    SrgListElem* clone() const override { return new Customer(*this); }

    void setData(const SessionService_Customer& customer);

private:
    ContractNumber mContract;
    Authorisation mAuthorisation;
    RWCString mName;
    ClientType mClientType = NORMAL_CLIENT;
    int mNrOfAccounts = 0;
    int mNrOfAssets = 0;
    int mNrOfCustodyAccounts = 0;
    int mSelected = 0;
    int mOrigin = 0;
};

/* Has no setters, so it changes only by assignment as a whole. */
class ClientAddress {
public:
    ClientAddress() = default;
    /* All three parameters are texts, in the order form of address, name, address; the members are
       declared in another order. */
    ClientAddress(const RWCString& formOfAddress, const RWCString& name, const RWCString& address)
        : mFormOfAddress(formOfAddress), mAddress(address), mName(name) {}
    ClientAddress(const ClientAddress&) = default;
    ClientAddress& operator=(const ClientAddress&) = default;
    virtual ~ClientAddress() = default;

    RWCString getFormOfAddress() const { return mFormOfAddress; }
    RWCString getName() const { return mName; }
    RWCString getAddress() const { return mAddress; }

private:
    RWCString mFormOfAddress;
    RWCString mAddress;
    RWCString mName;
};

/* The texts are cut once, in the constructor, and there are no setters, so the length limits hold
   for the object's whole life. */
class MailMessage {
public:
    /* Longer texts are shortened without an error: a message of 1500 characters keeps its first
       1024. Callers that must not lose text have to check the length beforehand. */
    MailMessage(const RWCString& subject, const RWCString& receiver, const RWCString& message,
                const RWCString& mailAddress, const RWCString& phone)
        : mSubject(subject.first(256)), mReceiver(receiver.first(256)),
          mMessage(message.first(1024)), mMailAddress(mailAddress.first(256)),
          mPhone(phone.first(64)) {}
    MailMessage(const MailMessage&) = default;
    MailMessage& operator=(const MailMessage&) = default;
    virtual ~MailMessage() = default;

    RWCString getSubject() const { return mSubject; }
    RWCString getReceiver() const { return mReceiver; }
    RWCString getMessage() const { return mMessage; }
    RWCString getMailAddress() const { return mMailAddress; }
    RWCString getPhone() const { return mPhone; }

private:
    RWCString mSubject;
    RWCString mReceiver;
    RWCString mMessage;
    RWCString mMailAddress;
    RWCString mPhone;
};

/* Forwards to the typed list under customer names. Customers come out by value, so a changed one
   has to be put back with setCustomerAt. */
class CustomerList : public SrgTypedList<Customer> {
public:
    CustomerList() : SrgTypedList("class Customer") {}

    Customer firstCustomer() const { return copyFirst(); }
    Customer lastCustomer() const { return copyLast(); }
    Customer getCustomerAt(int i) const { return copyAt(i); }
    void setCustomerAt(const Customer& customer, int i) { setCopyAt(customer, i); }
    void addCustomer(const Customer& customer) { addCopy(customer); }
    void insertCustomerAt(const Customer& customer, int i) { insertCopyAt(customer, i); }
    void removeCustomerAt(int i) { deleteAt(i); }
    void removeAllCustomers() { clearList(); }

    /* Replaces the contents and does not append to them. */
    void setData(const SessionService_CustomerList& list);
};

/* The counterpart for contracts. It converts only towards the server, and its elements come out by
   value as well. */
class ContractNumberList : public SrgTypedList<ContractNumber> {
public:
    ContractNumberList() : SrgTypedList("mpContractNumber") {}

    ContractNumber firstContractNumber() const { return copyFirst(); }
    ContractNumber lastContractNumber() const { return copyLast(); }
    ContractNumber contractNumberAt(int i) const { return copyAt(i); }
    void setContractNumberAt(const ContractNumber& c, int i) { setCopyAt(c, i); }
    void addContractNumber(const ContractNumber& c) { addCopy(c); }
    void insertContractNumberAt(const ContractNumber& c, int i) { insertCopyAt(c, i); }
    void removeContractNumberAt(int i) { deleteAt(i); }
    void removeAllContractNumbers() { clearList(); }

    /* Sets the target to this list's length, so an empty list gives an empty sequence. An
       exception from one contract leaves the later elements unfilled. */
    void toCorbaStructure(SessionService_TBContractNrList& list) const;
};
