// SPDX-License-Identifier: GPL-3.0-or-later
// Huge parameter files load without reading more than their first 15 lines
// need and without holding more than a small multiple of those lines in memory.
// (The benchmarks load 100 MB files and report the time; these stay at 20 MB.)
#include "files/paramfile.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace kelvane {
namespace {

constexpr std::size_t megabyte = std::size_t{1024} * 1024;
constexpr std::size_t fileSize = 20 * megabyte;

// Bytes this process has read through read() so far.
std::size_t bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::size_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

std::size_t peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

// Writes `size` bytes made of `pattern` repeated, then `tail`, a megabyte at a time.
void writeRepeated(const std::string& path, const std::string& pattern, std::size_t size,
                   const std::string& tail) {
    std::string block;
    while (block.size() < megabyte) {
        block += pattern;
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    for (std::size_t written = 0; written < size; written += block.size()) {
        std::fwrite(block.data(), 1, std::min(block.size(), size - written), out);
    }
    std::fwrite(tail.data(), 1, tail.size(), out);
    ASSERT_EQ(std::fclose(out), 0);
}

struct LoadCost {
    ParameterSet values;
    std::size_t bytesRead;
    std::size_t peakGrowth;
};

LoadCost load(const std::string& path) {
    const std::size_t readBefore = bytesRead();
    const std::size_t peakBefore = peakResidentBytes();
    const ParameterSet values = readParameterFile(path);
    return {values, bytesRead() - readBefore, peakResidentBytes() - peakBefore};
}

TEST(LargeParameterFile, OneLongLineIsReadToItsEndAndHeldOnce) {
    testing::TempFolder folder;
    const std::string path = folder.file("oneline.dat");
    // The digit at the very end decides the value: all of the line counts.
    writeRepeated(path, "0", fileSize, "1300");

    const LoadCost cost = load(path);

    EXPECT_EQ(cost.values.B, 1300);
    for (const Parameter id : allParameters) {
        if (id != Parameter::B) {
            EXPECT_EQ(parameterAt(cost.values, id), 0) << parameterName(id);
        }
    }
    EXPECT_GE(cost.bytesRead, fileSize);
    EXPECT_LE(cost.bytesRead, fileSize + megabyte);
    // The line is held once while it grows; the address sanitizer keeps the
    // buffers it outgrew resident for a while, hence the room.
    EXPECT_LE(cost.peakGrowth, 4 * fileSize);
}

TEST(LargeParameterFile, MillionsOfLinesAreReadOnlyAsFarAsTheFifteenth) {
    testing::TempFolder folder;
    const std::string path = folder.file("lines.dat");
    writeRepeated(path, "      12\r\n", fileSize, "");

    const LoadCost cost = load(path);

    for (const Parameter id : allParameters) {
        EXPECT_EQ(parameterAt(cost.values, id), 12) << parameterName(id);
    }
    EXPECT_LE(cost.bytesRead, 256 * 1024);
    EXPECT_LE(cost.peakGrowth, 4 * megabyte);
}

} // namespace
} // namespace kelvane
