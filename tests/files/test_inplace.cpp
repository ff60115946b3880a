// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file in place where a rename cannot keep what the user had: the
// old bytes come back where a step fails.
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
using testing::runAsOtherUser;
using testing::saveAsOtherUser;
using testing::statusOf;
using testing::TempFolder;
using testing::writeBytes;

class InPlaceFailure : public ::testing::TestWithParam<FailureCase> {};

// A file with another hard link is written in place: a failure at any step,
// also between writing and cutting, puts the old bytes back, whether the new
// ones are longer or shorter.
TEST_P(InPlaceFailure, PutsTheOldBytesBack) {
    const std::string old = "1300\r\n   0\r\n";
    for (const std::string& bytes : {std::string(90, 'n'), std::string("new\r\n")}) {
        TempFolder folder;
        writeBytes(folder.file("design.dat"), old);
        std::filesystem::create_hard_link(folder.file("design.dat"), folder.file("copy.dat"));
        expectFailedSave(folder.file("design.dat"), bytes, GetParam());
        EXPECT_EQ(readBytes(folder.file("copy.dat")), old) << bytes.size() << " new bytes";
        EXPECT_EQ(folder.listing(), "copy.dat;design.dat;");
    }
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, InPlaceFailure,
                         ::testing::Values(firstWrite, laterWrite, flush,
                                           FailureCase{"Truncate", FailingOps::Step::Truncate,
                                                       "E/A-Fehler 27"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A first write that fails or writes nothing, as a drive may report it.
class FirstWriteEnds : public WriteOps {
public:
    FirstWriteEnds(ssize_t result, int error) : result_(result), error_(error) {}
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (++writes > 1) {
            return WriteOps::write(fd, data, size);
        }
        errno = error_;
        return result_;
    }
    int writes = 0;

private:
    ssize_t result_;
    int error_;
};

struct WriteEndCase {
    const char* name;
    ssize_t result;
    int error;
    const char* message;
};

void PrintTo(const WriteEndCase& c, std::ostream* out) {
    *out << c.name;
}

class WriteThatEnds : public ::testing::TestWithParam<WriteEndCase> {};

// Tried again, a write that returns 0 or an error would hang the save or
// end it only by chance: the save ends with the file error at the first.
TEST_P(WriteThatEnds, EndsTheSaveAtOnce) {
    const WriteEndCase& c = GetParam();
    const std::string old = "1300\r\n   0\r\n";
    for (const bool inPlace : {false, true}) {
        TempFolder folder;
        writeBytes(folder.file("design.dat"), old);
        if (inPlace) {
            std::filesystem::create_hard_link(folder.file("design.dat"), folder.file("copy.dat"));
        }
        FirstWriteEnds ops(c.result, c.error);
        try {
            replaceFileContents(folder.file("design.dat"), std::string(90, 'n'), ops);
            ADD_FAILURE() << "saved, in place: " << inPlace;
        } catch (const FileError& error) {
            EXPECT_STREQ(error.what(), c.message) << "in place: " << inPlace;
        }
        // In place, the old bytes go back with a write of their own.
        EXPECT_EQ(ops.writes, inPlace ? 2 : 1) << "in place: " << inPlace;
        EXPECT_EQ(readBytes(folder.file("design.dat")), old) << "in place: " << inPlace;
    }
}

INSTANTIATE_TEST_SUITE_P(Results, WriteThatEnds,
                         ::testing::Values(WriteEndCase{"NothingWritten", 0, 0, "E/A-Fehler 28"},
                                           WriteEndCase{"Interrupted", -1, EINTR, "E/A-Fehler 4"},
                                           WriteEndCase{"DriveFault", -1, EIO, "E/A-Fehler 5"},
                                           WriteEndCase{"DiskFull", -1, ENOSPC, "E/A-Fehler 28"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Notes every call with where in the file it writes, and fails the cut once.
class RecordingOps : public WriteOps {
public:
    ssize_t write(int fd, const void* data, std::size_t size) override {
        calls.push_back("write " + std::to_string(::lseek(fd, 0, SEEK_CUR)) + " \"" +
                        std::string(static_cast<const char*>(data), size) + "\"");
        return WriteOps::write(fd, data, size);
    }
    int fsync(int fd) override {
        calls.emplace_back("fsync");
        return WriteOps::fsync(fd);
    }
    int truncate(int fd, off_t length) override {
        calls.push_back("truncate " + std::to_string(length));
        if (calls.size() == 3) {
            errno = EFBIG;
            return -1;
        }
        return WriteOps::truncate(fd, length);
    }
    std::vector<std::string> calls;
};

// The old bytes go back through the same write calls as the new ones.
TEST(ReplaceFile, PuttingTheOldBytesBackGoesThroughTheWriteCalls) {
    TempFolder folder;
    writeBytes(folder.file("design.dat"), "1300\r\n   0\r\n");
    std::filesystem::create_hard_link(folder.file("design.dat"), folder.file("copy.dat"));
    RecordingOps ops;
    EXPECT_THROW(replaceFileContents(folder.file("design.dat"), "new\r\n", ops), FileError);
    const std::vector<std::string> expected = {"write 0 \"new\r\n\"", "fsync",       "truncate 5",
                                               "write 0 \"1300\r\"",  "truncate 12", "fsync"};
    EXPECT_EQ(ops.calls, expected);
    EXPECT_EQ(readBytes(folder.file("copy.dat")), "1300\r\n   0\r\n");
}

TEST(ReplaceFile, RefusesAFileTheUserMayNotWriteThoughTheFolderIsWritable) {
    TempFolder folder;
    ::chmod(folder.path().c_str(), 0777);
    const std::string target = folder.file("protected.dat");
    writeBytes(target, "old");
    ::chmod(target.c_str(), 0444);
    // The folder would let the user rename over the file; the save is refused all the same.
    const auto refused = [&](const std::function<void()>& save) {
        try {
            save();
            return 1;
        } catch (const FileError& error) {
            return std::string(error.what()) == "Dateizugriff verweigert" ? 0 : 2;
        }
    };
    EXPECT_EQ(runAsOtherUser([&] { return refused([&] { replaceFileContents(target, "new"); }); }),
              0);
    EXPECT_EQ(runAsOtherUser([&] { return refused([&] { checkWritable(target); }); }), 0);
    EXPECT_EQ(readBytes(target), "old");
    EXPECT_EQ(folder.listing(), "protected.dat;");
}

TEST(ReplaceFile, KeepsTheFileTogetherWithItsOtherHardLinks) {
    TempFolder folder;
    writeBytes(folder.file("design.dat"), "old");
    std::filesystem::create_hard_link(folder.file("design.dat"), folder.file("copy.dat"));
    replaceFileContents(folder.file("design.dat"), "new");
    EXPECT_EQ(readBytes(folder.file("copy.dat")), "new");
    EXPECT_EQ(statusOf(folder.file("design.dat")).st_ino, statusOf(folder.file("copy.dat")).st_ino);
}

TEST(ReplaceFile, KeepsTheOwnerOfAnotherUsersFile) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can save over another user's file";
    }
    TempFolder folder;
    const std::string target = folder.file("design.dat");
    writeBytes(target, "old");
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    ::chmod(target.c_str(), 0640);
    replaceFileContents(target, "new");
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(statusOf(target).st_uid, 65534u);
    EXPECT_EQ(statusOf(target).st_gid, 65534u);
    EXPECT_EQ(permissionsOf(target), 0640u);
}

struct ForeignFolderCase {
    const char* name;
    mode_t folderMode;
};

void PrintTo(const ForeignFolderCase& c, std::ostream* out) {
    *out << c.name;
}

class WritableFileOfAnotherUser : public ::testing::TestWithParam<ForeignFolderCase> {};

// Root's file that everybody may write, saved by another user: the plain
// create-and-write works, so the save must too, and the file stays root's.
TEST_P(WritableFileOfAnotherUser, IsWrittenInPlace) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    TempFolder folder;
    const std::string target = folder.file("design.dat");
    writeBytes(target, "a longer old content");
    ::chmod(target.c_str(), 0666);
    ::chmod(folder.path().c_str(), GetParam().folderMode);
    const int result = saveAsOtherUser(target, "new");
    ::chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(result, 0) << "error number";
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(statusOf(target).st_uid, 0u);
    EXPECT_EQ(permissionsOf(target), 0666u);
    EXPECT_EQ(folder.listing(), "design.dat;");
}

INSTANTIATE_TEST_SUITE_P(Folders, WritableFileOfAnotherUser,
                         ::testing::Values(ForeignFolderCase{"ReadOnlyFolder", 0555},
                                           ForeignFolderCase{"StickyFolder", 01777},
                                           ForeignFolderCase{"OpenFolder", 0777}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe or device takes the bytes as they come; it has no length to cut,
// and flushing it fails (EINVAL).
TEST(ReplaceFile, WritesToAPipeOrDeviceWithoutFlushingOrCuttingIt) {
    TempFolder folder;
    const std::string pipe = folder.file("pipe.dat");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_NO_THROW(replaceFileContents(pipe, "new"));
    char got[8] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 3);
    EXPECT_EQ(std::string(got), "new");
    ::close(reader);
    EXPECT_NO_THROW(replaceFileContents("/dev/null", "new"));
    EXPECT_EQ(folder.listing(), "pipe.dat;");
}

} // namespace
} // namespace kelvane
