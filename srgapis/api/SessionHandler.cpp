/*
 * Runs the bank session over the ORB: it configures the process once, logs a user in and out, and
 * offers the calls that need a session. A login goes through prepareLogin, which stores
 * credentials in the ORB's context and resolves the first object, and leaves in mService the
 * reference that later calls use. Proxy and server addresses go into the same configuration and
 * take hold at the next login. The handlers in doLogin and serviceFrame turn ORB exceptions into
 * SaragonException, so callers of the login and service operations deal with one type.
 */
#include "SessionHandler.h"

#include "ApiLogger.h"
#include "ApiMapper.h"
#include "CORBA_Exception.h"
#include "CORBA_ORB_1_0.h"
#include "CORBA_Object_1_0.h"
#include "CORBA_String.h"
#include "CORBA_StringSeq.h"
#include "CiContext.h"
#include "CiCurrent.h"
#include "CiORB.h"
#include "CiTransportConfig.h"
#include "CustomerValues.h"
#include "NumberText.h"
#include "SrgException.h"
#include "saragon.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// A system exception of the ORB as the caller sees it, with how far the call went.
SaragonException systemFailure(const CORBA_SystemException& e, const RWCString& position) {
    // The minor code and repository id travel along, so a caller can tell system failures apart
    // although they share the code 79999.
    SaragonException failure(79999, RWCString(e.text().c_str()), position, e.minor(),
                             RWCString(e._rep_id()));
    failure.setCompletion(SaragonException::completionOf(e.completed()));
    return failure;
}

// The server's own refusal: the call has run its course there.
SaragonException serverRefusal(SaragonException e) {
    // Lets a caller who is deciding whether to repeat a call tell one the server has answered from
    // one that may not have arrived.
    e.setCompletion(SaragonException::COMPLETED);
    return e;
}

// The bank's gateway; an installation names its own with setNewServerAddress.
#define SRG_GATEWAY_HOST "telebanking.bank.invalid"

// clang-format off
const char* const BOOT_CONFIG[] = {
    "default", "OTSImpl", "TUX",
    "Config", "appVersion", "current",
    "Config", "appInstance", "",
    "BootObjects", "NameService", "QEL::BuiltinNisNc",
    "BootObjects", "NamingService",
    "IOR:000000000000002b49444c3a6f6d672e6f72672f436f734e616d696e672f4e616d696e67436f6e74"
    "6578744578743a312e3000000000000151454c000000001c000100000000000457575700000000074e616d"
    "696e67000000000000",
    "", "ServerProxyURL", "https://" SRG_GATEWAY_HOST ":443/adn.morvelle_1_2",
    "ConfigTrace", "BootConfig", "yes",
    "Config", "allowLocalConfig", "no",
    "", "SubjectCN", SRG_GATEWAY_HOST,
    "", "VerifyDepth", "2",
    "", "SuppressSystemCertDir", "t",
    nullptr,
};
// clang-format on

const char* const LANGUAGE_TEXTS[] = {"EN", "FR", "DE", "IT", "DE"};

RWCString cut255(const std::string& text) {
    // A text of up to 255 characters passes whole; one of 300 loses its last 45.
    return RWCString(text.substr(0, 255));
}

// The session call frame for the service operations: every failure leaves as a
// SaragonException. A refused call either ends the session (returning form) or raises.
template <class Body> void serviceFrame(Body body, LoginInfo& record, bool returningOnRefusal) {
    // Handlers are tried in order, so the narrow types stand before their bases:
    // CORBA_NO_PERMISSION before CORBA_SystemException, and that before CORBA_Exception. The other
    // way round, an expired session would be reported as a plain 79999.
    try {
        body();
    } catch (const SessionService_SessionServiceException& e) {
        throw serverRefusal(SaragonException(e.errorCode, e.errorText, e.errorDetail, 0xFFFFFFFEu,
                                             RWCString(e._rep_id())));
    } catch (const Global_TechnicalException& e) {
        throw serverRefusal(
            SaragonException(e.errorCode, e.errorText, e.errorDetail, 0xFFFFFFFDu, RWCString()));
    } catch (const CORBA_NO_PERMISSION& e) {
        // The raising form leaves the record as it was, so the session still counts as logged in
        // after 79996. The next login therefore logs out first, and the returning form used there
        // turns another refusal into UNAUTHORIZED.
        if (!returningOnRefusal)
            throw SaragonException(79996, RWCString("Timeout! Login again first!"), SRG_POS,
                                   0xFFFFFFFFu, RWCString());
        // In the returning form the caller gets no exception and finds the refusal only in the
        // login state.
        record.setLoginState(LoginState::UNAUTHORIZED);
    } catch (const CORBA_SystemException& e) {
        throw systemFailure(e, SRG_POS);
    } catch (const CORBA_Exception& e) {
        throw SaragonException(79998, RWCString("Unknown qel exception caught"), SRG_POS,
                               0xFFFFFFFFu, RWCString(e._rep_id()));
    } catch (const SaragonException&) {
        // Without this handler, catch (...) below would replace a code raised by the body, such as
        // 70016, with 79997.
        throw;
    } catch (...) {
        throw SaragonException(79997, RWCString("Unknown exception"), SRG_POS, 0xFFFFFFFFu,
                               RWCString());
    }
}

} // namespace

// The table is a flat run of section, name and value, ended by a null pointer. An entry added to
// it must have all three strings, or those after it shift into the wrong role.
const char* const* SessionHandler::builtinBootConfig() {
    return BOOT_CONFIG;
}

SessionHandler::SessionHandler(int argc, char** argv, OrbType orbType) {
    init(argc, argv, orbType);
}

SessionHandler::SessionHandler(int argc, char** argv, OrbType orbType, ProxyType proxyType,
                               const RWCString& proxyAddress,
                               int (*proxyCredentials)(char*, char*)) {
    // init sets mProxyCredentials to null, so the callback can be stored only after it. The
    // address is written through a current instance fetched for that purpose, as mCurrent is
    // assigned only by prepareLogin.
    init(argc, argv, orbType);
    switch (proxyType) {
    case NO_PROXY:
        break;
    case SOCKS_PROXY:
        setValue("", "SocksAddr", proxyAddress.c_str());
        break;
    case WEB_PROXY:
        setValue("", "WebProxyAddr", proxyAddress.c_str());
        break;
    default:
        // No destructor runs for a constructor that throws: the ORB goes here.
        CORBA_release(mOrb);
        mOrb = nullptr;
        throw SaragonException(70003, RWCString("Unknown proxy type error!"), SRG_POS);
    }
    mProxyCredentials = proxyCredentials;
}

void SessionHandler::init(int argc, char** argv, OrbType orbType) {
    mService = nullptr;
    mOrb = nullptr;
    mOrbType = orbType;
    mProxyCredentials = nullptr;
    try {
        // Checked before any ORB work, because prepareLogin and doLogin branch on DIRECT or
        // GATEWAY and count on there being no third value.
        if (orbType != DIRECT && orbType != GATEWAY)
            throw SaragonException(70002, RWCString("Illegal OrbType!"), SRG_POS);
        // The first ORB of the process reads the boot table as its base configuration.
        CiCurrent* current = CiCurrent::instance();
        // This happens once in a process: a later SessionHandler finds the configuration done, and
        // its arguments reach only CORBA_ORB_init.
        if (!current->configured()) {
            // A negative argc counts as 0; converted to an unsigned length it would be huge.
            CORBA_StringSeq arguments(static_cast<std::uint32_t>(argc > 0 ? argc : 0), argv);
            current->_configure(arguments, BOOT_CONFIG);
        }
        current->remove_ref();
        // CORBA_ORB_init takes the count by reference and may lower it as it removes the options
        // it has used, so it works on a copy.
        int count = argc;
        mOrb = CORBA_ORB_init(count, argv);
        // The trusted certificates are the installation's: the SSL layer reads the PEM file
        // named by CACertFile, or the text of CACert, from the configuration.
    } catch (const CORBA_SystemException& e) {
        throw systemFailure(e, SRG_POS);
    } catch (const CORBA_Exception& e) {
        throw SaragonException(79998, RWCString("Unknown qel exception caught"), SRG_POS,
                               0xFFFFFFFFu, RWCString(e._rep_id()));
    } catch (const SaragonException&) {
        throw;
    } catch (...) {
        throw SaragonException(79997, RWCString("Unknown exception caught"), SRG_POS);
    }
}

SessionHandler::~SessionHandler() {
    // Two try blocks, because no exception may leave a destructor and a failed logout must not
    // keep the references from being released. Logging out comes first, as it still needs mService
    // and the ORB.
    try {
        srgTraceEnter("SessionHandler::~SessionHandler");
        if (mLoginInfo.isAuthorized() || mLoginInfo.isDeprecated()) {
            ApiLogger::Instance()->writeToLog(ApiLogger::TRACE,
                                              "User was logged in -> logging out");
            doLogout();
            ApiLogger::Instance()->writeToLog(ApiLogger::TRACE, "logout successful");
        }
    } catch (...) {
    }
    try {
        // The object references go before the ORB they came from.
        SaragonService_SaragonService_0_0::_release(mService);
        mService = nullptr;
        SrgFactory_SrgEntry_1_0::_release(mEntry);
        mEntry = nullptr;
        if (mOrb)
            CORBA_release(mOrb);
        srgTraceLeave("SessionHandler::~SessionHandler");
    } catch (...) {
    }
    // Released last, because the logout above writes its settings through mCurrent.
    if (mCurrent)
        mCurrent->remove_ref();
}

// The caller gets a reference of its own and has to give it back with _release, as ServerApi does.
// The result is null as long as no service has been resolved.
SaragonService_SaragonService_0_0* SessionHandler::getSrgService() const {
    return mService ? SaragonService_SaragonService_0_0::_duplicate(mService) : nullptr;
}

// Before the first login there is no mCurrent, so an instance is fetched for this one call and its
// reference given back. Afterwards the setting goes to the instance the login uses.
void SessionHandler::setValue(const char* section, const char* name, const char* value) {
    CiCurrent* current = mCurrent ? mCurrent : CiCurrent::instance();
    current->context()->qel_set_value(current, section, name, value);
    if (!mCurrent)
        current->remove_ref();
}

const char* SessionHandler::getValue(const char* name) {
    CiCurrent* current = mCurrent ? mCurrent : CiCurrent::instance();
    const char* value = current->context()->qel_get_value(current, name);
    if (!mCurrent)
        current->remove_ref();
    // An empty value reads as null, just like a missing one, so writing an empty string with
    // setValue works as a reset. prepareLogin uses this for Authentication-Info.
    return value && *value ? value : nullptr;
}

void SessionHandler::map(Language language, std::uint32_t& code) {
    // Indexed by the Language value, with the numbers selectLanguage also sends: value 0, which is
    // "EN" in LANGUAGE_TEXTS, gives 3, as Locale::ENGLISH does there.
    static const std::uint32_t CODES[] = {3, 1, 0, 2, 4};
    int value = static_cast<int>(language);
    // Has to come before the lookup, since a value outside 0 to 4 would read beyond the table.
    if (value < 0 || value > 4)
        throw SaragonException(70004, RWCString("Illegal language encountered!"), SRG_POS);
    code = CODES[value];
}

// Ends an old session, puts the credentials into the context, then resolves the naming service and
// through it SRG_MapperObject. The result is left in mService for DIRECT and in mEntry for
// GATEWAY. A refusal by the gateway leaves here as the raw CORBA_NO_PERMISSION, which the caller
// has to translate; doLogin does so with raiseAuthenticationAnswer.
void SessionHandler::prepareLogin(const RWCString& userId, const RWCString& password,
                                  const RWCString& oneTimePassword, Language language) {
    srgTraceEnter("SessionHandler::prepareLogin");
    ApiLogger* log = ApiLogger::Instance();
    // A deprecated login is a live session too. If the logout fails other than by a refusal,
    // doLogout raises and this login attempt ends with it.
    if (mLoginInfo.isAuthorized() || mLoginInfo.isDeprecated()) {
        log->writeToLog(ApiLogger::TRACE, "User was logged in -> logging out");
        doLogout();
        log->writeToLog(ApiLogger::TRACE, "logout successful");
    }
    // The new reference is taken before the old one is given up, so the count cannot fall to zero
    // in between when both are the same instance.
    CiCurrent* current = CiCurrent::instance();
    if (mCurrent)
        mCurrent->remove_ref();
    mCurrent = current;
    mContext = current->context();
    // A setting that is a number and cannot be read refuses the login with its own words
    // before the connection is built.
    CiTransportConfig::check_numbers();
    // A gateway address or proxy set since the last login holds for this one.
    ci_renew_transport(current);

    // An answer left by an earlier refusal must not be taken for this login's.
    setValue("", "Authentication-Info", "");
    int languageValue = static_cast<int>(language);
    // Names the section that holds the credentials, which the next calls fill. doLogout points the
    // same setting at a section of its own, so each login has to set it back.
    setValue("", "QelwebAuthInfo", "saragonAuthInfo");
    setValue("saragonAuthInfo", "qelwebuserid", userId.c_str());
    setValue("saragonAuthInfo", "qelwebpasswd", password.c_str());
    setValue("saragonAuthInfo", "onetime-pw", oneTimePassword.c_str());
    setValue("saragonAuthInfo", "client-type", clientKind());
    // A value outside the table is sent as "DE" here; doLogin then refuses it through map.
    setValue("saragonAuthInfo", "qelweblang",
             languageValue >= 0 && languageValue <= 4 ? LANGUAGE_TEXTS[languageValue] : "DE");
    log->writeToLog(ApiLogger::TRACE, "qel - context initialized");

    log->writeToLog(ApiLogger::TRACE, "trying to resolve initial references.");
    CORBA_Object_1_0* namingRef = nullptr;
    // CORBA_COMM_FAILURE is a system exception as well, so its handler has to stand first;
    // otherwise the transport's text would be lost to the fixed words of 70018.
    try {
        namingRef = mOrb->resolve_initial_references("NamingService");
    } catch (const CORBA_COMM_FAILURE& e) {
        // The transport knows the cause (a host name that cannot be resolved): its words.
        throw SaragonException(79999, RWCString(e.text().c_str()), SRG_POS, e.minor(),
                               RWCString(e._rep_id()));
    } catch (const CORBA_SystemException& e) {
        throw SaragonException(70018, RWCString("Probably wrong proxy URL or proxy unreachable."),
                               SRG_POS, e.minor(), RWCString(e._rep_id()));
    }
    log->writeToLog(ApiLogger::TRACE, "trying to resolve initial references successful.");
    if (!namingRef)
        throw SaragonException(
            70005, RWCString("Couldn't resolve initial references with String 'NamingService'"),
            SRG_POS);
    // From here on the reference is released however the function is left, including by the throws
    // below.
    std::unique_ptr<CORBA_Object_1_0, void (*)(CORBA_Object_1_0*)> namingHolder(
        namingRef, [](CORBA_Object_1_0* o) { CORBA_release(o); });
    log->writeToLog(ApiLogger::TRACE, "initial references resolved.");

    // _narrow returns a reference of its own, so this one is released in addition to namingRef.
    std::unique_ptr<CosNaming_NamingContextExt, void (*)(CosNaming_NamingContextExt*)> naming(
        CosNaming_NamingContextExt::_narrow(namingRef),
        [](CosNaming_NamingContextExt* n) { CosNaming_NamingContextExt::_release(n); });
    if (!naming)
        throw SaragonException(70006, RWCString("Couldn't narrow CosNaming_NamingContextExt"),
                               SRG_POS);
    log->writeToLog(ApiLogger::TRACE, "NamingService narrowed.");

    CORBA_Object_1_0* mapperRef = nullptr;
    bool resolved = false;
    // The loop ends with a resolved object or with an exception. A refusal without an answer in
    // Authentication-Info is taken as the proxy asking for credentials: the callback supplies them
    // and the call is repeated. If they are refused too, the callback is asked again, until it
    // returns 0.
    while (!resolved) {
        try {
            mapperRef = naming->resolve_str("SRG_MapperObject");
            log->writeToLog(ApiLogger::TRACE, "SRG_MapperObject successfully resolved.");
            resolved = true;
        } catch (const CORBA_NO_PERMISSION&) {
            // The answer was emptied at the start of this login, so a value found now belongs to
            // this refusal. The exception goes up unchanged and doLogin's handler reads the
            // answer.
            if (getValue("Authentication-Info"))
                throw; // the gateway refused the user
            if (!mProxyCredentials)
                throw SaragonException(
                    70012, RWCString("No proxy authorisation function provided by programmer."),
                    SRG_POS);
            // Fresh and zeroed for each attempt. Each buffer gives the callback room for 127
            // characters and the closing zero, and it must not write beyond that.
            std::vector<char> user(128, '\0'), password(128, '\0');
            int given = mProxyCredentials(user.data(), password.data());
            // The callback writes into fixed buffers; never read past them.
            user.back() = '\0';
            password.back() = '\0';
            if (!given)
                throw SaragonException(70014, RWCString("User / Password dialog failed."), SRG_POS);
            setValue("", "DynamicProxyAuthenticationUserName", user.data());
            setValue("", "DynamicProxyAuthenticationPassword", password.data());
        }
    }
    // The resolved reference may be null, hence the test in the deleter. Narrowing a null
    // reference gives null again, and the branches below then raise 70007 or 70008.
    std::unique_ptr<CORBA_Object_1_0, void (*)(CORBA_Object_1_0*)> mapperHolder(
        mapperRef, [](CORBA_Object_1_0* o) {
            if (o)
                CORBA_release(o);
        });
    log->writeToLog(ApiLogger::TRACE, "Either no proxy or proxy authorization successful.");

    if (mOrbType == GATEWAY) {
        // Narrowed before the old reference is released: if _narrow throws, mEntry still holds a
        // reference it owns, and the destructor releases it once.
        SrgFactory_SrgEntry_1_0* entry = SrgFactory_SrgEntry_1_0::_narrow(mapperRef);
        SrgFactory_SrgEntry_1_0::_release(mEntry);
        mEntry = entry;
        if (!mEntry)
            throw SaragonException(70007, RWCString("Couldn't narrow SrgFactory_SrgEntry_1_0"),
                                   SRG_POS);
        log->writeToLog(ApiLogger::TRACE, "Got ior for login.");
    } else {
        // In DIRECT mode the resolved object is the service itself, so no javaLogin call is needed
        // afterwards.
        SaragonService_SaragonService_0_0* service =
            SaragonService_SaragonService_0_0::_narrow(mapperRef);
        SaragonService_SaragonService_0_0::_release(mService);
        mService = service;
        if (!mService)
            throw SaragonException(
                70008, RWCString("Couldn't narrow SaragonService_SaragonService_0_0"), SRG_POS);
    }
    srgTraceLeave("SessionHandler::prepareLogin");
}

// Turns the gateway's stored answer into an exception. Each path ends in a throw, and doLogin
// counts on that, as it has nothing to return after the call. The answer
// "qelwebapperror=Locked&qelweberrorcode=4711&qelwebinternalmsg=abc" gives code 4711 with the text
// "Locked" and the detail "abc".
void SessionHandler::raiseAuthenticationAnswer(std::uint32_t minor, const char* id) {
    const char* value = getValue("Authentication-Info");
    // With no stored answer there is no cause to report, only the minor code and id of the
    // refusal.
    if (!value)
        throw SaragonException(70010, RWCString("Couldn't establish connection: Reason unknown"),
                               SRG_POS, minor, RWCString(id));
    std::string answer = value;
    std::size_t app = answer.find("qelwebapperror");
    std::size_t code = answer.find("&qelweberrorcode");
    if (app != std::string::npos && code != std::string::npos) {
        std::string customer;
        // The added 1 skips the "=" after the name. In the example the name has 14 characters, so
        // the text starts at 15 and ends before the "&" at 21.
        std::size_t textStart = app + std::strlen("qelwebapperror") + 1;
        // If the code marker stands ahead of the text, the unsigned subtraction would wrap round
        // to a huge length; the customer text then stays empty.
        if (code > textStart)
            customer = answer.substr(textStart, code - textStart);
        // In the example the marker at 21 is 16 characters long, which leads to 37. Past the "="
        // the number starts at 38, and with the next "&" at 42 it is four characters long.
        std::size_t digits = code + std::strlen("&qelweberrorcode");
        if (digits < answer.size() && answer[digits] == '=')
            ++digits;
        digits = std::min(digits, answer.size());
        std::size_t end = answer.find('&', digits);
        // The whole value is the number: one that is not, or lies beyond an int, would be read
        // as another error ("4294972007" as 4711). A refusal's code is positive: 0 or a
        // negative one names no refusal a caller could tell apart.
        std::uint64_t errorCode = 0;
        // When no "&" follows, npos as the length takes the rest of the answer. The limit
        // INT32_MAX ensures that the cast to int below keeps the value.
        if (!NumberText::read_unsigned(std::string_view(answer).substr(
                                           digits, end == std::string::npos ? end : end - digits),
                                       10, INT32_MAX, errorCode) ||
            errorCode == 0) {
            // The caller gets only the fixed text of 70009, so the log is the place where the full
            // answer can be found.
            ApiLogger::Instance()->writeToLog(
                ApiLogger::ERROR, "[msg]:Login failed for unknown reasons! [info]:" + answer);
            throw SaragonException(70009, RWCString("Login failed for unknown reasons!"), SRG_POS,
                                   minor, RWCString(id));
        }
        std::string internal;
        // This part is optional and is searched for from the start of the answer, so its position
        // does not matter; without it the detail stays empty.
        std::size_t msg = answer.find("&qelwebinternalmsg=");
        if (msg != std::string::npos) {
            std::size_t start = msg + std::strlen("&qelwebinternalmsg=");
            std::size_t end = answer.find('&', start);
            internal = answer.substr(start, end == std::string::npos ? end : end - start);
        }
        throw SaragonException(static_cast<int>(errorCode), cut255(customer), cut255(internal),
                               minor, RWCString(id));
    }
    // Reached when either marker is missing, so that no code can be read from the answer.
    ApiLogger::Instance()->writeToLog(ApiLogger::ERROR,
                                      "[msg]:Login failed for unknown reasons! [info]:" + answer);
    throw SaragonException(70009, RWCString("Login failed for unknown reasons!"), SRG_POS, minor,
                           RWCString(id));
}

// Logs in and returns a copy of the login record. prepareLogin makes the connection; in GATEWAY
// mode javaLogin then supplies the service reference and the client data. The application type is
// not used.
LoginInfo SessionHandler::doLogin(RWCString userId, RWCString password, RWCString oneTimePassword,
                                  Language language, LoginInfo::ApplicationType) {
    // Declared outside the try block so that the refusal handler can still reach it.
    std::unique_ptr<QELWEB_NameValueList> values;
    try {
        srgTraceEnter("SessionHandler::doLogin");
        ApiLogger* log = ApiLogger::Instance();
        prepareLogin(userId, password, oneTimePassword, language);
        std::unique_ptr<SessionService_ClientInfo> serverInfo;
        ClientInfo clientInfo;
        std::uint32_t code = 0;
        // A Language value outside the table raises 70004 here, before javaLogin is called.
        map(language, code);
        log->writeToLog(ApiLogger::TRACE, "Input mapping ");
        // init admits only DIRECT and GATEWAY, so this is the gateway's path; in DIRECT mode
        // prepareLogin has already set mService.
        if (mOrbType != DIRECT) {
            log->writeToLog(ApiLogger::TRACE, "Call to server: javalogin");
            SessionService_ClientInfo* info = nullptr;
            QELWEB_NameValueList* list = nullptr;
            // The service reference comes back as text, owned by the string manager, and two
            // structures come back through info and list. The unique_ptrs take those over at once,
            // before the later steps that can throw.
            CORBA_String_mgr_1_0 text(mEntry->javaLogin(info, list));
            serverInfo.reset(info);
            values.reset(list);
            log->writeToLog(ApiLogger::TRACE, "Call to server: javalogin successful");
            CORBA_Object_1_0* reference = mOrb->string_to_object(text.in());
            SaragonService_SaragonService_0_0* service =
                SaragonService_SaragonService_0_0::_narrow(reference);
            // service has its own reference from _narrow, so the general one is given back here,
            // before the null check below can throw.
            if (reference)
                CORBA_release(reference);
            SaragonService_SaragonService_0_0::_release(mService);
            mService = service;
            if (!mService)
                throw SaragonException(
                    70008, RWCString("Sorry, couldn't narrow SaragonService_SaragonService_0_0"),
                    SRG_POS);
            log->writeToLog(ApiLogger::TRACE,
                            "Narrow for SaragonService_SaragonService_0_0 successful");
            values.reset();
        }
        // In DIRECT mode there is no serverInfo: the login counts as authorized and clientInfo
        // keeps its default content.
        LoginState::State state = LoginState::AUTHORIZED;
        if (serverInfo) {
            ApiMapper::map(*serverInfo, clientInfo);
            log->writeToLog(ApiLogger::TRACE, "Output mapping successful");
            // A nonzero flag marks the login as deprecated. It is still a session, which the
            // destructor and the next prepareLogin log out.
            if (serverInfo->infoFlag)
                state = LoginState::DEPRECATED;
        }
        log->writeToLog(ApiLogger::TRACE, state == LoginState::DEPRECATED
                                              ? "leaving SessionHandler::doLogin <deprecated>"
                                              : "leaving SessionHandler::doLogin <normal>");
        // Recorded last, so an attempt that fails in an earlier step does not mark the session as
        // logged in.
        mLoginInfo = LoginInfo(LoginState(state), clientInfo);
        return LoginInfo(mLoginInfo);
    } catch (const CORBA_NO_PERMISSION& e) {
        values.reset();
        // This throws from inside a handler, and the sibling handlers do not catch such an
        // exception, so the SaragonException reaches the caller unchanged.
        raiseAuthenticationAnswer(e.minor(), e._rep_id());
    } catch (const QELWEB_iorMapperException& e) {
        throw SaragonException(70011, RWCString("Caught an QELWEB_iorMapperException."), SRG_POS,
                               0xFFFFFFFEu, RWCString(e._rep_id()));
    } catch (const SessionService_SessionServiceException& e) {
        throw serverRefusal(SaragonException(e.errorCode, e.errorText, e.errorDetail, 0xFFFFFFFEu,
                                             RWCString(e._rep_id())));
    } catch (const Global_TechnicalException& e) {
        throw serverRefusal(SaragonException(e.errorCode, e.errorText, e.errorDetail, 0xFFFFFFFDu,
                                             RWCString(e._rep_id())));
    } catch (const CORBA_SystemException& e) {
        throw systemFailure(e, SRG_POS);
    } catch (const CORBA_Exception& e) {
        throw SaragonException(79998, RWCString("Unknown qel-exception"), SRG_POS, 0xFFFFFFFFu,
                               RWCString(e._rep_id()));
    } catch (const SaragonException&) {
        throw;
    } catch (...) {
        throw SaragonException(79997, RWCString("Unknown exception"), SRG_POS, 0xFFFFFFFFu,
                               RWCString());
    }
}

// Refuses with 70016 whatever the arguments, and the login state is not touched.
LoginInfo SessionHandler::doWeakLogin(RWCString, RWCString, Language, LoginInfo::ApplicationType) {
    throw SaragonException(70016, RWCString("Sorry, Weak login disabled for this client type"),
                           SRG_POS);
}

LoginInfo SessionHandler::doDemoLogin(Language language) {
    // The demonstration account's credentials are the installation's, not built in.
    CiCurrent* current = CiCurrent::instance();
    CiContext* context = current->context();
    const char* user = context->qel_get_value(current, "Config", "demoUser");
    const char* password = context->qel_get_value(current, "Config", "demoPassword");
    const char* otp = context->qel_get_value(current, "Config", "demoOtp");
    // Copied into strings before remove_ref, so the values no longer depend on the configuration's
    // memory.
    RWCString u = user ? user : "", p = password ? password : "", o = otp ? otp : "";
    current->remove_ref();
    // All three are needed: a single missing or empty setting raises 70016 before any connection
    // is tried.
    if (u.empty() || p.empty() || o.empty())
        throw SaragonException(
            70016, RWCString("Demo login not configured (Config/demoUser, demoPassword, demoOtp)."),
            SRG_POS);
    return doLogin(u, p, o, language, LoginInfo::APPLICATION_0);
}

// For each known type, at most one of SocksAddr and WebProxyAddr stays filled, because the other
// kind is emptied. DynamicProxyAddress carries the address for either kind. The connection is not
// rebuilt here; prepareLogin does that at the next login.
void SessionHandler::setNewProxy(ProxyType proxyType, const RWCString& address) {
    srgTraceEnter("SessionHandler::setNewProxy");
    switch (proxyType) {
    case NO_PROXY:
        // No proxy any more: the addresses of earlier choices go.
        setValue("", "SocksAddr", "");
        setValue("", "WebProxyAddr", "");
        setValue("", "DynamicProxyAddress", "");
        break;
    case SOCKS_PROXY:
        setValue("", "WebProxyAddr", "");
        setValue("", "SocksAddr", address.c_str());
        setValue("", "DynamicProxyAddress", address.c_str());
        break;
    case WEB_PROXY:
        setValue("", "SocksAddr", "");
        setValue("", "WebProxyAddr", address.c_str());
        setValue("", "DynamicProxyAddress", address.c_str());
        break;
    default:
        // No destructor runs for a constructor that throws: the ORB goes here.
        CORBA_release(mOrb);
        mOrb = nullptr;
        throw SaragonException(70003, RWCString("Unknown proxy type error!"), SRG_POS);
    }
    srgTraceLeave("SessionHandler::setNewProxy");
}

void SessionHandler::setNewServerAddress(const RWCString& address) {
    srgTraceEnter("SessionHandler::setNewServerAddress");
    setValue("", "DynamicServerAddress", address.c_str());
    // Takes the place of the gateway address that the boot table sets under the same name.
    setValue("", "ServerProxyURL", address.c_str());
    // The built-in gateway's name would refuse every other gateway's certificate: the new
    // gateway's certificate is checked against the host its address names, unless the
    // program has set a SubjectCN of its own.
    const char* subject = getValue("SubjectCN");
    // After the first change the value is empty and getValue gives null, so further calls skip
    // this step.
    if (subject && std::strcmp(subject, SRG_GATEWAY_HOST) == 0)
        setValue("", "SubjectCN", "");
    srgTraceLeave("SessionHandler::setNewServerAddress");
}

// Uses the returning form: a server that refuses the logout no longer accepts the session, so the
// state becomes UNAUTHORIZED just as after a successful one. Other failures raise an exception.
void SessionHandler::doLogout() {
    serviceFrame(
        [&] {
            // Nothing is sent when no one is logged in, so a second logout has no effect.
            if (mLoginInfo.isUnAuthorized())
                return;
            // Replaces the credentials section named by the login, so the logout call goes out
            // with the logout method instead.
            setValue("", "QelwebAuthInfo", "qelweblogout");
            setValue("qelweblogout", "qelwebmethod", "logout");
            if (mService)
                mService->logout();
            // Set only after the server call has returned. If the call fails in transport, the
            // state stays logged in, and the destructor or the next login tries again. mService is
            // kept.
            mLoginInfo.setLoginState(LoginState::UNAUTHORIZED);
        },
        mLoginInfo, true);
}

// Call it inside a serviceFrame body: without a service it throws the same exception type as a
// refusing server, and the frame turns that into 79996 or the UNAUTHORIZED state.
SaragonService_SaragonService_0_0& SessionHandler::service() const {
    if (!mService)
        throw CORBA_NO_PERMISSION(0, 1);
    return *mService;
}

void SessionHandler::setNewEUID(LoginInfo::ApplicationType) const {
    // A const method cannot pass mLoginInfo to the frame as a changeable record, so a copy takes
    // its place.
    LoginInfo record = mLoginInfo;
    serviceFrame(
        [] {
            srgTraceEnter("SessionHandler::setNewEUID");
            throw SaragonException(
                70016, RWCString("Sorry, setNewEUID not available for this client type."), SRG_POS);
        },
        record, false);
}

void SessionHandler::addOneTimePassword(const RWCString&) {
    serviceFrame(
        [] {
            // Not an ORB exception, so the frame passes it on with its code and leaves the login
            // state alone.
            throw SaragonException(
                70016, RWCString("Sorry, addOneTimePassword disabled for this client type"),
                SRG_POS);
        },
        mLoginInfo, true);
}

void SessionHandler::changePasswd(RWCString oldPassword, RWCString newPassword) {
    serviceFrame(
        [&] {
            // Only the first eight characters of each password are sent, so a new one of twelve is
            // cut to eight. The temporary strings live until the call has returned, which keeps
            // their c_str() pointers valid.
            service().changePassword(oldPassword.first(8).c_str(), newPassword.first(8).c_str());
        },
        mLoginInfo, false);
}

void SessionHandler::selectLanguage(const Locale& locale) {
    serviceFrame(
        [&] {
            // 0 stands for Locale::GERMAN and also for a locale that matches none of the three
            // below.
            SessionService_LanguageCode code = 0;
            if (locale == Locale::FRANCE)
                code = 1;
            else if (locale == Locale::ITALIAN)
                code = 2;
            else if (locale == Locale::ENGLISH)
                code = 3;
            // Because of the returning form, a refusal here raises nothing; the caller has to look
            // at the login state to see that the session has ended.
            service().setLanguage(code);
        },
        mLoginInfo, true);
}

void SessionHandler::updateDisclaimer(int accepted) {
    // The raising form: a missing or expired session reaches the caller as 79996.
    serviceFrame([&] { service().updateDisclaimer(accepted); }, mLoginInfo, false);
}

void SessionHandler::sendMessage(const MailMessage& message) {
    serviceFrame(
        [&] {
            SessionService_MailMessage mail;
            // Mapped before service() is called, so a message that cannot be mapped is not sent.
            ApiMapper::map(message, mail);
            service().messageToTheBank(mail);
        },
        mLoginInfo, false);
}

void SessionHandler::getCurrencyInfoList(CurrencyInfoList& list) {
    serviceFrame(
        [&] {
            SessionService_CurrencyInfoList* reply = nullptr;
            service().getCurrencyList(reply);
            // The reply belongs to this method after the call, and the holder frees it even if
            // copying an entry throws.
            std::unique_ptr<SessionService_CurrencyInfoList> holder(reply);
            // Emptied only once the reply is here.
            list.clearList();
            // A null reply counts as an empty one, and the caller's list ends up empty.
            for (std::uint32_t i = 0; reply && i < reply->length(); ++i) {
                CurrencyInfo info;
                info.setData((*reply)[i]);
                list.addCurrencyInfo(info);
            }
        },
        mLoginInfo, false);
}

void SessionHandler::getCustomerList(CustomerList& list) {
    serviceFrame(
        [&] {
            SessionService_CustomerList* reply = nullptr;
            service().getCustomerList(reply);
            std::unique_ptr<SessionService_CustomerList> holder(reply);
            // Emptied after the call has returned, so a failed call leaves the caller's list as it
            // was.
            list.clearList();
            for (std::uint32_t i = 0; reply && i < reply->length(); ++i) {
                Customer customer;
                customer.setData((*reply)[i]);
                list.addCustomer(customer);
            }
        },
        mLoginInfo, false);
}

void SessionHandler::selectAllCustomers() {
    serviceFrame(
        [&] {
            SessionService_CustomerSelection selection;
            // The selection carries this flag instead of a contract list, which selectCustomers
            // fills in.
            selection.allCustomers(1);
            service().setCustomers(selection);
        },
        mLoginInfo, false);
}

// Returns the number of contracts sent, not a number confirmed by the server. As the raising form
// is used, a failed call throws, and 0 is returned only for an empty list.
int SessionHandler::selectCustomers(const ContractNumberList& contracts) {
    int count = 0;
    serviceFrame(
        [&] {
            SessionService_CustomerSelection selection;
            SessionService_TBContractNrList sequence;
            contracts.toCorbaStructure(sequence);
            selection.contracts(sequence);
            service().setCustomers(selection);
            // Assigned after setCustomers has returned, so the count stands for a selection the
            // server has accepted.
            count = static_cast<int>(contracts.size());
        },
        mLoginInfo, false);
    return count;
}
