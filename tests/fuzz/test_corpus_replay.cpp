// SPDX-License-Identifier: GPL-3.0-or-later
// Every file of the fuzz corpus passes the fuzz targets' checks, in every build.
#include "fuzz/checks.h"
#include "fuzz/tablechecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kelvane::fuzzing {
namespace {

namespace fs = std::filesystem;

// Turns the files of three corpus folders into parameterized tests, one per file. corpusFiles
// lists a folder, each test reads its file as raw bytes and hands them to the check for that
// target, and an empty string back means that the check passed. A last test guards against folders
// that are empty or gone.
struct CorpusFile {
    std::string target; // the corpus folder, named after the fuzz target
    fs::path path;
};

void PrintTo(const CorpusFile& file, std::ostream* os) {
    *os << file.target << "/" << file.path.filename().string();
}

const fs::path corpusRoot = fs::path(KELVANE_SOURCE_DIR) / "fuzz" / "corpus";

std::vector<CorpusFile> corpusFiles(const std::string& target) {
    std::vector<CorpusFile> files;
    const fs::path folder = corpusRoot / target;
    // A missing folder gives an empty list, where the iterator would throw.
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                files.push_back({target, entry.path()});
            }
        }
    }
    // Directory order is unspecified; sorting gives the tests the same order on every run.
    std::sort(files.begin(), files.end(),
              [](const CorpusFile& a, const CorpusFile& b) { return a.path < b.path; });
    return files;
}

std::string readBytes(const fs::path& path) {
    // Binary mode, so line ends and control bytes reach the checks unchanged.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A test name of letters, digits and underscores.
std::string corpusFileName(const ::testing::TestParamInfo<CorpusFile>& info) {
    // The extension is dropped and other characters become underscores, so a-b.txt and a_b.txt
    // would both be a_b. Names within a folder must stay distinct after this, as the framework
    // refuses duplicates.
    std::string name = info.param.path.stem().string();
    // Taken as unsigned char because isalnum is undefined for negative values.
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
    return name;
}

class ParseNumberCorpus : public ::testing::TestWithParam<CorpusFile> {};
class ParameterFileCorpus : public ::testing::TestWithParam<CorpusFile> {};
class DesignTableCorpus : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(ParseNumberCorpus, PassesTheChecks) {
    // Compared with an empty string, so a failure prints the text the check returned.
    EXPECT_EQ(checkNumberText(readBytes(GetParam().path)), "");
}

TEST_P(ParameterFileCorpus, PassesTheChecks) {
    EXPECT_EQ(checkParameterFile(readBytes(GetParam().path)), "");
}

TEST_P(DesignTableCorpus, PassesTheChecks) {
    EXPECT_EQ(checkDesignTable(readBytes(GetParam().path)), "");
}

INSTANTIATE_TEST_SUITE_P(Corpus, ParseNumberCorpus,
                         ::testing::ValuesIn(corpusFiles("parse_number")), corpusFileName);
INSTANTIATE_TEST_SUITE_P(Corpus, ParameterFileCorpus,
                         ::testing::ValuesIn(corpusFiles("parameter_file")), corpusFileName);
INSTANTIATE_TEST_SUITE_P(Corpus, DesignTableCorpus,
                         ::testing::ValuesIn(corpusFiles("design_table")), corpusFileName);

// A lost or renamed corpus folder would otherwise replay nothing and pass.
TEST(CorpusReplay, EveryCorpusHasFiles) {
    EXPECT_GE(corpusFiles("parse_number").size(), 10u);
    EXPECT_GE(corpusFiles("parameter_file").size(), 10u);
    EXPECT_GE(corpusFiles("design_table").size(), 10u);
}

} // namespace
} // namespace kelvane::fuzzing
