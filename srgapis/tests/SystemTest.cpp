#include "BcSystem.h"
#include "SrgTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using srgtest::GlobalTraceCapture;

TEST(SystemAlloc, LimitIsMaxAllocSize) {
    GlobalTraceCapture capture;
    void* largest = BcSystem::alloc(16777215);
    EXPECT_NE(largest, nullptr);
    BcSystem::free(&largest);
    EXPECT_EQ(largest, nullptr);

    EXPECT_EQ(BcSystem::alloc(16777216), nullptr);
    EXPECT_NE(capture.text().find("3-ERROR : BcSystem::alloc: tried to allocate 16777216 bytes "
                                  "which is more than MAX_ALLOC_SIZE (=16777215)\n"),
              std::string::npos)
        << capture.text();

    // An oversized reallocation keeps the old block as it was.
    char* block = static_cast<char*>(BcSystem::alloc(4));
    std::memcpy(block, "abc", 4);
    EXPECT_EQ(BcSystem::realloc(block, 16777216), nullptr);
    EXPECT_STREQ(block, "abc");
    EXPECT_NE(capture.text().find("BcSystem::realloc: tried to allocate 16777216 bytes"),
              std::string::npos);
    BcSystem::free(&block);
}

TEST(SystemText, NullSafeComparisons) {
    const char e9[] = {static_cast<char>(0xE9), 0};
    struct Case {
        const char* a;
        const char* b;
        int strcmp;
    } cases[] = {
        {nullptr, nullptr, 0}, {nullptr, "a", -1}, {"a", nullptr, -1}, {"a", "a", 0},
        {"a", e9, -1},         {e9, "a", 1},       {"ab", "a", 1},     {"", "a", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BcSystem::strcmp(c.a, c.b), c.strcmp)
            << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
        if (!c.a || !c.b) {
            EXPECT_EQ(BcSystem::strcmpi(c.a, c.b), c.strcmp);
            EXPECT_EQ(BcSystem::strncmp(c.a, c.b, 3), c.strcmp);
            EXPECT_EQ(BcSystem::strnicmp(c.a, c.b, 3), c.strcmp);
        }
    }
    EXPECT_EQ(BcSystem::strcmpi("ABC", "abc"), 0);
    EXPECT_EQ(BcSystem::strnicmp("ABCx", "abcy", 3), 0);
    EXPECT_EQ(BcSystem::strncmp("abcx", "abcy", 4), -1);

    const unsigned char low[] = {1, 2, 0x10};
    const unsigned char high[] = {1, 2, 0xE9};
    EXPECT_EQ(BcSystem::memcmp(low, high, 3), -1);
    EXPECT_EQ(BcSystem::memcmp(high, low, 3), 1);
    EXPECT_EQ(BcSystem::memcmp(low, high, 0), 0);
    EXPECT_EQ(BcSystem::memcmp(low, high, 2), 0);

    EXPECT_EQ(BcSystem::strlen(nullptr), 0u);
    EXPECT_EQ(BcSystem::strdup(nullptr), nullptr);
    EXPECT_EQ(BcSystem::strstr(nullptr, "a"), nullptr);
    EXPECT_EQ(BcSystem::strstr("abc", nullptr), nullptr);
    EXPECT_STREQ(BcSystem::strstr("abcabc", "ca"), "cabc");
    EXPECT_EQ(BcSystem::strchr(nullptr, 'a'), nullptr);
    EXPECT_EQ(BcSystem::strcpy(nullptr, "a"), nullptr);
    EXPECT_EQ(BcSystem::strtok(nullptr, nullptr), nullptr);
    char* end = nullptr;
    EXPECT_EQ(BcSystem::strtol(nullptr, &end, 10), 0);
    EXPECT_EQ(end, nullptr); // untouched
    char buffer[4] = "xyz";
    EXPECT_EQ(BcSystem::memmove(buffer + 1, buffer, 2), 2u);
    EXPECT_STREQ(buffer, "xxy");
    BcSystem::memset(buffer, 0x141, 3);
    EXPECT_EQ(buffer[0], 'A');
}

TEST(SystemProgname, NameFromPath) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\Programs\\app.v2.exe -x", "app"},
        {"C:\\Program Files\\app.exe", "Program"},
        {"tool", "tool"},
        {"C:\\dir\\tool\targ", "tool"},
        // Linux paths split at '/' as well.
        {"/usr/bin/srgcli", "srgcli"},
        {"./build/srgcli.bin --trace", "srgcli"},
        {"/opt/my app/bin/x", "my"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char* name = BcSystem::progname(c.path);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, c.name) << c.path;
        std::free(name);
    }
    EXPECT_EQ(BcSystem::progname(nullptr), nullptr);
}

TEST(SystemClock, MicrosecondsInWholeMilliseconds) {
    for (int i = 0; i < 50; ++i) {
        BcTimeValue t;
        BcSystem::now(t);
        EXPECT_GE(t.usec, 0);
        EXPECT_LE(t.usec, 999000);
        EXPECT_EQ(t.usec % 1000, 0);
        EXPECT_GT(t.sec, 0);
    }
}

TEST(SystemSlots, AllocSetGetAndCleanup) {
    long first = BcSystem::alloc_global_slot();
    long second = BcSystem::alloc_global_slot();
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(BcSystem::get_global_data(first), nullptr);
    EXPECT_EQ(BcSystem::get_global_data(second), nullptr);

    static int cleanups;
    static void* cleanedObject;
    cleanups = 0;
    auto cleanup = [](void* entry) {
        ++cleanups;
        cleanedObject = static_cast<BcSystem::GlobalSlot*>(entry)->object;
    };
    int a = 1, b = 2;
    BcSystem::set_global_data(second, &a, cleanup);
    EXPECT_EQ(BcSystem::get_global_data(second), &a);
    EXPECT_EQ(cleanups, 0);
    BcSystem::set_global_data(second, &b, nullptr);
    EXPECT_EQ(cleanups, 1);
    EXPECT_EQ(cleanedObject, &a);
    EXPECT_EQ(BcSystem::get_global_data(second), &b);
    BcSystem::set_global_data(second, &a, nullptr); // no cleanup routine held: none called
    EXPECT_EQ(cleanups, 1);
}

TEST(SystemSlotsDeathTest, UnknownIndexStops) {
    long slot = BcSystem::alloc_global_slot();
    EXPECT_DEATH(BcSystem::get_global_data(slot + 5), "idx < bcGlobDatSlotCnt");
}

TEST(SystemNames, PlaceholdersWithEntryAndExitLines) {
    GlobalTraceCapture capture;
    char* user = BcSystem::getusername();
    char* host = BcSystem::gethostname();
    EXPECT_STREQ(user, "dummyusr");
    ASSERT_NE(host, nullptr);
    EXPECT_NE(std::strchr(host, '.'), nullptr); // a host and domain text
    std::string text = capture.text();
    EXPECT_NE(text.find("BcSystem   "), std::string::npos);
    EXPECT_NE(text.find("9-DBG_HI: BcSystem::getusername() {\n"), std::string::npos) << text;
    EXPECT_NE(text.find("9-DBG_HI: } = dummyusr\n"), std::string::npos);
    EXPECT_NE(text.find("9-DBG_HI: BcSystem::gethostname() {\n"), std::string::npos);
    std::free(user);
    std::free(host);
}

TEST(SystemExitDeathTest, StatusIsTheLowByteAndTraced) {
    GTEST_FLAG_SET(death_test_style, "fast");
    GlobalTraceCapture capture;
    EXPECT_EXIT(BcSystem::exit(256), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(BcSystem::exit(3), ::testing::ExitedWithCode(3), "");
    std::string text = capture.text();
    EXPECT_NE(text.find("6-INFO  : BcSystem::exit(0)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("6-INFO  : BcSystem::exit(3)\n"), std::string::npos);
}

TEST(SystemFiles, IsReadable) {
    srgtest::TempDir dir;
    std::string path = dir.file("f");
    EXPECT_FALSE(BcSystem::is_readable(path.c_str()));
    srgtest::writeFile(path, "x");
    EXPECT_TRUE(BcSystem::is_readable(path.c_str()));
    EXPECT_FALSE(BcSystem::is_readable(nullptr));
}
