// SPDX-License-Identifier: GPL-3.0-or-later
// Two saves of one file at the same moment leave one design or the other,
// never a mixture; a save waits a few seconds for another, then gives up.
#include "files/fileio.h"

#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kelvane {
namespace {

using testing::readBytes;
using testing::startFileBytes;
using testing::TempFolder;
using testing::writeBytes;

// The start design, and one whose first lines are longer: a save of the
// shorter one that cut the file after the longer one was written, or the
// longer one written over the shorter one's cut, leaves neither.
std::string longerDesign() {
    std::string design(startFileBytes);
    design.replace(0, 4, "123456789012");
    design.replace(design.find(" 220"), 4, "-98765432");
    return design;
}

// How the target is laid out: a second hard link makes every save write in
// place, a single name makes it rename a new file over the old one.
struct Layout {
    const char* name;
    bool hardLinked;
};

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

// A target holding the start design, with a second link where asked.
std::string makeTarget(const TempFolder& folder, const Layout& layout) {
    std::string target = folder.file("design.dat");
    writeBytes(target, startFileBytes);
    if (layout.hardLinked) {
        std::filesystem::create_hard_link(target, folder.file("copy.dat"));
    }
    return target;
}

struct Rounds {
    int mixed = 0;  // rounds after which the file held neither design
    int failed = 0; // saves that ended with a file error
};

// Saves each design from a process of its own, all let go at the same
// moment, `rounds` times, and reads the file after each round.
Rounds saveAtOnce(const std::string& target, const std::vector<std::string>& designs, int rounds) {
    Rounds seen;
    for (int round = 0; round < rounds; ++round) {
        int gate[2];
        if (::pipe(gate) != 0) {
            throw std::runtime_error("no pipe");
        }
        std::vector<pid_t> savers;
        for (const std::string& design : designs) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(gate[1]);
                char go = 0;
                static_cast<void>(::read(gate[0], &go, 1)); // returns when the gate closes
                try {
                    replaceFileContents(target, design);
                } catch (const FileError&) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
            savers.push_back(child);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        for (const pid_t saver : savers) {
            int status = 0;
            ::waitpid(saver, &status, 0);
            seen.failed += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
        }
        const std::string held = readBytes(target);
        seen.mixed += held == designs[0] || held == designs[1] ? 0 : 1;
    }
    return seen;
}

class TwoSavers : public ::testing::TestWithParam<Layout> {};

TEST_P(TwoSavers, LeaveOneWholeDesignOrTheOther) {
    TempFolder folder;
    const std::string target = makeTarget(folder, GetParam());
    const Rounds seen = saveAtOnce(target, {std::string(startFileBytes), longerDesign()}, 400);
    EXPECT_EQ(seen.mixed, 0) << "rounds of 400 that left neither design";
    EXPECT_EQ(seen.failed, 0) << "saves that failed";
    if (GetParam().hardLinked) {
        EXPECT_EQ(readBytes(folder.file("copy.dat")), readBytes(target)) << "still one file";
    }
}

// Write calls as the system's, with a short wait for another save.
class ImpatientOps : public WriteOps {
public:
    explicit ImpatientOps(std::chrono::milliseconds patience) : patience_(patience) {}
    std::chrono::milliseconds lockPatience() const override { return patience_; }

private:
    std::chrono::milliseconds patience_;
};

// Another save's lock on `path`, held through an open of its own, so it
// keeps apart saves of this very process too.
int holdLock(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
        throw std::runtime_error("cannot lock " + path);
    }
    return fd;
}

class LockedFile : public ::testing::TestWithParam<Layout> {};

TEST_P(LockedFile, ASaveGivesUpAfterItsPatienceWithoutWriting) {
    TempFolder folder;
    const std::string target = makeTarget(folder, GetParam());
    const std::string names = folder.listing();
    const int other = holdLock(target);
    ImpatientOps ops(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    try {
        replaceFileContents(target, longerDesign(), ops);
        ADD_FAILURE() << "saved over another save's lock";
    } catch (const FileError& error) {
        EXPECT_EQ(error.systemError(), EAGAIN);
        EXPECT_STREQ(error.what(), "E/A-Fehler 11");
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::seconds(5)) << "waited as long as a save without a limit";
    ::close(other);
    EXPECT_EQ(readBytes(target), startFileBytes);
    EXPECT_EQ(folder.listing(), names);
}

TEST_P(LockedFile, ASaveWaitsForTheOtherToEnd) {
    TempFolder folder;
    const std::string target = makeTarget(folder, GetParam());
    const int other = holdLock(target);
    std::atomic<bool> released = false;
    std::thread release([other, &released] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        released = true;
        ::close(other);
    });
    EXPECT_NO_THROW(replaceFileContents(target, longerDesign()));
    EXPECT_TRUE(released) << "saved while the other save held the file";
    release.join();
    EXPECT_EQ(readBytes(target), longerDesign());
}

const auto layouts = ::testing::Values(Layout{"InPlace", true}, Layout{"ByRename", false});
const auto layoutName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Layouts, TwoSavers, layouts, layoutName);
INSTANTIATE_TEST_SUITE_P(Layouts, LockedFile, layouts, layoutName);

} // namespace
} // namespace kelvane
