#include "CORBA_BridgeFactory_1_0.h"
#include "CORBA_Exception.h"
#include "CORBA_Request_1_0.h"
#include "OrbSupport.h"
#include "PeerSupport.h"
#include "QEL_Codec.h"
#include "SrgTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using orbsupport::OrbSession;

// omniNames on a free loopback port in a folder of its own; its root context's reference is
// read from what it prints.
struct NameServer {
    srgtest::TempDir dir;
    int port = srgtest::freePort();
    std::unique_ptr<srgtest::PeerProcess> process;
    std::string ior;

    NameServer() {
        std::string log = dir.file("omninames.out");
        std::string command = "exec omniNames -start " + std::to_string(port) + " -datadir " +
                              dir.path() + " -logdir " + dir.path() +
                              " -ORBendPoint giop:tcp:127.0.0.1:" + std::to_string(port) + " >" +
                              log + " 2>&1";
        process = std::make_unique<srgtest::PeerProcess>(
            std::vector<std::string>{"sh", "-c", command}, port);
        for (int i = 0; i < 100 && ior.empty(); ++i) {
            std::string text = srgtest::readFile(log);
            std::size_t at = text.find("Root context is IOR:");
            if (at != std::string::npos) {
                std::size_t start = at + 16;
                std::size_t end = text.find_first_of("\r\n", start);
                if (end != std::string::npos)
                    ior = text.substr(start, end - start);
            }
            if (ior.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
};

// Our stack without the HTTP tunnel, speaking plain GIOP 1.0 over TCP to omniNames: the
// object is made by the ORB from omniNames' own reference (an IIOP 1.2 profile).
struct NamingObject {
    CORBA_Object_1_0* reference = nullptr;
    NamingObject(OrbSession& session, const std::string& text) {
        CiIOR* ior = CiIOR::fix(new CiIOR(text.c_str()));
        EXPECT_STREQ(ior->decode_body(nullptr), "IOP");
        CiProperties* properties = ior->decode_obj_props();
        CiObject* object = session.impl()->_create_obj_from_ior(session.current, ior, properties);
        properties->remove_ref();
        CiIOR::release(ior);
        reference = CORBA_BridgeFactory_1_0::instance()->wrap_object(object);
        object->remove_ref();
    }
    ~NamingObject() { CORBA_release(reference); }
};

TEST(OmniInterop, NamingServiceAnswersOurRequests) {
    if (!srgtest::haveProgram("omniNames"))
        GTEST_SKIP() << "omniNames is not installed";
    NameServer server;
    ASSERT_FALSE(server.ior.empty()) << "no reference from omniNames";
    OrbSession session;
    NamingObject naming(session, server.ior);

    // _is_a of the naming context's interface: TRUE. Its argument has alignment 4: the
    // principal's blanks, if any are needed, must keep it where omniNames reads it.
    CORBA_Request_1_0* isA = naming.reference->_request("_is_a");
    isA->codec().put_string("IDL:omg.org/CosNaming/NamingContext:1.0", 0);
    isA->invoke();
    isA->get_response();
    EXPECT_FALSE(isA->_is_user_exception());
    std::int32_t answer = -1;
    isA->codec().get_boolean(&answer, 1);
    EXPECT_EQ(answer, 1);
    CORBA_release(isA);

    // _non_existent: FALSE.
    CORBA_Request_1_0* exists = naming.reference->_request("_non_existent");
    exists->invoke();
    exists->get_response();
    answer = -1;
    exists->codec().get_boolean(&answer, 1);
    EXPECT_EQ(answer, 0);
    CORBA_release(exists);

    // An operation the server does not know: a SYSTEM_EXCEPTION reply, raised here.
    CORBA_Request_1_0* unknown = naming.reference->_request("noSuchOperation!0123456789abcdef012");
    unknown->invoke();
    try {
        unknown->get_response();
        ADD_FAILURE() << "no exception";
    } catch (const CORBA_BAD_OPERATION& e) {
        EXPECT_EQ(e.completed(), COMPLETED_NO);
    } catch (const CORBA_SystemException& e) {
        ADD_FAILURE() << "raised " << e._rep_id();
    }
    CORBA_release(unknown);

    // resolve of an unbound name: the user exception NotFound with its members.
    CORBA_Request_1_0* resolve = naming.reference->_request("resolve");
    std::uint32_t count = 1;
    resolve->codec().put_ulong(&count, 1);
    resolve->codec().put_string("nobody", 0);
    resolve->codec().put_string("", 0);
    resolve->invoke();
    resolve->get_response();
    EXPECT_TRUE(resolve->_is_user_exception());
    CORBA_String_mgr_1_0 id(resolve->codec().get_string(0));
    EXPECT_STREQ(id.in(), "IDL:omg.org/CosNaming/NamingContext/NotFound:1.0");
    std::uint32_t why = 9;
    resolve->codec().get_ulong(&why, 1); // missing_node
    EXPECT_EQ(why, 0u);
    CORBA_release(resolve);
}

} // namespace
