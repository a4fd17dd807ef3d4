#pragma once
// Crash trials: a child process is started, tells on a pipe that its work begins, and is
// killed with SIGKILL a chosen time later; the test then looks at what it left.

#include <QElapsedTimer>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace killed_child {

struct End {
    bool killed = false; // ended by SIGKILL (its own or the parent's)
    int exitCode = -1;   // when it ended by itself
    qint64 micros = 0;   // from its ready byte to its end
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

// Runs the child; killAfterMicros >= 0 kills it that long after its ready byte.
inline End Run(const Child& c, qint64 killAfterMicros) {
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
    pollfd p{ready[0], POLLIN, 0};
    char byte = 0;
    const bool started = ::poll(&p, 1, c.startLimitMs) == 1 && ::read(ready[0], &byte, 1) == 1;
    QElapsedTimer timer;
    timer.start();
    if (started && killAfterMicros >= 0) {
        ::usleep(useconds_t(killAfterMicros));
        ::kill(pid, SIGKILL);
    }
    ::close(ready[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    End end;
    end.micros = timer.nsecsElapsed() / 1000;
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

} // namespace killed_child
