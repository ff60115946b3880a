// SPDX-License-Identifier: GPL-3.0-or-later
// Loading 100 MB parameter files: one line of 100 MB, and 10 million short
// lines. The first must be read to its end, the second only to its 15th line.
#include "files/paramfile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kelvane::bench {
namespace {

constexpr std::size_t fileSize = 100'000'000;

// A file of `fileSize` bytes of `pattern` repeated, then `tail`; removed at exit.
class LargeFile {
public:
    LargeFile(const std::string& name, const std::string& pattern, const std::string& tail) {
        path_ = (std::filesystem::temp_directory_path() /
                 ("kelvane-bench-" + std::to_string(::getpid()) + "-" + name))
                    .string();
        std::string block;
        while (block.size() < (1u << 20)) {
            block += pattern;
        }
        std::FILE* out = std::fopen(path_.c_str(), "wb");
        if (out == nullptr) {
            std::abort();
        }
        for (std::size_t written = 0; written < fileSize; written += block.size()) {
            std::fwrite(block.data(), 1, std::min(block.size(), fileSize - written), out);
        }
        std::fwrite(tail.data(), 1, tail.size(), out);
        std::fclose(out);
    }
    ~LargeFile() { std::filesystem::remove(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Bytes this process has read through read() so far.
double bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    double value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return 0;
}

void load(benchmark::State& state, const LargeFile& file, double expectedB) {
    double read = 0;
    for (auto _ : state) {
        const double before = bytesRead();
        const ParameterSet values = readParameterFile(file.path());
        read = bytesRead() - before;
        if (values.B != expectedB) {
            state.SkipWithError("the file loaded a wrong value");
        }
    }
    state.counters["read_MB"] = read / 1e6;
}

void oneLine(benchmark::State& state) {
    // Leading zeros: only the last digits give the value.
    static const LargeFile file("oneline.dat", "0", "1300");
    load(state, file, 1300);
}
BENCHMARK(oneLine)->Unit(benchmark::kMillisecond);

void tenMillionLines(benchmark::State& state) {
    static const LargeFile file("lines.dat", "      12\r\n", "");
    load(state, file, 12);
}
BENCHMARK(tenMillionLines)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kelvane::bench
