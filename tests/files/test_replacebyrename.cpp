// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file by a new one renamed over it, so that a failed or killed
// save never destroys the old one.
#include "files/fileio.h"

#include "tests/files/savetesting.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace kelvane {
namespace {

using testing::expectFailedSave;
using testing::FailingOps;
using testing::FailureCase;
using testing::firstWrite;
using testing::flush;
using testing::laterWrite;
using testing::permissionsOf;
using testing::readBytes;
using testing::startFileBytes;
using testing::TempFolder;
using testing::writeBytes;

// Runs replaceFileContents in temporary folders and checks what is left on disk after success,
// failure and sudden death. Classes derived from WriteOps step in between the save and the system
// calls: they record, fail or kill at a chosen call and pass the rest on. Saves that must die run
// in a forked child, while the parent waits and then inspects the folder both share. Listings are
// compared whole, so a forgotten temporary file fails a test even when the contents are right.
TEST(ReplaceFile, CreatesANewFileWithTheUsualPermissions) {
    TempFolder folder;
    // The mask belongs to the whole process, so it is fixed for the save and then put back. With
    // 022, the usual 0666 becomes the 0644 expected below, whatever mask the tests were started
    // with.
    const mode_t mask = ::umask(022);
    replaceFileContents(folder.file("new.dat"), "abc\r\n");
    ::umask(mask);
    EXPECT_EQ(readBytes(folder.file("new.dat")), "abc\r\n");
    EXPECT_EQ(permissionsOf(folder.file("new.dat")), 0644u);
    EXPECT_EQ(folder.listing(), "new.dat;");
}

TEST(ReplaceFile, ReplacesAnExistingFileAndKeepsItsPermissions) {
    TempFolder folder;
    // Longer than the new contents, so a save that overwrote without cutting would leave a tail.
    writeBytes(folder.file("old.dat"), "a much longer old content\r\n");
    ::chmod(folder.file("old.dat").c_str(), 0640);
    replaceFileContents(folder.file("old.dat"), "new");
    EXPECT_EQ(readBytes(folder.file("old.dat")), "new");
    // 0640 is not what a new file gets under the common mask 022, so the mode has to come from the
    // old file.
    EXPECT_EQ(permissionsOf(folder.file("old.dat")), 0640u);
    EXPECT_EQ(folder.listing(), "old.dat;");
}

TEST(ReplaceFile, ThroughALinkReplacesTheLinkedFile) {
    TempFolder folder;
    writeBytes(folder.file("real.dat"), "old");
    std::filesystem::create_symlink(folder.file("real.dat"), folder.file("link.dat"));
    replaceFileContents(folder.file("link.dat"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.dat")));
    EXPECT_EQ(readBytes(folder.file("real.dat")), "new");
}

TEST(ReplaceFile, BareNameGoesIntoTheCurrentFolder) {
    TempFolder folder;
    const auto previous = std::filesystem::current_path();
    // The current folder is shared by the whole process; it is put back before the checks so that
    // later tests start where they expect.
    std::filesystem::current_path(folder.path());
    replaceFileContents("NoName", "x");
    std::filesystem::current_path(previous);
    EXPECT_EQ(readBytes(folder.file("NoName")), "x");
    EXPECT_EQ(folder.listing(), "NoName;");
}

class ReplaceFileFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReplaceFileFailure, LeavesTheOldFileByteForByteAndNoTemporaryFile) {
    TempFolder folder;
    // Twelve bytes against the ninety of the failing save, so a partly written new file cannot
    // pass for the old one.
    const std::string old = "1300\r\n   0\r\n";
    writeBytes(folder.file("design.dat"), old);
    expectFailedSave(folder.file("design.dat"), std::string(90, 'n'), GetParam());
    EXPECT_EQ(readBytes(folder.file("design.dat")), old);
    EXPECT_EQ(folder.listing(), "design.dat;");
}

TEST_P(ReplaceFileFailure, LeavesNoFileWhereThereWasNone) {
    TempFolder folder;
    FailingOps ops(GetParam().step);
    EXPECT_THROW(replaceFileContents(folder.file("design.dat"), std::string(90, 'n'), ops),
                 FileError);
    // An empty listing rules out both a half-made design.dat and a temporary file.
    EXPECT_EQ(folder.listing(), "");
}

// The case's name becomes part of the test's name, so it must be unique in this list and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    AtEachStep, ReplaceFileFailure,
    ::testing::Values(firstWrite, laterWrite, flush,
                      FailureCase{"Close", FailingOps::Step::Close, "E/A-Fehler 122"},
                      FailureCase{"Rename", FailingOps::Step::Rename, "E/A-Fehler 18"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceFile, ShortWritesStillWriteEverything) {
    TempFolder folder;
    FailingOps ops(FailingOps::Step::Never);
    const std::string bytes = "1300\r\n   0\r\n 220\r\n";
    replaceFileContents(folder.file("x.dat"), bytes, ops);
    EXPECT_EQ(readBytes(folder.file("x.dat")), bytes);
    // More than one call for these 18 bytes proves that the writes really were short and that the
    // save carried on after them.
    EXPECT_GT(ops.writes, 1);
}

// Lists the folder at the moment the new contents are written.
class ListingOps : public WriteOps {
public:
    // Only a reference is kept, so the folder must outlive this object.
    explicit ListingOps(const TempFolder& folder) : folder_(folder) {}
    ssize_t write(int fd, const void* data, std::size_t size) override {
        // Taken before the bytes are passed on, so an entry shows the folder as it was when that
        // write call began.
        listings.push_back(folder_.listing());
        return WriteOps::write(fd, data, size);
    }
    int rename(const char* from, const char* to) override {
        // Copied into a string, because the pointer need not stay valid after the call.
        renamedFrom.emplace_back(from);
        return WriteOps::rename(from, to);
    }
    std::vector<std::string> listings;
    std::vector<std::string> renamedFrom;

private:
    const TempFolder& folder_;
};

TEST(ReplaceFile, TheNewContentsHaveNoNameUntilTheyAreComplete) {
    TempFolder folder;
    writeBytes(folder.file("design.dat"), "old");
    ListingOps ops(folder);
    replaceFileContents(folder.file("design.dat"), "new", ops);
    // One entry, as the three bytes go out in one call, and only the old file in it: a named
    // temporary file would be listed beside it.
    EXPECT_EQ(ops.listings, std::vector<std::string>{"design.dat;"});
    EXPECT_EQ(readBytes(folder.file("design.dat")), "new");
    EXPECT_EQ(folder.listing(), "design.dat;");
}

// A file system without unnamed files: the temporary file gets a name that
// nobody can take first, not one that follows the process id.
class NamedTemporaryOps : public ListingOps {
public:
    using ListingOps::ListingOps;
    // Fails the way a file system without this feature does, which sends the save down its path
    // with a named temporary file.
    int openUnnamed(const char*) override {
        errno = EOPNOTSUPP;
        return -1;
    }
};

TEST(ReplaceFile, WithoutUnnamedFilesTheTemporaryNameCannotBeForeseen) {
    TempFolder folder;
    writeBytes(folder.file("design.dat"), "old");
    // Occupies 101 names built from this process's id, numbers 0 to 100, so a save that counted
    // through such names would run into them.
    for (int n = 0; n <= 100; ++n) {
        writeBytes(folder.file(".design.dat." + std::to_string(::getpid()) + "-" +
                               std::to_string(n) + ".tmp"),
                   "taken");
    }
    const std::string taken = folder.listing();
    NamedTemporaryOps ops(folder);
    replaceFileContents(folder.file("design.dat"), "first", ops);
    replaceFileContents(folder.file("design.dat"), "second", ops);
    EXPECT_EQ(readBytes(folder.file("design.dat")), "second");
    // Equal listings mean that both temporary files are gone and that none of the taken names was
    // removed.
    EXPECT_EQ(folder.listing(), taken);
    // Stops the test here when the count is wrong, as the next lines index into the list.
    ASSERT_EQ(ops.renamedFrom.size(), 2u);
    EXPECT_NE(ops.renamedFrom[0], ops.renamedFrom[1]);
    EXPECT_NE(ops.listings[0], taken) << "written under a name of its own";
}

TEST(ReplaceFile, WithoutUnnamedFilesAFailureLeavesNoTemporaryFile) {
    TempFolder folder;
    writeBytes(folder.file("design.dat"), "old");
    class FullDisk : public NamedTemporaryOps {
    public:
        using NamedTemporaryOps::NamedTemporaryOps;
        // Fails at the first byte, when the named temporary file already exists, so the save has
        // to remove it itself. Nothing is listed, since the recording write is overridden.
        ssize_t write(int, const void*, std::size_t) override {
            errno = ENOSPC;
            return -1;
        }
    } ops(folder);
    EXPECT_THROW(replaceFileContents(folder.file("design.dat"), "new", ops), FileError);
    EXPECT_EQ(folder.listing(), "design.dat;");
    EXPECT_EQ(readBytes(folder.file("design.dat")), "old");
}

// Some containers have no /proc, through which an unnamed file gets its name:
// the save must still go through, under a random name.
TEST(ReplaceFile, WithoutProcTheSaveStillGoesThrough) {
    TempFolder folder;
    writeBytes(folder.file("design.dat"), "old");
    // An exit code of its own, apart from 0 for saved and 1 for a file error, so that a missing
    // privilege skips the test and does not fail it.
    constexpr int cannotHideProc = 77;
    // The mounts are changed in a child so that the test process keeps its /proc. The child leaves
    // through _exit, which runs no destructors: otherwise it would delete the folder the parent
    // still has to check.
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: first a mount namespace of its own, then private propagation, so that
        // the unmount does not spread to the parent's namespace. MNT_DETACH takes /proc away even
        // while it is in use.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::umount2("/proc", MNT_DETACH) != 0) {
            ::_exit(cannotHideProc);
        }
        try {
            replaceFileContents(folder.file("design.dat"), "new");
            ::_exit(0);
        } catch (const FileError&) {
            ::_exit(1);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit code can only be read from a child that exited; one ended by a signal stops the test
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == cannotHideProc) {
        GTEST_SKIP() << "hiding /proc needs root in its own mount namespace";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBytes(folder.file("design.dat")), "new");
    EXPECT_EQ(folder.listing(), "design.dat;");
}

// Kills the process at a chosen step of a save, as a kill at that moment would.
class DyingOps : public WriteOps {
public:
    enum class Step { BeforeWrite, MidWrite, Flush, Truncate, Close, Rename };
    DyingOps(Step step, bool unnamedFiles) : step_(step), unnamedFiles_(unnamedFiles) {}

    ssize_t write(int fd, const void* data, std::size_t size) override {
        // Puts one real byte into the file before dying, so the kill leaves a partial write
        // behind.
        if (step_ == Step::MidWrite) {
            WriteOps::write(fd, data, 1);
        }
        // dieAt acts only on the step chosen for this object, so both calls can stand in a row and
        // at most one of them kills.
        dieAt(Step::BeforeWrite);
        dieAt(Step::MidWrite);
        return WriteOps::write(fd, data, size);
    }
    int fsync(int fd) override {
        dieAt(Step::Flush);
        return WriteOps::fsync(fd);
    }
    int truncate(int fd, off_t length) override {
        dieAt(Step::Truncate);
        return WriteOps::truncate(fd, length);
    }
    int close(int fd) override {
        dieAt(Step::Close);
        return WriteOps::close(fd);
    }
    int rename(const char* from, const char* to) override {
        dieAt(Step::Rename);
        return WriteOps::rename(from, to);
    }
    int openUnnamed(const char* folder) override {
        // With the flag off, the save sees a file system without unnamed files and uses a named
        // temporary file from the start.
        if (!unnamedFiles_) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return WriteOps::openUnnamed(folder);
    }

private:
    // SIGKILL cannot be caught, so no destructor or handler of the process gets to tidy up; only
    // the kernel closes its files.
    void dieAt(Step step) const {
        if (step_ == step) {
            ::raise(SIGKILL);
        }
    }
    Step step_;
    bool unnamedFiles_;
};

// Runs a save of `bytes` to `target` in a child process that `ops` kills;
// true when it was killed.
bool killedSave(const std::string& target, const std::string& bytes, DyingOps ops) {
    // Forking keeps the kill away from the test process. A save that completes or throws ends in
    // exit code 0, so the result is false whenever the chosen step was not reached.
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            replaceFileContents(target, bytes, ops);
        } catch (const FileError&) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Sets a file's times `seconds` into the past.
void makeOlder(const std::string& path, int seconds) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    // Access time first, then modification time, each moved back from its present value. Neither
    // call follows links, so it is the entry itself that ages.
    const timespec times[2] = {{info.st_atime - seconds, 0}, {info.st_mtime - seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// The hidden names in a folder: what a save left behind.
std::vector<std::string> leftBehind(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        // The iterator leaves out the entries for the folder itself and its parent, so only real
        // hidden files are counted.
        if (entry.path().filename().string().front() == '.') {
            names.push_back(entry.path().string());
        }
    }
    return names;
}

struct KillCase {
    const char* name;
    DyingOps::Step step;
    bool unnamedFiles;
    bool inPlace;     // the file has a second hard link
    bool newBytes;    // what the file holds after the kill: the new bytes, else the old
    std::size_t left; // temporary files left behind
};

// Found by the test framework through the argument's type; without it a failing case would be
// shown as raw bytes.
void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.name;
}

class KilledSave : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledSave, LeavesTheOldOrTheNewBytesAndTheNextSaveCleansUp) {
    const KillCase& c = GetParam();
    TempFolder folder;
    const std::string target = folder.file("design.dat");
    const std::string old(startFileBytes);
    std::string fresh = old;
    // Equal length matters for the in-place cases: once the new bytes are written, the file is
    // already complete before the cut. A shorter design would still show the old tail there.
    fresh.replace(0, 4, "1500"); // a parameter file keeps its length
    writeBytes(target, old);
    if (c.inPlace) {
        // A second link makes the save write in place, since a rename would leave copy.dat with
        // the old contents.
        std::filesystem::create_hard_link(target, folder.file("copy.dat"));
    }
    const std::string names = folder.listing();

    // The kill must have happened, or the checks below would describe an ordinary save.
    ASSERT_TRUE(killedSave(target, fresh, DyingOps(c.step, c.unnamedFiles)))
        << "the save did not reach that step";
    EXPECT_EQ(readBytes(target), c.newBytes ? fresh : old);
    const std::vector<std::string> left = leftBehind(folder);
    EXPECT_EQ(left.size(), c.left);

    // What a killed save left is removed by the next one once it is older
    // than a save takes.
    for (const std::string& path : left) {
        // Two minutes, beyond the one minute for which a temporary file is left alone.
        makeOlder(path, 120);
    }
    replaceFileContents(target, "next");
    EXPECT_EQ(readBytes(target), "next");
    EXPECT_EQ(folder.listing(), names);
}

// The last number follows from when the temporary file has a name. An unnamed one vanishes with
// the process, so kills up to the flush leave 0; by the close it has been named, so 1 stays.
// Without unnamed files, 1 stays even from the middle of the write. In-place saves leave 0, but
// hold the new bytes once the write is done.
INSTANTIATE_TEST_SUITE_P(
    AtEachStep, KilledSave,
    ::testing::Values(
        KillCase{"BeforeTheWrite", DyingOps::Step::BeforeWrite, true, false, false, 0},
        KillCase{"MidWrite", DyingOps::Step::MidWrite, true, false, false, 0},
        KillCase{"BeforeTheFlush", DyingOps::Step::Flush, true, false, false, 0},
        KillCase{"AfterNaming", DyingOps::Step::Close, true, false, false, 1},
        KillCase{"BeforeTheRename", DyingOps::Step::Rename, true, false, false, 1},
        KillCase{"MidWriteNamed", DyingOps::Step::MidWrite, false, false, false, 1},
        KillCase{"BeforeTheRenameNamed", DyingOps::Step::Rename, false, false, false, 1},
        KillCase{"InPlaceBeforeTheWrite", DyingOps::Step::BeforeWrite, true, true, false, 0},
        KillCase{"InPlaceBetweenWriteAndCut", DyingOps::Step::Flush, true, true, true, 0},
        KillCase{"InPlaceBeforeTheCut", DyingOps::Step::Truncate, true, true, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class Orphans : public ::testing::TestWithParam<std::string> {};

// Only this user's temporary files of the same file that are older than a
// minute are removed: a younger one may belong to a save still running.
TEST_P(Orphans, OnlyTheFilesOwnOldOnesAreRemoved) {
    TempFolder folder;
    const std::string target = folder.file(GetParam());
    writeBytes(target, "old");
    // Dying just before the rename leaves a genuine temporary file, so the test learns the name
    // pattern from the save itself.
    ASSERT_TRUE(killedSave(target, "new", DyingOps(DyingOps::Step::Rename, true)));
    const std::vector<std::string> left = leftBehind(folder);
    ASSERT_EQ(left.size(), 1u);
    const std::string& orphan = left[0];
    makeOlder(orphan, 120);

    // Cuts the last 20 characters, 16 hex digits and .tmp, and keeps the part that belongs to the
    // target.
    const std::string start =
        orphan.substr(0, orphan.size() - std::string("0123456789abcdef.tmp").size());
    // Each differs from a removable file in one respect: the first is too young, the second
    // belongs to another file, the third has one character too many before .tmp.
    std::vector<std::string> kept = {start + "0123456789abcdef.tmp",
                                     folder.file(".other.dat.0123456789abcdef.tmp"),
                                     start + "0123456789abcdefx.tmp"};
    for (const std::string& path : kept) {
        writeBytes(path, "kept");
    }
    makeOlder(kept[1], 120);
    makeOlder(kept[2], 120);
    // Only root can give a file to another user, so this case is added only then. It is old and
    // has a matching name, which leaves the owner as the reason to keep it.
    if (::geteuid() == 0) {
        kept.push_back(start + "fedcba9876543210.tmp");
        writeBytes(kept.back(), "another user's");
        ASSERT_EQ(::chown(kept.back().c_str(), 65534, 65534), 0);
        makeOlder(kept.back(), 120);
    }

    replaceFileContents(target, "new");
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_FALSE(std::filesystem::exists(orphan));
    for (const std::string& path : kept) {
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
}

// The long name has 250 bytes. With a dot on either side and the 20-character ending it would come
// to 272, over the limit of 255, so its temporary files cannot carry the whole name.
INSTANTIATE_TEST_SUITE_P(Names, Orphans,
                         ::testing::Values(std::string("design.dat"),
                                           std::string(246, 'n') + ".dat"),
                         [](const auto& info) { return info.index == 0 ? "Short" : "Long"; });

// A name may have 255 bytes; a temporary name made of a long one must too.
TEST(ReplaceFile, ALongNameSavesWithoutUnnamedFiles) {
    TempFolder folder;
    const std::string name = std::string(246, 'n') + ".dat";
    NamedTemporaryOps ops(folder);
    // The first save creates the file and the second replaces it; both go through a rename, hence
    // the two entries expected below.
    replaceFileContents(folder.file(name), "first", ops);
    replaceFileContents(folder.file(name), "second", ops);
    EXPECT_EQ(readBytes(folder.file(name)), "second");
    EXPECT_EQ(folder.listing(), name + ";");
    ASSERT_EQ(ops.renamedFrom.size(), 2u);
    EXPECT_LE(std::filesystem::path(ops.renamedFrom[0]).filename().string().size(), 255u);
}

} // namespace
} // namespace kelvane
