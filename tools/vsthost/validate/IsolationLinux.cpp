// Linux: a check's child is a forked copy of the validator, which runs the check's function.
#include "tools/vsthost/validate/Pipes.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vsthost::validate {
namespace {

using Clock = std::chrono::steady_clock;

void writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(fd, data.data() + done, data.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return; // the validator is gone
        }
        done += static_cast<std::size_t>(written);
    }
}

[[noreturn]] void beChild(const ChildJob& job, int reportFd, int outputFd) {
    // Die with the validator (Ctrl-C); print into the validator's output pipe.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A crash is expected now and then: no core files.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0) {
        dup2(nothing, STDIN_FILENO);
    }
    dup2(outputFd, STDOUT_FILENO);
    dup2(outputFd, STDERR_FILENO);
    PipeLog log([reportFd](const std::string& data) { writeAll(reportFd, data); });
    runGuarded(job.run, log);
    std::fflush(nullptr);
    _exit(0);
}

} // namespace

ChildOutcome runInChild(const ChildJob& job, std::chrono::milliseconds silence) {
    ChildOutcome outcome;
    const auto start = Clock::now();
    int report[2];
    int output[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        outcome.ending = std::string("cannot make a pipe: ") + std::strerror(errno);
        return outcome;
    }
    if (pipe2(output, O_CLOEXEC) != 0) {
        outcome.ending = std::string("cannot make a pipe: ") + std::strerror(errno);
        close(report[0]);
        close(report[1]);
        return outcome;
    }
    // Nothing the validator has buffered may be printed twice by the child.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        close(output[0]);
        beChild(job, report[1], output[1]);
    }
    close(report[1]);
    close(output[1]);
    if (child < 0) {
        outcome.ending = std::string("cannot start a child process: ") + std::strerror(errno);
        close(report[0]);
        close(output[0]);
        return outcome;
    }

    Collector collector(outcome);
    pollfd fds[2] = {{report[0], POLLIN, 0}, {output[0], POLLIN, 0}};
    int open = 2;
    auto lastSign = Clock::now();
    Clock::time_point reapedAt;
    bool killed = false;
    bool reaped = false;
    int status = 0;
    for (;;) {
        // With both pipes closed poll only waits.
        poll(fds, 2, 50);
        for (pollfd& fd : fds) {
            if (fd.fd < 0 || fd.revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(fd.fd, buffer, sizeof buffer);
            if (got > 0) {
                const auto size = static_cast<std::size_t>(got);
                if (fd.fd == report[0]) {
                    if (collector.report(buffer, size)) {
                        lastSign = Clock::now();
                    }
                } else {
                    collector.output(buffer, size);
                }
            } else if (got == 0 || errno != EINTR) {
                close(fd.fd);
                fd.fd = -1;
                --open;
            }
        }
        if (!reaped && waitpid(child, &status, WNOHANG) == child) {
            reaped = true;
            reapedAt = Clock::now();
        }
        // What the child wrote before it ended is read to the end, unless something it left
        // behind keeps the pipes open.
        if (reaped && (open == 0 || Clock::now() - reapedAt > std::chrono::milliseconds(200))) {
            break;
        }
        if (!reaped && !killed && Clock::now() - lastSign > silence) {
            kill(child, SIGKILL);
            killed = true;
        }
    }
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) {
            close(fd.fd);
        }
    }
    collector.close();
    if (killed) {
        outcome.finished = false;
        outcome.ending = timedOut(silence);
    } else if (WIFSIGNALED(status)) {
        outcome.finished = false;
        outcome.ending = signalName(WTERMSIG(status));
    } else if (!outcome.finished || WEXITSTATUS(status) != 0) {
        outcome.finished = false;
        outcome.ending =
            "the process ended with exit status " + std::to_string(WEXITSTATUS(status));
    }
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return outcome;
}

int runAsChild(std::uint64_t, const std::function<void(CheckLog&)>&) {
    return 2; // Linux children are forked, never started with a report handle
}

} // namespace vsthost::validate
