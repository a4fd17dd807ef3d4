// Request/reply round trips on loopback TCP against one omniORB echo server (a child
// process): the bank API library's ORB as client (plain GIOP 1.0, its own stream stack)
// against omniORB's own client, same server, same run. Each benchmark reports our time per
// call ("ours_us"), omniORB's ("omni_us") and their ratio ("ratio").

#include "CORBA_BridgeFactory_1_0.h"
#include "CORBA_ORB_1_0.h"
#include "CORBA_Object_1_0.h"
#include "CORBA_Request_1_0.h"
#include "CORBA_String.h"
#include "CiCurrent.h"
#include "CiIOR.h"
#include "CiORB.h"
#include "CiObject.h"
#include "CiProperties.h"
#include "QEL_Codec.h"

#include "SrgEcho.hh"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

class EchoServant : public POA_SrgEcho {
public:
    char* echoString(const char* mesg) override { return CORBA::string_dup(mesg); }
};

// The server: its reference goes to the parent through the pipe, then it serves until
// killed.
[[noreturn]] void serve(int out) {
    int argc = 3;
    char a0[] = "srg_echo_server", a1[] = "-ORBendPoint", a2[] = "giop:tcp:127.0.0.1:";
    char* argv[] = {a0, a1, a2, nullptr};
    CORBA::ORB_var orb = CORBA::ORB_init(argc, argv);
    CORBA::Object_var poaObject = orb->resolve_initial_references("RootPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(poaObject);
    auto* servant = new EchoServant();
    PortableServer::ObjectId_var id = poa->activate_object(servant);
    CORBA::Object_var reference = poa->id_to_reference(id);
    CORBA::String_var text = orb->object_to_string(reference);
    std::string line = std::string(text.in()) + "\n";
    if (::write(out, line.data(), line.size()) < 0)
        ::_exit(1);
    ::close(out);
    PortableServer::POAManager_var manager = poa->the_POAManager();
    manager->activate();
    orb->run();
    ::_exit(0);
}

struct Peers {
    pid_t server = -1;
    std::string ior;
    CORBA::ORB_var omniOrb;
    SrgEcho_var omniEcho;
    CORBA_ORB_1_0* ourOrb = nullptr;
    CORBA_Object_1_0* ourEcho = nullptr;

    Peers() {
        int fds[2];
        if (::pipe(fds) != 0)
            std::abort();
        server = ::fork();
        if (server == 0) {
            ::close(fds[0]);
            serve(fds[1]);
        }
        ::close(fds[1]);
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
            ior.append(buffer, static_cast<std::size_t>(n));
            if (ior.find('\n') != std::string::npos)
                break;
        }
        ::close(fds[0]);
        ior = ior.substr(0, ior.find('\n'));

        int argc = 1;
        char a0[] = "srg_giop_bench";
        char* argv[] = {a0, nullptr};
        omniOrb = CORBA::ORB_init(argc, argv);
        CORBA::Object_var object = omniOrb->string_to_object(ior.c_str());
        omniEcho = SrgEcho::_narrow(object);

        // Our ORB, with the stream the ORB builds for a plain IIOP profile: GIOP modules,
        // connect-on-demand and the TCP driver, no tunnel.
        ourOrb = CORBA_ORB_init(argc, argv);
        CiCurrent* current = CiCurrent::instance();
        CiIOR* parsed = CiIOR::fix(new CiIOR(ior.c_str()));
        parsed->decode_body(nullptr);
        CiProperties* properties = parsed->decode_obj_props();
        CiObject* impl = ourOrb->impl()->_create_obj_from_ior(current, parsed, properties);
        properties->remove_ref();
        CiIOR::release(parsed);
        ourEcho = CORBA_BridgeFactory_1_0::instance()->wrap_object(impl);
        impl->remove_ref();
        current->remove_ref();
    }
    ~Peers() {
        CORBA_release(ourEcho);
        CORBA_release(ourOrb);
        omniEcho = SrgEcho::_nil();
        omniOrb->destroy();
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
    }
};

Peers* s_peers = nullptr;

Peers& peers() {
    if (!s_peers)
        s_peers = new Peers();
    return *s_peers;
}

std::string ourCall(const std::string& text) {
    CORBA_Request_1_0* request = peers().ourEcho->_request("echoString");
    request->codec().put_string(text.c_str(), 0);
    request->invoke();
    request->get_response();
    CORBA_String_mgr_1_0 back(request->codec().get_string(0));
    CORBA_release(request);
    return back.in();
}

std::string omniCall(const std::string& text) {
    CORBA::String_var back = peers().omniEcho->echoString(text.c_str());
    return back.in();
}

// Calls of each client per benchmark iteration. The two clients take turns call by call, each
// call timed on its own, so that a burst of load from other programs falls on both alike
// instead of on one client's whole batch.
constexpr int BATCH = 200;

void roundTrips(benchmark::State& state, std::size_t size) {
    const std::string text(size, 'x');
    if (ourCall(text) != text || omniCall(text) != text) {
        state.SkipWithError("the echo does not come back unchanged");
        return;
    }
    double ours = 0, omni = 0;
    for (auto _ : state) {
        for (int i = 0; i < BATCH; ++i) {
            auto start = Clock::now();
            benchmark::DoNotOptimize(ourCall(text));
            auto middle = Clock::now();
            benchmark::DoNotOptimize(omniCall(text));
            auto end = Clock::now();
            ours += std::chrono::duration<double, std::micro>(middle - start).count();
            omni += std::chrono::duration<double, std::micro>(end - middle).count();
        }
    }
    auto calls = static_cast<double>(state.iterations()) * BATCH;
    state.counters["ours_us"] = ours / calls;
    state.counters["omni_us"] = omni / calls;
    state.counters["ratio"] = ours / omni;
    std::printf("%s echo of %zu octets: ours %.2f us, omniORB %.2f us per call, ratio %.2f\n",
                ours / omni <= 1.5 ? "within 1.5x:" : "ABOVE 1.5x:", size, ours / calls,
                omni / calls, ours / omni);
}

void BM_GiopRoundTrip_Small(benchmark::State& state) {
    roundTrips(state, 16);
}
void BM_GiopRoundTrip_Large(benchmark::State& state) {
    // A message of a payment file's size class.
    roundTrips(state, 64 * 1024);
}
BENCHMARK(BM_GiopRoundTrip_Small)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GiopRoundTrip_Large)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Stops the echo server.
    delete s_peers;
    return 0;
}
