// Our GIOP frames read by an independent decoder: Wireshark's dissector (tshark) must take every
// request and reply apart without calling anything malformed. Skipped where tshark is missing.

#include "GiopSupport.h"
#include "OrbTestSupport.h"
#include "SrgTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using giop::GiopStack;
using giop::le32;

bool haveTools() {
    return std::system(
               "command -v tshark >/dev/null 2>&1 && command -v text2pcap >/dev/null 2>&1") == 0;
}

// Frames as text2pcap reads them: offset lines of hex octets, a blank line after each.
std::string hexDump(const std::vector<std::string>& frames) {
    std::string out;
    char buf[16];
    for (const std::string& frame : frames) {
        for (std::size_t i = 0; i < frame.size(); ++i) {
            if (i % 16 == 0) {
                std::snprintf(buf, sizeof buf, "%s%06zx", i ? "\n" : "", i);
                out += buf;
            }
            std::snprintf(buf, sizeof buf, " %02x", static_cast<unsigned char>(frame[i]));
            out += buf;
        }
        out += "\n\n";
    }
    return out;
}

std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        output.append(buf, n);
    ::pclose(pipe);
    return output;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The octets our stack sends for one request, with an optional double in its body.
std::string requestFrame(const char* operation, std::uint32_t id, bool withDouble) {
    GiopStack stack;
    CiRequest* request = stack.request(operation, id);
    if (withDouble) {
        double value = 1.5;
        request->codec()->put_double(&value, 1);
    }
    request->send_deferred(stack.current);
    stack.driver->after(1, giop::reply(id, 0));
    request->get_response(stack.current);
    std::string sent = stack.driver->sent;
    request->remove_ref();
    return sent;
}

} // namespace

TEST(GiopDissector, TsharkDecodesOurRequestsAndRepliesWithoutMalformedFrames) {
    if (!haveTools())
        GTEST_SKIP() << "tshark is not installed";
    srgtest::TempDir dir;
    const std::string pcap = dir.file("requests.pcap");
    const std::string replyPcap = dir.file("replies.pcap");

    // Requests: an empty body, and a double that forces the principal's padding; replies: a
    // plain one with a value, a system exception.
    const std::vector<std::string> requests = {
        requestFrame("logout!eb0dce7b12a436d1100", 0x01020304, false),
        requestFrame("getBalance!0a1b", 7, true),
    };
    const std::vector<std::string> replies = {
        giop::reply(0x01020304, 0, le32(11)),
        // 24 + 4 + 35 octets of the id: one octet of padding before the minor code.
        giop::reply(7, 2,
                    giop::cdrString("IDL:omg.org/CORBA/COMM_FAILURE:1.0") + std::string(1, '\0') +
                        le32(0x5145000B) + le32(1)),
    };
    srgtest::writeFile(dir.file("requests.txt"), hexDump(requests));
    srgtest::writeFile(dir.file("replies.txt"), hexDump(replies));
    ASSERT_EQ(std::system(
                  ("text2pcap -q -T 40000,2809 " + dir.file("requests.txt") + " " + pcap).c_str()),
              0);
    ASSERT_EQ(
        std::system(
            ("text2pcap -q -T 2809,40000 " + dir.file("replies.txt") + " " + replyPcap).c_str()),
        0);
    const std::string tshark =
        "tshark -n -o tcp.desegment_tcp_streams:TRUE -d tcp.port==2809,giop -V -r ";
    const std::string decodedRequests = run(tshark + pcap + " 2>&1");
    const std::string decodedReplies = run(tshark + replyPcap + " 2>&1");
    const std::string all = decodedRequests + decodedReplies;

    EXPECT_EQ(count(all, "Malformed"), 0u) << all;
    EXPECT_EQ(count(all, "General Inter-ORB Protocol\n"), 4u) << all;
    EXPECT_NE(decodedRequests.find("logout!eb0dce7b12a436d1100"), std::string::npos)
        << decodedRequests;
    EXPECT_NE(decodedRequests.find("getBalance!0a1b"), std::string::npos) << decodedRequests;
    EXPECT_NE(decodedRequests.find("16909060"), std::string::npos) << decodedRequests; // the id
    EXPECT_NE(decodedReplies.find("IDL:omg.org/CORBA/COMM_FAILURE:1.0"), std::string::npos)
        << decodedReplies;
}
