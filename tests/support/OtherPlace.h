#pragma once
// A test of this program run again in a child that sees the machine's disks as a container, a
// sandbox or a user without root sees them: in a mount namespace of its own, with a /dev that
// holds what a container's holds (null, zero, full, random, urandom, tty, fuse, pts, shm) and
// none of the disks the mount table names, or with the machine's /dev but without the list of
// disks by their identity (/dev/disk). It may become a user without root there. Making the
// namespace mounts: the caller skips where it cannot (CanMount.h).

#include "CanMount.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace other_place {

struct Place {
    bool containersDev = true; // a container's /dev; else the machine's, without /dev/disk
    uid_t user = 0;            // a user without root to become (0: stay root)
};

struct Ran {
    int exitCode = -1; // -1: it did not end by itself, or could not be started
    std::string output;
};

namespace detail {

inline bool containersDev() {
    if (::mount("tmpfs", "/dev", "tmpfs", MS_NOSUID | MS_NOEXEC, "mode=0755,size=64k") != 0)
        return false;
    const struct {
        const char* name;
        unsigned major, minor;
    } nodes[] = {{"/dev/null", 1, 3},   {"/dev/zero", 1, 5},    {"/dev/full", 1, 7},
                 {"/dev/random", 1, 8}, {"/dev/urandom", 1, 9}, {"/dev/tty", 5, 0},
                 {"/dev/fuse", 10, 229}};
    for (const auto& node : nodes)
        if (::mknod(node.name, S_IFCHR | 0666, makedev(node.major, node.minor)) != 0 ||
            ::chmod(node.name, 0666) != 0)
            return false;
    return ::mkdir("/dev/pts", 0755) == 0 && ::mkdir("/dev/shm", 01777) == 0 &&
           ::mount("devpts", "/dev/pts", "devpts", MS_NOSUID | MS_NOEXEC,
                   "newinstance,ptmxmode=0666") == 0 &&
           ::mount("shm", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") == 0 &&
           ::chmod("/dev/shm", 01777) == 0 && ::symlink("pts/ptmx", "/dev/ptmx") == 0 &&
           ::symlink("/proc/self/fd", "/dev/fd") == 0;
}

// In the child: the place made, the user become; false where something failed.
inline bool enter(const Place& place) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    if (place.containersDev) {
        if (!containersDev())
            return false;
    } else if (QFileInfo::exists(QStringLiteral("/dev/disk")) &&
               ::mount("tmpfs", "/dev/disk", "tmpfs", MS_NOSUID | MS_NOEXEC | MS_NODEV,
                       "mode=0755,size=16k") != 0) {
        return false;
    }
    if (place.user != 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(place.user, place.user, place.user) != 0 ||
         ::setresuid(place.user, place.user, place.user) != 0))
        return false;
    return true;
}

} // namespace detail

// Runs the (disabled) test named, of this program, in a child in the place given, with the
// variables given added to its environment: its exit code (0: it passed) and its output.
inline Ran runTest(const char* test, const Place& place,
                   const std::vector<std::pair<std::string, std::string>>& env) {
    Ran ran;
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return ran;
    const std::string filter = std::string("--gtest_filter=") + test;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(output[1], 1);
        ::dup2(output[1], 2);
        if (!detail::enter(place)) {
            const std::string why =
                std::string("the place could not be made: ") + std::strerror(errno) + '\n';
            [[maybe_unused]] const ssize_t n = ::write(2, why.data(), why.size());
            ::_exit(120);
        }
        for (const auto& [name, value] : env)
            ::setenv(name.c_str(), value.c_str(), 1);
        const char* argv[] = {"/proc/self/exe", filter.c_str(), "--gtest_also_run_disabled_tests",
                              nullptr};
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(121);
    }
    ::close(output[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        ran.output.append(buffer, size_t(n));
    }
    ::close(output[0]);
    int status = 0;
    if (child > 0) {
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status))
            ran.exitCode = WEXITSTATUS(status);
    }
    return ran;
}

} // namespace other_place
