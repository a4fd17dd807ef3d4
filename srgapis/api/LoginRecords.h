/*
 * Holds the result of a login: a state that says how far the client is authorized, and a record of
 * the client's address, language, counts, contact data and lock status. LoginInfo joins the two
 * and answers questions by passing them on to the LoginState or ClientInfo it contains. A
 * ClientInfo is filled either by its long constructor or by setData from the session service's
 * structure. The getters return copies, so changing a result does not change the record it came
 * from.
 */
#pragma once

#include "CustomerValues.h"
#include "SaragonCalendar.h"

#include <cstdint>

class SessionService_ClientInfo_1_1;

// The API's languages; the fifth has no name in the library.
enum Language : std::uint32_t { EN = 0, FR = 1, DE = 2, IT = 3, FIFTH_LANGUAGE = 4 };

class LoginState {
public:
    // The states exclude each other and the tests below compare for equality. WEAK_AND_DEPRECATED
    // is a state of its own: in it isWeakAndDeprecated gives 1, while isDeprecated and
    // isWeaklyAuthorized both give 0.
    enum State : std::uint32_t {
        AUTHORIZED = 0,
        DEPRECATED = 1,
        UNAUTHORIZED = 2,
        WEAKLY_AUTHORIZED = 3,
        WEAK_AND_DEPRECATED = 4
    };

    LoginState() = default;
    // Not explicit, so a bare State such as LoginState::AUTHORIZED can be passed where a
    // LoginState is expected, for instance to the LoginInfo constructor.
    LoginState(State state) : mState(state) {}

    void setLoginState(State state) { mState = state; }
    State getLoginState() const { return mState; }
    int isAuthorized() const { return mState == AUTHORIZED; }
    int isDeprecated() const { return mState == DEPRECATED; }
    int isUnAuthorized() const { return mState == UNAUTHORIZED; }
    int isWeaklyAuthorized() const { return mState == WEAKLY_AUTHORIZED; }
    int isWeakAndDeprecated() const { return mState == WEAK_AND_DEPRECATED; }

private:
    // A state that nobody has set counts as not authorized, which also holds for a default
    // LoginInfo.
    State mState = UNAUTHORIZED;
};

class ClientInfo {
public:
    enum LockStatus : std::uint32_t { LOCK_STATUS_0 = 0, LOCK_STATUS_1 = 1, LOCK_STATUS_2 = 2 };

    ClientInfo() = default;
    // Sets only what it is given. Fax, telephone, e-mail, total calls, lock status, TAN index and
    // the number of customers keep the defaults of their declarations; setData fills these too.
    ClientInfo(const ClientAddress& address, Language language, Customer::ClientType clientType,
               const SaragonCalendar& loginTime, unsigned nrOfAccounts,
               unsigned nrOfCustodyAccounts, unsigned nrOfContracts, unsigned nrOfAssets)
        : mAddress(address), mLanguage(language), mClientType(clientType), mLoginTime(loginTime),
          mNrOfAccounts(nrOfAccounts), mNrOfCustodyAccounts(nrOfCustodyAccounts),
          mNrOfContracts(nrOfContracts), mNrOfAssets(nrOfAssets) {}
    ClientInfo(const ClientInfo&) = default;
    ClientInfo& operator=(const ClientInfo&) = default;
    virtual ~ClientInfo() = default;

    ClientAddress getAddress() const { return mAddress; }
    Language getLanguage() const { return mLanguage; }
    // The three client type tests read the same field, so at most one of them gives 1.
    int isNormalClient() const { return mClientType == Customer::NORMAL_CLIENT; }
    int isTrustee() const { return mClientType == Customer::TRUSTEE; }
    int isBankClient() const { return mClientType == Customer::BANK_CLIENT; }
    SaragonCalendar getLoginTime() const { return mLoginTime; }
    std::uint32_t getNrOfAccounts() const { return mNrOfAccounts; }
    std::uint32_t getNrOfCustodyAccounts() const { return mNrOfCustodyAccounts; }
    std::uint32_t getNrOfContracts() const { return mNrOfContracts; }
    std::uint32_t getNrOfAssets() const { return mNrOfAssets; }
    std::uint32_t getNrOfCustomers() const { return mNrOfCustomers; }
    RWCString getFaxNr() const { return mFaxNr; }
    RWCString getTelNr() const { return mTelNr; }
    RWCString getEMail() const { return mEMail; }
    int getTotalCalls() const { return mTotalCalls; }
    SaragonCalendar getLastCall() const { return mLastCall; }
    SaragonCalendar getRegistrationDate() const { return mRegistrationDate; }
    LockStatus getLockStatus() const { return mLockStatus; }
    int getIndexOfTAN() const { return mIndexOfTAN; }

    // The count arrives signed and is stored unsigned, the same conversion as in setData: 5 stays
    // 5, and -1 is stored as 4294967295.
    void setNrOfAccounts(int n) { mNrOfAccounts = static_cast<std::uint32_t>(n); }
    void setNrOfCustodyAccounts(int n) { mNrOfCustodyAccounts = static_cast<std::uint32_t>(n); }
    void setNrOfAssets(int n) { mNrOfAssets = static_cast<std::uint32_t>(n); }

    void setData(const SessionService_ClientInfo_1_1& info);

private:
    // ApiMapper may reach the private fields directly, so look there as well before renaming one
    // or changing its type.
    friend class ApiMapper;

    ClientAddress mAddress;
    Language mLanguage = DE;
    Customer::ClientType mClientType = Customer::NORMAL_CLIENT;
    SaragonCalendar mLoginTime;
    std::uint32_t mNrOfAccounts = 0;
    std::uint32_t mNrOfCustodyAccounts = 0;
    std::uint32_t mNrOfContracts = 0;
    std::uint32_t mNrOfAssets = 0;
    // Stays 0 in a record built by the constructors; setData sets it to 1 whatever the structure
    // contains.
    std::uint32_t mNrOfCustomers = 0;
    RWCString mFaxNr;
    RWCString mTelNr;
    RWCString mEMail;
    int mTotalCalls = 0;
    SaragonCalendar mLastCall;
    SaragonCalendar mRegistrationDate;
    LockStatus mLockStatus = LOCK_STATUS_0;
    int mIndexOfTAN = 0;
};

// Pairs a state with a client. The state can be changed later through setLoginState, but the
// client has no setter of its own: it changes only when the whole LoginInfo is assigned.
class LoginInfo {
public:
    enum ApplicationType : std::uint32_t {
        APPLICATION_0 = 0,
        APPLICATION_1,
        APPLICATION_2,
        APPLICATION_3,
        APPLICATION_4,
        APPLICATION_5,
        APPLICATION_6,
        APPLICATION_7
    };

    LoginInfo() = default;
    LoginInfo(const LoginState& state, const ClientInfo& client) : mState(state), mClient(client) {}
    LoginInfo(const LoginInfo&) = default;
    LoginInfo& operator=(const LoginInfo&) = default;
    virtual ~LoginInfo() = default;

    void setLoginState(LoginState::State state) { mState.setLoginState(state); }
    LoginState::State getLoginState() const { return mState.getLoginState(); }
    int isAuthorized() const { return mState.isAuthorized(); }
    int isUnAuthorized() const { return mState.isUnAuthorized(); }
    int isDeprecated() const { return mState.isDeprecated(); }
    int isWeaklyAuthorized() const { return mState.isWeaklyAuthorized(); }
    int isWeakAndDeprecated() const { return mState.isWeakAndDeprecated(); }
    int isBankClient() const { return mClient.isBankClient(); }
    int isTrustee() const { return mClient.isTrustee(); }
    int isNormalClient() const { return mClient.isNormalClient(); }
    // Returns a copy, so calling setNrOfAccounts on the result leaves the stored client as it was.
    ClientInfo getClientInfo() const { return mClient; }
    SaragonCalendar getLoginTime() const { return mClient.getLoginTime(); }

    // Throws a SaragonException for a value outside the eight enumerators. The result is not
    // always the enumerator's own value, so don't replace the call with a cast.
    static std::int16_t map(ApplicationType type);

private:
    LoginState mState;
    ClientInfo mClient;
};
