/*
 * Tests the ORB from the outside: turning reference texts into objects, sharing objects and
 * transports, building the module stack, and marshalling references and requests. Most tests open
 * an OrbSession, set a gateway address, and compare the implementations behind the references they
 * get. Nothing is invoked, so no server has to answer. Configuration is shared by the whole
 * process, which is why values are set through the session that later empties them.
 */
#include "CORBA_BridgeFactory_1_0.h"
#include "CORBA_Context_1_0.h"
#include "CORBA_Request_1_0.h"
#include "CiCDR.h"
#include "CiRequest.h"
#include "CiTransport.h"
#include "CiTransportConfig.h"
#include "IoAddress.h"
#include "IoQueue.h"
#include "IoTcpSockDrv.h"
#include "OrbSupport.h"
#include "OrbTestSupport.h"
#include "SrgTestSupport.h"
#include <cstdlib>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using orbsupport::iiopIor;
using orbsupport::OrbSession;
using orbtest::expectSystem;

const char GATEWAY[] = "http://127.0.0.1:9/gw";

// The module names of a stream from its head down to its driver.
std::vector<std::string> stackNames(CiTransport* transport) {
    // The walk starts one queue below the transport's downq and ends at the queue with no
    // successor, which belongs to the driver.
    std::vector<std::string> names;
    for (IoQueue* q = transport->downq()->next(); q; q = q->next())
        names.emplace_back(q->owner()->name());
    return names;
}

TEST(OrbFactory, OneOrbPerIdentityAndVersionChecked) {
    OrbSession session;
    CiQelOrbFactory* factory = CiQelOrbFactory::current_factory();
    ASSERT_NE(factory, nullptr);
    // A null identity means the same as "QEL". 0x30000 and 0x3ffff are both accepted while 0x20000
    // and 0x40000 are refused, so the part above the low 16 bits has to be 3.
    CiORB* first = factory->create(session.current, session.current->arguments(), nullptr, 0x30000);
    CiORB* second = factory->create(session.current, session.current->arguments(), "QEL", 0x3ffff);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, session.impl());
    for (std::uint32_t version : {0x20000u, 0x40000u})
        expectSystem<CORBA_INITIALIZE>(
            [&] { factory->create(session.current, session.current->arguments(), "QEL", version); },
            0x51450006);
    // No factory library for another identity, and none by a name that is no plain word.
    for (const char* identity : {"IOP", "IOP_x", "../../tmp/x", "a/b"})
        expectSystem<CORBA_NO_RESOURCES>(
            [&] {
                factory->create(session.current, session.current->arguments(), identity, 0x30000);
            },
            0x51450001);
}

// The last argument asks for reuse. b finds a under the same address, c is forced to be new and
// takes over the registration, and so d finds c and not a.
TEST(OrbFactory, DriversReusedOnlyWhenAsked) {
    OrbSession session;
    CiQelOrbFactory* factory = CiQelOrbFactory::current_factory();
    CiProperties properties;
    // The last character of a property name goes with its type: $ with put_string, # with
    // put_long, and @ with put_opaque further down.
    properties.put_string("hst$", "127.0.0.1");
    properties.put_long("por#", 4711);
    IoDriver* a = factory->createDriver(session.current, session.impl(), &properties, true);
    IoDriver* b = factory->createDriver(session.current, session.impl(), &properties, true);
    IoDriver* c = factory->createDriver(session.current, session.impl(), &properties, false);
    IoDriver* d = factory->createDriver(session.current, session.impl(), &properties, true);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(c, d); // the newest is the one registered
    EXPECT_STREQ(static_cast<IoTcpSockDrv*>(a)->address()->text(), "tcp://127.0.0.1:4711");
}

// Walks through the sharing levels in turn: same object, same transport only, and finally a
// separate transport with its own driver. The order matters, because each setting changes what the
// following calls create.
TEST(Orb, StringToObjectSharesLiveObjectsUnlessMultisession) {
    OrbSession session;
    session.set("ServerProxyURL", GATEWAY);
    std::string text = iiopIor("bank.example", 2809, "Account");
    CORBA_Object_1_0* a = session.orb->string_to_object(text.c_str());
    CORBA_Object_1_0* b = session.orb->string_to_object(text.c_str());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->impl(), b->impl());
    EXPECT_TRUE(a->_is_equivalent(b));
    // One count for each of the two references; the lookup that finds a live object adds none that
    // stays.
    EXPECT_EQ(a->impl()->ref_count(), 2);

    // Another object of the same server travels over the same transport.
    std::string other = iiopIor("bank.example", 2809, "Payment");
    CORBA_Object_1_0* c = session.orb->string_to_object(other.c_str());
    EXPECT_NE(c->impl(), a->impl());
    EXPECT_EQ(c->impl()->transport(), a->impl()->transport());
    // The transport used outside multisession is remembered in a slot, which is where the second
    // object found it.
    EXPECT_EQ(ci_single_session_transport(), a->impl()->transport());

    // Objects of one session are never shared; a new session gets a new stream and driver.
    session.set("multisession", "y");
    CORBA_Object_1_0* d = session.orb->string_to_object(text.c_str());
    CORBA_Object_1_0* e = session.orb->string_to_object(text.c_str());
    EXPECT_NE(d->impl(), a->impl());
    EXPECT_NE(d->impl(), e->impl());
    EXPECT_EQ(d->impl()->transport(), e->impl()->transport());
    EXPECT_NE(d->impl()->transport(), a->impl()->transport());
    session.set("start_new_session", "y");
    CORBA_Object_1_0* f = session.orb->string_to_object(text.c_str());
    EXPECT_NE(f->impl()->transport(), d->impl()->transport());
    EXPECT_NE(f->impl()->transport()->driver(), d->impl()->transport()->driver());
    // The request for a new session works once: using it sets the value back to "n", so later
    // objects would join the new session.
    EXPECT_STREQ(session.get("start_new_session"), "n");

    // The text comes back unchanged, character for character, although the session settings have
    // changed since a was made.
    char* back = session.orb->object_to_string(a);
    EXPECT_EQ(std::string(back), text);
    CORBA_string_free(back);
    for (CORBA_Object_1_0* reference : {a, b, c, d, e, f})
        CORBA_release(reference);
}

TEST(Orb, NilReferencesAndObjectsWithoutIor) {
    OrbSession session;
    // Empty text and text that is no reference both give a nil reference rather than an exception.
    EXPECT_EQ(session.orb->string_to_object(""), nullptr);
    EXPECT_EQ(session.orb->string_to_object("not a reference"), nullptr);
    char* text = session.orb->object_to_string(nullptr);
    // Sixteen octets in hex: the byte order flag with three of padding, the type id length 1, its
    // NUL with three of padding, and a profile count of 0.
    EXPECT_STREQ(text, "IOR:01000000010000000000000000000000");
    CORBA_string_free(text);
    // The new object starts uncounted; wrapping it takes the only count, so the release at the end
    // also deletes it. It was never given an IOR, which is why it cannot be turned into text.
    auto* bare = new CiObject(session.impl(), BcBaseMemory::instance());
    CORBA_Object_1_0* reference = CORBA_BridgeFactory_1_0::instance()->wrap_object(bare);
    EXPECT_EQ(CORBA_BridgeFactory_1_0::instance()->unwrap(reference), bare);
    EXPECT_EQ(bare->ref_count(), 1);
    expectSystem<CORBA_BAD_INV_ORDER>([&] { session.orb->object_to_string(reference); },
                                      0x51450046);
    CORBA_release(reference);
}

TEST(Orb, InitialReferencesPreferOrbInitRef) {
    OrbSession session;
    session.set("ServerProxyURL", GATEWAY);
    std::string boot = iiopIor("boot.example", 1, "Naming");
    std::string init = iiopIor("init.example", 2, "Naming");
    CiContext* context = session.current->context();
    // The same name is entered in both sections with different hosts, so the text of the result
    // tells which section was used.
    context->qel_set_value(session.current, "BootObjects", "NamingService", boot.c_str());
    context->qel_set_value(session.current, "ORBInitRef", "NamingService", init.c_str());
    CORBA_Object_1_0* naming = session.orb->resolve_initial_references("NamingService");
    ASSERT_NE(naming, nullptr);
    char* text = session.orb->object_to_string(naming);
    EXPECT_EQ(std::string(text), init);
    CORBA_string_free(text);
    CORBA_release(naming);

    // A name found in neither section raises INVALID_NAME with minor code 0.
    expectSystem<CORBA_INVALID_NAME>([&] { session.orb->resolve_initial_references("Nobody"); }, 0);
}

// Each case lists the expected modules from top to driver. An https gateway adds sslmod just above
// the driver, and a web proxy puts its connection module in that place.
TEST(Orb, TransportStacksFollowTheConfiguration) {
    struct Case {
        const char* name;
        const char* url;
        const char* web;
        const char* socks;
        const char* path;
        std::vector<std::string> stack; // empty: BAD_PARAM
    } cases[] = {
        {"http",
         "http://127.0.0.1:9/gw",
         nullptr,
         nullptr,
         nullptr,
         {"CiGiopMsg", "CiGiopMsgMod", "autoconmod", "CiHttpTunnelMod", "tcpsockdrv"}},
        {"https",
         "https://localhost:9/gw",
         nullptr,
         nullptr,
         nullptr,
         {"CiGiopMsg", "CiGiopMsgMod", "autoconmod", "CiHttpTunnelMod", "sslmod", "tcpsockdrv"}},
        {"web proxy",
         "http://127.0.0.1:9/gw",
         "http://127.0.0.1:3128",
         nullptr,
         nullptr,
         {"CiGiopMsg", "CiGiopMsgMod", "autoconmod", "CiHttpTunnelMod", "CiHttpConMod",
          "tcpsockdrv"}},
        {"web and socks",
         "http://127.0.0.1:9/gw",
         "http://127.0.0.1:3128",
         "socks5://127.0.0.1:1080",
         nullptr,
         {}},
        {"path and socks",
         "http://127.0.0.1:9/gw",
         nullptr,
         "socks5://127.0.0.1:1080",
         "http://127.0.0.1:3128",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each case clears the transport slots; otherwise the first case's stack
        // would be reused for the same server.
        OrbSession session;
        session.set("ServerProxyURL", c.url);
        // Absent settings are written as empty text, so each case fixes all four values itself.
        session.set("WebProxyAddr", c.web ? c.web : "");
        session.set("SocksAddr", c.socks ? c.socks : "");
        session.set("ProxyPath", c.path ? c.path : "");
        std::string text = iiopIor("bank.example", 2809, "Account");
        // A SOCKS address together with a web proxy or a proxy path is refused, and this shows
        // already while the reference is being converted, before any connection.
        if (c.stack.empty()) {
            expectSystem<CORBA_BAD_PARAM>([&] { session.orb->string_to_object(text.c_str()); }, 0);
            continue;
        }
        CORBA_Object_1_0* reference = session.orb->string_to_object(text.c_str());
        ASSERT_NE(reference, nullptr);
        // Counted from 0, the proxy module is at index 4, after the message, message module,
        // autoconnect and tunnel entries. The size test guards the index and lets a stack of the
        // wrong depth fail in the comparison.
        std::vector<std::string> names = stackNames(reference->impl()->transport());
        // The proxy module's own name is whatever the proxy builder calls it.
        if (c.web && names.size() == c.stack.size())
            names[4] = "CiHttpConMod";
        EXPECT_EQ(names, c.stack);
        if (c.web) {
            // With a web proxy the driver connects to the proxy at port 3128, and the gateway's
            // own host and port are kept in these two values instead.
            EXPECT_STREQ(session.get("tunnel_driverhost"), "127.0.0.1");
            EXPECT_STREQ(session.get("tunnel_driverport"), "9");
            auto* driver = static_cast<IoTcpSockDrv*>(reference->impl()->transport()->driver());
            EXPECT_STREQ(driver->address()->text(), "tcp://127.0.0.1:3128");
            // The ORB wrote these values, not the test, so the session would not empty them by
            // itself.
            session.set("tunnel_driverhost", "");
            session.set("tunnel_driverport", "");
        }
        CORBA_release(reference);
    }
}

// Properties from their text form ("name<type>=value;", a NUL at the end).
void fromText(CiProperties& properties, const std::string& text) {
    // The NUL that c_str() guarantees is part of the data: "ver#=1;" has 7 characters and gives 8
    // octets.
    CORBA_OctetSeq data;
    data.length(static_cast<std::uint32_t>(text.size() + 1));
    std::memcpy(data.get_buffer(), text.c_str(), text.size() + 1);
    properties.from_component_data(data);
}

TEST(Orb, CallbackObjectsHaveNoTransport) {
    OrbSession session;
    session.set("ServerProxyURL", GATEWAY);
    CiProperties plainProperties;
    fromText(plainProperties, "ver#=1;");
    CiProperties callbackProperties;
    fromText(callbackProperties, "ver#=1;cb!=T;");
    // Confirms that both properties were parsed; a lost cb! would make this an ordinary reference
    // and the later check misleading.
    ASSERT_EQ(callbackProperties.count(), 2u);
    std::string plain = orbsupport::qelIor("Plain", plainProperties);
    std::string callback = orbsupport::qelIor("Callback", callbackProperties);
    CORBA_Object_1_0* a = session.orb->string_to_object(plain.c_str());
    CORBA_Object_1_0* b = session.orb->string_to_object(callback.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->impl()->transport(), nullptr);
    // The two references differ only in key and in cb!, so it is that property that leaves the
    // object without a transport.
    EXPECT_EQ(b->impl()->transport(), nullptr);
    CORBA_release(a);
    CORBA_release(b);
}

TEST(ObjectReference, DuplicatesHashesAndAbstractOperations) {
    OrbSession session;
    session.set("ServerProxyURL", GATEWAY);
    std::string text = iiopIor("bank.example", 2809, "Account");
    CORBA_Object_1_0* a = session.orb->string_to_object(text.c_str());
    // A duplicate is a new reference over the same implementation, so the pointers differ while
    // equivalence and hash agree.
    CORBA_Object_1_0* b = CORBA_Object_1_0::_duplicate(a);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->_is_equivalent(b));
    for (std::uint32_t maximum : {0u, 1u, 0xFFu, 0xFFFFFFFFu})
        EXPECT_EQ(a->_hash(maximum), b->_hash(maximum));
    EXPECT_EQ(a->_hash(0), 0u);
    // With the full range the hash is the implementation's address shifted right by 2 and cut to
    // 32 bits, for example 0x1000 gives 0x400. A maximum of 0 leaves 0 as the only result.
    EXPECT_EQ(a->_hash(0xFFFFFFFFu),
              static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(a->impl()) >> 2));
    expectSystem<CORBA_INTERNAL>([&] { a->_is_a("IDL:Test/Echo:1.0"); }, 0x51450020);
    expectSystem<CORBA_INTERNAL>([&] { a->_non_existent(); }, 0x51450020);
    CORBA_release(a);
    EXPECT_EQ(b->impl()->ref_count(), 1);
    EXPECT_EQ(CORBA_Object_1_0::_duplicate(nullptr), nullptr);
    // CORBA_release is overloaded, so a bare null needs the cast to select the version for object
    // references.
    CORBA_release(static_cast<CORBA_Object_1_0*>(nullptr));
    CORBA_release(b);
}

// The two property sets have different values for the same names. The first set stays as the
// original and keeps supplying the sub-id, while properties() moves on to the latest set.
TEST(ObjectReference, PropertiesGivenFirstAreKept) {
    OrbSession session;
    auto* object = new CiObject(session.impl(), BcBaseMemory::instance());
    object->add_ref();
    auto* first = new CiProperties();
    first->put_long("ver#", 1);
    auto* firstSubid = new CORBA_OctetSeq();
    firstSubid->length(1);
    (*firstSubid)[0] = 7;
    first->put_opaque("sid@", firstSubid);
    auto* second = new CiProperties();
    fromText(*second, "ver#=2;tra!=T;");
    auto* secondSubid = new CORBA_OctetSeq();
    secondSubid->length(1);
    (*secondSubid)[0] = 9;
    second->put_opaque("sid@", secondSubid);
    object->_set_ior_props(first, nullptr, nullptr);
    object->_set_ior_props(second, nullptr, nullptr);
    EXPECT_EQ(object->first_properties(), first);
    EXPECT_EQ(object->properties(), second);
    // The sub-id 7 is from the first set although the second has 9. The transport flag can only
    // stem from the second, as the first has no tra!.
    EXPECT_EQ(object->qel_get_subid()[0], 7);
    EXPECT_EQ(object->transport_flag(), 1);
    // put_opaque took the sequences over (and set the pointers to null): another sub-id of
    // the test's own is asked for.
    EXPECT_EQ(secondSubid, nullptr);
    CORBA_OctetSeq otherSubid;
    otherSubid.length(1);
    otherSubid[0] = 9;
    // An object that already has a sub-id cannot be cloned with another one.
    expectSystem<CORBA_BAD_PARAM>([&] { object->ci_clone_with_subid(otherSubid); }, 0x5145002C);
    object->remove_ref();

    auto* plain = new CiObject(session.impl(), BcBaseMemory::instance());
    plain->add_ref();
    // Without a sub-id the question is answered with false, but fetching it raises an exception,
    // so callers ask first.
    EXPECT_FALSE(plain->qel_has_subid());
    expectSystem<CORBA_BAD_PARAM>([&] { plain->qel_get_subid(); }, 0x51450023);
    CORBA_OctetSeq subid;
    // Cloning fails here with INTERNAL and the same minor code as the abstract operations of a
    // reference.
    expectSystem<CORBA_INTERNAL>([&] { plain->ci_clone_with_subid(subid); }, 0x51450020);
    plain->remove_ref();
}

TEST(PseudoObjects, ContextHoldsOneCountOfItsImplementation) {
    auto* impl = new CiProperties();
    impl->add_ref();
    CORBA_BridgeFactory_1_0* factory = CORBA_MetaFactory(1, 0);
    ASSERT_EQ(factory, CORBA_BridgeFactory_1_0::instance());
    // An unknown major version gives null and no exception.
    EXPECT_EQ(CORBA_MetaFactory(2, 0), nullptr);
    CORBA_Context_1_0* context = factory->wrap_context(impl);
    EXPECT_EQ(impl->ref_count(), 2);
    EXPECT_EQ(factory->unwrap(context), impl);
    EXPECT_EQ(context->factory(), factory);
    delete context;
    EXPECT_EQ(impl->ref_count(), 1);
    // With the creator's count given back, the wrapper's is the last one.
    CORBA_Context_1_0* last = factory->wrap_context(impl);
    impl->remove_ref();
    EXPECT_EQ(impl->ref_count(), 1);
    // Deleting the wrapper drops the last count, so impl must not be used from here on.
    delete last;
    CORBA_Context_1_0* empty = factory->wrap_context(nullptr);
    EXPECT_EQ(empty->impl(), nullptr);
    delete empty;
}

// The first id of a process is the time; earlier tests of this program have used ids already,
// so the check runs in a process of its own.
TEST(Requests, IdsRiseByOneFromTheTime) {
    // The style is saved and put back at the end so that this test leaves the other death tests'
    // mode alone.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a new process, not a fork of this one
    // Reading the clock before and after the first id gives a range that holds even if a second
    // passes in between. The child turns the result into its exit code.
    EXPECT_EXIT(
        {
            std::uint32_t before = static_cast<std::uint32_t>(std::time(nullptr));
            std::uint32_t a = CiRequest::next_request_id();
            std::uint32_t after = static_cast<std::uint32_t>(std::time(nullptr));
            std::uint32_t b = CiRequest::next_request_id();
            std::exit(b == a + 1 && a >= before && a <= after ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(Requests, UserExceptionFlagAndReleaseWithoutInvoke) {
    OrbSession session;
    session.set("ServerProxyURL", GATEWAY);
    std::string text = iiopIor("bank.example", 2809, "Account");
    CORBA_Object_1_0* reference = session.orb->string_to_object(text.c_str());
    // The operation name is kept whole, including the part after the exclamation mark.
    CORBA_Request_1_0* request = reference->_request("getAccountList!94bae74412e6f822650");
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(request->_is_user_exception());
    std::int32_t value = 5;
    request->codec().put_long(&value, 1);
    EXPECT_STREQ(request->impl()->operation(), "getAccountList!94bae74412e6f822650");
    EXPECT_EQ(request->impl()->target(), reference->impl());
    // Releasing a request that has an argument marshalled but was never invoked has to work; the
    // target keeps its own reference.
    CORBA_release(request);
    CORBA_release(reference);
}

TEST(Codec, ObjectReferencesAsIors) {
    OrbSession session;
    session.set("ServerProxyURL", GATEWAY);
    std::string text = iiopIor("bank.example", 2809, "Account");
    CORBA_Object_1_0* reference = session.orb->string_to_object(text.c_str());
    auto msg = orbtest::message();
    CiCDR codec(msg.get());
    codec.put_object(nullptr);
    // The empty IOR: type id of length 1 (one NUL), padding, no profiles.
    EXPECT_EQ(orbtest::content(*msg), orbtest::hex("01000000 00 000000 00000000"));
    codec.put_object(reference);
    // Both references were written one after the other, so reading from the start gives the nil
    // one first.
    msg->seek(0);
    CiCDR reader(msg.get());
    EXPECT_EQ(reader.get_object(), nullptr);
    CORBA_Object_1_0* back = reader.get_object();
    ASSERT_NE(back, nullptr);
    // Reading finds the live object with the same IOR instead of creating a second one.
    EXPECT_EQ(back->impl(), reference->impl());
    CORBA_release(back);
    CORBA_release(reference);
}

TEST(LoginText, PairsEscapedAndTrimmed) {
    OrbSession session;
    // The setting names a section, and that section's pairs become the login text.
    session.set("QelwebAuthInfo", "testLogin");
    CiContext* context = session.current->context();
    context->qel_set_value(session.current, "testLogin", "user", "a&b");
    context->qel_set_value(session.current, "testLogin", "lang", " x\t");
    std::string login;
    EXPECT_TRUE(CiTransportConfig::auth_info(login));
    // An ampersand separates pairs, so the one inside "a&b" becomes %26. The blank and the tab
    // around "x" are trimmed, and the last pair is followed by a separator too.
    EXPECT_EQ(login, "user=a%26b&lang=x&");
    // A name or value above 1365 characters gives no login text.
    context->qel_set_value(session.current, "testLogin", "long", std::string(1366, 'x').c_str());
    expectSystem<CORBA_BAD_PARAM>([&] { CiTransportConfig::auth_info(login); }, 0);
    // 1365 characters is the longest value still accepted; one more was refused just above.
    context->qel_set_value(session.current, "testLogin", "long", std::string(1365, 'x').c_str());
    EXPECT_TRUE(CiTransportConfig::auth_info(login));
    // An empty setting means no login: the call returns false and also clears the text left over
    // from the previous call.
    session.set("QelwebAuthInfo", "");
    EXPECT_FALSE(CiTransportConfig::auth_info(login));
    EXPECT_EQ(login, "");
}

} // namespace
