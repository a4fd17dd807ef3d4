// The ports the tests hand their peers: locked in the temporary folder the test programs were
// started with, and their lock files gone with the program that took them.

#include "PeerSupport.h"
#include "SrgTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string portFolderIn(const std::string& temporary) {
    return temporary + "/srgtest-ports-" + std::to_string(::getuid());
}

} // namespace

// Run by the test below as a program of its own: takes two ports and tells whether their lock
// files lie in the temporary folder it was given.
TEST(TestPortsChild, DISABLED_TakesPorts) {
    const char* given = std::getenv("SRGTEST_PORTS_GIVEN");
    if (!given)
        GTEST_SKIP();
    for (int i = 0; i < 2; ++i) {
        const int port = srgtest::freePort();
        if (!srgtest::exists(portFolderIn(given) + "/" + std::to_string(port)))
            std::_Exit(3);
    }
    std::exit(0);
}

TEST(TestPorts, LockFilesLieInTheGivenTemporaryFolderAndGoWithTheProgram) {
    srgtest::TempDir given;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("TMPDIR", given.path().c_str(), 1);
        ::setenv("SRGTEST_PORTS_GIVEN", given.path().c_str(), 1);
        ::unsetenv("SRGTEST_SHARED_TMPDIR");
        ::execl("/proc/self/exe", "srgapis_tests", "--gtest_also_run_disabled_tests",
                "--gtest_filter=TestPortsChild.DISABLED_TakesPorts", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the lock files were not in " << given.path();
    EXPECT_FALSE(srgtest::exists(portFolderIn(given.path())))
        << "left: " << portFolderIn(given.path());
}
