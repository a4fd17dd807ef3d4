// The bank API library's CDR codec against omniORB's cdrMemoryStream on the same request body
// of 1,000 mixed values (strings, longs, doubles and sequences of longs), encoding and decoding
// in the same run. Each benchmark reports our time per body ("ours_us"), omniORB's
// ("omni_us") and their ratio ("ratio"). Before timing, both encodings are compared byte for
// byte.

#include "BcBaseMemory.h"
#include "CORBA_String.h"
#include "CiCDR.h"
#include "IoDataMsg.h"

#include <omniORB4/CORBA.h>
#include <omniORB4/cdrStream.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Should stay a multiple of 4, because the loops run VALUES / 4 rounds and the integer division
// drops the rest: 1002 would still give 250 rounds and 1000 values.
constexpr int VALUES = 1000;

// Four parallel vectors of equal length; index i in each of them belongs to round i of the
// encoders.
struct Body {
    std::vector<std::string> strings;
    std::vector<CORBA::Long> longs;
    std::vector<CORBA::Double> doubles;
    std::vector<std::vector<CORBA::Long>> sequences;
};

// The values cycle string, long, double, sequence: 250 of each.
const Body& body() {
    // Built once and const from then on, so both codecs encode the very same values, and building
    // them is not timed once checkSameBytes() has run.
    static const Body b = [] {
        Body made;
        for (int i = 0; i < VALUES / 4; ++i) {
            // The decoders rely on these shapes: a string is not empty, since they read its first
            // character, and a sequence has 1 to 8 elements, since they read element 0 and hold at
            // most eight. Round 9 makes two elements, both 9.
            made.strings.push_back("Zahlung " + std::to_string(i * 37) + " CHF");
            made.longs.push_back(i * 7919 - 100000);
            made.doubles.push_back(i * 1.25 + 0.05);
            made.sequences.push_back(std::vector<CORBA::Long>(1 + i % 8, i));
        }
        return made;
    }();
    return b;
}

// The order of the calls is the wire format and has to match encodeOmni() and both decoders. A
// sequence goes out as its element count followed by the elements.
void encodeOurs(CiCDR& cdr) {
    const Body& b = body();
    for (int i = 0; i < VALUES / 4; ++i) {
        cdr.put_string(b.strings[i].c_str(), 0);
        // Copied into a std::int32_t because put_long takes a pointer to that type, whatever
        // 32-bit type CORBA::Long is on the platform.
        std::int32_t l = b.longs[i];
        cdr.put_long(&l, 1);
        cdr.put_double(&b.doubles[i], 1);
        auto n = static_cast<std::uint32_t>(b.sequences[i].size());
        cdr.put_ulong(&n, 1);
        cdr.put_long(reinterpret_cast<const std::int32_t*>(b.sequences[i].data()), n);
    }
}

void encodeOmni(cdrStream& s) {
    const Body& b = body();
    for (int i = 0; i < VALUES / 4; ++i) {
        s.marshalString(b.strings[i].c_str());
        b.longs[i] >>= s;
        b.doubles[i] >>= s;
        CORBA::ULong n = static_cast<CORBA::ULong>(b.sequences[i].size());
        n >>= s;
        // Writes the elements as one block of n * 4 octets, aligned to 4 and in the byte order of
        // this machine, rather than marshalling them one by one.
        s.put_octet_array(reinterpret_cast<const CORBA::Octet*>(b.sequences[i].data()),
                          static_cast<int>(n * 4), omni::ALIGN_4);
    }
}

// Returns a checksum so that nothing is optimised away.
long decodeOurs(CiCDR& cdr) {
    long sum = 0;
    std::int32_t seq[8];
    for (int i = 0; i < VALUES / 4; ++i) {
        char* text = cdr.get_string(0);
        sum += text[0];
        // The string from get_string belongs to the caller, so it is freed in each round, and that
        // cost is part of the decoding time.
        CORBA_string_free(text);
        std::int32_t l = 0;
        cdr.get_long(&l, 1);
        double d = 0;
        cdr.get_double(&d, 1);
        std::uint32_t n = 0;
        cdr.get_ulong(&n, 1);
        // Checks that the message still holds n elements of 4 octets before they are read, as
        // checkInputOverrun does on the omniORB side, so both decoders do comparable work. The
        // limit of 8 protects the array on the stack.
        cdr.check_available(n, 4);
        if (n > 8)
            std::abort();
        cdr.get_long(seq, n);
        sum += l + static_cast<long>(d) + static_cast<long>(n) + seq[0];
    }
    return sum;
}

long decodeOmni(cdrStream& s) {
    long sum = 0;
    CORBA::Long seq[8];
    for (int i = 0; i < VALUES / 4; ++i) {
        char* text = s.unmarshalString();
        sum += text[0];
        CORBA::string_free(text);
        CORBA::Long l;
        l <<= s;
        CORBA::Double d;
        d <<= s;
        CORBA::ULong n;
        n <<= s;
        if (!s.checkInputOverrun(4, n, omni::ALIGN_4) || n > 8)
            std::abort();
        // Copies the octets as they are, without swapping. That works because the body was encoded
        // in this same process, hence in the same byte order.
        s.get_octet_array(reinterpret_cast<CORBA::Octet*>(seq), static_cast<int>(n * 4),
                          omni::ALIGN_4);
        sum += l + static_cast<long>(d) + static_cast<long>(n) + seq[0];
    }
    return sum;
}

// The bytes are copied out because the data pointer leads into the message, which ends with this
// function.
std::vector<unsigned char> oursBytes() {
    IoDataMsg msg(BcBaseMemory::instance());
    CiCDR cdr(&msg);
    encodeOurs(cdr);
    const unsigned char* data = msg.data();
    return {data, data + msg.size()};
}

std::vector<unsigned char> omniBytes() {
    // CDR aligns values, which leaves gaps. Starting at octet 0, "Zahlung 0 CHF" takes 4 octets of
    // length and 14 of text with its terminator, so it ends at 18 and the next long starts at 20.
    // Octets 18 and 19 must have a fixed value, or comparing the two encodings would fail on them.
    cdrMemoryStream s(CORBA::ULong(0), CORBA::Boolean(1)); // padding cleared, as ours

    encodeOmni(s);
    auto* data = static_cast<const unsigned char*>(s.bufPtr());
    return {data, data + s.bufSize()};
}

void checkSameBytes() {
    static bool checked = false;
    if (checked)
        return;
    // Both benchmarks call this, but only the first call compares.
    checked = true;
    std::vector<unsigned char> ours = oursBytes(), omni = omniBytes();
    if (ours != omni) {
        std::size_t at = 0;
        // Stops at the first differing octet or at the end of the shorter encoding: if 10 octets
        // are a prefix of 12, the reported position is 10.
        while (at < ours.size() && at < omni.size() && ours[at] == omni[at])
            ++at;
        std::fprintf(stderr,
                     "the two codecs encode the body differently: %zu and %zu octets, first "
                     "difference at %zu\n",
                     ours.size(), omni.size(), at);
        std::exit(1);
    }
}

double since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Takes the summed microseconds of all iterations. The ratio can use the sums directly because the
// iteration count cancels out: 300 against 200 gives 1.5, and a value below 1 means ours is
// faster. The body is encoded once more for its size, after the timing.
void report(benchmark::State& state, double ours, double omni) {
    auto n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours / n;
    state.counters["omni_us"] = omni / n;
    state.counters["ratio"] = ours / omni;
    state.counters["body_octets"] = static_cast<double>(oursBytes().size());
}

void BM_CdrEncode_VsOmniORB(benchmark::State& state) {
    checkSameBytes();
    double ours = 0, omni = 0;
    for (auto _ : state) {
        // The two codecs take turns within an iteration. The inner blocks end before the clock is
        // read, so destroying the message and the stream is counted as well as creating them.
        auto start = Clock::now();
        {
            IoDataMsg msg(BcBaseMemory::instance());
            CiCDR cdr(&msg);
            encodeOurs(cdr);
            benchmark::DoNotOptimize(msg.size());
        }
        ours += since(start);
        start = Clock::now();
        {
            cdrMemoryStream s;
            encodeOmni(s);
            benchmark::DoNotOptimize(s.bufSize());
        }
        omni += since(start);
    }
    report(state, ours, omni);
}
BENCHMARK(BM_CdrEncode_VsOmniORB);

void BM_CdrDecode_VsOmniORB(benchmark::State& state) {
    checkSameBytes();
    std::vector<unsigned char> wire = oursBytes();
    double ours = 0, omni = 0;
    for (auto _ : state) {
        // Each side decodes from a message it received: the wire octets in its own buffer.
        auto start = Clock::now();
        {
            IoDataMsg msg(wire.data(), static_cast<std::uint32_t>(wire.size()),
                          BcBaseMemory::instance());
            CiCDR cdr(&msg);
            benchmark::DoNotOptimize(decodeOurs(cdr));
        }
        ours += since(start);
        start = Clock::now();
        {
            // The stream gets its full size up front so that it need not grow while the wire
            // octets are copied in; the copy itself is part of omniORB's time.
            cdrMemoryStream s(static_cast<CORBA::ULong>(wire.size()));
            s.put_octet_array(wire.data(), static_cast<int>(wire.size()));
            benchmark::DoNotOptimize(decodeOmni(s));
        }
        omni += since(start);
    }
    report(state, ours, omni);
}
BENCHMARK(BM_CdrDecode_VsOmniORB);

} // namespace

// omniORB's string marshalling needs the code sets that ORB_init sets up.
int main(int argc, char** argv) {
    // The ORB is shown only the program name, so it does not try to parse the benchmark options,
    // which stay in argv for benchmark::Initialize.
    int orbArgc = 1;
    CORBA::ORB_var orb = CORBA::ORB_init(orbArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes after the last benchmark, since the string marshalling depends on the ORB.
    orb->destroy();
    return 0;
}
