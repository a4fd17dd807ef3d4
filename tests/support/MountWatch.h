#pragma once
// What a test mounts goes with the test's process even where no destructor runs (ctest's
// timeout and a crash end it by a signal): a watcher, started with the first mount and outside
// the test's process tree (a timeout kills the tree), waits for the test's process to end and
// then takes away what is left of what it was told: the FUSE servers of each mount (killed),
// the mount (detached), each loop device still backed by its image (let go). What the test
// took away itself is not there any more and is passed over.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/loop.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace mount_watch {

namespace detail {

inline std::string fileText(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(fd);
    return text;
}

// Kills every FUSE server (exfat-fuse, fusefat, ntfs-3g) that has the folder among its
// arguments, as the test started them, and waits until it has ended.
inline void killServersOf(const std::string& folder) {
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != 0)
            continue;
        const std::string cmdline = fileText("/proc/" + std::string(entry->d_name) + "/cmdline");
        std::vector<std::string> args;
        for (size_t at = 0; at < cmdline.size();) {
            const size_t next = cmdline.find('\0', at);
            args.push_back(cmdline.substr(at, next - at));
            at = next == std::string::npos ? cmdline.size() : next + 1;
        }
        if (args.empty())
            continue;
        const std::string program = args[0].substr(args[0].rfind('/') + 1);
        if (program != "mount.exfat-fuse" && program != "fusefat" && program != "ntfs-3g")
            continue;
        for (size_t i = 1; i < args.size(); ++i)
            if (args[i] == folder) {
                // Gone once its pidfd tells so (a server is not this process's child).
                const int gone = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
                ::kill(pid_t(pid), SIGKILL);
                pollfd ended{gone, POLLIN, 0};
                while (gone >= 0 && ::poll(&ended, 1, -1) < 0 && errno == EINTR) {
                }
                if (gone >= 0)
                    ::close(gone);
                break;
            }
    }
    ::closedir(proc);
}

// Lets the loop device go where it is still backed by the image (a device let go earlier may
// serve another test by now). Still open (its server not yet gone), it goes once closed.
inline void releaseLoop(const std::string& device, const std::string& image) {
    const std::string name = device.substr(device.rfind('/') + 1);
    std::string backing = fileText("/sys/block/" + name + "/loop/backing_file");
    while (!backing.empty() && backing.back() == '\n')
        backing.pop_back();
    const std::string deleted = " (deleted)";
    if (backing.size() > deleted.size() &&
        backing.compare(backing.size() - deleted.size(), deleted.size(), deleted) == 0)
        backing.resize(backing.size() - deleted.size());
    if (backing != image)
        return;
    const int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::ioctl(fd, LOOP_CLR_FD, 0);
    ::close(fd);
}

// The watcher: reads what the test tells ("m<folder>\0", "l<device>\n<image>\0") until the
// test's process has ended, then clears it away.
[[noreturn]] inline void watch(int told, int test) {
    std::string records;
    pollfd fds[2] = {{told, POLLIN, 0}, {test, POLLIN, 0}};
    const nfds_t count = test >= 0 ? 2 : 1;
    for (bool over = false; !over;) {
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (count == 2 && fds[1].revents != 0) {
            // Ended: what it told before is waiting to be read.
            over = true;
            ::fcntl(told, F_SETFL, O_NONBLOCK);
        }
        if (fds[0].revents != 0 || over) {
            char buffer[16384]; // more than a record: one read takes a record whole
            for (;;) {
                const ssize_t n = ::read(told, buffer, sizeof buffer);
                if (n > 0) {
                    records.append(buffer, size_t(n));
                    if (!over)
                        break;
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                // The end (every teller gone), nothing more, or a failure.
                over = true;
                break;
            }
        }
    }
    std::vector<std::string> mounts;
    std::vector<std::pair<std::string, std::string>> loops;
    for (size_t at = 0; at < records.size();) {
        const size_t end = records.find('\0', at);
        if (end == std::string::npos)
            break;
        const std::string record = records.substr(at, end - at);
        at = end + 1;
        if (record.size() > 1 && record[0] == 'm') {
            // Told again (a stick put back on its folder): cleared in its latest place.
            const std::string folder = record.substr(1);
            mounts.erase(std::remove(mounts.begin(), mounts.end(), folder), mounts.end());
            mounts.push_back(folder);
        } else if (record.size() > 1 && record[0] == 'l') {
            const size_t split = record.find('\n');
            if (split != std::string::npos)
                loops.emplace_back(record.substr(1, split - 1), record.substr(split + 1));
        }
    }
    // The latest first: a stick mounted again on a folder of the same name.
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it) {
        killServersOf(*it);
        for (int layer = 0; layer < 8 && ::umount2(it->c_str(), MNT_DETACH) == 0; ++layer) {
        }
    }
    for (const auto& [device, image] : loops)
        releaseLoop(device, image);
    ::_exit(0);
}

struct Watcher {
    int channel = -1; // the end the test tells it by
    pid_t pid = -1;   // the watcher's process
};

// Starts the watcher.
inline Watcher start() {
    // A socket, not a pipe: a watcher that is gone costs the test no SIGPIPE.
    int channel[2];
    int back[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, channel) != 0)
        return {};
    if (::pipe2(back, O_CLOEXEC) != 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {};
    }
    const pid_t between = ::fork();
    if (between == 0) {
        // The test waits for this process: its pid is the test's for sure.
        const int test = int(::syscall(SYS_pidfd_open, ::getppid(), 0));
        ::setsid();
        const pid_t watching = ::fork();
        if (watching != 0) {
            [[maybe_unused]] const ssize_t told = ::write(back[1], &watching, sizeof watching);
            ::_exit(0);
        }
        // Nothing of the test's held open: not its output (which ctest reads to its end), not
        // its folders, not the end it tells by.
        [[maybe_unused]] const int rooted = ::chdir("/");
        const int quiet = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3 && quiet >= 0; ++fd)
            ::dup2(quiet, fd);
        // The end it reads moved to 3, the test's pidfd to 4, everything above closed.
        const int told = ::fcntl(channel[0], F_DUPFD, 10);
        const int ended = test >= 0 ? ::fcntl(test, F_DUPFD, 10) : -1;
        ::dup2(told, 3);
        if (ended >= 0)
            ::dup2(ended, 4);
        else
            ::close(4);
        ::close_range(5, ~0U, 0);
        watch(3, ended >= 0 ? 4 : -1);
    }
    ::close(channel[0]);
    ::close(back[1]);
    Watcher started;
    if (between > 0) {
        int status = 0;
        while (::waitpid(between, &status, 0) < 0 && errno == EINTR) {
        }
        if (::read(back[0], &started.pid, sizeof started.pid) == ssize_t(sizeof started.pid) &&
            started.pid > 0)
            started.channel = channel[1];
    }
    ::close(back[0]);
    if (started.channel < 0)
        ::close(channel[1]);
    return started;
}

inline const Watcher& watcher() {
    static const Watcher started = start();
    return started;
}

inline void tell(const QByteArray& record) {
    const int channel = watcher().channel;
    if (channel < 0)
        return;
    const QByteArray whole = record + '\0';
    // One write, so that records of several threads do not mix.
    while (::send(channel, whole.constData(), size_t(whole.size()), MSG_NOSIGNAL) < 0 &&
           errno == EINTR) {
    }
}

} // namespace detail

// A folder something is mounted on: its FUSE servers killed and the mount detached once the
// test's process ends, where it is still there.
inline void mounted(const QString& folder) {
    detail::tell('m' + QFile::encodeName(QFileInfo(folder).absoluteFilePath()));
}

// A loop device made for an image file: let go once the test's process ends, where it is still
// backed by that image.
inline void looped(const QString& device, const QString& image) {
    detail::tell('l' + QFile::encodeName(device) + '\n' +
                 QFile::encodeName(QFileInfo(image).canonicalFilePath()));
}

// The watcher's process (started where it is not yet), -1 where it could not be started: it
// ends once it has cleared away what it was told.
inline pid_t watcher() {
    return detail::watcher().pid;
}

} // namespace mount_watch
