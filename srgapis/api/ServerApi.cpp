/*
 * Ties one session to the handlers that work on its service reference. Construction creates only
 * the session; a successful login fetches the service and then creates the handlers, or renews
 * those already there. The getters lend out these objects and raise an exception while they do not
 * exist. Proxy and address changes are passed to the session.
 */
#include "ServerApi.h"

#include "AccountHandler.h"
#include "ApiLogger.h"
#include "AssetReportHandler.h"
#include "CustodyAccountHandler.h"
#include "FileListHandler.h"
#include "QuotesHandler.h"
#include "PaymentOrderHandler.h"
#include "SrgException.h"
#include "saragon.h"

namespace {

template <class T> T* checked(const char* name, T* field, int code, const char* message) {
    // Shared body of the getters. The text is held in a local because both trace calls use its
    // characters. A null field raises the given code, and the leave trace is then not written;
    // otherwise the caller gets a pointer that ServerApi still owns.
    std::string qualified = std::string("ServerApi::") + name;
    srgTraceEnter(qualified.c_str());
    if (!field)
        throw SaragonException(code, RWCString(message), SRG_POS);
    srgTraceLeave(qualified.c_str());
    return field;
}

} // namespace

ServerApi::ServerApi(int& argc, char** argv, SessionHandler::OrbType orbType) {
    srgTraceEnter("ServerApi::ServerApi");
    // If the session's constructor throws, ~ServerApi does not run; at this point there are no
    // handlers or service reference that would need it.
    initBeforeLogin();
    mSession = new SessionHandler(argc, argv, orbType);
    srgTraceLeave("ServerApi::ServerApi");
}

ServerApi::ServerApi(int& argc, char** argv, SessionHandler::OrbType orbType,
                     SessionHandler::ProxyType proxyType, const RWCString& proxyAddress,
                     int (*proxyCredentials)(char*, char*)) {
    initBeforeLogin();
    mSession = new SessionHandler(argc, argv, orbType, proxyType, proxyAddress, proxyCredentials);
}

ServerApi::~ServerApi() {
    try {
        // The handlers go first, since they were built on mService, then that reference, and the
        // session last. The session holds a service reference of its own, so its destructor can
        // still log out after this one is released.
        delete mFileListHandler;
        mFileListHandler = nullptr;
        delete mAccountHandler;
        mAccountHandler = nullptr;
        delete mAssetReportHandler;
        mAssetReportHandler = nullptr;
        delete mCustodyAccountHandler;
        mCustodyAccountHandler = nullptr;
        delete mQuotesHandler;
        mQuotesHandler = nullptr;
        delete mPaymentOrderHandler;
        mPaymentOrderHandler = nullptr;
        SaragonService_SaragonService_0_0::_release(mService);
        mService = nullptr;
        delete mSession;
        mSession = nullptr;
    } catch (...) {
    }
}

// Sets the state before a login, in which the handler getters raise. The session is left out, as
// the constructors create it right after this call.
void ServerApi::initBeforeLogin() {
    mFileListHandler = nullptr;
    mAccountHandler = nullptr;
    mAssetReportHandler = nullptr;
    mCustodyAccountHandler = nullptr;
    mPaymentOrderHandler = nullptr;
    mQuotesHandler = nullptr;
    mService = nullptr;
}

// Runs after each successful login. getSrgService returns a reference that belongs to the caller,
// so mService has to be released here and in the destructor, independently of the session's own.
void ServerApi::initAfterLogin() {
    srgTraceEnter("ServerApi::initAfterLogin");
    // A new login's reference replaces the old one instead of leaking it.
    SaragonService_SaragonService_0_0* service = mSession->getSrgService();
    SaragonService_SaragonService_0_0::_release(mService);
    mService = service;
    // After a new login the handlers handed out before serve the new session.
    if (mFileListHandler)
        *mFileListHandler = FileListHandler(mService);
    else
        mFileListHandler = new FileListHandler(mService);
    if (mAccountHandler)
        *mAccountHandler = AccountHandler(mService);
    else
        mAccountHandler = new AccountHandler(mService);
    if (mAssetReportHandler)
        *mAssetReportHandler = AssetReportHandler(mService);
    else
        mAssetReportHandler = new AssetReportHandler(mService);
    if (mCustodyAccountHandler)
        *mCustodyAccountHandler = CustodyAccountHandler(mService);
    else
        mCustodyAccountHandler = new CustodyAccountHandler(mService);
    if (mQuotesHandler)
        *mQuotesHandler = QuotesHandler(mService);
    else
        mQuotesHandler = new QuotesHandler(mService);
    if (mPaymentOrderHandler)
        *mPaymentOrderHandler = PaymentOrderHandler(mService);
    else
        mPaymentOrderHandler = new PaymentOrderHandler(mService);
    srgTraceLeave("ServerApi::initAfterLogin");
}

LoginInfo ServerApi::doLogin(RWCString userId, RWCString password, RWCString oneTimePassword,
                             Language language, LoginInfo::ApplicationType applicationType) {
    srgTraceEnter("ServerApi::doLogin");
    // An exception from the session skips initAfterLogin, so after a failed first login the
    // handlers are still missing, and after a failed later one they still refer to the earlier
    // service.
    LoginInfo info =
        mSession->doLogin(userId, password, oneTimePassword, language, applicationType);
    initAfterLogin();
    srgTraceLeave("ServerApi::doLogin");
    return info;
}

LoginInfo ServerApi::doDemoLogin(Language language) {
    srgTraceEnter("ServerApi::doDemoLogin");
    LoginInfo info = mSession->doDemoLogin(language);
    initAfterLogin();
    srgTraceLeave("ServerApi::doDemoLogin");
    return info;
}

LoginInfo ServerApi::doWeakLogin(RWCString userId, RWCString password, Language language,
                                 LoginInfo::ApplicationType applicationType) {
    srgTraceEnter("ServerApi::doWeakLogin");
    // There is no initAfterLogin here because the session's doWeakLogin raises 70016 in every
    // case.
    return mSession->doWeakLogin(userId, password, language, applicationType);
}

SessionHandler* ServerApi::getSessionHandler() {
    return checked("getSessionHandler", mSession, 70012,
                   "API not initialized (sessionHandler==NULL)");
}

FileListHandler* ServerApi::getFileListHandler() {
    return checked("getFileListHandler", mFileListHandler, 70013,
                   "login first!(fileListHandler==NULL)");
}

AccountHandler* ServerApi::getAccountHandler() {
    return checked("getAccountHandler", mAccountHandler, 70013,
                   "login first!(accountHandler==NULL)");
}

AssetReportHandler* ServerApi::getAssetReportHandler() {
    return checked("getAssetReportHandler", mAssetReportHandler, 70013,
                   "login first! (assetReportHandler==NULL)");
}

CustodyAccountHandler* ServerApi::getCustodyAccountHandler() {
    return checked("getCustodyAccountHandler", mCustodyAccountHandler, 70013,
                   "login first! (custodyAccountHandler==NULL)");
}

PaymentOrderHandler* ServerApi::getPaymentOrderHandler() {
    return checked("getPaymentOrderHandler", mPaymentOrderHandler, 70013,
                   "login first! (paymentOrderHandler==NULL)");
}

QuotesHandler* ServerApi::getQuotesHandler() {
    // Before the first login this raises 70012, not the 70013 of the other handler getters, so a
    // caller that tests for the code must expect both.
    return checked("getQuotesHandler", mQuotesHandler, 70012,
                   "API not initialized (quotesHandler==NULL)");
}

void ServerApi::setNewProxy(SessionHandler::ProxyType proxyType, const RWCString& address) {
    srgTraceEnter("ServerApi::setNewProxy");
    // The setting is stored at once, but the transport is renewed by the next login.
    mSession->setNewProxy(proxyType, address);
    srgTraceLeave("ServerApi::setNewProxy");
}

void ServerApi::setNewServerAddress(const RWCString& address) {
    srgTraceEnter("ServerApi::setNewServerAddress");
    mSession->setNewServerAddress(address);
    srgTraceLeave("ServerApi::setNewServerAddress");
}
