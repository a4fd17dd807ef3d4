#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The fuzz targets' entry functions, built here under names of their own.
extern "C" int fuzz_srg_http_response(const uint8_t* data, size_t size);
extern "C" int fuzz_srg_proxy_reply(const uint8_t* data, size_t size);
extern "C" int fuzz_srg_address(const uint8_t* data, size_t size);

namespace {

using Entry = int (*)(const uint8_t*, size_t);

// Every input of a target's corpus (seeds and inputs that once found a fault) runs again.
void replay(const char* target, Entry entry) {
    std::filesystem::path folder = std::filesystem::path(SRG_FUZZ_CORPUS) / target;
    std::size_t count = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(file.path(), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        SCOPED_TRACE(file.path().string());
        EXPECT_EQ(entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
        ++count;
    }
    EXPECT_GT(count, 0u) << folder;
}

TEST(FuzzCorpus, HttpResponse) {
    replay("srg_http_response", fuzz_srg_http_response);
}

TEST(FuzzCorpus, ProxyReply) {
    replay("srg_proxy_reply", fuzz_srg_proxy_reply);
}

TEST(FuzzCorpus, Address) {
    replay("srg_address", fuzz_srg_address);
}

} // namespace
