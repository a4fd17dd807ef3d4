/*
 * Declares the object a program holds for its whole use of the bank API. A login has to succeed
 * before the handler getters return anything, and what they return belongs to this class.
 */
#pragma once

#include "SessionHandler.h"

class FileListHandler;
class AccountHandler;
class AssetReportHandler;
class CustodyAccountHandler;
class PaymentOrderHandler;
class QuotesHandler;

// The bank API library's entry: the session and, after a login, the service handlers.
// A process uses the library from one thread at a time.
class ServerApi {
public:
    ServerApi(int& argc, char** argv, SessionHandler::OrbType orbType);
    ServerApi(int& argc, char** argv, SessionHandler::OrbType orbType,
              SessionHandler::ProxyType proxyType, const RWCString& proxyAddress,
              int (*proxyCredentials)(char*, char*));
    virtual ~ServerApi();
    // The facade owns the session and the service reference.
    ServerApi(const ServerApi&) = delete;
    ServerApi& operator=(const ServerApi&) = delete;

    // Virtual, like the demo login, so a derived class can wrap the login; one that replaces it
    // must still call initAfterLogin, or the handlers stay missing.
    virtual LoginInfo doLogin(RWCString userId, RWCString password, RWCString oneTimePassword,
                              Language language, LoginInfo::ApplicationType applicationType);
    virtual LoginInfo doDemoLogin(Language language);
    LoginInfo doWeakLogin(RWCString userId, RWCString password, Language language,
                          LoginInfo::ApplicationType applicationType);

    // The returned pointers must not be deleted and end with this object; a new login keeps them
    // and changes what they refer to.
    SessionHandler* getSessionHandler();
    FileListHandler* getFileListHandler();
    AccountHandler* getAccountHandler();
    AssetReportHandler* getAssetReportHandler();
    CustodyAccountHandler* getCustodyAccountHandler();
    PaymentOrderHandler* getPaymentOrderHandler();
    QuotesHandler* getQuotesHandler();

    void setNewProxy(SessionHandler::ProxyType proxyType, const RWCString& address);
    void setNewServerAddress(const RWCString& address);

protected:
    void initBeforeLogin();
    void initAfterLogin();

private:
    SessionHandler* mSession = nullptr;
    // A counted reference separate from the session's.
    SaragonService_SaragonService_0_0* mService = nullptr;
    // Null until the first login succeeds, then the same object until destruction.
    FileListHandler* mFileListHandler = nullptr;
    AccountHandler* mAccountHandler = nullptr;
    AssetReportHandler* mAssetReportHandler = nullptr;
    CustodyAccountHandler* mCustodyAccountHandler = nullptr;
    PaymentOrderHandler* mPaymentOrderHandler = nullptr;
    QuotesHandler* mQuotesHandler = nullptr;
};
