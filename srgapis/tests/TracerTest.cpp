#include "BcContext.h"
#include "BcSecret.h"
#include "BcTraceGroups.h"
#include "BcTracer.h"
#include "SrgTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using srgtest::readFile;
using srgtest::ScopedEnv;
using srgtest::TempDir;
using srgtest::writeFile;

namespace {

BcTracer::LocalTime at(int millisecond) {
    BcTracer::LocalTime t;
    t.year = 2000;
    t.month = 8;
    t.day = 21;
    t.hour = 8;
    t.minute = 39;
    t.second = 29;
    t.millisecond = millisecond;
    return t;
}

// A tracer of its own with a fixed clock and process id, its log in a temporary folder.
struct TracerFixture {
    TempDir dir;
    BcContext config;
    BcTracer tracer{nullptr};
    int millisecond = 123;
    std::time_t seconds = 1000;
    std::string log = dir.file("myapp.log");

    TracerFixture() {
        tracer.set_clock([this] { return at(millisecond); }, [this] { return seconds; });
        tracer.set_pid(420);
    }
    void set(const char* name, const char* value) { config.set_value("myapp", name, value); }
    void configure() { tracer.configure(&config, "myapp"); }
};

const char* const HEADER_123 = "2000/08/21 08:39:29.123000 myapp      BcSystem   00420 ";
const char* const HEADER_125 = "2000/08/21 08:39:29.125000 myapp      BcSystem   00420 ";

} // namespace

TEST(TracerLines, GoldenFormat) {
    TracerFixture f;
    f.set("LogFile", f.log.c_str());
    f.set("BcSystem", "4");
    f.configure();

    f.tracer.trace(bcTraceSystem(), TRACE_INFO, "BcSystem::exit(%d)", 0);
    f.millisecond = 125;
    {
        BcTraceScope scope(f.tracer);
        f.tracer.enter(bcTraceSystem(), nullptr, "BcSystem::getusername", nullptr);
        f.tracer.trace(bcTraceSystem(), TRACE_DBG_LO, "inside %s", "it");
        {
            BcTraceScope nested(f.tracer);
            f.tracer.enter(bcTraceSystem(), reinterpret_cast<void*>(0x1234), "X::m", "a=%d", 1);
            f.tracer.leave(bcTraceSystem(), nullptr);
        }
        f.tracer.leave(bcTraceSystem(), "= %s", "dummyusr");
    }
    std::string expected = std::string(HEADER_123) + "6-INFO  : BcSystem::exit(0)\n" + HEADER_125 +
                           "9-DBG_HI: BcSystem::getusername() {\n" + HEADER_125 +
                           "7-DBG_LO:    inside it\n" + HEADER_125 +
                           "9-DBG_HI:    X::m(self=0x1234, a=1) {\n" + HEADER_125 +
                           "9-DBG_HI:    } \n" + HEADER_125 + "9-DBG_HI: } = dummyusr\n";
    EXPECT_EQ(readFile(f.log), expected);
}

TEST(TracerLines, HeaderFieldsAreCutOrPaddedAndLevelsNamed) {
    TracerFixture f;
    f.set("LogFile", f.log.c_str());
    f.set("ThresholdBase", "9");
    f.tracer.configure(&f.config, "myapp");
    BcTraceGroup longGroup("a-group-name-longer-than-ten");
    const char* names[] = {"EMERG ", "ALERT ", "CRIT  ", "ERROR ", "WARN  ",
                           "NOTICE", "INFO  ", "DBG_LO", "DBG_ME", "DBG_HI"};
    for (int level = 0; level <= 9; ++level)
        f.tracer.trace(longGroup, level, "%s", "");
    std::string text = readFile(f.log);
    for (int level = 0; level <= 9; ++level) {
        std::string line = std::string("2000/08/21 08:39:29.123000 myapp      a-group-na 00420 ") +
                           std::to_string(level) + "-" + names[level] + ": \n";
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST(TracerLines, ErrnoNotImplementedAndSuppressedLines) {
    TracerFixture f;
    f.set("LogFile", f.log.c_str());
    f.configure();
    f.tracer.trace(bcTraceSystem(), TRACE_INFO, "suppressed");
    EXPECT_FALSE(srgtest::exists(f.log)); // a suppressed line does not even open the log

    errno = ENOENT;
    f.tracer.trace_errno(bcTraceSystem(), TRACE_ERROR, "open %s failed", "x");
    f.tracer.not_implemented(bcTraceSystem(), "C", "m");
    EXPECT_EQ(readFile(f.log), std::string(HEADER_123) + "3-ERROR : open x failed\n" + HEADER_123 +
                                   "3-ERROR : (errno = 2) => No such file or directory\n" +
                                   HEADER_123 +
                                   "1-ALERT : abstract method m has not been implemented for "
                                   "class C\n");
}

TEST(TracerConfig, ThresholdBaseAndGroupOffsets) {
    struct Case {
        const char* base;
        int expected;
    } cases[] = {{"12", 10}, {"-1", 10}, {"7", 7}, {"0", 0}, {"9", 9}, {"0x3", 3}, {nullptr, 5}};
    for (const Case& c : cases) {
        TracerFixture f;
        if (c.base)
            f.set("ThresholdBase", c.base);
        f.configure();
        EXPECT_EQ(f.tracer.threshold_base(), c.expected) << (c.base ? c.base : "absent");
        EXPECT_EQ(f.tracer.threshold(bcTraceSystem()), c.expected);
    }

    TracerFixture f;
    f.set("BcSystem", "4");
    f.set("BcMemory", "0x2");
    f.configure();
    EXPECT_EQ(f.tracer.threshold(bcTraceSystem()), 9);
    EXPECT_EQ(f.tracer.threshold(bcTraceMemory()), 7);
    EXPECT_EQ(f.tracer.threshold(bcTraceConfig()), 5); // up to NOTICE only
}

TEST(TracerConfig, ProfileSectionWinsAndDefaultsApply) {
    TracerFixture f;
    f.set("DebugProfile", "deep");
    f.config.set_value("deep", "BcSystem", "3");
    f.config.set_value("deep", "LogDir", f.dir.path().c_str());
    f.config.set_value("myapp", "BcSystem", "1");
    f.config.set_value("default", "FlushLogByClose", "yes");
    f.config.set_value("default", "LogFileAccess", "owner");
    f.configure();
    EXPECT_EQ(f.tracer.threshold(bcTraceSystem()), 8);
    EXPECT_STREQ(f.tracer.log_path(), f.log.c_str());
    EXPECT_TRUE(f.tracer.flush_by_close());
    EXPECT_EQ(f.tracer.file_access_mode(), 0644);
}

TEST(TracerConfig, LogPathFromLogDirAndProgramName) {
    TracerFixture f;
    f.set("LogDir", "/var/log");
    f.configure();
    EXPECT_STREQ(f.tracer.log_path(), "/var/log/myapp.log");
}

TEST(TracerConfig, BarSwitchesFileOutputOffAndRunsNothing) {
    TracerFixture f;
    std::string marker = f.dir.file("ran");
    std::string value = "  |touch " + marker;
    f.set("LogFile", value.c_str());
    f.set("LogDir", f.dir.path().c_str());
    f.configure();
    EXPECT_FALSE(f.tracer.file_mode());
    f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "nowhere");
    f.tracer.flush_all();
    EXPECT_TRUE(std::filesystem::is_empty(f.dir.path()));
    EXPECT_FALSE(srgtest::exists(marker));
}

TEST(TracerEarly, LinesBeforeConfigurationComeFirstWithProgramNameQuestionMark) {
    TracerFixture f;
    f.tracer.trace(bcTraceSystem(), TRACE_NOTICE, "early %d", 1);
    f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "early %d", 2);
    f.set("LogFile", f.log.c_str());
    f.configure();
    f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "late");
    EXPECT_EQ(readFile(f.log),
              "2000/08/21 08:39:29.123000 ?          BcSystem   00420 5-NOTICE: early 1\n"
              "2000/08/21 08:39:29.123000 ?          BcSystem   00420 3-ERROR : early 2\n" +
                  std::string(HEADER_123) + "3-ERROR : late\n");
}

TEST(TracerEarly, TraceBootLinesFirstAndEverythingTracedUntilConfigured) {
    TempDir dir;
    std::string log = dir.file("boot.log");
    ScopedEnv boot("TRACEBOOT", "");
    BcTracer tracer(nullptr); // the boot lines carry the real clock and process id
    EXPECT_EQ(tracer.threshold_base(), 10);
    EXPECT_EQ(tracer.threshold(bcTraceSystem()), 10);
    tracer.trace(bcTraceSystem(), TRACE_DBG_HI, "deep");

    BcContext config;
    config.set_value("boot", "LogFile", log.c_str());
    tracer.configure(&config, "boot");
    EXPECT_EQ(tracer.threshold(bcTraceSystem()), 5);

    std::string text = readFile(log);
    char pid[16];
    std::snprintf(pid, sizeof pid, "%05ld", static_cast<long>(::getpid()));
    std::string header = std::string(" ?          Config     ") + pid + " 9-DBG_HI: ";
    std::size_t end1 = text.find('\n');
    ASSERT_NE(end1, std::string::npos);
    std::size_t end2 = text.find('\n', end1 + 1);
    ASSERT_NE(end2, std::string::npos);
    // Each line: the 26-character time stamp, then the fixed rest.
    EXPECT_EQ(text.substr(26, end1 - 26), header + "BcTracer: TRACEBOOT is set") << text;
    EXPECT_EQ(text.substr(end1 + 1 + 26, end2 - end1 - 1 - 26),
              header + "BcTracer: enable bootstrap tracing, set treshold to TRACE_MAX");
    EXPECT_NE(text.find("BcSystem   " + std::string(pid) + " 9-DBG_HI: deep\n"), std::string::npos);
    // The configuration itself was traced at the boot threshold.
    EXPECT_NE(text.find("BcTracer::configure(self="), std::string::npos);
    EXPECT_NE(text.find("threshold base is set to 5 \n"), std::string::npos);
}

TEST(TracerLog, RotationKeepsMaxLogFileVersions) {
    TracerFixture f;
    std::string a = f.dir.file("a.log");
    writeFile(a, "L0\n");
    writeFile(a + ".1", "L1\n");
    writeFile(a + ".2", "L2\n");
    writeFile(a + ".3", "L3\n");
    f.set("LogFile", a.c_str());
    f.set("LogFileMoveInterval", "1");
    f.set("MaxLogFileVersions", "3");
    f.set("LogFileMoveAtStartup", "yes");
    f.configure();
    f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "new");

    EXPECT_EQ(readFile(a + ".3"), "L2\n");
    EXPECT_EQ(readFile(a + ".2"), "L1\n");
    EXPECT_EQ(readFile(a + ".1"), "L0\n");
    EXPECT_EQ(readFile(a), std::string(HEADER_123) + "3-ERROR : new\n");
    EXPECT_FALSE(srgtest::exists(a + ".4"));

    // The next move waits until more seconds than the interval have passed.
    f.seconds = 1001;
    f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "same");
    EXPECT_EQ(readFile(a + ".1"), "L0\n");
    f.seconds = 1002;
    f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "moved");
    EXPECT_EQ(readFile(a + ".1"),
              std::string(HEADER_123) + "3-ERROR : new\n" + HEADER_123 + "3-ERROR : same\n");
    EXPECT_EQ(readFile(a + ".2"), "L0\n");
    EXPECT_EQ(readFile(a + ".3"), "L1\n");
    EXPECT_EQ(readFile(a), std::string(HEADER_123) + "3-ERROR : moved\n");
}

TEST(TracerLog, RotationStopsAtANonRegularFile) {
    TracerFixture f;
    std::string a = f.dir.file("a.log");
    writeFile(a, "L0\n");
    std::filesystem::create_directory(a + ".1");
    writeFile(a + ".2", "L2\n");
    f.set("LogFile", a.c_str());
    f.set("LogFileMoveInterval", "1");
    f.set("MaxLogFileVersions", "3");
    f.set("LogFileMoveAtStartup", "1");
    f.configure();
    f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "new");
    EXPECT_EQ(readFile(a + ".3"), "L2\n");
    EXPECT_TRUE(std::filesystem::is_directory(a + ".1"));
    EXPECT_EQ(readFile(a), "L0\n" + std::string(HEADER_123) + "3-ERROR : new\n");
}

TEST(TracerLog, ReopenAfterIntervalAndCloseAfterEachLine) {
    {
        TracerFixture f;
        f.set("LogFile", f.log.c_str());
        f.configure();
        f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "one");
        std::filesystem::remove(f.log);
        f.seconds += 60; // not more than the interval: the open file is kept
        f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "two");
        EXPECT_FALSE(srgtest::exists(f.log));
        f.seconds += 1;
        f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "three");
        EXPECT_EQ(readFile(f.log), std::string(HEADER_123) + "3-ERROR : three\n");
    }
    {
        TracerFixture f;
        f.set("LogFile", f.log.c_str());
        f.set("FlushLogByClose", "yes");
        f.configure();
        f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "one");
        std::filesystem::remove(f.log);
        f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "two");
        EXPECT_EQ(readFile(f.log), std::string(HEADER_123) + "3-ERROR : two\n");
    }
}

// A server in the same process traces on its own thread: with the log closed after every line
// and groups registering meanwhile, every line still arrives whole.
TEST(TracerLog, LinesFromTwoThreadsStayWhole) {
    TracerFixture f;
    f.set("LogFile", f.log.c_str());
    f.set("FlushLogByClose", "yes");
    f.configure();
    constexpr int kLines = 400;
    auto writer = [&f](const char* word) {
        for (int i = 0; i < kLines; ++i) {
            BcTraceGroup group("thread-group");
            f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "%s %d", word, i);
            f.tracer.enter(bcTraceSystem(), nullptr, "m", nullptr);
        }
    };
    std::thread other(writer, "other");
    writer("main");
    other.join();
    std::string text = readFile(f.log);
    std::size_t lines = 0;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = text.substr(at, end - at);
        ++lines;
        ASSERT_EQ(line.rfind(HEADER_123, 0), 0u) << line;
        std::string rest = line.substr(std::strlen(HEADER_123));
        EXPECT_TRUE(rest.rfind("3-ERROR : main ", 0) == 0 || rest.rfind("3-ERROR : other ", 0) == 0)
            << line;
    }
    EXPECT_EQ(lines, 2u * kLines);
}

TEST(TracerLog, FallbackIsTheRuntimeFolderAndNeverFollowsALink) {
    TempDir runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());
    {
        TracerFixture f;
        f.set("LogFile", "/nonexistent-folder/x/myapp.log");
        f.configure();
        f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "here");
        std::string fallback = runtime.file("myapp.log");
        EXPECT_STREQ(f.tracer.log_path(), fallback.c_str());
        EXPECT_EQ(readFile(fallback), std::string(HEADER_123) + "3-ERROR : here\n");
        struct stat info {};
        ASSERT_EQ(::stat(fallback.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        std::filesystem::remove(fallback);
    }
    {
        std::string target = runtime.file("target");
        std::filesystem::create_symlink(target, runtime.file("myapp.log"));
        TracerFixture f;
        f.set("LogFile", "/nonexistent-folder/x/myapp.log");
        f.configure();
        f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "lost");
        EXPECT_FALSE(srgtest::exists(target));
    }
}

TEST(TracerLog, FlushAllWritesEarlyTextAndKeepsAConfiguredLog) {
    TempDir runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());
    {
        TracerFixture f; // never configured
        f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "before exception");
        f.tracer.flush_all();
        EXPECT_EQ(readFile(runtime.file("?.log")),
                  "2000/08/21 08:39:29.123000 ?          BcSystem   00420 3-ERROR : before "
                  "exception\n");
    }
    {
        TracerFixture f;
        f.set("LogFile", f.log.c_str());
        f.set("FlushLogByClose", "1");
        f.configure();
        f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "a");
        f.tracer.flush_all(); // the log is closed between lines
        f.tracer.trace(bcTraceSystem(), TRACE_ERROR, "b");
        EXPECT_EQ(readFile(f.log),
                  std::string(HEADER_123) + "3-ERROR : a\n" + HEADER_123 + "3-ERROR : b\n");
        EXPECT_FALSE(srgtest::exists(runtime.file("myapp.log")));
    }
}

TEST(TracerLog, SecretsInConfigurationAreMaskedInTraces) {
    srgtest::GlobalTraceCapture capture;
    BcContext config;
    config.set_value("", "DynamicProxyAuthenticationPassword", "pw-one");
    config.set_value("", "Cookie-Out", "session=cookie-two");
    config.set_value("", "ProxyPath", "alice:pw-three@socks5://gate:1081!http://p1:8080");
    config.set_value("", "QelwebAuthInfo", "Login");
    config.set_value("login", "user", "alice");
    config.set_value("login", "pin", "pw-four");
    EXPECT_STREQ(config.get_value("LOGIN", "pin"), "pw-four");
    EXPECT_STREQ(config.get_value("", "DynamicProxyAuthenticationPassword"), "pw-one");
    EXPECT_STREQ(config.get_value("", "ProxyPath"),
                 "alice:pw-three@socks5://gate:1081!http://p1:8080");

    std::string text = capture.text();
    for (const char* secret : {"pw-one", "cookie-two", "pw-three", "pw-four"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << "\n" << text;
    EXPECT_NE(text.find("BcContext::set_value(, DynamicProxyAuthenticationPassword, ***)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("BcContext::get_value(LOGIN, pin) = ***"), std::string::npos);
    EXPECT_NE(text.find("= alice:***@socks5://gate:1081!http://p1:8080\n"), std::string::npos);
    EXPECT_NE(text.find("BcContext::set_value(login, user, ***)"), std::string::npos);
}

// A proxy path as traces show it: each hop's password masked, a "!" or "@" inside a password
// included; what is no password stays.
TEST(TracerLog, AProxyPathShowsNoPasswordWhateverItHolds) {
    const struct {
        const char* path;
        const char* shown;
    } rows[] = {
        {"alice:pw-three@socks5://gate:1081!http://p1:8080",
         "alice:***@socks5://gate:1081!http://p1:8080"},
        {"http://anna:pw@proxy:8080", "http://anna:***@proxy:8080"},
        {"anna:Pw!Sekret9@http://p:1", "anna:***@http://p:1"},
        {"anna:Pw!Se!kret9@http://p:1!socks5://q:2", "anna:***@http://p:1!socks5://q:2"},
        {"anna:Pw@Sekret9@http://p:1", "anna:***@http://p:1"},
        {"http://p:1!anna:Pw", "http://p:1!anna:***"},
        // The password of an address as people write it, in front of the host.
        {"http://anna:Pw!Sekret9@127.0.0.1:9", "http://anna:***@127.0.0.1:9"},
        {"socks5://anna:Pw!Sekret9@127.0.0.1:9", "socks5://anna:***@127.0.0.1:9"},
        {"http://anna:Pw!Se!kret9@p:1!socks5://q:2", "http://anna:***@p:1!socks5://q:2"},
        {"http://anna:Pw!x://Sekret9@p:1", "http://anna:***@p:1"},
        {"https://anna:8080!Sekret9@p:1", "https://anna:***@p:1"},
        {"http://anna:Pw", "http://anna:***"},
        {"http://p1:8080!http://p2:8080/x", "http://p1:8080!http://p2:8080/x"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"http://proxy.example:8080", "http://proxy.example:8080"},
        {"proxy.example:8080", "proxy.example:8080"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(BcSecret::mask_credentials(row.path), row.shown) << row.path;
}
