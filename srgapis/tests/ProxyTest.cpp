/*
 * Turns proxy path strings into chains of transport modules and checks both the chains and the
 * traffic they produce. The parsing tests look at module order, the address left for the driver,
 * the handshake bytes and the refusals, without opening a connection. The peer tests start
 * tinyproxy or microsocks on free local ports, stack a tunnel module on top of the parsed proxies
 * and send calls to a stub gateway that answers from a script. Its request list then shows which
 * calls got through. Configuration and trace are process-wide, so a trace capture has to be open
 * before the step whose output is examined. The peer tests are skipped when a program they need is
 * not installed.
 */
#include "CORBA_Exception.h"
#include "ConnectProtoMod.h"
#include "HttpBase64.h"
#include "HttpTunnelMod.h"
#include "IoModuleSeq.h"
#include "IoSSLMod.h"
#include "PeerSupport.h"
#include "ProxyModWizard.h"
#include "ProxyProto.h"
#include "SrgTestSupport.h"
#include "TransportStack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The modules of a path from the driver upwards, as "Name(host:port->remote)" or "ssl".
std::string describe(IoModuleSeq& seq) {
    std::string out;
    for (std::uint32_t i = 0; i < seq.length(); ++i) {
        if (!out.empty())
            out += " ";
        // Both proxy kinds are caught through their common base and told apart by name(). A module
        // of neither type becomes "?", so an unexpected entry breaks the comparison instead of
        // dropping out of the text.
        if (auto* proxy = dynamic_cast<ConnectProtoMod*>(seq[i]))
            out += std::string(proxy->name()) + "(" + proxy->host() + ":" + proxy->port() + ")";
        else if (dynamic_cast<IoSSLMod*>(seq[i]))
            out += "ssl";
        else
            out += "?";
    }
    return out;
}

// The host and port arguments work in both directions: they go in as the final target and come
// back as the address the driver must connect to, which is that of the first proxy.
TEST(ProxyModWizard, Paths) {
    struct Case {
        const char* path;
        const char* modules;
        const char* driver;
    } cases[] = {
        {"http://proxy:8080", "WebProxyMod(proxy:8080)", "proxy:8080"},
        {"https://proxy", "WebProxyMod(proxy:443) ssl", "proxy:443"},
        {"socks://gate", "SocksMod(gate:1080)", "gate:1080"},
        {"socks5://gate", "SocksMod(gate:1080)", "gate:1080"},
        {"anna:pw@socks5://gate:1081", "SocksMod(gate:1081)", "gate:1081"},
        {"http:proxy:8080", "WebProxyMod(127.0.0.1:8080)", "127.0.0.1:8080"},
        {"!http://a", "WebProxyMod(a:80)", "a:80"},
        {"http://a!!http://b", "WebProxyMod(a:80) WebProxyMod(b:80)", "a:80"},
        {"http://a!", "WebProxyMod(a:80)", "a:80"},
        {"http://p1:8080!https://p2!socks5://p3",
         "WebProxyMod(p1:8080) WebProxyMod(p2:443) ssl SocksMod(p3:1080)", "p1:8080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Set anew for each case, because the call overwrites both pointers with the first proxy's
        // address.
        const char* host = "srv";
        const char* port = "8443";
        std::unique_ptr<IoModuleSeq> seq(
            ProxyModWizard::from_proxy_path(nullptr, srgtest::mem(), c.path, host, port));
        EXPECT_EQ(describe(*seq), c.modules);
        EXPECT_EQ(std::string(host) + ":" + port, c.driver);
    }
    // Each proxy asks for the next one; the last for the address passed in.
    const char* host = "srv";
    const char* port = "8443";
    // Gives four modules for three proxies: index 0 is p1, 1 is p2, 2 is the ssl entry that https
    // adds, and 3 is the socks proxy. The unchecked static_casts below depend on these positions,
    // which the last row of the table confirms.
    std::unique_ptr<IoModuleSeq> seq(ProxyModWizard::from_proxy_path(
        nullptr, srgtest::mem(), "http://p1:8080!https://p2!socks5://p3", host, port));
    char* block = nullptr;
    std::int32_t n = static_cast<WebProxyMod*>((*seq)[0])->generate_header(block);
    EXPECT_EQ(std::string(block, n), "CONNECT p2:443 HTTP/1.0\r\n\r\n");
    // The header block belongs to the caller. It is released before the pointer is used for the
    // next header, otherwise the first block would be lost.
    srgtest::mem()->release_raw(&block);
    n = static_cast<WebProxyMod*>((*seq)[1])->generate_header(block);
    EXPECT_EQ(std::string(block, n), "CONNECT p3:1080 HTTP/1.0\r\n\r\n");
    srgtest::mem()->release_raw(&block);
    auto* socks = static_cast<SocksMod*>((*seq)[3]);
    // As the last proxy in the chain, this one must connect to the original target and not to
    // another proxy.
    EXPECT_STREQ(socks->remote_host(), "srv");
    EXPECT_STREQ(socks->remote_port(), "8443");
    // Only the method offer leaves at first; the rest follows the server's replies.
    n = socks->generate_header(block);
    // This is the SOCKS5 greeting: version 5, one method offered, method 0 for no authentication.
    // The explicit length of 3 is needed because a plain C string would end at the zero byte and
    // compare two bytes.
    EXPECT_EQ(std::string(block, n), std::string("\x05\x01\x00", 3));
    srgtest::mem()->release_raw(&block);
}

TEST(ProxyModWizard, EmptyPathsAndRefusals) {
    const char* host = nullptr;
    const char* port = nullptr;
    for (const char* path : {static_cast<const char*>(nullptr), ""}) {
        // A null or empty path means no proxies: the sequence is empty but still a valid object,
        // and host is left as it was. That is why null is acceptable for the target here.
        std::unique_ptr<IoModuleSeq> seq(
            ProxyModWizard::from_proxy_path(nullptr, srgtest::mem(), path, host, port));
        EXPECT_EQ(seq->length(), 0u);
        EXPECT_EQ(host, nullptr);
    }
    const char* some = "srv";
    // Once the path names a proxy, the target must be complete. Here port is null while host is
    // set, and that alone is refused.
    EXPECT_THROW(ProxyModWizard::from_proxy_path(nullptr, srgtest::mem(), "http://a", some, port),
                 CORBA_BAD_PARAM);
    // Opened before the loop so that the messages of the four refusals are collected and can be
    // searched together afterwards.
    srgtest::GlobalTraceCapture trace;
    // Four reasons for refusal: credentials placed after the scheme, a scheme in capitals, an
    // unknown scheme, and an unknown scheme in a later part of the path.
    for (const char* path : {"http://anna:pw@proxy:8080", "HTTP://proxy", "ftp://proxy",
                             "http://a!ftp://b"}) {
        SCOPED_TRACE(path);
        const char* h = "srv";
        const char* p = "443";
        EXPECT_THROW(ProxyModWizard::from_proxy_path(nullptr, srgtest::mem(), path, h, p),
                     CORBA_BAD_PARAM);
        EXPECT_STREQ(h, "srv");
    }
    // This text can come only from the first path, the one with port 8080. The message quotes the
    // proxy without the credentials that preceded it, and the last check of this test confirms
    // that they are absent.
    EXPECT_NE(trace.text().find("unknown proxy protocol for proxy 'proxy:8080'"),
              std::string::npos);
    EXPECT_NE(trace.text().find("Hint: should be one of http/https/socks5/socks"),
              std::string::npos);
    EXPECT_EQ(trace.text().find(":pw@"), std::string::npos);
}

// A stack through the proxies of a path to the stub gateway, with the tunnel on top.
struct ProxiedStack {
    std::unique_ptr<srgtest::TransportStack> stack;
    ProxiedStack(const std::string& path, int firstProxyPort, srgtest::StubGateway& gateway) {
        // The callback below refers to these locals and to path by reference, so it may run only
        // while this constructor is still executing.
        std::string gatewayPort = std::to_string(gateway.port());
        std::string url = gateway.url();
        stack = std::make_unique<srgtest::TransportStack>(
            "tcp://127.0.0.1:" + std::to_string(firstProxyPort), [&](IoScheduler* scheduler) {
                // The gateway is the target that the last proxy will be asked for. The values that
                // come back in host and port are not used, since the driver address was already
                // built from firstProxyPort; that port must therefore match the first proxy in
                // path.
                const char* host = "127.0.0.1";
                const char* port = gatewayPort.c_str();
                std::unique_ptr<IoModuleSeq> seq(ProxyModWizard::from_proxy_path(
                    scheduler, srgtest::mem(), path.c_str(), host, port));
                std::vector<IoModule*> modules;
                for (std::uint32_t i = 0; i < seq->length(); ++i) {
                    // The module moves from the sequence to the vector. Its slot is cleared so
                    // that the sequence, which dies at the end of the callback, no longer refers
                    // to a module the stack is using.
                    modules.push_back((*seq)[i]);
                    (*seq)[i] = nullptr;
                }
                // Modules are listed from the driver upwards, so the tunnel goes last: its
                // requests have to pass through the proxies beneath it.
                modules.push_back(new HttpTunnelMod(url.c_str(), scheduler, srgtest::mem()));
                return modules;
            });
    }
};

// Writes a configuration for one instance and starts it. The text in extra is appended last and
// must end its own lines, as in "ConnectPort 443\n".
std::unique_ptr<srgtest::PeerProcess> startTinyproxy(const srgtest::TempDir& dir, int port,
                                                     bool auth, const std::string& extra = "") {
    std::string conf = "Port " + std::to_string(port) +
                       "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n";
    // Only a process started as root can change to another account, so these lines are left out
    // for ordinary users.
    if (::geteuid() == 0)
        conf += "User nobody\nGroup nogroup\n";
    if (auth)
        conf += "BasicAuth anna T0p53cr3t\n";
    conf += extra;
    // The port in the file name lets several instances share one directory without overwriting
    // each other's configuration.
    std::string file = dir.file("tinyproxy-" + std::to_string(port) + ".conf");
    srgtest::writeFile(file, conf);
    // With -d tinyproxy stays in the foreground, so the process held here is the proxy itself and
    // not a parent that exits at once.
    return std::make_unique<srgtest::PeerProcess>(
        std::vector<std::string>{"tinyproxy", "-d", "-c", file}, port);
}

std::unique_ptr<srgtest::PeerProcess> startMicrosocks(int port, bool auth) {
    std::vector<std::string> argv{"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port)};
    // Given a user and a password, microsocks demands a login; without them it accepts clients
    // without one.
    if (auth)
        argv.insert(argv.end(), {"-u", "berta", "-P", "S0ck5pw"});
    return std::make_unique<srgtest::PeerProcess>(argv, port);
}

TEST(ProxyPeers, HttpConnectThroughTinyproxy) {
    if (!srgtest::haveProgram("tinyproxy"))
        GTEST_SKIP() << "tinyproxy is not installed";
    srgtest::ScopedConfig config;
    srgtest::TempDir dir;
    int open = srgtest::freePort();
    auto plain = startTinyproxy(dir, open, false);
    int guarded = srgtest::freePort();
    auto withAuth = startTinyproxy(dir, guarded, true);
    srgtest::StubGateway gateway;
    // Two replies for the two calls that are meant to get through. The remaining calls must fail
    // before they reach the gateway, so they have no reply here.
    gateway.script({{{srgtest::giopResponse("via-open")}}, {{srgtest::giopResponse("via-auth")}}});
    srgtest::GlobalTraceCapture trace;
    {
        ProxiedStack p("http://127.0.0.1:" + std::to_string(open), open, gateway);
        EXPECT_EQ(p.stack->call("one"), "via-open");
    }
    {
        ProxiedStack p("anna:T0p53cr3t@http://127.0.0.1:" + std::to_string(guarded), guarded,
                       gateway);
        EXPECT_EQ(p.stack->call("two"), "via-auth");
    }
    ASSERT_EQ(gateway.requests().size(), 2u);
    // The handshake never reaches the gateway.
    EXPECT_EQ(gateway.requests()[1].rfind("POST ", 0), 0u);
    EXPECT_EQ(trace.text().find("T0p53cr3t"), std::string::npos);
    // Basic authentication sends the credentials Base64-encoded, so the encoded form must stay out
    // of the trace just like the plain one.
    EXPECT_EQ(trace.text().find(base64_encode("anna:T0p53cr3t")), std::string::npos);
    {
        ProxiedStack p("anna:wrong@http://127.0.0.1:" + std::to_string(guarded), guarded,
                       gateway);
        EXPECT_THROW(p.stack->call("three"), CORBA_NO_PERMISSION);
    }
    {
        ProxiedStack p("http://127.0.0.1:" + std::to_string(guarded), guarded, gateway);
        // A missing login is reported in the same way as a wrong one. With SOCKS the two cases
        // differ, as the microsocks test shows.
        EXPECT_THROW(p.stack->call("four"), CORBA_NO_PERMISSION);
    }
    {
        // tinyproxy answers 500 when it cannot reach the target.
        srgtest::StubGateway closed;
        int closedPort = srgtest::freePort();
        // Built by hand because ProxiedStack always aims at the port of a running gateway, while
        // this case needs a target port where nothing listens.
        std::unique_ptr<srgtest::TransportStack> stack = std::make_unique<srgtest::TransportStack>(
            "tcp://127.0.0.1:" + std::to_string(open), [&](IoScheduler* scheduler) {
                auto* proxy = new WebProxyMod(scheduler, srgtest::mem(),
                                              ("http://127.0.0.1:" + std::to_string(open)).c_str());
                // The constructor takes the address of the proxy itself; the address to ask the
                // proxy for is set separately.
                proxy->set_remote("127.0.0.1", std::to_string(closedPort).c_str());
                return std::vector<IoModule*>{
                    proxy, new HttpTunnelMod(closed.url().c_str(), scheduler, srgtest::mem())};
            });
        EXPECT_THROW(stack->call("five"), CORBA_COMM_FAILURE);
    }
    {
        // A proxy that lets CONNECT through to port 443 only refuses the gateway's port: a
        // refusal with its status, not a question for credentials.
        int portsOnly = srgtest::freePort();
        auto limited = startTinyproxy(dir, portsOnly, false, "ConnectPort 443\n");
        ProxiedStack p("http://127.0.0.1:" + std::to_string(portsOnly), portsOnly, gateway);
        // Caught by hand rather than with EXPECT_THROW, because the minor code has to be examined
        // too. It carries the HTTP status, here 403, which separates this refusal from other
        // communication failures.
        try {
            p.stack->call("six");
            ADD_FAILURE() << "no refusal";
        } catch (const CORBA_COMM_FAILURE& e) {
            EXPECT_EQ(e.minor(), CiTransportMinor::proxy_refused(403)) << std::hex << e.minor();
        }
    }
    // Still the two requests from the start: calls three, four and six ended at the proxy.
    EXPECT_EQ(gateway.requests().size(), 2u);
}

TEST(ProxyPeers, Socks5ThroughMicrosocks) {
    if (!srgtest::haveProgram("microsocks"))
        GTEST_SKIP() << "microsocks is not installed";
    srgtest::ScopedConfig config;
    int open = srgtest::freePort();
    auto plain = startMicrosocks(open, false);
    int guarded = srgtest::freePort();
    auto withAuth = startMicrosocks(guarded, true);
    srgtest::StubGateway gateway;
    gateway.script({{{srgtest::giopResponse("socks-open")}}, {{srgtest::giopResponse("socks-auth")}}});
    srgtest::GlobalTraceCapture trace;
    {
        ProxiedStack p("socks5://127.0.0.1:" + std::to_string(open), open, gateway);
        EXPECT_EQ(p.stack->call("one"), "socks-open");
    }
    {
        ProxiedStack p("berta:S0ck5pw@socks://127.0.0.1:" + std::to_string(guarded), guarded,
                       gateway);
        EXPECT_EQ(p.stack->call("two"), "socks-auth");
    }
    EXPECT_EQ(trace.text().find("S0ck5pw"), std::string::npos);
    {
        ProxiedStack p("berta:wrong@socks5://127.0.0.1:" + std::to_string(guarded), guarded,
                       gateway);
        EXPECT_THROW(p.stack->call("three"), CORBA_NO_PERMISSION);
    }
    {
        // Without credentials the server finds no method it accepts.
        ProxiedStack p("socks5://127.0.0.1:" + std::to_string(guarded), guarded, gateway);
        // With just method 0 on offer, the handshake ends before a login is tried. The result is
        // therefore a communication failure, not the missing permission that a wrong password
        // gives.
        EXPECT_THROW(p.stack->call("four"), CORBA_COMM_FAILURE);
    }
    {
        srgtest::StubGateway closed;
        int closedPort = srgtest::freePort();
        auto stack = std::make_unique<srgtest::TransportStack>(
            "tcp://127.0.0.1:" + std::to_string(open), [&](IoScheduler* scheduler) {
                auto* proxy = new SocksMod(scheduler, srgtest::mem(),
                                           ("socks5://127.0.0.1:" + std::to_string(open)).c_str());
                proxy->set_remote("127.0.0.1", std::to_string(closedPort).c_str());
                return std::vector<IoModule*>{
                    proxy, new HttpTunnelMod(closed.url().c_str(), scheduler, srgtest::mem())};
            });
        try {
            stack->call("five");
            ADD_FAILURE() << "no refusal";
        } catch (const CORBA_COMM_FAILURE& e) {
            // The proxy itself is reachable and accepts the method. What fails is its connection
            // to the target, and the minor code names that step.
            EXPECT_EQ(e.minor(), ProxyProto::SOCKS_CONNECT_FAILED);
        }
    }
    EXPECT_EQ(gateway.requests().size(), 2u);
}

TEST(ProxyPeers, ChainOfHttpAndSocks) {
    if (!srgtest::haveProgram("tinyproxy") || !srgtest::haveProgram("microsocks"))
        GTEST_SKIP() << "tinyproxy or microsocks is not installed";
    srgtest::ScopedConfig config;
    srgtest::TempDir dir;
    int web = srgtest::freePort();
    auto tiny = startTinyproxy(dir, web, true);
    int socks = srgtest::freePort();
    auto micro = startMicrosocks(socks, true);
    srgtest::StubGateway gateway;
    gateway.script({{{srgtest::giopResponse("chained-1")}}, {{srgtest::giopResponse("chained-2")}}});
    // Each part carries its own login. The driver connects to tinyproxy, which is asked for the
    // microsocks port, and microsocks is then asked for the gateway.
    ProxiedStack p("anna:T0p53cr3t@http://127.0.0.1:" + std::to_string(web) +
                       "!berta:S0ck5pw@socks5://127.0.0.1:" + std::to_string(socks),
                   web, gateway);
    EXPECT_EQ(p.stack->call("one"), "chained-1");
    EXPECT_EQ(p.stack->call("two"), "chained-2");
    // Both calls share one connection, so the two handshakes are done once and the second call
    // travels over the path already open.
    EXPECT_EQ(gateway.connections(), 1);
}

} // namespace

namespace {

TEST(ProxyPeers, TransparentModeAndDynamicProxyAddress) {
    if (!srgtest::haveProgram("tinyproxy"))
        GTEST_SKIP() << "tinyproxy is not installed";
    srgtest::ScopedConfig config;
    srgtest::TempDir dir;
    int live = srgtest::freePort();
    auto proxy = startTinyproxy(dir, live, false);
    srgtest::StubGateway gateway;
    gateway.script({{{srgtest::giopResponse("direct")}}, {{srgtest::giopResponse("redirected")}}});
    std::string gatewayPort = std::to_string(gateway.port());
    // The tunnel address points straight at the gateway, so a call in transparent mode can succeed
    // without any proxy.
    config.set("tunnel_driverhost", "127.0.0.1");
    config.set("tunnel_driverport", gatewayPort.c_str());
    srgtest::GlobalTraceCapture trace;
    // Nothing listens on this port. Both stacks below start out with it as their proxy, so a call
    // can succeed only if the driver is redirected.
    int dead = srgtest::freePort();
    {
        // Transparent: the driver goes to the tunnel address and no handshake is sent.
        config.set("TransparentProxy", "true");
        ProxiedStack p("http://127.0.0.1:" + std::to_string(dead), dead, gateway);
        // The configuration can hold only text, so the driver is registered and its handle is
        // stored as a number. This needs the finished stack, but must happen before the first call
        // opens the connection.
        std::uint32_t handle = ConnectProtoMod::register_driver(p.stack->driver);
        config.set("tunnel_driver", std::to_string(handle).c_str());
        EXPECT_EQ(p.stack->call("one"), "direct");
        // Taken back while the stack still exists, so that the handle never refers to a driver
        // that is gone.
        ConnectProtoMod::unregister_driver(handle);
    }
    EXPECT_NE(trace.text().find("going into user requested transparent mode"), std::string::npos);
    {
        // A proxy address set at run time wins over the module's own; the handshake still
        // asks for the module's remote address.
        config.set("TransparentProxy", "false");
        config.set("DynamicProxyAddress", ("http://127.0.0.1:" + std::to_string(live)).c_str());
        ProxiedStack p("http://127.0.0.1:" + std::to_string(dead), dead, gateway);
        std::uint32_t handle = ConnectProtoMod::register_driver(p.stack->driver);
        config.set("tunnel_driver", std::to_string(handle).c_str());
        EXPECT_EQ(p.stack->call("two"), "redirected");
        ConnectProtoMod::unregister_driver(handle);
    }
    ASSERT_EQ(gateway.requests().size(), 2u);
    // Comparing rfind at position 0 with 0 tests for a prefix. The first bytes the gateway saw
    // were the POST itself, so no CONNECT was sent ahead of it.
    EXPECT_EQ(gateway.requests()[0].rfind("POST ", 0), 0u);
}

} // namespace
