// SPDX-License-Identifier: GPL-3.0-or-later
// A sweep of a million designs through kelvane-calc --csv, a whole process
// to /dev/null, per design, beside the recalculation alone per recalculation
// on the start texts: what batching costs beyond the window's arithmetic,
// and the process's peak memory.
#include "bench/recalculation.h"
#include "bench/startview.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kelvane::bench {
namespace {

// 1000 x 1000 designs.
const std::vector<std::string> sweepArgs = {
    KELVANE_CALC_PROGRAM, "--sweep", "B=1000:1999:1", "--sweep", "Rh=300:1299:1", "--csv"};
constexpr double sweepDesigns = 1e6;

BENCHMARK(recalculation);

// The process's wall time; its peak resident memory in `peakKilobytes`.
double runSweep(long& peakKilobytes) {
    std::vector<std::string> args = sweepArgs;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int sink = open("/dev/null", O_WRONLY);
        dup2(sink, 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    peakKilobytes = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1;
}

void sweepThroughCsv(benchmark::State& state) {
    long peak = 0;
    for (auto _ : state) {
        const double seconds = runSweep(peak);
        if (seconds < 0) {
            state.SkipWithError("kelvane-calc failed");
            return;
        }
        state.SetIterationTime(seconds / sweepDesigns); // reported per design
    }
    state.counters["peak_KiB"] = static_cast<double>(peak);
}
BENCHMARK(sweepThroughCsv)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kelvane::bench
