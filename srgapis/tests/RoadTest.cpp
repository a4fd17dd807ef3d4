/*
 * Drives the client ORB through whole sessions against a fake gateway and then compares what the
 * gateway recorded with what was meant to be sent. One shared walk scripts the replies, resolves
 * the naming service, logs in, makes service calls with different kinds of answers, logs out and
 * is finally refused. It runs over TLS both directly and through a local proxy. Its steps depend
 * on each other, because each call is made on the object reference that an earlier reply
 * delivered. Two smaller tests use a gateway without TLS, for an operation it has no answer to and
 * for a connection dropped on request.
 */
#include "CORBA_BridgeFactory_1_0.h"
#include "CORBA_Exception.h"
#include "CORBA_Request_1_0.h"
#include "CiTransport.h"
#include "FakeBankGateway.h"
#include "IoAddress.h"
#include "IoTcpSockDrv.h"
#include "OrbSupport.h"
#include "PeerSupport.h"
#include "QEL_Codec.h"
#include "SrgTestSupport.h"
#include "TestPki.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

namespace {

using orbsupport::OrbSession;
using Gateway = FakeBankGateway;

// Operation names as they travel in the request, suffix included. The gateway finds its scripted
// answer by the full text, so the script and the call have to use the same constant.
const char RESOLVE_STR[] = "resolve_str!3ca25a25122322ace60";
const char JAVA_LOGIN[] = "javaLogin!57d63a8112d114ad440";
const char ACCOUNTS[] = "getAccountList!94bae74412e6f822650";
const char LOGOUT[] = "logout!eb0dce7b12a436d1100";
const char ACCOUNT_EXCEPTION[] = "IDL:Saragon3/AccountService/AccountServiceException:1.0";

// The login text the gateway should receive: the pairs in the order they were set, each closed by
// an ampersand, the last one too. The password is inserted as given, so the caller passes it
// already escaped.
std::string loginSection(const char* password) {
    return std::string("qelwebuserid=anna&qelwebpasswd=") + password +
           "&onetime-pw=123456&client-type=quillora&qelweblang=DE&";
}

// Writes a reference as the codec carries it (type id and profiles).
void putReference(QEL_Codec& codec, const std::string& text) {
    // Takes the text form apart so that its parts can be written as a record. A missing type id is
    // written as an empty string, as the string copy needs a valid pointer.
    CiIOR ior(text.c_str());
    IOP_IOR record;
    record.type_id = CORBA_string_dup(ior.type_id() ? ior.type_id() : "");
    record.profiles = ior.profiles();
    record._put(codec);
}

// The road of one session as the session layer walks it, on the ORB's own calls: start-up
// configuration, the naming service from the boot objects, the mapper object by name, the
// login, service calls with every kind of answer, a refused login and the logout.
void walkTheRoad(OrbSession& session, Gateway& gateway) {
    // The object key ends in a zero byte, so its length of 7 is given explicitly. Built from the
    // plain literal, the string would stop at the zero and hold 6 characters.
    std::string naming = [] {
        CiProperties none;
        return orbsupport::qelIor(std::string("Naming\0", 7), none);
    }();
    std::string entry =
        orbsupport::iiopIor("srg.example", 2809, "SrgEntry", "IDL:SrgFactory/SrgEntry_1_0:1.0");
    std::string service = orbsupport::iiopIor("srg.example", 2809, "Service",
                                              "IDL:SaragonService/SaragonService_0_0:1.0");
    gateway.answer(RESOLVE_STR, Gateway::result([entry](QEL_Codec& c) { putReference(c, entry); }));
    gateway.answer(JAVA_LOGIN,
                   Gateway::result([service](QEL_Codec& c) { c.put_string(service.c_str(), 0); }));
    // Writes a count followed by a string and a double for each account. The reading side further
    // down has to fetch the values in just this order, since the data carries no type marks.
    gateway.answer(ACCOUNTS, Gateway::result([](QEL_Codec& c) {
                       std::uint32_t count = 2;
                       c.put_ulong(&count, 1);
                       c.put_string("CH9300762011623852957", 0);
                       double balance = 1250.5;
                       c.put_double(&balance, 1);
                       c.put_string("CH5604835012345678009", 0);
                       balance = -3.25;
                       c.put_double(&balance, 1);
                   }));
    Gateway::Answer chunked = Gateway::result([](QEL_Codec& c) { c.put_string("chunked", 0); });
    // The framing concerns how the HTTP response is delivered. The reply inside is of the same
    // kind as the others, so the caller must not notice a difference.
    chunked.framing = Gateway::Framing::Chunked;
    gateway.answer("getCurrencyList!0000000000000000001", chunked);
    Gateway::Answer continued = Gateway::result([](QEL_Codec& c) { c.put_string("continued", 0); });
    continued.framing = Gateway::Framing::Continue100;
    gateway.answer("getCustomerList!0000000000000000002", continued);
    gateway.answer("getBalanceOverview!0000000000000000003",
                   Gateway::userException(ACCOUNT_EXCEPTION, [](QEL_Codec& c) {
                       std::int32_t code = 12;
                       c.put_long(&code, 1);
                       c.put_string("cust text", 0);
                       c.put_string("internal text", 0);
                   }));
    gateway.answer("getStatement!0000000000000000004",
                   Gateway::systemException("IDL:omg.org/CORBA/TRANSIENT:1.0", 7, COMPLETED_NO));
    // The logout has no result, so its reply is scripted without a function that writes a body.
    gateway.answer(LOGOUT, Gateway::result(nullptr));

    CiContext* context = session.current->context();
    // Under this name resolve_initial_references finds the naming service below, so the entry must
    // be in place before that call.
    context->qel_set_value(session.current, "BootObjects", "NamingService", naming.c_str());
    // Names the section whose pairs make up the login text of the requests. Pointing it to another
    // section later is what turns the login text into a logout.
    session.set("QelwebAuthInfo", "saragonAuthInfo");
    // The password contains an ampersand on purpose. As that sign separates the pairs, it has to
    // leave the client as %26, or the gateway would see the password cut short.
    const char* pairs[][2] = {{"qelwebuserid", "anna"},
                              {"qelwebpasswd", "T0p&secret"},
                              {"onetime-pw", "123456"},
                              {"client-type", "quillora"},
                              {"qelweblang", "DE"}};
    for (auto& pair : pairs)
        context->qel_set_value(session.current, "saragonAuthInfo", pair[0], pair[1]);

    // The naming service and the mapper object.
    CORBA_Object_1_0* namingRef = session.orb->resolve_initial_references("NamingService");
    ASSERT_NE(namingRef, nullptr);
    // Each call in this walk follows the same order: create the request, write the arguments to
    // its codec, invoke, wait for the response, read the results from the same codec and release
    // it. Results must be read before the release, because the codec belongs to the request.
    CORBA_Request_1_0* resolve = namingRef->_request(RESOLVE_STR);
    resolve->codec().put_string("SRG_MapperObject", 0);
    resolve->invoke();
    resolve->get_response();
    // The reference read from the reply is the caller's own. It outlives the request and is
    // released at the end of the walk.
    CORBA_Object_1_0* entryRef = resolve->codec().get_object();
    CORBA_release(resolve);
    ASSERT_NE(entryRef, nullptr);

    // The login returns the service object's text.
    CORBA_Request_1_0* login = entryRef->_request(JAVA_LOGIN);
    login->invoke();
    login->get_response();
    // The string manager takes over the text read from the codec and frees it, and it stays valid
    // after the request is released.
    CORBA_String_mgr_1_0 serviceText(login->codec().get_string(0));
    CORBA_release(login);
    EXPECT_EQ(std::string(serviceText.in()), service);
    CORBA_Object_1_0* serviceRef = session.orb->string_to_object(serviceText.in());
    ASSERT_NE(serviceRef, nullptr);

    // Results with doubles after strings: alignment from the reply's first octet.
    CORBA_Request_1_0* accounts = serviceRef->_request(ACCOUNTS);
    accounts->codec().put_string("C-1001", 0);
    accounts->invoke();
    accounts->get_response();
    std::uint32_t count = 0;
    accounts->codec().get_ulong(&count, 1);
    ASSERT_EQ(count, 2u);
    CORBA_String_mgr_1_0 first(accounts->codec().get_string(0));
    double balance = 0;
    // The account number takes 22 bytes with its terminator and ends off an eight-byte boundary,
    // so padding comes before the double. If the codec counted from a wrong start, it would skip
    // the wrong number of bytes and the balance would come out wrong.
    accounts->codec().get_double(&balance, 1);
    EXPECT_STREQ(first.in(), "CH9300762011623852957");
    // Both balances can be held exactly in binary, so an exact comparison is right here.
    EXPECT_EQ(balance, 1250.5);
    CORBA_String_mgr_1_0 second(accounts->codec().get_string(0));
    accounts->codec().get_double(&balance, 1);
    EXPECT_EQ(balance, -3.25);
    CORBA_release(accounts);

    // Chunked and 100-continue responses.
    for (auto [operation, expected] :
         {std::pair{"getCurrencyList!0000000000000000001", "chunked"},
          std::pair{"getCustomerList!0000000000000000002", "continued"}}) {
        CORBA_Request_1_0* r = serviceRef->_request(operation);
        r->invoke();
        r->get_response();
        CORBA_String_mgr_1_0 text(r->codec().get_string(0));
        EXPECT_STREQ(text.in(), expected);
        CORBA_release(r);
    }

    // A user exception is the stub's to read; a system exception is raised.
    CORBA_Request_1_0* overview = serviceRef->_request("getBalanceOverview!0000000000000000003");
    overview->invoke();
    overview->get_response();
    // For a user exception get_response returns normally and this flag is the sign of it. A caller
    // that did not ask would read the exception's id as if it were a result.
    EXPECT_TRUE(overview->_is_user_exception());
    // The repository id stands in front of the exception's own fields, so it has to be read before
    // the code.
    CORBA_String_mgr_1_0 id(overview->codec().get_string(0));
    EXPECT_STREQ(id.in(), ACCOUNT_EXCEPTION);
    std::int32_t code = 0;
    overview->codec().get_long(&code, 1);
    EXPECT_EQ(code, 12);
    CORBA_release(overview);

    CORBA_Request_1_0* statement = serviceRef->_request("getStatement!0000000000000000004");
    statement->invoke();
    // Caught by hand instead of with EXPECT_THROW, because the minor code has to be checked as
    // well. The request is released afterwards on either path.
    try {
        statement->get_response();
        ADD_FAILURE() << "no exception";
    } catch (const CORBA_TRANSIENT& e) {
        EXPECT_EQ(e.minor(), 7u);
    }
    CORBA_release(statement);

    // The logout sends the logout section as login text.
    session.set("QelwebAuthInfo", "qelweblogout");
    // The section holds this single pair, so the expected login text for the logout is
    // "qelwebmethod=logout&" without any user data.
    context->qel_set_value(session.current, "qelweblogout", "qelwebmethod", "logout");
    CORBA_Request_1_0* logout = serviceRef->_request(LOGOUT);
    logout->invoke();
    logout->get_response();
    CORBA_release(logout);

    // The refusal of a login reaches the caller as NO_PERMISSION with the gateway's text.
    gateway.answer(
        ACCOUNTS,
        Gateway::refusal("qelwebapperror=Wrong password&qelweberrorcode=12&qelwebinternalmsg=pw"));
    // Switches back from the logout section, so that the refused request carries the full login
    // text again. The check of the last recorded request relies on this.
    session.set("QelwebAuthInfo", "saragonAuthInfo");
    CORBA_Request_1_0* refused = serviceRef->_request(ACCOUNTS);
    refused->codec().put_string("C-1001", 0);
    refused->invoke();
    // The refusal appears when the response is fetched; the invoke before it goes through.
    EXPECT_THROW(refused->get_response(), CORBA_NO_PERMISSION);
    CORBA_release(refused);
    // The exception does not carry the gateway's text here; it is read from the context, where the
    // error code can be picked out of it.
    const char* info = context->qel_get_value(session.current, "", "Authentication-Info");
    ASSERT_NE(info, nullptr);
    EXPECT_NE(std::string(info).find("qelweberrorcode=12"), std::string::npos);

    // What the gateway received: every request whole, aimed at the right object, with the
    // login text, the process's principal and the expected operations in order.
    auto requests = gateway.requests();
    // The accounts call appears twice, first with its result and at the end with the refusal. The
    // refused request was received in full, so it counts among the nine.
    const char* operations[] = {RESOLVE_STR,
                                JAVA_LOGIN,
                                ACCOUNTS,
                                "getCurrencyList!0000000000000000001",
                                "getCustomerList!0000000000000000002",
                                "getBalanceOverview!0000000000000000003",
                                "getStatement!0000000000000000004",
                                LOGOUT,
                                ACCOUNTS};
    // Both sequences are read with the same index below, so a difference in length must end the
    // walk here.
    ASSERT_EQ(requests.size(), std::size(operations));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(operations[i]);
        const Gateway::Request& r = requests[i];
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.path, "/adn.test");
        EXPECT_EQ(r.operation, operations[i]);
        EXPECT_TRUE(r.responseExpected);
        // Compares the first 11 bytes, four binary ones and seven characters. The literal is split
        // because "\1" directly followed by "2" would be read as one octal escape, and the length
        // is given because of the zero bytes. What follows in the principal is left open.
        EXPECT_EQ(r.principal.substr(0, 11), std::string("\0\0\0\1"
                                                         "2.1.2.1",
                                                         11));
        if (i > 0) {
            // The ids run on without a gap although the calls go to three different objects, so
            // the numbering is shared between the references.
            EXPECT_EQ(r.requestId, requests[i - 1].requestId + 1);
        }
        // Index 7 is the logout, the one request sent while the logout section was selected.
        if (i == 7)
            EXPECT_EQ(r.authorization, "qelwebmethod=logout&");
        else
            EXPECT_EQ(r.authorization, loginSection("T0p%26secret"));
    }
    // The first three requests go to three different objects, each found through the step before
    // it. The targets show that the references came through the replies unchanged, the zero byte
    // in the naming key included.
    EXPECT_EQ(requests[0].target, naming);
    EXPECT_EQ(requests[0].objectKey, std::string("Naming\0", 7));
    EXPECT_EQ(requests[1].target, entry);
    EXPECT_EQ(requests[1].objectKey, "SrgEntry");
    EXPECT_EQ(requests[2].target, service);
    EXPECT_EQ(requests[2].objectKey, "Service");
    // One connection carried the whole session.
    EXPECT_EQ(requests.back().connection, 1);

    CORBA_release(serviceRef);
    CORBA_release(entryRef);
    CORBA_release(namingRef);
}

// Gateway and client for one TLS session. The order of the members matters: the gateway is built
// from the certificate paths of pki, and as members are destroyed in reverse, the session goes
// before the gateway it talks to.
struct TlsSession {
    const srgtest::TestPki& pki = srgtest::TestPki::instance();
    Gateway gateway{pki.path("server.pem"), pki.path("server.key")};
    OrbSession session;
    TlsSession() {
        session.set("ServerProxyURL", gateway.url("localhost").c_str());
        session.set("SuppressSystemCertDir", "yes");
        // The certificate of the test authority is handed over as text, whereas the gateway above
        // gets its files by path.
        session.set("CACert", pki.text("ca.pem").c_str());
    }
};

TEST(BankRoad, WholeSessionOverTlsThroughTheFakeGateway) {
    TlsSession tls;
    walkTheRoad(tls.session, tls.gateway);
}

// Repeats the same walk with a real proxy in between, which has to make no difference to the
// requests the gateway records. Skipped where the program is not installed.
TEST(BankRoad, WholeSessionOverTlsThroughTinyproxy) {
    if (!srgtest::haveProgram("tinyproxy"))
        GTEST_SKIP() << "tinyproxy is not installed";
    srgtest::TempDir dir;
    int port = srgtest::freePort();
    std::string conf = "Port " + std::to_string(port) +
                       "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n";
    // A proxy started by root is told to change to an unprivileged account. Any other user could
    // not switch accounts, so the lines are left out then.
    if (::geteuid() == 0)
        conf += "User nobody\nGroup nogroup\n";
    srgtest::writeFile(dir.file("tinyproxy.conf"), conf);
    // The option -d keeps tinyproxy in the foreground, so the process started here is the proxy
    // itself. Being declared before the session, it is stopped after the session has ended.
    srgtest::PeerProcess proxy({"tinyproxy", "-d", "-c", dir.file("tinyproxy.conf")}, port);
    TlsSession tls;
    std::string address = "http://127.0.0.1:" + std::to_string(port);
    // Has to be set before the walk, whose first request opens the connection.
    tls.session.set("WebProxyAddr", address.c_str());
    walkTheRoad(tls.session, tls.gateway);
    // The stream went to the proxy, which was told the gateway's address.
    EXPECT_EQ(std::string(tls.session.get("tunnel_driverport")),
              std::to_string(tls.gateway.port()));
    CiTransport* transport = ci_single_session_transport();
    ASSERT_NE(transport, nullptr);
    // The cast is not checked at run time, so it relies on the session's driver being the plain
    // TCP one.
    auto* driver = static_cast<IoTcpSockDrv*>(transport->driver());
    // The socket's peer is the proxy's port, while the gateway's port appears in the tunnel
    // setting checked above. A connection that bypassed the proxy would show the gateway here.
    EXPECT_EQ(std::string(driver->address()->text()), "tcp://127.0.0.1:" + std::to_string(port));
}

TEST(FakeGateway, UnknownOperationsAndBrokenRequests) {
    Gateway gateway;
    OrbSession session;
    session.set("ServerProxyURL", gateway.url().c_str());
    session.set("AllowPlainHttp", "yes"); // a plain test gateway
    std::string text = orbsupport::iiopIor("srg.example", 2809, "Service");
    CORBA_Object_1_0* reference = session.orb->string_to_object(text.c_str());
    // No answer is scripted for this name. The gateway still replies, and the client raises
    // BAD_OPERATION when it fetches the response.
    CORBA_Request_1_0* request = reference->_request("notScripted!0");
    request->invoke();
    EXPECT_THROW(request->get_response(), CORBA_BAD_OPERATION);
    CORBA_release(request);
    CORBA_release(reference);
    auto requests = gateway.requests();
    // The request is recorded even though the gateway had no answer for it, with its operation and
    // target readable.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].operation, "notScripted!0");
    EXPECT_EQ(requests[0].target, text);
    // This session never selects a login section, so no login text goes out.
    EXPECT_EQ(requests[0].authorization, "");
}

} // namespace

namespace {

// Sends the same call three times and asks for a dropped connection before the second. All three
// must be answered, with the drop happening a single time.
TEST(FakeGateway, CloseNowDropsTheConnectionOnceBeforeTheNextRequest) {
    Gateway gateway;
    gateway.answer("ping!0", Gateway::result([](QEL_Codec& c) { c.put_string("pong", 0); }));
    OrbSession session;
    session.set("ServerProxyURL", gateway.url().c_str());
    session.set("AllowPlainHttp", "yes"); // a plain test gateway
    std::string text = orbsupport::iiopIor("srg.example", 2809, "Service");
    CORBA_Object_1_0* reference = session.orb->string_to_object(text.c_str());
    for (int i = 0; i < 3; ++i) {
        if (i == 1)
            session.set("close_now", "y");
        CORBA_Request_1_0* request = reference->_request("ping!0");
        request->invoke();
        if (i > 0) {
            // The setting is already back to "n" when invoke returns, before the response is
            // fetched. That is why the third call stays on the connection the second one opened.
            EXPECT_STREQ(session.get("close_now"), "n");
        }
        request->get_response();
        CORBA_String_mgr_1_0 answer(request->codec().get_string(0));
        EXPECT_STREQ(answer.in(), "pong");
        CORBA_release(request);
    }
    CORBA_release(reference);
    // The request after the drop went over a new connection, and was sent once.
    EXPECT_EQ(gateway.requests().size(), 3u);
    // The first call used one connection, the second and third shared another. A setting that
    // stayed on would give three, one that was ignored would give one.
    EXPECT_EQ(gateway.connections(), 2);
}

} // namespace
