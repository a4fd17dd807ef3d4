#pragma once

#include "LoginRecords.h"
#include "MoneyValues.h"
#include "RWStandIns.h"

#include <cstdint>

class CORBA_ORB_1_0;
class CiCurrent;
class CiContext;
class SaragonService_SaragonService_0_0;
class SrgFactory_SrgEntry_1_0;

// One connection of the calling program to the bank's telebanking gateway: start-up, login,
// settings, logout and the session services. A process uses the library from one thread at a
// time.
class SessionHandler {
public:
    enum OrbType : std::uint32_t { DIRECT = 0, GATEWAY = 1 };
    enum ProxyType : std::uint32_t { NO_PROXY = 0, SOCKS_PROXY = 1, WEB_PROXY = 2 };

    SessionHandler(int argc, char** argv, OrbType orbType);
    SessionHandler(int argc, char** argv, OrbType orbType, ProxyType proxyType,
                   const RWCString& proxyAddress, int (*proxyCredentials)(char*, char*));
    virtual ~SessionHandler();
    // Both objects would release the same references.
    SessionHandler(const SessionHandler&) = delete;
    SessionHandler& operator=(const SessionHandler&) = delete;

    // A duplicate of the service reference (null before a login); the caller releases it.
    SaragonService_SaragonService_0_0* getSrgService() const;

    LoginInfo doLogin(RWCString userId, RWCString password, RWCString oneTimePassword,
                      Language language, LoginInfo::ApplicationType applicationType);
    LoginInfo doWeakLogin(RWCString userId, RWCString password, Language language,
                          LoginInfo::ApplicationType applicationType);
    LoginInfo doDemoLogin(Language language);

    void setNewProxy(ProxyType proxyType, const RWCString& address);
    void setNewServerAddress(const RWCString& address);

    void setNewEUID(LoginInfo::ApplicationType applicationType) const;
    void addOneTimePassword(const RWCString& oneTimePassword);

    void doLogout();
    void changePasswd(RWCString oldPassword, RWCString newPassword);
    void selectLanguage(const Locale& locale);
    void updateDisclaimer(int accepted);
    void sendMessage(const MailMessage& message);
    LoginInfo getLoginInfo() const { return LoginInfo(mLoginInfo); }

    void getCurrencyInfoList(CurrencyInfoList& list);
    void getCustomerList(CustomerList& list);
    void selectAllCustomers();
    int selectCustomers(const ContractNumberList& contracts);
    int isClientCertificateOk(const char*) { return 0; }

    // The base configuration the process reads before any file or option: (section, name,
    // value) texts, then a null entry.
    static const char* const* builtinBootConfig();
    // The login text's client kind of this library.
    static const char* clientKind() { return "quillora"; }

protected:
    void init(int argc, char** argv, OrbType orbType);
    void prepareLogin(const RWCString& userId, const RWCString& password,
                      const RWCString& oneTimePassword, Language language);
    void map(Language language, std::uint32_t& code);

private:
    void setValue(const char* section, const char* name, const char* value);
    const char* getValue(const char* name);
    // The service reference, or the refusal a call on a session without one gets.
    SaragonService_SaragonService_0_0& service() const;
    [[noreturn]] void raiseAuthenticationAnswer(std::uint32_t minor, const char* id);

    SaragonService_SaragonService_0_0* mService = nullptr;
    SrgFactory_SrgEntry_1_0* mEntry = nullptr;
    CORBA_ORB_1_0* mOrb = nullptr;
    CiCurrent* mCurrent = nullptr;
    CiContext* mContext = nullptr;
    OrbType mOrbType = GATEWAY;
    LoginInfo mLoginInfo;
    int (*mProxyCredentials)(char*, char*) = nullptr;
};
