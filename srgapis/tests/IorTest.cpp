/*
 * Builds object references from text or from hand-filled profiles, decodes them through CiIOR and
 * compares the results, partly against omniORB's own programs. Typically a test sets a type id,
 * appends profiles with the helpers and calls decode_body, which selects one profile. The key, the
 * bodies, the SSL component and the properties are then read from that selection, so decode_body
 * has to come first. Round trips go through to_string and a second CiIOR, which checks the written
 * octets and not just the decoded state. Interop tests are skipped where the program they need is
 * not installed.
 */
#include "CORBA_String.h"
#include "CiIOR.h"
#include "CiProperties.h"
#include "OrbTestSupport.h"
#include "PeerSupport.h"
#include "SrgTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

using namespace orbtest;

namespace {

// The naming service reference of the built-in boot configuration (big-endian).
const char* const BOOT_NAMING_IOR =
    "IOR:000000000000002b49444c3a6f6d672e6f72672f436f734e616d696e672f4e616d696e67436f6e7465"
    "78744578743a312e3000000000000151454c000000001c000100000000000457575700000000074e616d69"
    "6e67000000000000";

// The length is passed along because keys are binary: a zero octet inside or at the end stays part
// of the string.
std::string keyOf(const CORBA_OctetSeq& key) {
    return std::string(reinterpret_cast<const char*>(key.get_buffer()), key.length());
}

std::string upper(std::string text) {
    // The lambda takes unsigned char because toupper is undefined for negative values, which a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string toString(const CiIOR& ior) {
    // The caller owns the text from to_string and must give it back with CORBA_string_free, so it
    // is copied into a std::string first.
    char* text = ior.to_string();
    std::string result = text;
    CORBA_string_free(text);
    return result;
}

CORBA_OctetSeq octets(const std::string& text) {
    CORBA_OctetSeq seq;
    seq.length(static_cast<std::uint32_t>(text.size()));
    if (!text.empty()) // an empty sequence has no buffer
        std::memcpy(seq.get_buffer(), text.data(), text.size());
    return seq;
}

void addIiop(CiIOR& ior, const char* host, std::uint16_t port, const std::string& key,
             unsigned char minor = 0, const SSLIOP_SSL* ssl = nullptr) {
    IIOP_ProfileBody body;
    body.iiop_version.minor = minor;
    body.host = CORBA_string_dup(host);
    body.port = port;
    body.object_key = octets(key);
    if (ssl) {
        body.components.length(1);
        body.components[0].tag = TAG_SSL_SEC_TRANS;
        // Component data is an encapsulation of its own, with its own byte order octet, nested in
        // that of the profile body.
        ci_encode_encapsulation(*ssl, body.components[0].component_data);
    }
    std::uint32_t n = ior.profiles().length();
    // Growing by one keeps the profiles already there, so the order of the calls is the order of
    // the profile indexes that selected() reports.
    ior.profiles().length(n + 1);
    ior.profiles()[n].tag = TAG_INTERNET_IOP;
    ci_encode_encapsulation(body, ior.profiles()[n].profile_data);
}

// The properties are passed as text, such as "por#=1F90;", and stored as plain octets; an empty
// string gives a profile without properties.
void addVendor(CiIOR& ior, const char* transport, const std::string& key,
               const std::string& properties) {
    QEL_ProfileBody body;
    body.transport = CORBA_string_dup(transport);
    body.object_key = octets(key);
    body.properties = octets(properties);
    std::uint32_t n = ior.profiles().length();
    ior.profiles().length(n + 1);
    ior.profiles()[n].tag = QEL_VENDOR_ID;
    ci_encode_encapsulation(body, ior.profiles()[n].profile_data);
}

// Collects standard output until the command closes it. The exit status is dropped, and a pipe
// that cannot be opened gives an empty string, so callers judge by the text alone and add 2>&1
// where they want error output too.
std::string run(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}

bool haveTool(const char* name) {
    // The shell prints the program's path, which contains its name, or nothing on standard output
    // if it is not found.
    return run(std::string("command -v ") + name).find(name) != std::string::npos;
}

} // namespace

TEST(Ior, BootNamingReferenceParsesToItsVendorProfile) {
    CiIOR ior(BOOT_NAMING_IOR);
    EXPECT_STREQ(ior.type_id(), "IDL:omg.org/CosNaming/NamingContextExt:1.0");
    ASSERT_EQ(ior.profiles().length(), 1u);
    EXPECT_EQ(ior.profiles()[0].tag, QEL_VENDOR_ID);
    // 28 is the 1c that stands before the profile data in the text.
    EXPECT_EQ(ior.profiles()[0].profile_data.length(), 28u);
    EXPECT_STREQ(ior.decode_body(nullptr), "WWW");
    EXPECT_EQ(ior.selected(), 0);
    // The key's stored length is 7, so its final zero octet counts as part of the key; the
    // explicit length keeps it in the expected string.
    EXPECT_EQ(keyOf(ior.object_key()), std::string("Naming\0", 7));
    CiProperties* props = ior.decode_obj_props();
    EXPECT_EQ(props->count(), 0u);
    // The caller holds the only reference to the returned properties and must drop it with
    // remove_ref.
    EXPECT_EQ(props->ref_count(), 1);
    props->remove_ref();

    // Upper-case digits and the wrapped form give the same reference; to_string writes it
    // little-endian in lower case.
    std::string digits = std::string(BOOT_NAMING_IOR).substr(4);
    CiIOR up(("IOR:" + upper(digits)).c_str());
    // Text up to the underscore before "IOR:" and from "::" on is not part of the reference.
    CiIOR wrapped(("bank_IOR:" + digits + "::rest").c_str());
    CiIOR plain(BOOT_NAMING_IOR);
    EXPECT_EQ(toString(up), toString(plain));
    EXPECT_EQ(toString(wrapped), toString(plain));
    std::string written = toString(plain);
    // The first octet, 01, marks little-endian; the three zero octets after it align the length of
    // the type id.
    EXPECT_EQ(written.substr(0, 12), "IOR:01000000");
    EXPECT_EQ(written.find_first_of("ABCDEF", 4), std::string::npos) << written;
    CiIOR again(written.c_str());
    EXPECT_STREQ(again.decode_body(nullptr), "WWW");
}

TEST(Ior, EmptyReferenceAndTextsThatAreNone) {
    // Byte order and padding, type id length 1, its single zero octet with padding, then a profile
    // count of 0.
    EXPECT_EQ(toString(*CiIOR::empty()), "IOR:01000000010000000000000000000000");
    // None of these is accepted as a reference, but none throws: the type id stays null, which
    // sets them apart from the empty reference, whose type id is "".
    for (const char* text : {"", "ior:0100", "IOR", "corbaloc::x", "x::y_IOR:01"}) {
        CiIOR ior(text);
        EXPECT_EQ(ior.type_id(), nullptr) << text;
        EXPECT_EQ(ior.profiles().length(), 0u) << text;
        EXPECT_EQ(ior.decode_body(nullptr), nullptr) << text;
    }
    // A null type id cannot be written, and without a selected profile there is no key to return.
    CiIOR nullId;
    expectSystem<CORBA_BAD_PARAM>([&] { CORBA_string_free(nullId.to_string()); }, 0x51450009);
    expectSystem<CORBA_INV_OBJREF>([&] { (void)nullId.object_key(); }, 0x51450007);
    // Cut or broken digits leave too few octets: MARSHAL, never a read beyond them.
    std::string digits = std::string(BOOT_NAMING_IOR);
    // 60 characters leave 56 digits, or 28 octets, after "IOR:", but the type id alone claims
    // 0x2b, so 43 octets, starting at offset 8.
    expectSystem<CORBA_MARSHAL>([&] { CiIOR cut(digits.substr(0, 60).c_str()); }, 0x51450031);
    std::string broken = digits;
    broken[40] = 'x';
    expectSystem<CORBA_MARSHAL>([&] { CiIOR bad(broken.c_str()); }, 0x51450031);
    // A huge profile count in a short text.
    expectSystem<CORBA_MARSHAL>([&] { CiIOR huge("IOR:0100000001000000000000ffffff7f"); },
                                0x51450031);
}

TEST(Ior, ProfileChoice) {
    SSLIOP_SSL ssl1{1, 2, 443}, ssl2{6, 0, 8443};
    CiIOR both;
    both.type_id("IDL:T:1.0");
    addIiop(both, "iiop.host", 8080, "K1", 1, &ssl1);
    // Numbers in the property text are hexadecimal: 1F90 is the 8080 expected below.
    addVendor(both, "WWW", "K2", "hst$=vendor.host;por#=1F90;");
    // With no transport asked for, the vendor profile wins although the IIOP profile comes first.
    EXPECT_STREQ(both.decode_body(nullptr), "WWW");
    EXPECT_EQ(both.selected(), 1);
    EXPECT_EQ(keyOf(both.object_key()), "K2");
    CiProperties* props = both.decode_obj_props();
    char* host = nullptr;
    std::int32_t port = 0;
    EXPECT_EQ(props->get_string("hst$", host), 0);
    EXPECT_STREQ(host, "vendor.host");
    EXPECT_EQ(props->get_long("por#", port), 0);
    EXPECT_EQ(port, 8080);
    props->remove_ref();
    // Wanting "IOP" ignores vendor profiles.
    EXPECT_STREQ(both.decode_body("IOP"), "IOP");
    EXPECT_EQ(both.selected(), 0);
    ASSERT_NE(both.ssl(), nullptr);
    EXPECT_EQ(both.ssl()->port, 443);
    EXPECT_EQ(keyOf(both.object_key()), "K1");

    CiIOR two;
    two.type_id("IDL:T:1.0");
    addIiop(two, "first", 1, "A", 1, &ssl1);
    addIiop(two, "second", 2, "B", 2, &ssl2);
    EXPECT_STREQ(two.decode_body(nullptr), "IOP");
    // The second profile is chosen, and body and SSL component have to come from the same one: 6
    // is the value in ssl2, while ssl1 has 1.
    EXPECT_EQ(two.selected(), 1);
    EXPECT_STREQ(two.iiop_body()->host.in(), "second");
    EXPECT_EQ(two.ssl()->target_supports, 6);

    // A 1.0 profile has no components, so no SSL component even when octets follow.
    CiIOR old;
    old.type_id("IDL:T:1.0");
    addIiop(old, "old", 8080, "O", 0, &ssl1);
    EXPECT_STREQ(old.decode_body(nullptr), "IOP");
    EXPECT_EQ(old.ssl(), nullptr);
    // An IIOP profile has no property text here; host, port and version are delivered from its
    // body under the same names a vendor profile uses.
    props = old.decode_obj_props();
    EXPECT_EQ(props->get_string("hst$", host), 0);
    EXPECT_STREQ(host, "old");
    EXPECT_EQ(props->get_long("por#", port), 0);
    EXPECT_EQ(port, 8080);
    // Starts at 9 so that the expected 0 can only come from get_long.
    std::int32_t version = 9;
    EXPECT_EQ(props->get_long("ver#", version), 0);
    EXPECT_EQ(version, 0);
    props->remove_ref();

    CiIOR vendorOnly;
    vendorOnly.type_id("IDL:T:1.0");
    addVendor(vendorOnly, "WWW", "K", "");
    // A transport that no profile offers raises INV_OBJREF and leaves nothing selected, hence -1.
    expectSystem<CORBA_INV_OBJREF>([&] { vendorOnly.decode_body("XYZ"); }, 0x51450007);
    EXPECT_EQ(vendorOnly.selected(), -1);
    CiIOR idOnly;
    idOnly.type_id("IDL:T:1.0");
    // A type id without profiles is an error too, whereas a text that is no reference made
    // decode_body return null.
    expectSystem<CORBA_INV_OBJREF>([&] { idOnly.decode_body(nullptr); }, 0x51450007);
    // A broken vendor body is discarded and its MARSHAL passes on.
    CiIOR broken;
    broken.type_id("IDL:T:1.0");
    broken.profiles().length(1);
    broken.profiles()[0].tag = QEL_VENDOR_ID;
    // The last four octets are a little-endian string length of 0x0FFFFFFF with nothing behind it.
    // The explicit size 8 keeps the zero octets in the string.
    broken.profiles()[0].profile_data = octets(std::string("\x01\x01\x00\x00\xff\xff\xff\x0f", 8));
    expectSystem<CORBA_MARSHAL>([&] { broken.decode_body(nullptr); }, 0x51450031);
    EXPECT_EQ(broken.qel_body(), nullptr);
}

TEST(Ior, WritingPropertiesBackAndCopies) {
    CiIOR vendor;
    vendor.type_id("IDL:T:1.0");
    addVendor(vendor, "WWW", "K", "ver#=1030100;");
    // Selects the profile before the copy is made; the copy gets no decode_body of its own before
    // its properties are written.
    vendor.decode_body(nullptr);
    CiIOR copy(vendor);
    CiProperties props;
    props.put_long("por#", 443);
    props.put_string("hst$", "proxy");
    copy.encode_obj_props(&props);
    // Reading the text again proves that the properties reached the profile's octets. Equality
    // also shows that they replace the old set: "ver#" is gone from it.
    CiIOR reread(toString(copy).c_str());
    EXPECT_STREQ(reread.decode_body(nullptr), "WWW");
    CiProperties* back = reread.decode_obj_props();
    EXPECT_TRUE(back->equals(props));
    back->remove_ref();
    // The original is untouched.
    CiProperties* original = vendor.decode_obj_props();
    std::int32_t version = 0;
    EXPECT_EQ(original->get_long("ver#", version), 0);
    EXPECT_EQ(original->count(), 1u);
    original->remove_ref();

    SSLIOP_SSL ssl{1, 2, 443};
    CiIOR iiop;
    iiop.type_id("IDL:T:1.0");
    addIiop(iiop, "h", 80, "key", 1, &ssl);
    iiop.decode_body(nullptr);
    // Null is accepted as the properties here, and the rewritten profile must keep its key and its
    // SSL component.
    iiop.encode_obj_props(nullptr);
    CiIOR iiopBack(toString(iiop).c_str());
    iiopBack.decode_body(nullptr);
    ASSERT_NE(iiopBack.ssl(), nullptr);
    EXPECT_EQ(iiopBack.ssl()->port, 443);
    EXPECT_EQ(keyOf(iiopBack.object_key()), "key");
}

TEST(Ior, FixAndRelease) {
    auto* ior = new CiIOR(BOOT_NAMING_IOR);
    srgtest::GlobalTraceCapture capture;
    CiIOR::release(ior); // never fixed: a warning, and it stays
    EXPECT_NE(capture.text().find("CiIOR::release() called on an IOR that has never been fixed"),
              std::string::npos);
    // Traced through: the first fix makes the count 1, the second 2, one release brings it back to
    // 1, and the last deletes the object, after which the pointer must not be used.
    EXPECT_EQ(CiIOR::fix(ior), ior);
    CiIOR::fix(ior);
    CiIOR::release(ior);
    EXPECT_EQ(ior->ref_count(), 1u);
    CiIOR::release(ior); // deleted (the sanitizer build would see a leak otherwise)
    CiIOR::release(nullptr);
    // The empty reference is one shared object: after a matching fix and release its count is 0,
    // yet it must not be deleted, as the type id read below shows.
    CiIOR* empty = CiIOR::fix(CiIOR::empty());
    CiIOR::release(empty);
    EXPECT_EQ(CiIOR::empty()->ref_count(), 0u);
    EXPECT_STREQ(CiIOR::empty()->type_id(), "");
}

// omniORB's catior reads what to_string writes; the profile, host, port and key agree.
TEST(IorInterop, CatiorDecodesOurReference) {
    if (!haveTool("catior"))
        GTEST_SKIP() << "omniORB's catior is not installed (scripts/install-deps)";
    SSLIOP_SSL ssl{0x66, 0x66, 4443};
    CiIOR ior;
    ior.type_id("IDL:Saragon3/SaragonService/SaragonService_0_0:1.0");
    // The key mixes control octets, letters and 0xff, so -x is used to have it printed in
    // hexadecimal.
    addIiop(ior, "bank.example.ch", 8443, std::string("\x01\x02key\xff", 6), 1, &ssl);
    std::string out = run("catior -x " + toString(ior) + " 2>&1");
    EXPECT_NE(out.find("Type ID: \"IDL:Saragon3/SaragonService/SaragonService_0_0:1.0\""),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("IIOP 1.1 bank.example.ch 8443 0x01026b6579ff"), std::string::npos) << out;
    // Port 4443 is given only in the SSL component, so finding it shows that catior could read
    // that component.
    EXPECT_NE(out.find("4443"), std::string::npos) << out;

    CiIOR plain;
    plain.type_id("IDL:omg.org/CosNaming/NamingContextExt:1.0");
    addIiop(plain, "127.0.0.1", 2809, "NameService");
    out = run("catior " + toString(plain) + " 2>&1");
    EXPECT_NE(out.find("IIOP 1.0 127.0.0.1 2809 \"NameService\""), std::string::npos) << out;
    EXPECT_NE(run("catior " + toString(*CiIOR::empty()) + " 2>&1").find("nil"), std::string::npos);
}

TEST(IorInterop, WeReadWhatGeniorWrites) {
    if (!haveTool("genior"))
        GTEST_SKIP() << "omniORB's genior is not installed (scripts/install-deps)";
    std::string text = run("genior -x IDL:Test/Thing:1.0 host.example 65000 0x0a0bff00");
    // The program's output ends in a newline, which has to go before the text is compared with
    // to_string's result at the end.
    text.erase(text.find_last_not_of(" \n") + 1);
    ASSERT_EQ(text.substr(0, 4), "IOR:") << text;
    CiIOR ior(text.c_str());
    EXPECT_STREQ(ior.type_id(), "IDL:Test/Thing:1.0");
    EXPECT_STREQ(ior.decode_body(nullptr), "IOP");
    EXPECT_EQ(ior.iiop_body()->iiop_version.minor, 2);
    EXPECT_STREQ(ior.iiop_body()->host.in(), "host.example");
    EXPECT_EQ(ior.iiop_body()->port, 65000);
    EXPECT_EQ(keyOf(ior.object_key()), std::string("\x0a\x0b\xff\x00", 4));
    EXPECT_EQ(ior.ssl(), nullptr);
    // Written back, it is the same octets.
    EXPECT_EQ(toString(ior), text);
}

namespace {
// omniNames on a free loopback port, started and stopped by the test.
class NamingServer {
public:
    // Starts the server and waits until its reference can be read from its output. If that does
    // not happen in time, m_ior stays empty, and the test has to check for this before using it.
    NamingServer() {
        int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port is left at 0, so bind picks a free one and getsockname tells which. The probe
        // is closed before omniNames opens the same port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::close(probe);
        std::string port = std::to_string(m_port);
        std::string endpoint = "giop:tcp:127.0.0.1:" + port;
        std::string log = m_dir.file("out.txt");
        m_pid = ::fork();
        if (m_pid == 0) {
            // Standard error goes to the log and standard output is then joined to it, so the line
            // with the reference is found whichever stream it is printed on.
            std::FILE* out = std::freopen(log.c_str(), "w", stderr);
            (void)out;
            ::dup2(2, 1);
            ::execlp("omniNames", "omniNames", "-start", port.c_str(), "-datadir",
                     m_dir.path().c_str(), "-logdir", m_dir.path().c_str(), "-ORBendPoint",
                     endpoint.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The log is read every 20 ms, so the 60 seconds are only used up when the server fails to
        // start; a steady clock keeps changes of the system time out of this.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string text = srgtest::readFile(log);
            std::size_t at = text.find("Root context is IOR:");
            if (at != std::string::npos) {
                // Only the words before the reference are skipped, so that the text starts with
                // "IOR:" as CiIOR needs it.
                std::size_t begin = at + std::strlen("Root context is ");
                std::size_t end = text.find_first_of(" \r\n", begin);
                // The log may be read while the line is still being written; without its end the
                // reference could be cut short, so the loop tries again.
                if (end != std::string::npos) {
                    m_ior = text.substr(begin, end - begin);
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~NamingServer() {
        // The destructor's body runs before the members are destroyed, so the server is stopped
        // before its folder object goes.
        srgtest::stopProcess(m_pid);
    }
    const std::string& ior() const { return m_ior; }
    int port() const { return m_port; }

private:
    srgtest::TempDir m_dir;
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_ior;
};
} // namespace

TEST(IorInterop, WeReadTheNamingServiceReferenceOfOmniNames) {
    if (!haveTool("omniNames"))
        GTEST_SKIP() << "omniNames is not installed (scripts/install-deps)";
    NamingServer server;
    ASSERT_FALSE(server.ior().empty()) << "omniNames did not start";
    CiIOR ior(server.ior().c_str());
    EXPECT_STREQ(ior.type_id(), "IDL:omg.org/CosNaming/NamingContextExt:1.0");
    EXPECT_STREQ(ior.decode_body(nullptr), "IOP");
    EXPECT_STREQ(ior.iiop_body()->host.in(), "127.0.0.1");
    // The profile carries the address given with -ORBendPoint, so host and port must match what
    // the constructor chose.
    EXPECT_EQ(ior.iiop_body()->port, server.port());
    EXPECT_EQ(keyOf(ior.object_key()), "NameService");
    EXPECT_EQ(toString(ior), server.ior());
}
