// Every seed of the fuzz corpus passes the fuzz targets' checks, in every build.
#include "fuzz/checks.h"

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

struct Seed {
    std::string target; // the corpus folder, named after the fuzz target
    fs::path path;
};

void PrintTo(const Seed& seed, std::ostream* os) {
    *os << seed.target << "/" << seed.path.filename().string();
}

const fs::path corpusRoot = fs::path(KELVANE_SOURCE_DIR) / "fuzz" / "corpus";

std::vector<Seed> seedsOf(const std::string& target) {
    std::vector<Seed> seeds;
    const fs::path folder = corpusRoot / target;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file())
                seeds.push_back({target, entry.path()});
        }
    }
    std::sort(seeds.begin(), seeds.end(),
              [](const Seed& a, const Seed& b) { return a.path < b.path; });
    return seeds;
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A test name of letters, digits and underscores.
std::string seedName(const ::testing::TestParamInfo<Seed>& info) {
    std::string name = info.param.path.stem().string();
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
    return name;
}

class ParseNumberSeed : public ::testing::TestWithParam<Seed> {};
class ParameterFileSeed : public ::testing::TestWithParam<Seed> {};

TEST_P(ParseNumberSeed, PassesTheChecks) {
    EXPECT_EQ(checkNumberText(readBytes(GetParam().path)), "");
}

TEST_P(ParameterFileSeed, PassesTheChecks) {
    EXPECT_EQ(checkParameterFile(readBytes(GetParam().path)), "");
}

INSTANTIATE_TEST_SUITE_P(Corpus, ParseNumberSeed, ::testing::ValuesIn(seedsOf("parse_number")),
                         seedName);
INSTANTIATE_TEST_SUITE_P(Corpus, ParameterFileSeed, ::testing::ValuesIn(seedsOf("parameter_file")),
                         seedName);

// A lost or renamed corpus folder would otherwise replay nothing and pass.
TEST(CorpusReplay, BothCorporaHaveSeeds) {
    EXPECT_GE(seedsOf("parse_number").size(), 10u);
    EXPECT_GE(seedsOf("parameter_file").size(), 10u);
}

} // namespace
} // namespace kelvane::fuzzing
