// The session against the fake bank gateway over TLS on loopback.

#include "ApiTestSupport.h"

#include "CORBA_Exception.h"
#include "CORBA_String.h"
#include "CiContext.h"
#include "CiCurrent.h"
#include "CiIOR.h"
#include "FakeBankGateway.h"
#include "FileListHandler.h"
#include "IopTypes.h"
#include "OrbSupport.h"
#include "PaymentOrderHandler.h"
#include "PeerSupport.h"
#include "QEL_Codec.h"
#include "SSLCertList.h"
#include "ServerApi.h"
#include "SessionHandler.h"
#include "TestPki.h"
#include "saragon.h"

#include <cstdint>
#include <functional>
#include <unistd.h>

namespace {

using Gateway = FakeBankGateway;

// Operation names as they arrive in a request, suffix included. Answers are scripted under these
// same strings, so a differing character would leave the call without its answer.
const char RESOLVE_STR[] = "resolve_str!3ca25a25122322ace60";
const char JAVA_LOGIN[] = "javaLogin!57d63a8112d114ad440";
const char LOGOUT[] = "logout!eb0dce7b12a436d1100";
// The "&" is there on purpose: it separates the fields of the authorization text, so the tests can
// check that it goes out as "%26".
const char PASSWORD[] = "T0p&secret";
const char OTP[] = "947113";
const char NO_PERMISSION_ID[] = "IDL:omg.org/CORBA/NO_PERMISSION:1.0";

// Turns a stringified reference into the record form that a reply carries and writes it to the
// codec. A reference without a type id is written with an empty one. CORBA_string_dup gives the
// record a string of its own to release.
void putReference(QEL_Codec& codec, const std::string& text) {
    CiIOR ior(text.c_str());
    IOP_IOR record;
    record.type_id = CORBA_string_dup(ior.type_id() ? ior.type_id() : "");
    record.profiles = ior.profiles();
    record._put(codec);
}

// Gives back the reference taken by instance() before returning. The text is not copied here, so
// read it before the same name is set again. A null result stands for a name that has no value, as
// SocksAddr does before a proxy was chosen.
const char* contextValue(const char* section, const char* name) {
    CiCurrent* current = CiCurrent::instance();
    const char* value = current->context()->qel_get_value(current, section, name);
    current->remove_ref();
    return value;
}

// Values written here outlast the session that used them, which is why several tests write "" at
// their end: a proxy address or a SubjectCN left behind would steer a later session.
void setContextValue(const char* section, const char* name, const char* value) {
    CiCurrent* current = CiCurrent::instance();
    current->context()->qel_set_value(current, section, name, value);
    current->remove_ref();
}

// A writable array, because the argument vector holds char* and a string literal does not convert
// to that. The closing nullptr in the vector follows the convention for argv; the count passed
// with it is 1.
char programName[] = "srgapis_tests";
char* arguments[] = {programName, nullptr};

// A TLS gateway scripted for a whole session and the API log on every level. (The ORB's
// trace is checked where the gateway runs in another process: the tracer is not shared
// between threads.)
class SessionTest : public srgtest::ApiTest {
protected:
    // Declared ahead of gateway, whose initializer reads the certificate paths through it; members
    // are initialized in the order of their declaration.
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    Gateway gateway{pki.path("server.pem"), pki.path("server.key")};
    // Entry is what the naming lookup returns and service is what the login returns. Their keys
    // "SrgEntry" and "Service" come back as the object keys of the login and logout requests,
    // which shows that each call went to the reference handed out before it.
    std::string entry =
        orbsupport::iiopIor("srg.example", 2809, "SrgEntry", "IDL:SrgFactory/SrgEntry_1_0:1.0");
    std::string service = orbsupport::iiopIor("srg.example", 2809, "Service",
                                              "IDL:SaragonService/SaragonService_0_0:1.0");

    // Scripts the three calls of a plain session: lookup, login and logout. A test that wants
    // something else replaces the answer of that one operation afterwards.
    SessionTest() {
        gateway.answer(RESOLVE_STR, resolved());
        answerLogin(0);
        gateway.answer(LOGOUT, Gateway::result(nullptr));
    }

    Gateway::Answer resolved() const {
        // The lambda keeps its own copy of the text, so the answer does not depend on the fixture
        // member and can be stored elsewhere, as ProxyScript does.
        std::string e = entry;
        return Gateway::result([e](QEL_Codec& c) { putReference(c, e); });
    }

    void answerLogin(std::int32_t infoFlag) { answerLogin(gateway, infoFlag); }
    // The order of the writes is the layout of the reply: the service reference, the client
    // record, then an empty list of name-value pairs. Moving one would make the client decode the
    // wrong fields. The gateway is a parameter because the plain http test scripts a second one.
    void answerLogin(Gateway& to, std::int32_t infoFlag) {
        std::string s = service;
        to.answer(JAVA_LOGIN, Gateway::result([s, infoFlag](QEL_Codec& c) {
                      c.put_string(s.c_str(), 0);
                      SessionService_ClientInfo info;
                      info.formOfAddress = CORBA_string_dup("Frau");
                      info.name = CORBA_string_dup("Anna Muster");
                      info.address = CORBA_string_dup("Gasse 1");
                      info.language.code = 0;
                      info.language.name = CORBA_string_dup("Deutsch");
                      info.clientType = 1;
                      info.loginTime = {{14, 12, 2026}, {10, 5, 0}};
                      info.nrOfAccounts = 3;
                      // Decides the login state the tests see: 0 makes the login authorized, 1
                      // makes it deprecated.
                      info.infoFlag = infoFlag;
                      info.infoText = CORBA_string_dup("");
                      info._put(c);
                      QELWEB_NameValueList values;
                      values._put(c);
                  }));
    }

    // Builds a session without a proxy and points it at the fixture's gateway. The settings are
    // written after the constructor and before the first login, which is when the first request
    // goes out. The optional callback is asked for proxy credentials when a lookup is refused
    // without a reason.
    std::unique_ptr<SessionHandler> newSession(int (*callback)(char*, char*) = nullptr) {
        auto session = std::make_unique<SessionHandler>(1, arguments, SessionHandler::GATEWAY,
                                                        SessionHandler::NO_PROXY, "", callback);
        session->setNewServerAddress(gateway.url("localhost"));
        setContextValue("", "SuppressSystemCertDir", "yes");
        // The name the gateway's certificate must carry goes with the gateway.
        setContextValue("", "SubjectCN", "localhost");
        setContextValue("", "CACert", pki.text("ca.pem").c_str());
        return session;
    }

    // Lists operations in the order the gateway recorded them, for the whole test and not per
    // session. Tests with several sessions must therefore compare the full sequence or count from
    // a remembered position.
    std::vector<std::string> operations() {
        std::vector<std::string> result;
        for (const Gateway::Request& r : gateway.requests())
            result.push_back(r.operation);
        return result;
    }

    // No secret in the API log.
    void expectNoSecretWritten() {
        std::string text = log.text();
        // Proves that the log was really written and holds a login; without it an empty log would
        // pass the search below.
        EXPECT_NE(text.find("entering SessionHandler::prepareLogin"), std::string::npos);
        // The two halves of the password are searched for apart, since a search for "T0p&secret"
        // would miss the escaped form "T0p%26secret".
        for (const char* secret : {"T0p", "secret", OTP, "proxyPass"})
            EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
};

// Runs a login that must fail and hands back its exception by value for the caller to check. If
// the login goes through, the test is marked as failed and a default exception is returned, so the
// caller's checks still run.
SaragonException loginFailure(SessionHandler& session, Language language = DE) {
    try {
        session.doLogin("anna", PASSWORD, OTP, language, LoginInfo::APPLICATION_0);
    } catch (const SaragonException& e) {
        return e;
    }
    ADD_FAILURE() << "the login did not fail";
    return SaragonException();
}

} // namespace

TEST_F(SessionTest, NormalAndDeprecatedLoginThenTheDestructorLogsOutOnce) {
    // One round for each login state; both must send the same three requests, so a deprecated
    // login needs its logout too.
    for (std::int32_t infoFlag : {0, 1}) {
        SCOPED_TRACE(infoFlag);
        answerLogin(infoFlag);
        // Requests add up over the rounds: before is 0 in the first and 3 in the second.
        std::size_t before = gateway.requests().size();
        {
            // The inner block matters: the session's destructor runs at its closing brace and
            // sends the logout, which must have happened before the requests are read below.
            std::unique_ptr<SessionHandler> session = newSession();
            LoginInfo info = session->doLogin("anna", PASSWORD, OTP, DE, LoginInfo::APPLICATION_0);
            EXPECT_EQ(info.isAuthorized(), infoFlag ? 0 : 1);
            EXPECT_EQ(info.isDeprecated(), infoFlag ? 1 : 0);
            EXPECT_EQ(info.isTrustee(), 1);
            EXPECT_EQ(info.getClientInfo().getAddress().getName(), "Anna Muster");
            EXPECT_EQ(info.getClientInfo().getNrOfAccounts(), 3u);
            EXPECT_EQ(info.getLoginTime().getHour(), 10u);
            EXPECT_EQ(session->getLoginInfo().getLoginState(), info.getLoginState());
            // The caller receives a reference of its own and has to release it; the session keeps
            // working with its own until the destructor.
            SaragonService_SaragonService_0_0* duplicate = session->getSrgService();
            EXPECT_NE(duplicate, nullptr);
            SaragonService_SaragonService_0_0::_release(duplicate);
        }
        std::vector<Gateway::Request> requests = gateway.requests();
        // Lookup, login and one logout, nothing else. ASSERT rather than EXPECT, because the
        // indexes below would run past the end of a shorter list.
        ASSERT_EQ(requests.size(), before + 3);
        EXPECT_EQ(requests[before].operation, RESOLVE_STR);
        // The key holds a NUL after "Naming", so the length 7 is given explicitly; a plain C
        // string would stop at 6.
        EXPECT_EQ(requests[before].objectKey, std::string("Naming\0", 7));
        EXPECT_EQ(requests[before + 1].operation, JAVA_LOGIN);
        EXPECT_EQ(requests[before + 1].objectKey, "SrgEntry");
        EXPECT_EQ(requests[before + 2].operation, LOGOUT);
        EXPECT_EQ(requests[before + 2].objectKey, "Service");
        EXPECT_EQ(requests[before + 1].authorization,
                  "qelwebuserid=anna&qelwebpasswd=T0p%26secret&onetime-pw=947113&"
                  "client-type=quillora&qelweblang=DE&");
        // The logout carries its method alone: the credentials sent with the login must not be
        // sent again.
        EXPECT_EQ(requests[before + 2].authorization, "qelwebmethod=logout&");
    }
    // The log covers both rounds, so the normal and the deprecated ending must each be found once
    // the loop is over.
    std::vector<std::string> texts = log.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "leaving SessionHandler::doLogin <normal>"),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "leaving SessionHandler::doLogin <deprecated>"),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "User was logged in -> logging out"),
              texts.end());
    expectNoSecretWritten();
}

TEST_F(SessionTest, LogoutThenDestructorSendsNothingMore) {
    {
        // The block ends the session before the operations are compared, so a second logout sent
        // by the destructor would show up in the list.
        std::unique_ptr<SessionHandler> session = newSession();
        session->doLogin("anna", PASSWORD, OTP, EN, LoginInfo::APPLICATION_0);
        session->doLogout();
        EXPECT_EQ(session->getLoginInfo().isUnAuthorized(), 1);
        session->doLogout(); // unauthorized: no request
    }
    EXPECT_EQ(operations(), (std::vector<std::string>{RESOLVE_STR, JAVA_LOGIN, LOGOUT}));
    // QelwebAuthInfo holds the name of a context section, and the method is then read from the
    // section of that name.
    EXPECT_STREQ(contextValue("", "QelwebAuthInfo"), "qelweblogout");
    EXPECT_STREQ(contextValue("qelweblogout", "qelwebmethod"), "logout");
}

TEST_F(SessionTest, RefusalsBecomeTheGatewaysErrors) {
    // One refused call and what the caller must see: which operation is refused, the text of the
    // refusal, then the expected code, customer message and internal message. A null internal
    // message means that it is not checked.
    struct Row {
        const char* operation;
        const char* answer;
        int code;
        const char* customer;
        const char* internal;
    };
    // Codes from 1 to 2147483647 pass through with the gateway's own message, and extra fields
    // such as "x=1" do no harm. A text without a usable code gives 70009 with a fixed message:
    // 2147483648, one above the largest int, already falls there. An empty refusal of the login
    // gives 70010. The first row refuses the lookup, the others the login, so both calls are
    // covered.
    const Row rows[] = {
        {RESOLVE_STR, "qelwebapperror=Wrong password&qelweberrorcode=12&qelwebinternalmsg=pw-check",
         12, "Wrong password", "pw-check"},
        {JAVA_LOGIN, "qelwebapperror=Locked&qelweberrorcode=5&qelwebinternalmsg=lock&x=1", 5,
         "Locked", "lock"},
        {JAVA_LOGIN, "qelwebapperror=Max&qelweberrorcode=2147483647&", INT32_MAX, "Max", nullptr},
        {JAVA_LOGIN, "qelweberror=strange", 70009, "Login failed for unknown reasons!", nullptr},
        // A refusal's code is a positive number: 0 (however written) and a negative one say no
        // refusal a caller could tell apart.
        {JAVA_LOGIN, "qelwebapperror=Zero&qelweberrorcode=0&", 70009,
         "Login failed for unknown reasons!", nullptr},
        {JAVA_LOGIN, "qelwebapperror=Zeros&qelweberrorcode=000&", 70009,
         "Login failed for unknown reasons!", nullptr},
        {JAVA_LOGIN, "qelwebapperror=MinusZero&qelweberrorcode=-0&", 70009,
         "Login failed for unknown reasons!", nullptr},
        {JAVA_LOGIN, "qelwebapperror=Locked&qelweberrorcode=-5&qelwebinternalmsg=lock&x=1", 70009,
         "Login failed for unknown reasons!", nullptr},
        {JAVA_LOGIN, "qelwebapperror=Min&qelweberrorcode=-2147483648&", 70009,
         "Login failed for unknown reasons!", nullptr},
        // An error code is the whole value, digits only within an int: anything else is no
        // code, and 2^32 + 4711 is not 4711.
        {JAVA_LOGIN, "qelwebapperror=Wrapped&qelweberrorcode=4294972007&", 70009,
         "Login failed for unknown reasons!", nullptr},
        {JAVA_LOGIN, "qelwebapperror=Big&qelweberrorcode=2147483648", 70009,
         "Login failed for unknown reasons!", nullptr},
        {JAVA_LOGIN, "qelwebapperror=Tail&qelweberrorcode=12x&", 70009,
         "Login failed for unknown reasons!", nullptr},
        {JAVA_LOGIN, "qelwebapperror=Blank&qelweberrorcode= 12&", 70009,
         "Login failed for unknown reasons!", nullptr},
        {JAVA_LOGIN, "qelwebapperror=Signed&qelweberrorcode=+12&", 70009,
         "Login failed for unknown reasons!", nullptr},
        {JAVA_LOGIN, "qelwebapperror=None&qelweberrorcode=&", 70009,
         "Login failed for unknown reasons!", nullptr},
        {JAVA_LOGIN, "", 70010, "Couldn't establish connection: Reason unknown", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        // The row before has replaced one of these answers, so both are restored first; the row's
        // own refusal must come after them or it would be overwritten.
        gateway.answer(RESOLVE_STR, resolved());
        answerLogin(0);
        gateway.answer(row.operation, Gateway::refusal(row.answer));
        std::unique_ptr<SessionHandler> session = newSession();
        // Cleared after the session is built, so that the error line searched for below belongs to
        // this row's login.
        log.clear();
        SaragonException e = loginFailure(*session);
        EXPECT_EQ(e.getErrorCode(), row.code);
        EXPECT_EQ(e.getMessage(), row.customer);
        if (row.internal) {
            EXPECT_EQ(e.getInternalMessage(), row.internal);
        }
        EXPECT_EQ(e.getID(), NO_PERMISSION_ID);
        // The tunnel's refusal carries minor 0, which is none of the service minors.
        EXPECT_EQ(e.getMinor(), 0u);
        EXPECT_EQ(e.getErrorClass(), SaragonException::UNKNOWNEXCEPTION);
        EXPECT_EQ(session->getLoginInfo().isUnAuthorized(), 1);
        // The caller gets a general message for this code, so the log has to keep the gateway's
        // raw answer for whoever looks into the failure.
        if (row.code == 70009) {
            std::string all = log.text();
            EXPECT_NE(all.find(std::string(" ERROR: [msg]:Login failed for unknown reasons! "
                                           "[info]:") +
                               row.answer),
                      std::string::npos)
                << all;
        }
    }
    // The failed logins leave their login values in the context.
    EXPECT_STREQ(contextValue("saragonAuthInfo", "qelwebuserid"), "anna");
    expectNoSecretWritten();
}

TEST_F(SessionTest, AnEarlierRefusalIsNotTakenForALaterProxyRefusal) {
    std::unique_ptr<SessionHandler> session = newSession();
    // Leaves a code and a message behind in the session, which the second attempt on the same
    // session must not pick up: it would then report 12 again.
    gateway.answer(RESOLVE_STR, Gateway::refusal("qelwebapperror=No&qelweberrorcode=12&"));
    EXPECT_EQ(loginFailure(*session).getErrorCode(), 12);
    // Now a refusal without an answer: a proxy's, for which no callback is held.
    gateway.answer(RESOLVE_STR, Gateway::refusal(""));
    // An empty refusal of the lookup is taken for a proxy's and ends in 70012 when there is no
    // callback. The same empty refusal of the login is not, and ends in 70010 in the table of
    // refusals.
    SaragonException e = loginFailure(*session);
    EXPECT_EQ(e.getErrorCode(), 70012);
    EXPECT_EQ(e.getMessage(), "No proxy authorisation function provided by programmer.");
}

namespace {

// What proxyCredentials() is to do and what it has counted. The session takes a plain function
// pointer with no room for a context argument, so this state has to live in a global that each use
// fills anew.
struct ProxyScript {
    FakeBankGateway* gateway = nullptr;
    FakeBankGateway::Answer resolved;
    int calls = 0;
    // The call on which the gateway starts to accept the lookup. Calls are counted from 1, so 0
    // matches none and the refusal stays.
    int answerOnCall = 0;
    // What the callback returns: 1 lets the login try again, 0 gives it up.
    int result = 1;
};
ProxyScript proxyScript;

int proxyCredentials(char* user, char* password) {
    ++proxyScript.calls;
    std::strcpy(user, "proxyUser");
    std::strcpy(password, "proxyPass");
    // Compared after the count has gone up, so 2 means the second call. The answer is swapped
    // before the callback returns, in time for the lookup that follows it.
    if (proxyScript.calls == proxyScript.answerOnCall)
        proxyScript.gateway->answer(RESOLVE_STR, proxyScript.resolved);
    return proxyScript.result;
}

} // namespace

TEST_F(SessionTest, ProxyRefusalsAskTheCallbackUntilTheLookupGoesThrough) {
    // The gateway gives way on the second call, and the callback returns 1 both times.
    proxyScript = ProxyScript{&gateway, resolved(), 0, 2, 1};
    gateway.answer(RESOLVE_STR, Gateway::refusal(""));
    std::unique_ptr<SessionHandler> session = newSession(proxyCredentials);
    LoginInfo info = session->doLogin("anna", PASSWORD, OTP, IT, LoginInfo::APPLICATION_0);
    EXPECT_EQ(info.isAuthorized(), 1);
    EXPECT_EQ(proxyScript.calls, 2);
    std::vector<std::string> ops = operations();
    // The first lookup is refused, so is the one after the first call of the callback, and the one
    // after the second call goes through: three lookups for two calls.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), RESOLVE_STR), 3);
    EXPECT_STREQ(contextValue("", "DynamicProxyAuthenticationUserName"), "proxyUser");
    // The last request is the login. It carries the customer's credentials and nothing of the
    // proxy's.
    EXPECT_EQ(gateway.requests().back().authorization,
              "qelwebuserid=anna&qelwebpasswd=T0p%26secret&onetime-pw=947113&"
              "client-type=quillora&qelweblang=IT&");
    expectNoSecretWritten();

    // A callback that gives nothing ends the login.
    session.reset();
    // Call 99 is out of reach and the result is 0, so the login must stop after asking once
    // instead of going on with new lookups.
    proxyScript = ProxyScript{&gateway, resolved(), 0, 99, 0};
    // The first half ended with the lookup accepted; without refusing it again the callback would
    // not be asked.
    gateway.answer(RESOLVE_STR, Gateway::refusal(""));
    session = newSession(proxyCredentials);
    SaragonException e = loginFailure(*session);
    EXPECT_EQ(e.getErrorCode(), 70014);
    EXPECT_EQ(proxyScript.calls, 1);
}

TEST_F(SessionTest, LanguagesWeakAndDemoLogins) {
    std::unique_ptr<SessionHandler> session = newSession();
    // Language 7: the context gets "DE", the naming lookup runs, no login request.
    SaragonException bad = loginFailure(*session, static_cast<Language>(7));
    EXPECT_EQ(bad.getErrorCode(), 70004);
    EXPECT_EQ(bad.getMessage(), "Illegal language encountered!");
    EXPECT_STREQ(contextValue("saragonAuthInfo", "qelweblang"), "DE");
    // The lookup comes before the language check, so one request has gone out although the login
    // is refused.
    EXPECT_EQ(operations(), (std::vector<std::string>{RESOLVE_STR}));

    // The fifth language sends DE.
    session->doLogin("anna", PASSWORD, OTP, FIFTH_LANGUAGE, LoginInfo::APPLICATION_0);
    EXPECT_STREQ(contextValue("saragonAuthInfo", "qelweblang"), "DE");

    // Taken after a successful login, so the comparison below shows that the weak login is refused
    // locally, without a request, and leaves the existing login as it was.
    std::size_t before = gateway.requests().size();
    try {
        session->doWeakLogin("anna", PASSWORD, DE, LoginInfo::APPLICATION_0);
        ADD_FAILURE();
    } catch (const SaragonException& e) {
        EXPECT_EQ(e.getErrorCode(), 70016);
        EXPECT_EQ(e.getMessage(), "Sorry, Weak login disabled for this client type");
    }
    EXPECT_EQ(session->getLoginInfo().isAuthorized(), 1);
    EXPECT_EQ(gateway.requests().size(), before);

    // The demo account's credentials come from the configuration; without them, no login.
    session->doLogout();
    // Read after the logout, whose own request would otherwise be counted against the demo login.
    before = gateway.requests().size();
    try {
        session->doDemoLogin(EN);
        ADD_FAILURE();
    } catch (const SaragonException& e) {
        EXPECT_EQ(e.getErrorCode(), 70016);
    }
    EXPECT_EQ(gateway.requests().size(), before);
    // With all three values present, the same call that gave 70016 above now logs in, and the
    // request has the form of an ordinary login.
    setContextValue("Config", "demoUser", "demo");
    setContextValue("Config", "demoPassword", "Beispiel");
    setContextValue("Config", "demoOtp", "1234");
    EXPECT_EQ(session->doDemoLogin(EN).isAuthorized(), 1);
    EXPECT_EQ(gateway.requests().back().authorization,
              "qelwebuserid=demo&qelwebpasswd=Beispiel&onetime-pw=1234&client-type=quillora&"
              "qelweblang=EN&");
}

// Needs no gateway: it looks at what the constructor refuses and at the context values that it and
// setNewProxy() leave behind.
TEST(SessionStartUp, OrbAndProxyTypesBootTableAndProxySwitch) {
    srgtest::ApiLogFolder log("7");
    try {
        SessionHandler bad(1, arguments, static_cast<SessionHandler::OrbType>(2));
        ADD_FAILURE();
    } catch (const SaragonException& e) {
        EXPECT_EQ(e.getErrorCode(), 70002);
        EXPECT_EQ(e.getMessage(), "Illegal OrbType!");
    }
    try {
        // The ORB type is valid here, so the failure can come from the proxy type alone, which has
        // a code of its own.
        SessionHandler bad(1, arguments, SessionHandler::GATEWAY,
                           static_cast<SessionHandler::ProxyType>(3), "x", nullptr);
        ADD_FAILURE();
    } catch (const SaragonException& e) {
        EXPECT_EQ(e.getErrorCode(), 70003);
    }
    // No proxy is given, which is why SocksAddr must still be null below.
    SessionHandler session(1, arguments, SessionHandler::DIRECT);
    const char* naming = contextValue("BootObjects", "NamingService");
    ASSERT_NE(naming, nullptr);
    EXPECT_EQ(std::string(naming).size(), 188u);
    EXPECT_STREQ(contextValue("Config", "allowLocalConfig"), "no");
    EXPECT_EQ(contextValue("", "SocksAddr"), nullptr);

    // Choosing another proxy removes the one before; none removes both.
    struct Row {
        SessionHandler::ProxyType type;
        const char* socks;
        const char* web;
    };
    // All rows work on one session, so each starts from the proxy the row before has set. The
    // order SOCKS, web, none shows the removal in each step.
    for (Row row : {Row{SessionHandler::SOCKS_PROXY, "socks5://127.0.0.1:1080", ""},
                    Row{SessionHandler::WEB_PROXY, "", "http://127.0.0.1:3128"},
                    Row{SessionHandler::NO_PROXY, "", ""}}) {
        // The last row passes an address together with NO_PROXY; it must be ignored, as both
        // values are expected to be empty.
        session.setNewProxy(row.type, row.type == SessionHandler::SOCKS_PROXY
                                          ? "socks5://127.0.0.1:1080"
                                          : "http://127.0.0.1:3128");
        // Null and "" are treated alike: a value that was not set and one that was emptied both
        // mean no proxy.
        const char* socks = contextValue("", "SocksAddr");
        const char* web = contextValue("", "WebProxyAddr");
        EXPECT_STREQ(socks ? socks : "", row.socks) << row.type;
        EXPECT_STREQ(web ? web : "", row.web) << row.type;
    }
    // An unauthorized session goes without a request.
}

namespace {
const char CURRENCIES[] = "getCurrencyList!4f6efa6b12646f2c6c0";
const char SET_CUSTOMERS[] = "setCustomers!cf76e9e112047f69e60";
const char CHANGE_PASSWORD[] = "changePassword!39822a2e121afbaa470";
const char SET_LANGUAGE[] = "setLanguage!85b7bdc8129dc10f1c0";
} // namespace

// Walks one session through its services and then through two kinds of refusal. The order counts:
// the refused setLanguage ends the login, so nothing that needs one can follow it.
TEST_F(SessionTest, ServicesAndTheirRefusals) {
    std::unique_ptr<SessionHandler> session = newSession();
    // Before any login there is no service: the call is refused, nothing is sent.
    CurrencyInfoList currencies;
    try {
        session->getCurrencyInfoList(currencies);
        ADD_FAILURE();
    } catch (const SaragonException& e) {
        EXPECT_EQ(e.getErrorCode(), 79996);
        EXPECT_EQ(e.getMessage(), "Timeout! Login again first!");
    }
    EXPECT_TRUE(gateway.requests().empty());

    session->doLogin("anna", PASSWORD, OTP, DE, LoginInfo::APPLICATION_0);
    gateway.answer(CURRENCIES, Gateway::result([](QEL_Codec& c) {
                       SessionService_CurrencyInfoList list;
                       // The length is set first, because the elements written below exist only
                       // from then on.
                       list.length(2);
                       // Four octets are copied: the three letters and the NUL that ends them.
                       std::memcpy(list[0].currency.code, "CHF\0", 4);
                       list[0].currency.decimalPlaces = 2;
                       list[0].country = CORBA_string_dup("Schweiz");
                       std::memcpy(list[1].currency.code, "EUR\0", 4);
                       list[1].currency.decimalPlaces = 2;
                       list[1].country = CORBA_string_dup("Europa");
                       list._put(c);
                   }));
    // An old entry in the caller's list must be gone after the call: the result has 2 entries, not
    // 3, and starts with the gateway's first.
    currencies.addCurrencyInfo(CurrencyInfo(Currency("XXX", 0), "old"));
    session->getCurrencyInfoList(currencies);
    ASSERT_EQ(currencies.size(), 2u);
    EXPECT_EQ(currencies.firstCurrencyInfo().getCountry(), "Schweiz");
    EXPECT_EQ(currencies.lastCurrencyInfo().getCurrency().getCode(), "EUR");

    gateway.answer(SET_CUSTOMERS, Gateway::result(nullptr));
    ContractNumberList contracts;
    contracts.addContractNumber(ContractNumber(CustomerID(), ContractNumber::MAIN_CONTRACT, "1"));
    contracts.addContractNumber(ContractNumber(CustomerID(), ContractNumber::MAIN_CONTRACT, "2"));
    // The result is the number of contracts given. This call and selectAllCustomers() use the same
    // operation, which is why it stands twice in the list at the end.
    EXPECT_EQ(session->selectCustomers(contracts), 2);
    session->selectAllCustomers();
    EXPECT_EQ(session->isClientCertificateOk(nullptr), 0);

    // A refused call: raising form keeps the state, returning form ends the session.
    gateway.answer(CHANGE_PASSWORD, Gateway::refusal(""));
    try {
        // Refused without a reason, a call inside a login reports 79996, the same code as a call
        // made before any login.
        session->changePasswd("old-password-1", "new-password-2");
        ADD_FAILURE();
    } catch (const SaragonException& e) {
        EXPECT_EQ(e.getErrorCode(), 79996);
    }
    EXPECT_EQ(session->getLoginInfo().isAuthorized(), 1);
    gateway.answer(SET_LANGUAGE, Gateway::refusal(""));
    // Does not throw although the call is refused; the caller learns of it from the login state
    // alone.
    session->selectLanguage(Locale::FRANCE);
    EXPECT_EQ(session->getLoginInfo().isUnAuthorized(), 1);

    // Both calls are refused on the client's side. The list below ends with setLanguage, which
    // shows that neither of them sent anything.
    for (auto call : {std::function<void()>([&] { session->setNewEUID(LoginInfo::APPLICATION_0); }),
                      std::function<void()>([&] { session->addOneTimePassword("1"); })}) {
        try {
            call();
            ADD_FAILURE();
        } catch (const SaragonException& e) {
            EXPECT_EQ(e.getErrorCode(), 70016);
        }
    }
    std::vector<std::string> ops = operations();
    EXPECT_EQ(ops, (std::vector<std::string>{RESOLVE_STR, JAVA_LOGIN, CURRENCIES, SET_CUSTOMERS,
                                             SET_CUSTOMERS, CHANGE_PASSWORD, SET_LANGUAGE}));
    expectNoSecretWritten();
}

// Goes through ServerApi, which hands out the handlers, instead of building a SessionHandler
// directly. The settings are those of newSession(), repeated here because that helper returns a
// bare session.
TEST_F(SessionTest, FacadeGettersAndLogin) {
    int argc = 1;
    ServerApi api(argc, arguments, SessionHandler::GATEWAY);
    api.setNewServerAddress(gateway.url("localhost"));
    setContextValue("", "SuppressSystemCertDir", "yes");
    setContextValue("", "SubjectCN", "localhost");
    setContextValue("", "CACert", pki.text("ca.pem").c_str());
    EXPECT_NE(api.getSessionHandler(), nullptr);
    struct Row {
        std::function<void()> getter;
        int code;
        const char* message;
    };
    // Five handlers exist only after a login and give 70013, while the quotes handler asks for an
    // initialized API and gives 70012. The messages are compared to the letter, with or without a
    // space before the bracket.
    const Row rows[] = {
        {[&] { api.getFileListHandler(); }, 70013, "login first!(fileListHandler==NULL)"},
        {[&] { api.getAccountHandler(); }, 70013, "login first!(accountHandler==NULL)"},
        {[&] { api.getAssetReportHandler(); }, 70013, "login first! (assetReportHandler==NULL)"},
        {[&] { api.getCustodyAccountHandler(); }, 70013,
         "login first! (custodyAccountHandler==NULL)"},
        {[&] { api.getPaymentOrderHandler(); }, 70013, "login first! (paymentOrderHandler==NULL)"},
        {[&] { api.getQuotesHandler(); }, 70012, "API not initialized (quotesHandler==NULL)"},
    };
    for (const Row& row : rows) {
        try {
            row.getter();
            ADD_FAILURE() << row.message;
        } catch (const SaragonException& e) {
            EXPECT_EQ(e.getErrorCode(), row.code);
            EXPECT_EQ(e.getMessage(), row.message);
        }
    }
    // After this the second login has a session to end. It must log out first and look the entry
    // up again, and the list below has no closing logout, as the API object is still alive.
    EXPECT_EQ(api.doLogin("anna", PASSWORD, OTP, DE, LoginInfo::APPLICATION_0).isAuthorized(), 1);
    // A second login logs out and in again.
    EXPECT_EQ(api.doLogin("anna", PASSWORD, OTP, DE, LoginInfo::APPLICATION_0).isAuthorized(), 1);
    EXPECT_EQ(operations(),
              (std::vector<std::string>{RESOLVE_STR, JAVA_LOGIN, LOGOUT, RESOLVE_STR, JAVA_LOGIN}));
}

TEST(SSLCertListTest, DescribesTheConfiguredAuthorities) {
    srgtest::ApiLogFolder log(nullptr);
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    srgtest::TempDir dir;
    // An RSA authority as the bank's are, beside the test PKI's own.
    std::string command = "cd '" + dir.path() +
                          "' && openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 30 "
                          "-subj '/C=CH/O=Test Bank/OU=Server CA' -keyout ca.key -out ca.pem "
                          ">/dev/null 2>&1";
    // Needs the openssl program. The authority is made afresh on each run, so the checks below
    // rest on its subject, its key type and its size, not on fixed values of the key.
    ASSERT_EQ(std::system(command.c_str()), 0);
    orbsupport::OrbSession orb;
    // The list is read from the CACert value when it is built: no value gives an empty list, and
    // the two joined PEM texts give two entries in their order.
    EXPECT_EQ(SSLCertList().size(), 0u);
    orb.set("CACert", (srgtest::readFile(dir.file("ca.pem")) + pki.text("ca.pem")).c_str());
    SSLCertList list;
    ASSERT_EQ(list.size(), 2u);
    SSLCertificateInfo first = list.firstCertificate();
    // X.509 version 3 is encoded as 2, and the text shows both numbers.
    EXPECT_EQ(first.getVersion(), "3 (0x2)");
    EXPECT_EQ(first.getSubject(), "C=CH, O=Test Bank, OU=Server CA");
    // The certificate signs itself, so issuer and subject are the same name.
    EXPECT_EQ(first.getIssuer(), first.getSubject());
    EXPECT_EQ(first.getSignatureAlgorithm(), "sha256WithRSAEncryption");
    KeyInfo key = first.getPublicKeyInfo();
    EXPECT_EQ(key.getKeyAlgorithm(), "rsaEncryption");
    EXPECT_EQ(key.getKeySize(), 2048);
    EXPECT_EQ(key.getExponent(), 65537);
    // 257 bytes, a leading "00" first, each as two lower-case digits with colons between.
    EXPECT_EQ(key.getModulus().size(), 257u * 3 - 1);
    // The top bit of a 2048-bit modulus is set, so the encoding puts a zero octet in front to keep
    // the number positive: 256 + 1 = 257 octets, which makes 514 digits and 256 colons, 770
    // characters.
    EXPECT_EQ(key.getModulus().substr(0, 3), "00:");
    EXPECT_EQ(key.getModulus().find_first_of("ABCDEF"), std::string::npos);
    // A random serial is shown as its bytes.
    EXPECT_NE(first.getSerialNumber().find(':'), std::string::npos);
    SaragonCalendar from = first.getDateIntervall().getFromDate();
    SaragonCalendar to = first.getDateIntervall().getToDate();
    // The weights turn each date into one number, enough for a span of 30 days even over a new
    // year. From 15 December to 14 January the parts besides the first year are 12 * 32 + 15 = 399
    // and 400 + 32 + 14 = 446.
    EXPECT_EQ(to.getYear() * 400 + to.getMonth() * 32 + to.getDay() >
                  from.getYear() * 400 + from.getMonth() * 32 + from.getDay(),
              true);
    EXPECT_EQ(list.lastCertificate().getSubject(), "CN=Quillora Test CA");
    EXPECT_FALSE(list.lastCertificate().getPublicKeyInfo().getKeyAlgorithm().empty());
    try {
        // Indexes start at 0, so 2 is the first one past the end of a list of two.
        list.CertificateAt(2);
        ADD_FAILURE();
    } catch (const ArrayIndexOutOfBoundsException& e) {
        EXPECT_EQ(e.getMessage(), "Sorry this index is out of bound");
    }
    SSLCertList copy(list);
    EXPECT_EQ(copy.CertificateAt(1).getSubject(), "CN=Quillora Test CA");
}

namespace {

int proxyCalls = 0;

// First the wrong password, then the right one.
int tinyproxyCredentials(char* user, char* password) {
    // Counted before the comparison, so the first call gives the wrong password and each later one
    // the right one.
    ++proxyCalls;
    std::strcpy(user, "anna");
    std::strcpy(password, proxyCalls == 1 ? "wrongProxyPw" : "T0p53cr3tProxy");
    return 1;
}

} // namespace

// The same exchange as with the scripted refusals, but against a real proxy program that checks
// the password itself. It is skipped where that program is not installed.
TEST_F(SessionTest, TwoProxyRefusalsThenThroughTinyproxy) {
    if (!srgtest::haveProgram("tinyproxy"))
        GTEST_SKIP() << "tinyproxy is not installed";
    srgtest::TempDir dir;
    int port = srgtest::freePort();
    std::string conf = "Port " + std::to_string(port) +
                       "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n"
                       "BasicAuth anna T0p53cr3tProxy\n";
    // Changing the user takes root's rights, so these lines are written only when the test itself
    // runs as root.
    if (::geteuid() == 0)
        conf += "User nobody\nGroup nogroup\n";
    srgtest::writeFile(dir.file("tinyproxy.conf"), conf);
    srgtest::PeerProcess proxy({"tinyproxy", "-d", "-c", dir.file("tinyproxy.conf")}, port);

    proxyCalls = 0;
    // Built by hand, because newSession() starts without a proxy, and here the web proxy has to be
    // named in the constructor.
    std::unique_ptr<SessionHandler> session = std::make_unique<SessionHandler>(
        1, arguments, SessionHandler::GATEWAY, SessionHandler::WEB_PROXY,
        "http://127.0.0.1:" + std::to_string(port), tinyproxyCredentials);
    session->setNewServerAddress(gateway.url("localhost"));
    setContextValue("", "SuppressSystemCertDir", "yes");
    setContextValue("", "SubjectCN", "localhost");
    setContextValue("", "CACert", pki.text("ca.pem").c_str());
    LoginInfo info = session->doLogin("anna", PASSWORD, OTP, DE, LoginInfo::APPLICATION_0);
    EXPECT_EQ(info.isAuthorized(), 1);
    // The first attempt goes without credentials and is refused, so is the one with the wrong
    // password, and the third gets through: two refusals, two calls.
    EXPECT_EQ(proxyCalls, 2);
    // The refused attempts never reached the gateway.
    EXPECT_EQ(operations(), (std::vector<std::string>{RESOLVE_STR, JAVA_LOGIN}));
    std::string text = log.text();
    for (const char* secret : {"wrongProxyPw", "T0p53cr3tProxy"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    // The session goes first, while the proxy still runs and its address is still set, because its
    // destructor logs out. The address is then emptied, so that no later session is sent to a
    // proxy that has ended.
    session.reset();
    setContextValue("", "WebProxyAddr", "");
}

TEST_F(SessionTest, TheFileHandlerAfterLoginServesTheNewSessionAfterAnother) {
    int argc = 1;
    ServerApi api(argc, arguments, SessionHandler::GATEWAY);
    api.setNewServerAddress(gateway.url("localhost"));
    setContextValue("", "SuppressSystemCertDir", "yes");
    setContextValue("", "SubjectCN", "localhost");
    setContextValue("", "CACert", pki.text("ca.pem").c_str());
    api.doLogin("anna", PASSWORD, OTP, DE, LoginInfo::APPLICATION_0);
    // Fetched after the first login and used after the second. A handler tied to the first session
    // would have lost its service by then, as the second login logs that session out.
    FileListHandler* files = api.getFileListHandler();
    ASSERT_NE(files, nullptr);
    PaymentOrderHandler* payments = api.getPaymentOrderHandler();
    ASSERT_NE(payments, nullptr);
    api.doLogin("anna", PASSWORD, OTP, DE, LoginInfo::APPLICATION_0);
    // The pointers handed out before stay valid and reach the server.
    EXPECT_EQ(api.getFileListHandler(), files);
    gateway.answer("deleteFile!c2551f2712f695dbc20", Gateway::result(nullptr));
    files->deleteFile("S0001234");
    // Looks at the last request alone, so the lookups and logins before it do not matter.
    EXPECT_EQ(operations().back(), "deleteFile!c2551f2712f695dbc20");
    EXPECT_EQ(api.getPaymentOrderHandler(), payments);
    gateway.answer("getPaymentList!e7d86b5312ad40d1270",
                   Gateway::result([](QEL_Codec& c) { PaymentHeader_PaymentList()._put(c); }));
    PaymentOrderList list;
    payments->getPaymentList(PaymentListOptions(), list);
    EXPECT_EQ(operations().back(), "getPaymentList!e7d86b5312ad40d1270");
}

// Each failure to reach the gateway comes with its own words from the library's table, so
// that the user learns what to mend; none is "<can't describe exception>".
TEST_F(SessionTest, EachTransportFailureHasItsOwnMessage) {
    // Two more gateways, which differ from the fixture's in their certificate. They need no
    // scripted answers: the TLS handshake must fail before a request is sent.
    Gateway expired{pki.path("expired.pem"), pki.path("expired.key")};
    Gateway otherHost{pki.path("wronghost.pem"), pki.path("wronghost.key")};
    srgtest::StubGateway refusingProxy;
    const std::string ca = pki.text("ca.pem");
    // A port that was just found free has no listener, so a connection to it is refused at once.
    const std::string refused = "https://127.0.0.1:" + std::to_string(srgtest::freePort()) + "/x";
    const std::string proxy = "http://127.0.0.1:" + std::to_string(refusingProxy.port());
    using namespace CiTransportMinor;
    // One way to fail: the address, the authorities to trust, an optional proxy ("" for none), and
    // the minor code and message the caller must get.
    struct Row {
        const char* name;
        std::string url;
        std::string caText;
        std::string proxy;
        std::uint32_t minor;
        const char* message;
    };
    // Each row spoils one thing and keeps the rest good, so the minor can come from that cause
    // alone. The top-level name "invalid" is reserved and resolves nowhere. proxy_refused(502)
    // puts the proxy's status into the minor, from which the message takes its number.
    const Row rows[] = {
        {"untrusted", gateway.url("localhost"), pki.text("ca2.pem"), "", CERTIFICATE_NOT_TRUSTED,
         "the gateway's certificate is not trusted (its certificate authority is unknown)"},
        {"expired", expired.url("localhost"), ca, "", CERTIFICATE_EXPIRED,
         "the gateway's certificate has expired or is not yet valid"},
        {"another host", otherHost.url("localhost"), ca, "", CERTIFICATE_OTHER_HOST,
         "the gateway's certificate was issued for another host"},
        {"refused", refused, ca, "", CONNECTION_REFUSED,
         "the connection was refused: nothing answers at the gateway's or the proxy's address"},
        {"not resolved", "https://gateway.invalid/adn", ca, "", HOST_NOT_RESOLVED,
         "the gateway's or the proxy's host name could not be resolved"},
        {"proxy refused", gateway.url("localhost"), ca, proxy, proxy_refused(502),
         "the proxy refused the connection to the gateway (HTTP status 502)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Loaded anew for each row, though just the last one goes through this proxy.
        refusingProxy.script({{{"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n"}, true}});
        int argc = 1;
        ServerApi api(argc, arguments, SessionHandler::GATEWAY);
        api.setNewProxy(SessionHandler::NO_PROXY, ""); // none left by an earlier session
        api.setNewServerAddress(row.url.c_str());
        setContextValue("", "SuppressSystemCertDir", "yes");
        setContextValue("", "CACert", row.caText.c_str());
        if (!row.proxy.empty())
            api.setNewProxy(SessionHandler::WEB_PROXY, row.proxy.c_str());
        try {
            api.doLogin("anna", PASSWORD, OTP, DE, LoginInfo::APPLICATION_0);
            ADD_FAILURE() << "the login went through";
        } catch (const SaragonException& e) {
            // Code and repository id are the same for every row, so a caller can tell the causes
            // apart by the minor and the message.
            EXPECT_EQ(e.getErrorCode(), 79999);
            EXPECT_EQ(e.getMinor(), row.minor);
            EXPECT_EQ(e.getMessage(), row.message);
            EXPECT_EQ(e.getID(), "IDL:omg.org/CORBA/COMM_FAILURE:1.0");
        }
        // Removed before the API object goes, so the next row starts with a direct connection.
        api.setNewProxy(SessionHandler::NO_PROXY, "");
    }
    // None of the attempts reached the healthy gateway.
    EXPECT_TRUE(operations().empty());
}

// The README's way: the program names its gateway and trusts its authority; the certificate
// is checked against the host the address names. A SubjectCN the program set stays in force.
TEST_F(SessionTest, TheNewServerAddressNamesTheHostTheCertificateMustCarry) {
    struct Row {
        const char* subjectCN; // set by the program before; nullptr: not set
        bool passes;
    };
    // The address names localhost in all three rows. The last one expects a failure, because the
    // name set by the program must win over the one in the address.
    for (const Row& row :
         {Row{nullptr, true}, Row{"localhost", true}, Row{"other.example", false}}) {
        SCOPED_TRACE(row.subjectCN ? row.subjectCN : "<unset>");
        int argc = 1;
        ServerApi api(argc, arguments, SessionHandler::GATEWAY);
        // Set before the new address is given: the point is that setNewServerAddress() must not
        // overwrite it.
        if (row.subjectCN)
            setContextValue("", "SubjectCN", row.subjectCN);
        api.setNewProxy(SessionHandler::NO_PROXY, ""); // none left by an earlier session
        api.setNewServerAddress(gateway.url("localhost"));
        setContextValue("", "SuppressSystemCertDir", "yes");
        setContextValue("", "CACert", pki.text("ca.pem").c_str());
        try {
            EXPECT_EQ(
                api.doLogin("anna", PASSWORD, OTP, DE, LoginInfo::APPLICATION_0).isAuthorized(), 1);
            // Reached when the login went through; it fails the test if the row should have been
            // refused.
            EXPECT_TRUE(row.passes);
        } catch (const SaragonException& e) {
            EXPECT_FALSE(row.passes) << e.getMessage();
            EXPECT_EQ(e.getMinor(), CiTransportMinor::CERTIFICATE_OTHER_HOST);
        }
        // Emptied so that the name does not carry over into a later session.
        setContextValue("", "SubjectCN", "");
    }
}

// A login over plain http is refused before anything is sent, unless the setting meant for
// test gateways allows it.
TEST_F(SessionTest, ALoginOverPlainHttpIsRefusedUnlessATestGatewayIsAllowed) {
    // Built without a certificate, so it speaks plain http. It is a gateway of its own and needs
    // its own lookup and login answers.
    Gateway plain;
    plain.answer(RESOLVE_STR, resolved());
    answerLogin(plain, 0);
    // "yes" has to come last: the refused rounds check that the gateway has received nothing at
    // all, and that would no longer hold after a login that was let through.
    for (const char* allow : {"", "no", "yes"}) {
        SCOPED_TRACE(allow);
        int argc = 1;
        ServerApi api(argc, arguments, SessionHandler::GATEWAY);
        api.setNewProxy(SessionHandler::NO_PROXY, ""); // none left by an earlier session
        api.setNewServerAddress(plain.url());
        setContextValue("", "AllowPlainHttp", allow);
        try {
            EXPECT_EQ(
                api.doLogin("anna", PASSWORD, OTP, DE, LoginInfo::APPLICATION_0).isAuthorized(), 1);
            EXPECT_STREQ(allow, "yes");
        } catch (const SaragonException& e) {
            EXPECT_STRNE(allow, "yes");
            EXPECT_EQ(e.getErrorCode(), 79999);
            EXPECT_EQ(e.getMinor(), CiTransportMinor::PLAIN_HTTP_REFUSED);
            EXPECT_EQ(e.getMessage(),
                      "the gateway's address uses plain http: a login is sent over https only");
            EXPECT_TRUE(plain.requests().empty());
        }
    }
    setContextValue("", "AllowPlainHttp", "");
    // Only the allowed session spoke to the gateway: its login and its logout.
    std::vector<std::string> ops;
    // Collected by hand, because operations() reads the fixture's TLS gateway and not this one.
    for (const Gateway::Request& r : plain.requests())
        ops.push_back(r.operation);
    // The logout comes from the API object, which is destroyed at the end of its round.
    EXPECT_EQ(ops, (std::vector<std::string>{RESOLVE_STR, JAVA_LOGIN, LOGOUT}));
}

// A session without a proxy leaves the proxy values empty; a later session that names its
// proxy at start-up must still go through that proxy, not to an empty address.
TEST_F(SessionTest, AProxyNamedAtStartUpAfterASessionWithoutOne) {
    {
        int argc = 1;
        ServerApi api(argc, arguments, SessionHandler::GATEWAY);
        // Run in a block of its own, so that this session is gone and only the emptied proxy
        // values remain when the next one starts.
        api.setNewProxy(SessionHandler::NO_PROXY, "");
    }
    srgtest::StubGateway refusingProxy;
    refusingProxy.script({{{"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n"}, true}});
    // The proxy goes in through the constructor and not through setNewProxy(), since that is the
    // path on which an empty value left behind could win. No certificate settings are needed: the
    // proxy's refusal comes before any TLS handshake.
    auto session = std::make_unique<SessionHandler>(
        1, arguments, SessionHandler::GATEWAY, SessionHandler::WEB_PROXY,
        "http://127.0.0.1:" + std::to_string(refusingProxy.port()), nullptr);
    session->setNewServerAddress(gateway.url("localhost"));
    SaragonException e = loginFailure(*session);
    // The status 502 in the minor shows that the answer came from the proxy named here.
    EXPECT_EQ(e.getMinor(), CiTransportMinor::proxy_refused(502)) << e.getMessage();
    ASSERT_EQ(refusingProxy.requests().size(), 1u);
    // rfind with position 0 tests for a beginning; the port that follows differs from run to run.
    EXPECT_EQ(refusingProxy.requests()[0].rfind("CONNECT localhost:", 0), 0u);
    // The session is ended before its proxy address is emptied, and the stub does not outlive this
    // test.
    session.reset();
    setContextValue("", "WebProxyAddr", "");
}
