// SPDX-License-Identifier: GPL-3.0-or-later
// Start to first painted window, CPU time and peak memory: the program
// against a bare Qt Widgets window with as many controls, each started afresh
// for every measurement. Run with repetitions, interleaved, and compare the medians.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run {
    double secondsToPaint = 0;
    double cpuSeconds = 0;
    long maxResidentKiB = 0;
    bool painted = false;
};

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Starts the program with its standard output on a pipe; the clock stops at
// the line it writes after its first paint; the CPU time (user and system)
// and the peak memory of the whole process come at its exit.
Run runOnce(const char* program) {
    int channel[2];
    if (::pipe(channel) != 0) {
        std::abort();
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(channel[1], STDOUT_FILENO);
        ::close(channel[0]);
        ::close(channel[1]);
        ::execl(program, program, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(channel[1]);
    Run run;
    char c = 0;
    while (::read(channel[0], &c, 1) == 1 && c != '\n') {
    }
    run.secondsToPaint =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(channel[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.painted = c == '\n' && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.maxResidentKiB = usage.ru_maxrss;
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return run;
}

void startToFirstPaint(benchmark::State& state, const char* program) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    long maxResidentKiB = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const Run run = runOnce(program);
        if (!run.painted) {
            state.SkipWithError("the program did not paint its window and exit cleanly");
            break;
        }
        state.SetIterationTime(run.secondsToPaint);
        maxResidentKiB = run.maxResidentKiB;
        cpuSeconds = run.cpuSeconds;
    }
    state.counters["maxRSS_MiB"] = static_cast<double>(maxResidentKiB) / 1024.0;
    state.counters["cpu_ms"] = cpuSeconds * 1e3;
}

BENCHMARK_CAPTURE(startToFirstPaint, kelvane, KELVANE_START_PROGRAM)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startToFirstPaint, bare, BARE_START_PROGRAM)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
