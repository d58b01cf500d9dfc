// BenchProcess: runs a program of the build as a child with its output in a file, and reads back its exit
// status, output and peak resident set (from wait4), for the benchmarks that measure whole processes.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

inline ProcessRun RunProcess(std::vector<std::string> argv, const std::string& log) {
    ProcessRun run;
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
    int status = 0;
    rusage usage{};
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peakKb = usage.ru_maxrss;
    }
    std::ifstream in(log);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

}  // namespace bench
