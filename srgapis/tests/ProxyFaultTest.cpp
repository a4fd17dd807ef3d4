// Sessions through HTTP CONNECT and SOCKS 5 proxies that stall, close, refuse or cannot be
// reached, and gateways or proxies changed between logins: every failure ends its call with
// its own words, and the next call goes where the configuration says.

#include "ApiTestSupport.h"
#include "CallWatchdog.h"

#include "AccountHandler.h"
#include "CiMinorCodes.h"
#include "FakeBankGateway.h"
#include "PeerSupport.h"
#include "QEL_Codec.h"
#include "ScriptedProxy.h"
#include "ServerApi.h"
#include "SrgCliSupport.h"
#include "SrgException.h"
#include "TestPki.h"
#include "saragon.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using Gateway = FakeBankGateway;
using Proxy = srgtest::ScriptedProxy;

const char ACCOUNTS[] = "getAccountList_1_1!8a325a3b12a4faada80";
const char LOGIN[] = "javaLogin!57d63a8112d114ad440";
const char NOT_RESOLVED[] = "the gateway's or the proxy's host name could not be resolved";
const char OUT_OF_RANGE[] =
    "the gateway's or the proxy's address has a port or an IPv4 address out of range";

char proxyProgram[] = "srgapis_tests";
char* proxyArguments[] = {proxyProgram, nullptr};

Gateway::Answer accountList(const char* holder) {
    std::string name = holder;
    return Gateway::result([name](QEL_Codec& c) {
        AccountService_AccountList_1_1 list;
        list.length(1);
        AccountService_Account_1_1& a = list[0];
        std::memcpy(a.accountNr.clearingNr, "700\0", 4);
        a.accountNr.formatted = CORBA_string_dup("700-123456-01");
        a.accountHolder = CORBA_string_dup(name.c_str());
        a.accountCategory = CORBA_string_dup("Kontokorrent");
        std::memcpy(a.prevDayBalance.currency.code, "CHF\0", 4);
        a.prevDayBalance.formatted = CORBA_string_dup("1.00");
        a.prevDayBalance.amount.formatted = CORBA_string_dup("");
        a.nextWorkingDay = {15, 12, 2026};
        list._put(c);
    });
}

// A TLS gateway ready for whole sessions: entry, login, accounts of "Muster AG", logout.
void answerSession(Gateway& gateway, const char* holder = "Muster AG") {
    srgcli_test::answerEntryAndLogin(gateway);
    gateway.answer(ACCOUNTS, accountList(holder));
    gateway.answer("logout!eb0dce7b12a436d1100", Gateway::result(nullptr));
}

int countOf(Gateway& gateway, const char* operation) {
    int n = 0;
    for (const Gateway::Request& r : gateway.requests())
        n += r.operation == operation;
    return n;
}

// The call's failure. A call that waits out a limit beyond the watchdog's ends the test program.
SaragonException failureOf(const std::function<void()>& call) {
    CallWatchdog watchdog(std::chrono::seconds(90));
    try {
        call();
    } catch (const SaragonException& e) {
        return e;
    }
    ADD_FAILURE() << "the call went through";
    return SaragonException();
}

class ProxyFaultTest : public srgtest::ApiTest {
protected:
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    Gateway gateway{pki.path("server.pem"), pki.path("server.key")};

    ProxyFaultTest() { answerSession(gateway); }
    ~ProxyFaultTest() override {
        for (const char* name : {"WebProxyAddr", "SocksAddr", "DynamicProxyAddress",
                                 "ProxyHandshakeTimeout", "SSLHandshakeTimeout"})
            srgcli_test::setContextValue("", name, "");
    }

    // A session to the gateway, through the proxy when one is named.
    std::unique_ptr<ServerApi> newApi(const std::string& proxy = "", bool socks = false) {
        int argc = 1;
        auto api = std::make_unique<ServerApi>(argc, proxyArguments, SessionHandler::GATEWAY);
        api->setNewProxy(SessionHandler::NO_PROXY, ""); // none left by an earlier session
        api->setNewServerAddress(gateway.url("localhost").c_str());
        srgcli_test::trustTestGateway(pki);
        if (!proxy.empty())
            api->setNewProxy(socks ? SessionHandler::SOCKS_PROXY : SessionHandler::WEB_PROXY,
                             proxy.c_str());
        return api;
    }

    static void login(ServerApi& api) {
        api.doLogin("anna", "Geheim&77", "583920", DE, LoginInfo::APPLICATION_0);
    }

    static std::string holder(ServerApi& api) {
        AccountList list;
        api.getAccountHandler()->getAccountList(list);
        return list.size() == 1 ? list.accountAt(0).getAccountHolder().c_str() : "";
    }
};

// A proxy that falls silent, closes or refuses ends the call that meets it, at the login and
// in the middle of a session, with its own words; nothing of the call reaches the gateway, and
// the next call opens a new connection through the proxy and goes through.
TEST_F(ProxyFaultTest, AProxyThatFailsItsHandshakeEndsOneCallAndTheNextGoesThroughIt) {
    using namespace CiTransportMinor;
    const char* const timedOut = "the proxy did not answer in time";
    const char* const lost = "the connection to the gateway was lost";
    struct Row {
        const char* what;
        bool socks;
        Proxy::Step step;
        bool stalls; // only the handshake's limit ends the wait
        std::uint32_t minor;
        const char* message;
    } rows[] = {
        {"HTTP proxy silent", false, Proxy::stall(), true, PROXY_TIMEOUT, timedOut},
        {"SOCKS proxy silent", true, Proxy::stall(), true, PROXY_TIMEOUT, timedOut},
        {"HTTP proxy silent inside its answer", false,
         Proxy::partial("HTTP/1.0 200 Connection established\r\n"), true, PROXY_TIMEOUT, timedOut},
        {"SOCKS proxy silent inside its answer", true, Proxy::partial(std::string("\x05", 1)), true,
         PROXY_TIMEOUT, timedOut},
        {"HTTP proxy closes after the CONNECT", false, Proxy::close(), false, CONNECTION_LOST,
         lost},
        {"SOCKS proxy closes after the method offer", true, Proxy::close(), false, CONNECTION_LOST,
         lost},
        {"SOCKS proxy answers the method offer and closes", true,
         Proxy::answer(std::string("\x05\x00", 2)), false, CONNECTION_LOST, lost},
        {"HTTP proxy refuses with 403", false, Proxy::status(403), false, proxy_refused(403),
         "the proxy refused the connection to the gateway (HTTP status 403)"},
        {"HTTP proxy refuses with 503", false, Proxy::status(503), false, proxy_refused(503),
         "the proxy refused the connection to the gateway (HTTP status 503)"},
        // A status that is not three digits is no "200": the way is not open.
        {"HTTP proxy answers status 0200", false,
         Proxy::answer("HTTP/1.0 0200 Connection established\r\n\r\n"), false, PROXY_REFUSED,
         "the proxy refused the connection to the gateway"},
        {"HTTP proxy answers status +200", false,
         Proxy::answer("HTTP/1.0 +200 Connection established\r\n\r\n"), false, PROXY_REFUSED,
         "the proxy refused the connection to the gateway"},
        {"HTTP proxy lets something else than TLS through", false,
         Proxy::answer("HTTP/1.0 200 Connection established\r\n\r\nno TLS here\r\n"), false,
         TLS_HANDSHAKE_FAILED, "the secure (TLS) connection to the gateway failed"},
        // The alert that ends the handshake meets a closed connection: no request went out.
        {"HTTP proxy answers the TLS hello with something else and closes", false,
         Proxy::answerTwice("HTTP/1.0 200 Connection established\r\n\r\n", "no TLS here\r\n"),
         false, TLS_HANDSHAKE_FAILED, "the secure (TLS) connection to the gateway failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Proxy proxy(row.socks ? Proxy::Kind::Socks5 : Proxy::Kind::Http);
        proxy.script(
            {row.step, row.step, Proxy::relay(), row.step, Proxy::relay(), Proxy::relay()});
        std::unique_ptr<ServerApi> api = newApi(proxy.url(), row.socks);
        // Both limits alike, as their defaults are. Short only for the calls that meet a
        // stalling proxy; beyond the watchdog where the proxy's answer must end the wait and for
        // the calls that must go through, whose handshakes a busy machine can hold up.
        auto setLimits = [](const char* ms) {
            for (const char* limit : {"ProxyHandshakeTimeout", "SSLHandshakeTimeout"})
                srgcli_test::setContextValue("", limit, ms);
        };
        setLimits("600000");
        auto expectRowFailure = [&](const std::function<void()>& call) {
            setLimits(row.stalls ? "300" : "600000");
            SaragonException e = failureOf(call);
            setLimits("600000");
            EXPECT_EQ(e.getErrorCode(), 79999);
            EXPECT_EQ(e.getMinor(), row.minor) << std::hex << e.getMinor() << " " << e.getMessage();
            EXPECT_EQ(e.getMessage(), row.message);
            EXPECT_EQ(e.getCompletion(), SaragonException::NOT_COMPLETED);
        };
        // Twice at the login: the second meets the proxy again, nothing the first left.
        const int logins = countOf(gateway, LOGIN);
        expectRowFailure([&] { login(*api); });
        expectRowFailure([&] { login(*api); });
        EXPECT_EQ(proxy.connections(), 2);
        EXPECT_EQ(countOf(gateway, LOGIN), logins);
        ASSERT_NO_THROW(login(*api));
        EXPECT_EQ(holder(*api), "Muster AG");

        // In the session: the gateway drops the connection instead of answering, and the new
        // connection meets the proxy's fault.
        gateway.answer(ACCOUNTS, Gateway::disconnect());
        EXPECT_EQ(failureOf([&] { holder(*api); }).getCompletion(),
                  SaragonException::MAYBE_COMPLETED);
        gateway.answer(ACCOUNTS, accountList("Muster AG"));
        int accountCalls = countOf(gateway, ACCOUNTS);
        expectRowFailure([&] { holder(*api); });
        EXPECT_EQ(countOf(gateway, ACCOUNTS), accountCalls);
        EXPECT_EQ(holder(*api), "Muster AG");
        EXPECT_EQ(holder(*api), "Muster AG");
        EXPECT_EQ(proxy.connections(), 5);
        api.reset();
        gateway.answer(ACCOUNTS, accountList("Muster AG"));
    }
}

// A SOCKS proxy that asks for GSS-API, or whose rules refuse the gateway, ends the login with
// its own words: no password would help, so it is no question for the proxy's credentials.
TEST_F(ProxyFaultTest, ASocksRefusalNoPasswordCanHelpEndsTheLoginWithItsOwnWords) {
    using namespace CiTransportMinor;
    struct Row {
        const char* what;
        std::string answer;
        std::uint32_t minor;
        const char* message;
    } rows[] = {
        {"method GSS-API", std::string("\x05\x01", 2), SOCKS_GSSAPI,
         "the SOCKS proxy asks for GSS-API authentication, which is not supported"},
        {"connection not allowed by ruleset",
         std::string("\x05\x00\x05\x02\x00\x01\x00\x00\x00\x00\x00\x00", 12), SOCKS_NOT_ALLOWED,
         "the SOCKS proxy's rules do not allow the connection to the gateway"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Proxy proxy(Proxy::Kind::Socks5);
        proxy.script({Proxy::answer(row.answer)});
        std::unique_ptr<ServerApi> api = newApi(proxy.url(), true);
        const int logins = countOf(gateway, LOGIN);
        SaragonException e = failureOf([&] { login(*api); });
        EXPECT_EQ(e.getErrorCode(), 79999);
        EXPECT_EQ(e.getMinor(), row.minor) << std::hex << e.getMinor() << " " << e.getMessage();
        EXPECT_EQ(e.getMessage(), row.message);
        EXPECT_EQ(e.getCompletion(), SaragonException::NOT_COMPLETED);
        EXPECT_EQ(countOf(gateway, LOGIN), logins);
    }
}

// A SOCKS proxy whose success names an IPv6 address as the one it bound (on a host with IPv6)
// has opened the way like any other: the session logs in and its calls go through it.
TEST_F(ProxyFaultTest, ASocksSuccessWithAnIPv6BoundAddressOpensTheWay) {
    Proxy proxy(Proxy::Kind::Socks5);
    proxy.script({Proxy::relayBoundIPv6(), Proxy::relayBoundIPv6()});
    std::unique_ptr<ServerApi> api = newApi(proxy.url(), true);
    const int logins = countOf(gateway, LOGIN);
    try {
        login(*api);
        EXPECT_EQ(holder(*api), "Muster AG");
    } catch (const SaragonException& e) {
        ADD_FAILURE() << e.getMessage() << " (" << e.getCompletionText() << ")";
    }
    EXPECT_EQ(countOf(gateway, LOGIN), logins + 1);
    EXPECT_EQ(proxy.targets().size(), 1u);
}

// A gateway that ends its first connection right after accepting it (closed or reset), reached
// directly over TLS, through HTTP CONNECT or through SOCKS: the login that meets it ends with
// words, not carried out, within its limits; nothing of it stays for the next, and the next
// logins and calls go through on new connections.
TEST_F(ProxyFaultTest, AConnectionEndedInItsHandshakeEndsOneLoginAndTheNextStartClean) {
    struct Row {
        const char* what;
        Gateway::Intake intake;
        int proxy; // 0: none, 1: HTTP CONNECT, 2: SOCKS 5
    } rows[] = {
        {"closed, TLS", Gateway::Intake::CloseAtOnce, 0},
        {"reset, TLS", Gateway::Intake::ResetAtOnce, 0},
        {"closed, through HTTP CONNECT", Gateway::Intake::CloseAtOnce, 1},
        {"reset, through HTTP CONNECT", Gateway::Intake::ResetAtOnce, 1},
        {"closed, through SOCKS", Gateway::Intake::CloseAtOnce, 2},
        {"reset, through SOCKS", Gateway::Intake::ResetAtOnce, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<Proxy> proxy;
        if (row.proxy)
            proxy =
                std::make_unique<Proxy>(row.proxy == 1 ? Proxy::Kind::Http : Proxy::Kind::Socks5);
        std::unique_ptr<ServerApi> api = newApi(proxy ? proxy->url() : "", row.proxy == 2);
        for (const char* limit : {"ProxyHandshakeTimeout", "SSLHandshakeTimeout", "ReplyTimeout"})
            srgcli_test::setContextValue("", limit, "1000");
        CallWatchdog watchdog(std::chrono::seconds(60));
        const int logins = countOf(gateway, LOGIN);
        const int connections = gateway.connections();
        gateway.failNextIntake(row.intake);
        SaragonException e = failureOf([&] { login(*api); });
        EXPECT_EQ(e.getErrorCode(), 79999) << e.getMessage();
        EXPECT_EQ(e.getCompletion(), SaragonException::NOT_COMPLETED) << e.getMessage();
        EXPECT_FALSE(e.getMessage().empty());
        EXPECT_EQ(e.getMessage().find("can't describe"), std::string::npos) << e.getMessage();
        EXPECT_EQ(countOf(gateway, LOGIN), logins);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            try {
                login(*api);
                EXPECT_EQ(holder(*api), "Muster AG");
            } catch (const SaragonException& next) {
                ADD_FAILURE() << "the next login: " << next.getMessage() << " ("
                              << next.getCompletionText() << ")";
            }
        }
        EXPECT_EQ(countOf(gateway, LOGIN), logins + 2);
        EXPECT_GT(gateway.connections(), connections + 1);
    }
}

// Each limit counts its own stage: a proxy that takes its time within its limit leaves the
// TLS handshake its whole limit, after the way to the gateway is open.
TEST_F(ProxyFaultTest, TheTlsHandshakeLimitStartsOnceTheProxyHasOpenedTheWay) {
    for (bool socks : {false, true}) {
        SCOPED_TRACE(socks ? "SOCKS 5" : "HTTP CONNECT");
        Proxy proxy(socks ? Proxy::Kind::Socks5 : Proxy::Kind::Http);
        proxy.script({Proxy::slowRelay(2500)});
        std::unique_ptr<ServerApi> api = newApi(proxy.url(), socks);
        srgcli_test::setContextValue("", "ProxyHandshakeTimeout", "60000");
        srgcli_test::setContextValue("", "SSLHandshakeTimeout", "1000");
        ASSERT_NO_THROW(login(*api));
        EXPECT_EQ(holder(*api), "Muster AG");
        EXPECT_EQ(proxy.connections(), 1);
    }
}

// A proxy address that cannot be used ends the login with words that name the proxy; the
// program goes on, and a usable proxy set afterwards takes the next login to the gateway.
TEST_F(ProxyFaultTest, AProxyAddressThatCannotBeUsedEndsTheLoginWithItsMessage) {
    struct Row {
        std::string address;
        int code;
        std::uint32_t minor;
        std::string message;
    } rows[] = {
        {"http://no-such-proxy.invalid:8080", 79999, CiTransportMinor::HOST_NOT_RESOLVED,
         NOT_RESOLVED},
        {"socks5://no-such-proxy.invalid:1080", 79999, CiTransportMinor::HOST_NOT_RESOLVED,
         NOT_RESOLVED},
        {"http://bad host:80", 79999, CiTransportMinor::HOST_NOT_RESOLVED, NOT_RESOLVED},
        {"http://:8080", 79999, CiTransportMinor::HOST_NOT_RESOLVED, NOT_RESOLVED},
        {"ftp://proxy.example:21", 70018, 0, "Probably wrong proxy URL or proxy unreachable."},
    };
    Proxy usable(Proxy::Kind::Http);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        std::unique_ptr<ServerApi> api = newApi(row.address);
        SaragonException e = failureOf([&] { login(*api); });
        EXPECT_EQ(e.getErrorCode(), row.code);
        EXPECT_EQ(e.getMinor(), row.minor) << std::hex << e.getMinor();
        EXPECT_EQ(e.getMessage(), row.message.c_str());
        EXPECT_EQ(e.getCompletion(), SaragonException::NOT_COMPLETED);
        api->setNewProxy(SessionHandler::WEB_PROXY, usable.url().c_str());
        ASSERT_NO_THROW(login(*api));
        EXPECT_EQ(holder(*api), "Muster AG");
    }
    EXPECT_EQ(usable.connections(), static_cast<int>(std::size(rows)));

    // Nothing listens at the proxy's address yet; once it does, the next login goes through.
    int port = srgtest::freePort();
    std::unique_ptr<ServerApi> api = newApi("http://127.0.0.1:" + std::to_string(port));
    SaragonException e = failureOf([&] { login(*api); });
    EXPECT_EQ(e.getMinor(), CiTransportMinor::CONNECTION_REFUSED) << e.getMessage();
    Proxy late(Proxy::Kind::Http, port);
    ASSERT_NO_THROW(login(*api));
    EXPECT_EQ(holder(*api), "Muster AG");
    EXPECT_EQ(late.connections(), 1);
}

// A proxy's password never reaches the traces or the API's log in clear, whatever is wrong with
// the address it came in: an unknown protocol, no host, a port out of range or not a number, a
// "!" or "@" inside the password, a chain with a broken hop. The login ends as it does.
TEST_F(ProxyFaultTest, AProxyPasswordInAnAddressThatCannotBeUsedIsLoggedMasked) {
    const struct {
        const char* address;
        bool socks;
        const char* password;
    } rows[] = {
        {"anna:Pw-Sekret9@ftp://no-such-proxy.invalid:21", false, "Pw-Sekret9"},
        {"anna:Pw-Sekret9@http://no-such-proxy.invalid:99999", false, "Pw-Sekret9"},
        {"anna:Pw-Sekret9@http://no-such-proxy.invalid:8o8o", false, "Pw-Sekret9"},
        {"anna:Pw-Sekret9@http://:8080", false, "Pw-Sekret9"},
        {"anna:Pw-Sekret9@http://bad host:80", false, "Pw-Sekret9"},
        {"anna:Pw-Sekret9@no-such-proxy.invalid:8080", false, "Pw-Sekret9"},
        {"anna:Pw-Sekret9@", false, "Pw-Sekret9"},
        {"http://anna:Pw-Sekret9@no-such-proxy.invalid:8080", false, "Pw-Sekret9"},
        {"anna:Pw!Sekret9@http://127.0.0.1:1", false, "Pw!Sekret9"},
        {"anna:Pw@Sekret9@http://127.0.0.1:1", false, "Pw@Sekret9"},
        {"anna:Pw-Sekret9@http://127.0.0.1:1!gopher://x", false, "Pw-Sekret9"},
        {"anna:Pw-Sekret9@socks5://no-such-proxy.invalid:99999", true, "Pw-Sekret9"},
        {"anna:Pw-Sekret9@socks5://", true, "Pw-Sekret9"},
        // The address as people write it, the password after the user's colon in front of the
        // host, for a web and for a SOCKS proxy: a "!" (the library's own separator between
        // proxies), "@", ":", "/", "#", "%", a "://" and a number that looks like a port.
        {"http://anna:Pw!Sekret9@127.0.0.1:9", false, "Pw!Sekret9"},
        {"http://anna:Pw!Sekret9@127.0.0.1:9", true, "Pw!Sekret9"},
        {"socks5://anna:Pw!Sekret9@127.0.0.1:9", false, "Pw!Sekret9"},
        {"socks5://anna:Pw!Sekret9@127.0.0.1:9", true, "Pw!Sekret9"},
        {"http://anna:Pw:!/Se@Sekret9@127.0.0.1:9", false, "Pw:!/Se@Sekret9"},
        {"socks5://anna:Pw!!Sekret9#%@127.0.0.1:9", true, "Pw!!Sekret9#%"},
        {"http://anna:Pw!x://Sekret9@127.0.0.1:9", false, "Pw!x://Sekret9"},
        {"https://anna:8080!Sekret9@127.0.0.1:9!socks5://127.0.0.1:9", false, "8080!Sekret9"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address);
        srgtest::GlobalTraceCapture trace;
        log.clear();
        std::unique_ptr<ServerApi> api = newApi(row.address, row.socks);
        try {
            CallWatchdog watchdog(std::chrono::seconds(90));
            login(*api);
        } catch (const SaragonException& e) {
            EXPECT_EQ(std::string(e.getMessage().c_str()).find("Sekret9"), std::string::npos)
                << e.getMessage();
        }
        api.reset();
        // The password, and every part of it a separator cut off.
        const std::string logged = trace.text() + log.text();
        EXPECT_EQ(logged.find("Sekret9"), std::string::npos) << logged;
        const std::string password = row.password;
        // (Three hex digits may stand in a traced pointer.)
        if (password.substr(0, 3).find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            EXPECT_EQ(logged.find(password.substr(0, 3)), std::string::npos) << logged;
        if (const std::size_t bang = password.find('!'); bang != std::string::npos)
            EXPECT_EQ(logged.find(password.substr(0, bang + 1)), std::string::npos) << logged;
        // Nor the password's start after the user's colon.
        EXPECT_EQ(logged.find("anna:" + password.substr(0, 2)), std::string::npos) << logged;
    }
}

// An address whose port or IPv4 octet is out of range is refused with its own words, the same
// for the gateway, for a proxy and for the gateway behind a proxy: nothing wraps around to
// another address (port p + 65536 is not port p, 383.0.0.1 is not 127.0.0.1).
TEST_F(ProxyFaultTest, AnAddressOutOfRangeIsRefusedAndReachesNoOtherAddress) {
    Proxy socks(Proxy::Kind::Socks5);
    Proxy web(Proxy::Kind::Http);
    auto plus = [](int port, unsigned long long add) { return std::to_string(port + add); };
    const std::string port = std::to_string(gateway.port());
    const std::string wrapped = "https://localhost:" + plus(gateway.port(), 65536) + "/adn.test";
    const std::string octet = "https://383.0.0.1:" + port + "/adn.test";
    struct Row {
        const char* what;
        std::string gatewayUrl; // empty: the gateway's own
        std::string proxy;
        bool socks;
    } rows[] = {
        {"gateway port", wrapped, "", false},
        {"gateway port beyond 32 bits",
         "https://localhost:" + plus(gateway.port(), 1ull << 32) + "/adn.test", "", false},
        {"gateway port 0", "https://localhost:0/adn.test", "", false},
        {"gateway octet", octet, "", false},
        {"gateway port through SOCKS", wrapped, socks.url(), true},
        {"gateway octet through SOCKS", octet, socks.url(), true},
        {"gateway port through HTTP CONNECT", wrapped, web.url(), false},
        {"SOCKS proxy port", "", "socks5://127.0.0.1:" + plus(socks.port(), 65536), true},
        {"SOCKS proxy octet", "", "socks5://127.0.0.256:" + std::to_string(socks.port()), true},
        {"HTTP proxy port", "", "http://127.0.0.1:" + plus(web.port(), 65536), false},
        {"HTTP proxy octet", "", "http://1127.0.0.1:" + std::to_string(web.port()), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<ServerApi> api = newApi(row.proxy, row.socks);
        if (!row.gatewayUrl.empty())
            api->setNewServerAddress(row.gatewayUrl.c_str());
        SaragonException e = failureOf([&] { login(*api); });
        EXPECT_EQ(e.getErrorCode(), 79999);
        EXPECT_EQ(e.getMinor(), CiTransportMinor::BAD_ADDRESS) << std::hex << e.getMinor();
        EXPECT_EQ(e.getMessage(), OUT_OF_RANGE);
        EXPECT_EQ(e.getCompletion(), SaragonException::NOT_COMPLETED);
    }
    EXPECT_EQ(gateway.connections(), 0);
    EXPECT_EQ(socks.connections(), 0);
    EXPECT_EQ(web.connections(), 0);

    // The same addresses in range go through.
    std::unique_ptr<ServerApi> api = newApi(socks.url(), true);
    ASSERT_NO_THROW(login(*api));
    EXPECT_EQ(holder(*api), "Muster AG");
}

// An address that cannot be read one way only is refused with its own words before anything
// goes out, wherever it is given: an IPv4 octet with a leading zero (decimal here, octal to
// others: 127.0.0.01 would reach the gateway directly), a control character in any part of it
// (a CR LF in the path would begin a second request carrying the login), a port given as a
// service name.
TEST_F(ProxyFaultTest, AnAmbiguousAddressIsRefusedWithItsOwnWordsAndReachesNobody) {
    using namespace CiTransportMinor;
    Proxy socks(Proxy::Kind::Socks5);
    Proxy web(Proxy::Kind::Http);
    const std::string port = std::to_string(gateway.port());
    const std::string zero = "https://127.0.0.01:" + port + "/adn.test";
    const std::string pathCrLf =
        "https://localhost:" + port + "/adn.test HTTP/1.1\r\nX-Second: request\r\n";
    const std::string hostLf = "https://local\nhost:" + port + "/adn.test";
    const std::string named = "https://localhost:https/adn.test";
    const char* const ambiguous =
        "the gateway's or the proxy's address has a number with a leading zero or in another "
        "form than decimal, which is ambiguous";
    const std::string zeroPort = "https://127.0.0.1:0" + port + "/adn.test";
    const std::string hexHost = "https://0x7f.0.0.1:" + port + "/adn.test";
    const char* const control = "the gateway's or the proxy's address contains a control character";
    const char* const notNumber = "the gateway's or the proxy's port is not a number";
    struct Row {
        const char* what;
        std::string gatewayUrl; // empty: the gateway's own
        std::string proxy;
        bool socks;
        std::uint32_t minor;
        const char* message;
    } rows[] = {
        {"gateway octet 01", zero, "", false, AMBIGUOUS_ADDRESS, ambiguous},
        {"gateway octet 010", "https://127.0.0.010:" + port + "/adn.test", "", false,
         AMBIGUOUS_ADDRESS, ambiguous},
        {"gateway octet 01 through SOCKS", zero, socks.url(), true, AMBIGUOUS_ADDRESS, ambiguous},
        {"gateway octet 01 through HTTP CONNECT", zero, web.url(), false, AMBIGUOUS_ADDRESS,
         ambiguous},
        {"SOCKS proxy octet 01", "", "socks5://127.0.0.01:" + std::to_string(socks.port()), true,
         AMBIGUOUS_ADDRESS, ambiguous},
        {"HTTP proxy octet 001", "", "http://127.000.0.1:" + std::to_string(web.port()), false,
         AMBIGUOUS_ADDRESS, ambiguous},
        {"gateway port with a leading zero", zeroPort, "", false, AMBIGUOUS_ADDRESS, ambiguous},
        {"gateway port with a leading zero through HTTP CONNECT", zeroPort, web.url(), false,
         AMBIGUOUS_ADDRESS, ambiguous},
        {"gateway port with a leading zero through SOCKS", zeroPort, socks.url(), true,
         AMBIGUOUS_ADDRESS, ambiguous},
        {"HTTP proxy port with a leading zero", "",
         "http://127.0.0.1:0" + std::to_string(web.port()), false, AMBIGUOUS_ADDRESS, ambiguous},
        {"gateway host in hexadecimal", hexHost, "", false, AMBIGUOUS_ADDRESS, ambiguous},
        {"gateway host in hexadecimal through HTTP CONNECT", hexHost, web.url(), false,
         AMBIGUOUS_ADDRESS, ambiguous},
        {"SOCKS proxy host in hexadecimal", "",
         "socks5://0x7F000001:" + std::to_string(socks.port()), true, AMBIGUOUS_ADDRESS, ambiguous},
        {"CR LF in the gateway's path", pathCrLf, "", false, ADDRESS_CONTROL_CHARACTER, control},
        {"CR LF in the gateway's path through HTTP CONNECT", pathCrLf, web.url(), false,
         ADDRESS_CONTROL_CHARACTER, control},
        {"LF in the gateway's host", hostLf, "", false, ADDRESS_CONTROL_CHARACTER, control},
        {"tab in the gateway's port", "https://localhost:\t" + port + "/adn.test", "", false,
         ADDRESS_CONTROL_CHARACTER, control},
        {"LF in the HTTP proxy's host", "", "http://127.0.0.1\n:" + std::to_string(web.port()),
         false, ADDRESS_CONTROL_CHARACTER, control},
        {"CR in the SOCKS proxy's address", "",
         "socks5://127.0.0.1:" + std::to_string(socks.port()) + "\r", true,
         ADDRESS_CONTROL_CHARACTER, control},
        {"gateway port as a service name", named, "", false, PORT_NOT_A_NUMBER, notNumber},
        {"gateway port as a service name through SOCKS", named, socks.url(), true,
         PORT_NOT_A_NUMBER, notNumber},
        {"HTTP proxy port as a service name", "", "http://127.0.0.1:http", false, PORT_NOT_A_NUMBER,
         notNumber},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<ServerApi> api = newApi(row.proxy, row.socks);
        if (!row.gatewayUrl.empty())
            api->setNewServerAddress(row.gatewayUrl.c_str());
        SaragonException e = failureOf([&] { login(*api); });
        EXPECT_EQ(e.getErrorCode(), 79999);
        EXPECT_EQ(e.getMinor(), row.minor) << std::hex << e.getMinor();
        EXPECT_EQ(e.getMessage(), row.message);
        EXPECT_EQ(e.getCompletion(), SaragonException::NOT_COMPLETED);
    }
    EXPECT_EQ(gateway.connections(), 0);
    EXPECT_EQ(socks.connections(), 0);
    EXPECT_EQ(web.connections(), 0);

    // The address without leading zeros goes through.
    std::unique_ptr<ServerApi> api = newApi(web.url());
    api->setNewServerAddress(("https://127.0.0.1:" + port + "/adn.test").c_str());
    ASSERT_NO_THROW(login(*api));
    EXPECT_EQ(holder(*api), "Muster AG");
}

// srgcli with a gateway or a proxy whose port is out of range: the login ends with the message
// and status 1, and nothing reaches the port it would wrap around to.
TEST(ProxyFaultCli, AnAddressOutOfRangeEndsTheLoginWithItsMessage) {
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    Gateway gateway{pki.path("server.pem"), pki.path("server.key")};
    answerSession(gateway);
    Proxy socks(Proxy::Kind::Socks5);
    srgtest::TempDir dir;
    srgtest::writeFile(dir.file("ca.pem"), pki.text("ca.pem"));
    const std::string wrapped =
        "https://localhost:" + std::to_string(gateway.port() + 65536) + "/adn.test";
    const std::string wrappedProxy = "socks5://127.0.0.1:" + std::to_string(socks.port() + 65536);
    for (const std::string& addresses :
         {"--gateway " + wrapped,
          "--gateway " + gateway.url("localhost") + " --proxy " + wrappedProxy}) {
        SCOPED_TRACE(addresses);
        std::string out, err;
        int status = srgcli_test::runCommand(
            dir, addresses + " --ca ca.pem --user anna login accounts", out, err);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(err, std::string("srgcli: ") + OUT_OF_RANGE + " (79999, not completed)\n");
        EXPECT_EQ(out, "");
    }
    EXPECT_EQ(gateway.connections(), 0);
    EXPECT_EQ(socks.connections(), 0);
}

// srgcli with such a proxy: the login ends with its message and status 1, no crash.
TEST(ProxyFaultCli, AProxyAddressThatCannotBeUsedEndsTheLoginWithItsMessage) {
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    Gateway gateway{pki.path("server.pem"), pki.path("server.key")};
    answerSession(gateway);
    srgtest::TempDir dir;
    srgtest::writeFile(dir.file("ca.pem"), pki.text("ca.pem"));
    for (const char* proxy :
         {"http://no-such-proxy.invalid:8080", "socks5://no-such-proxy.invalid:1080",
          "'http://bad host:80'", "http://:8080"}) {
        SCOPED_TRACE(proxy);
        std::string out, err;
        int status = srgcli_test::runCommand(dir,
                                             "--gateway " + gateway.url("localhost") +
                                                 " --ca ca.pem --user anna --proxy " + proxy +
                                                 " login accounts",
                                             out, err);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(err, std::string("srgcli: ") + NOT_RESOLVED + " (79999, not completed)\n");
        EXPECT_EQ(out, "");
    }
    EXPECT_EQ(countOf(gateway, LOGIN), 0);
}

// The gateway address or the proxy set between two logins of one session holds for the
// second, after a logout as after a failed login.
TEST_F(ProxyFaultTest, TheGatewayOrProxySetBetweenLoginsHoldsForTheNextLogin) {
    Gateway other{pki.path("server.pem"), pki.path("server.key")};
    answerSession(other, "Andere AG");
    Proxy proxy(Proxy::Kind::Http);
    const std::string refused = "https://localhost:" + std::to_string(srgtest::freePort()) + "/x";
    struct Row {
        const char* what;
        std::function<void(ServerApi&)> before; // ends with the session logged out
        bool toProxy;                           // else to the other gateway
    } rows[] = {
        {"after a logout",
         [&](ServerApi& api) {
             login(api);
             api.getSessionHandler()->doLogout();
         },
         false},
        {"after a login the gateway refused",
         [&](ServerApi& api) {
             gateway.answer(LOGIN, Gateway::refusal("qelwebapperror=Gesperrt&qelweberrorcode=12&"));
             EXPECT_THROW(login(api), SaragonException);
             srgcli_test::answerEntryAndLogin(gateway);
         },
         false},
        {"after a login nobody answered",
         [&](ServerApi& api) {
             api.setNewServerAddress(refused.c_str());
             EXPECT_THROW(login(api), SaragonException);
         },
         false},
        {"a proxy after a logout",
         [&](ServerApi& api) {
             login(api);
             api.getSessionHandler()->doLogout();
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<ServerApi> api = newApi();
        row.before(*api);
        int atOther = countOf(other, LOGIN);
        int atFirst = countOf(gateway, LOGIN);
        if (row.toProxy)
            api->setNewProxy(SessionHandler::WEB_PROXY, proxy.url().c_str());
        else
            api->setNewServerAddress(other.url("localhost").c_str());
        ASSERT_NO_THROW(login(*api));
        EXPECT_EQ(holder(*api), row.toProxy ? "Muster AG" : "Andere AG");
        EXPECT_EQ(countOf(other, LOGIN), atOther + (row.toProxy ? 0 : 1));
        EXPECT_EQ(countOf(gateway, LOGIN), atFirst + (row.toProxy ? 1 : 0));
        if (row.toProxy) {
            EXPECT_EQ(proxy.targets(),
                      std::vector<std::string>{"localhost:" + std::to_string(gateway.port())});
        }
    }
}

} // namespace
