#pragma once
// Crash trials: a child process is started, tells on a pipe that its work begins, and is
// killed with SIGKILL at a chosen point of that work (or something else befalls it there, a
// disk taken away); the test then looks at what it left.
//
// The point follows the child's own progress, not the wall clock: its processor time and the
// bytes it has written. On a busy machine the work takes longer in wall time, but neither
// measure grows with the wait for a processor, so kills placed over a reference run's progress
// fall across the whole work at any load. The bytes give the writes, where a file's state
// changes, their share even where they cost little processor time. A child blocked in I/O
// makes no progress: the kill lands right after it (SIGKILL ends no such wait earlier anyway).

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace killed_child {

// How far a process has got: the processor time of all its threads and the bytes it has
// written (files, pipes, all its threads).
struct Progress {
    qint64 cpuNanos = 0;
    qint64 written = 0;
};

struct End {
    bool killed = false; // ended by SIGKILL (its own or the parent's)
    int exitCode = -1;   // when it ended by itself
    qint64 micros = 0;   // wall time from its ready byte to its end
    Progress work;       // from its ready byte to its end
    double killedAt = -1; // the parent's kill: the share of the reference's work done by then
};

struct Child {
    std::string program = "/proc/self/exe";
    std::vector<std::string> args; // argv[1] onwards
    std::vector<std::string> env;  // added to this process's environment
    std::string dropPrefix;        // variables of this process left out, when not empty
    std::string readyVariable;     // names the descriptor the child writes its ready byte to
    int startLimitMs = 20000;      // how long its ready byte may take
    rlim_t fileSizeLimit = 0;      // > 0: what the child may write per file (EFBIG past it)
};

// Where the parent kills the child: once the child has done the share at of a reference run's
// work, counted as the mean of its shares of the reference's processor time and of its bytes
// written (0: right away; past 1: past the reference's end, so that a run that needs no more
// than the reference ends by itself).
struct Instant {
    double at = -1; // < 0: never
    Progress whole; // the reference run's work (End::work)
    // Counted by the bytes written alone: kills paced by bytes fall within every stretch of
    // writing longer than their spacing, however little processor time it takes (a copy).
    bool byBytes = false;
    static Instant never() { return {}; }
    static Instant atOnce() { return {0, {}}; }
};

inline double shareOf(const Progress& done, const Progress& whole, bool byBytes = false) {
    if (byBytes && whole.written > 0)
        return double(done.written) / double(whole.written);
    double sum = 0;
    int measures = 0;
    if (whole.cpuNanos > 0) {
        sum += double(done.cpuNanos) / double(whole.cpuNanos);
        ++measures;
    }
    if (whole.written > 0) {
        sum += double(done.written) / double(whole.written);
        ++measures;
    }
    return measures > 0 ? sum / measures : 1.0;
}

// The bytes written so far, read from an open /proc/<pid>/io (also once the process ended and
// is not reaped); -1 when unknown.
inline qint64 writtenOf(int io) {
    char text[512];
    const ssize_t n = io >= 0 ? ::pread(io, text, sizeof text - 1, 0) : -1;
    if (n <= 0)
        return -1;
    text[n] = 0;
    const char* at = std::strstr(text, "wchar: ");
    return at ? std::atoll(at + 7) : -1;
}

inline qint64 nanosOf(clockid_t clock) {
    timespec t{};
    if (::clock_gettime(clock, &t) != 0)
        return -1;
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// In the child, right before its work: the ready byte, followed by the child's progress so
// far, so that the parent counts from this very instant however late it reads it.
inline void TellReady(const char* variable) {
    const int fd = qEnvironmentVariableIntValue(variable);
    if (fd <= 0)
        return;
    const int io = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
    const Progress now{nanosOf(CLOCK_PROCESS_CPUTIME_ID), writtenOf(io)};
    if (io >= 0)
        ::close(io);
    char message[1 + sizeof now] = {'R'};
    std::memcpy(message + 1, &now, sizeof now);
    [[maybe_unused]] const auto n = ::write(fd, message, sizeof message);
    ::close(fd);
}

// Runs the child and kills it at the instant given. instead: run at the instant in place of
// the kill (a stick pulled while the child writes); the child then ends by itself.
inline End Run(const Child& c, const Instant& kill, const std::function<void()>& instead = {}) {
    int ready[2];
    if (::pipe(ready) != 0)
        return {};
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (c.dropPrefix.empty() || entry.rfind(c.dropPrefix, 0) != 0)
            env.push_back(entry);
    }
    env.insert(env.end(), c.env.begin(), c.env.end());
    env.push_back(c.readyVariable + "=" + std::to_string(ready[1]));
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStore{c.program};
    argStore.insert(argStore.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        if (c.fileSizeLimit > 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(ready[1]);
    // The child's processor time (all its threads) and its I/O counts.
    clockid_t clock{};
    const bool clocked = ::clock_getcpuclockid(pid, &clock) == 0;
    const int io = ::open(("/proc/" + std::to_string(pid) + "/io").c_str(), O_RDONLY | O_CLOEXEC);
    auto progress = [&] { return Progress{clocked ? nanosOf(clock) : 0, writtenOf(io)}; };
    pollfd p{ready[0], POLLIN, 0};
    char message[1 + sizeof(Progress)] = {};
    const ssize_t told =
        ::poll(&p, 1, c.startLimitMs) == 1 ? ::read(ready[0], message, sizeof message) : 0;
    const bool started = told >= 1;
    QElapsedTimer timer;
    timer.start();
    // Counted from the instant the child told, or (a child that tells only its byte) from now.
    Progress base = progress();
    if (told == ssize_t(sizeof message))
        std::memcpy(&base, message + 1, sizeof base);
    auto done = [&] {
        const Progress now = progress();
        return Progress{now.cpuNanos - base.cpuNanos, now.written - base.written};
    };
    auto ended = [pid] {
        siginfo_t info{};
        return ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    };
    End end;
    if (started && kill.at >= 0) {
        const bool measured = clocked && io >= 0 && base.written >= 0;
        // Paced by bytes, the watch runs ahead of every other process while it watches (where
        // the system lets it): on a busy machine the child would otherwise write a whole copy
        // between two looks.
        int policy = -1;
        sched_param priority{};
        if (kill.byBytes && measured) {
            policy = ::sched_getscheduler(0);
            ::sched_getparam(0, &priority);
            const sched_param first{::sched_get_priority_min(SCHED_FIFO)};
            if (::sched_setscheduler(0, SCHED_FIFO, &first) != 0)
                policy = -1;
        }
        while (measured && !ended()) {
            const double share = shareOf(done(), kill.whole, kill.byBytes);
            if (share >= kill.at) {
                end.killedAt = share;
                break;
            }
            // Finely near the instant (always, paced by bytes: a copy goes at the disk's speed),
            // further off a part of what is left.
            const double left = (kill.at - share) * double(kill.whole.cpuNanos);
            const timespec t{
                0, long(kill.byBytes ? 20000.0 : std::clamp(left / 4, 10000.0, 250000.0))};
            ::nanosleep(&t, nullptr);
        }
        if (!measured || end.killedAt >= 0) {
            if (instead)
                instead();
            else
                ::kill(pid, SIGKILL);
        }
        if (policy >= 0)
            ::sched_setscheduler(0, policy, &priority);
    }
    ::close(ready[0]);
    siginfo_t info{};
    while (::waitid(P_PID, pid, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    end.micros = timer.nsecsElapsed() / 1000;
    if (started)
        end.work = done();
    if (io >= 0)
        ::close(io);
    int status = 0;
    ::waitpid(pid, &status, 0);
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

} // namespace killed_child
