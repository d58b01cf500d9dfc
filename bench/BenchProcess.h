// BenchProcess: runs a program of the build as a child with its output in a file, and reads back its exit
// status, output and peak resident set, for the benchmarks that measure whole processes.
//
// The peak is the program's own high-water mark (VmHWM), read while it runs. wait4's ru_maxrss is not: a
// forked child starts with the parent's resident pages and exec keeps that mark, so a benchmark that had
// built a large catalogue in memory would charge it to the game.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

struct ProcessRun {
    int status = -1;  // -1 when it did not exit normally
    long peakKb = 0;
    std::string output;  // stdout and stderr together
};

// The high-water mark of a running process's resident set, in KiB; 0 once it has gone.
inline long HighWaterKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

inline ProcessRun RunProcess(std::vector<std::string> argv, const std::string& log) {
    ProcessRun run;
    // Closed on exec: its end of file tells the parent the child now runs the program, not the fork's copy.
    int execed[2];
    if (::pipe2(execed, O_CLOEXEC) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen(log.c_str(), "w", stdout);
        ::dup2(::fileno(stdout), 2);
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        std::_Exit(127);
    }
    ::close(execed[1]);
    char byte = 0;
    while (pid > 0 && ::read(execed[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(execed[0]);
    int status = 0;
    rusage usage{};
    while (pid > 0) {
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (done < 0 && errno != EINTR) break;
        run.peakKb = std::max(run.peakKb, HighWaterKb(pid));
        ::usleep(5000);
    }
    std::ifstream in(log);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

}  // namespace bench
