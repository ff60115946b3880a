// SPDX-License-Identifier: GPL-3.0-or-later
// File errors with the user's messages, and replacing a file so that a failed
// save never destroys the old one.
#include "files/fileio.h"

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

using testing::readBytes;
using testing::startFileBytes;
using testing::TempFolder;
using testing::writeBytes;

// ---------------------------------------------------------------------------
// Messages

struct ErrorCase {
    int systemError;
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << "errno " << c.systemError;
}

class FileErrorMessages : public ::testing::TestWithParam<ErrorCase> {};

// Errors a test cannot bring about for real (the tests may run as root).
TEST_P(FileErrorMessages, MessageFollowsTheSystemError) {
    const FileError error(GetParam().systemError, "/tmp/x.dat");
    EXPECT_EQ(error.systemError(), GetParam().systemError);
    EXPECT_STREQ(error.what(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileErrorMessages,
    ::testing::Values(ErrorCase{EACCES, "Dateizugriff verweigert"},
                      ErrorCase{EPERM, "Dateizugriff verweigert"},
                      ErrorCase{EROFS, "Dateizugriff verweigert"},
                      ErrorCase{ENFILE, "Zu viele geöffnete Dateien"},
                      ErrorCase{ENOTDIR, "Ungültiger Dateiname"},
                      // EIO is 5 and ENXIO 6 on Linux: unlisted failures keep their own number.
                      ErrorCase{EIO, "E/A-Fehler 5"}, ErrorCase{ENXIO, "E/A-Fehler 6"},
                      ErrorCase{ENOSPC, "E/A-Fehler 28"}));

FileError openError(const std::string& path) {
    try {
        InputFile::open(path);
    } catch (const FileError& error) {
        return error;
    }
    throw std::logic_error("opened " + path);
}

FileError replaceError(const std::string& path) {
    try {
        replaceFileContents(path, "new");
    } catch (const FileError& error) {
        return error;
    }
    throw std::logic_error("replaced " + path);
}

TEST(FileErrors, OpeningForReading) {
    TempFolder folder;
    writeBytes(folder.file("plain"), "1");
    std::filesystem::create_directory(folder.file("sub"));

    const FileError missingFile = openError(folder.file("missing.dat"));
    EXPECT_STREQ(missingFile.what(), "Datei nicht gefunden");

    const FileError missingFolder = openError(folder.file("nowhere/x.dat"));
    EXPECT_STREQ(missingFolder.what(), "Ungültiger Dateiname");
    EXPECT_EQ(missingFolder.systemError(), ENOENT);

    const FileError fileAsFolder = openError(folder.file("plain/x.dat"));
    EXPECT_STREQ(fileAsFolder.what(), "Ungültiger Dateiname");
    EXPECT_EQ(fileAsFolder.systemError(), ENOTDIR);

    // A folder opens on Linux, but it is no file to read.
    EXPECT_STREQ(openError(folder.file("sub")).what(), "E/A-Fehler 21");

    const FileError bareName = openError("kelvane-surely-missing.dat");
    EXPECT_STREQ(bareName.what(), "Datei nicht gefunden")
        << "a bare name lies in the current folder, which exists";
}

// What never ends like a file is not opened, and the open itself never waits
// (a pipe without a writer would hold it forever).
TEST(FileErrors, OnlyARegularFileOpensForReading) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.file("pipe.dat").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder.file("zero.dat"));
    ::alarm(20);
    for (const std::string& path : {folder.file("pipe.dat"), std::string("/dev/zero"),
                                    folder.file("zero.dat"), std::string("/dev/null")}) {
        const FileError error = openError(path);
        EXPECT_EQ(error.systemError(), EINVAL) << path;
        EXPECT_STREQ(error.what(), "E/A-Fehler 22") << path;
    }
    ::alarm(0);
}

TEST(FileErrors, CreatingTheFile) {
    TempFolder folder;
    std::filesystem::create_directory(folder.file("sub"));

    EXPECT_STREQ(replaceError(folder.file("nowhere/x.dat")).what(), "Ungültiger Dateiname");
    const FileError folderAsTarget = replaceError(folder.file("sub"));
    EXPECT_EQ(folderAsTarget.systemError(), EISDIR);
    EXPECT_STREQ(folderAsTarget.what(), "E/A-Fehler 21");
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("sub")));
    EXPECT_EQ(folder.listing(), "sub;");
}

// Lowers the limit of open files below the descriptors in use for as long as
// it lives.
class NoFreeDescriptors {
public:
    NoFreeDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit none = saved_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoFreeDescriptors() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

TEST(FileErrors, TooManyOpenFiles) {
    TempFolder folder;
    writeBytes(folder.file("x.dat"), "1");
    std::optional<FileError> reading;
    std::optional<FileError> writing;
    // The undefined-behaviour sanitizer needs a descriptor the first time it
    // checks a type; let it see FileError and its copies while there are some.
    reading = FileError(EMFILE, folder.file("x.dat"));
    writing = reading;
    reading.reset();
    writing.reset();
    {
        const NoFreeDescriptors limit;
        try {
            InputFile::open(folder.file("x.dat"));
        } catch (const FileError& error) {
            reading = error;
        }
        try {
            replaceFileContents(folder.file("x.dat"), "2");
        } catch (const FileError& error) {
            writing = error;
        }
    }
    ASSERT_TRUE(reading && writing);
    EXPECT_STREQ(reading->what(), "Zu viele geöffnete Dateien");
    EXPECT_STREQ(writing->what(), "Zu viele geöffnete Dateien");
    EXPECT_EQ(readBytes(folder.file("x.dat")), "1");
}

TEST(FileErrors, FailedReadKeepsItsOwnErrorNumber) {
    // Reading the process's memory at address 0 fails with EIO.
    InputFile memory = InputFile::open("/proc/self/mem");
    try {
        memory.readChunks([](std::string_view) { return true; });
        FAIL() << "read did not fail";
    } catch (const FileError& error) {
        EXPECT_EQ(error.systemError(), EIO);
        EXPECT_STREQ(error.what(), "E/A-Fehler 5");
    }
}

// ---------------------------------------------------------------------------
// Replacing a file

mode_t permissionsOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(ReplaceFile, CreatesANewFileWithTheUsualPermissions) {
    TempFolder folder;
    const mode_t mask = ::umask(022);
    replaceFileContents(folder.file("new.dat"), "abc\r\n");
    ::umask(mask);
    EXPECT_EQ(readBytes(folder.file("new.dat")), "abc\r\n");
    EXPECT_EQ(permissionsOf(folder.file("new.dat")), 0644u);
    EXPECT_EQ(folder.listing(), "new.dat;");
}

TEST(ReplaceFile, ReplacesAnExistingFileAndKeepsItsPermissions) {
    TempFolder folder;
    writeBytes(folder.file("old.dat"), "a much longer old content\r\n");
    ::chmod(folder.file("old.dat").c_str(), 0640);
    replaceFileContents(folder.file("old.dat"), "new");
    EXPECT_EQ(readBytes(folder.file("old.dat")), "new");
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
    std::filesystem::current_path(folder.path());
    replaceFileContents("NoName", "x");
    std::filesystem::current_path(previous);
    EXPECT_EQ(readBytes(folder.file("NoName")), "x");
    EXPECT_EQ(folder.listing(), "NoName;");
}

// Write calls that fail once at a chosen point, as a full disk or a failing
// drive would; the calls after it, those that put the old bytes back among
// them, go through.
class FailingOps : public WriteOps {
public:
    enum class Step { FirstWrite, LaterWrite, Flush, Truncate, Close, Rename, Never };
    explicit FailingOps(Step step) : step_(step) {}

    ssize_t write(int fd, const void* data, std::size_t size) override {
        ++writes;
        if (failsNow(Step::FirstWrite) || (writes > 1 && failsNow(Step::LaterWrite))) {
            return fail(ENOSPC);
        }
        // Short writes: at most 3 bytes per call.
        return WriteOps::write(fd, data, std::min<std::size_t>(size, 3));
    }
    int fsync(int fd) override { return failsNow(Step::Flush) ? fail(EIO) : WriteOps::fsync(fd); }
    int truncate(int fd, off_t length) override {
        return failsNow(Step::Truncate) ? fail(EFBIG) : WriteOps::truncate(fd, length);
    }
    int close(int fd) override {
        if (!failsNow(Step::Close)) {
            return WriteOps::close(fd);
        }
        WriteOps::close(fd);
        return fail(EDQUOT);
    }
    int rename(const char* from, const char* to) override {
        return failsNow(Step::Rename) ? fail(EXDEV) : WriteOps::rename(from, to);
    }

    int writes = 0;

private:
    bool failsNow(Step step) {
        if (step_ != step || failed_) {
            return false;
        }
        failed_ = true;
        return true;
    }
    static int fail(int error) {
        errno = error;
        return -1;
    }
    Step step_;
    bool failed_ = false;
};

struct FailureCase {
    const char* name;
    FailingOps::Step step;
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class ReplaceFileFailure : public ::testing::TestWithParam<FailureCase> {};

// Saves `bytes` to `path` with the writes failing as `c` says; the save must
// fail with its message.
void expectFailedSave(const std::string& path, const std::string& bytes, const FailureCase& c) {
    FailingOps ops(c.step);
    try {
        replaceFileContents(path, bytes, ops);
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
}

// The failures of writing and flushing, in either way of saving.
const FailureCase firstWrite{"FirstWrite", FailingOps::Step::FirstWrite, "E/A-Fehler 28"};
const FailureCase laterWrite{"LaterWrite", FailingOps::Step::LaterWrite, "E/A-Fehler 28"};
const FailureCase flush{"Flush", FailingOps::Step::Flush, "E/A-Fehler 5"};

TEST_P(ReplaceFileFailure, LeavesTheOldFileByteForByteAndNoTemporaryFile) {
    TempFolder folder;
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
    EXPECT_EQ(folder.listing(), "");
}

INSTANTIATE_TEST_SUITE_P(
    AtEachStep, ReplaceFileFailure,
    ::testing::Values(firstWrite, laterWrite, flush,
                      FailureCase{"Close", FailingOps::Step::Close, "E/A-Fehler 122"},
                      FailureCase{"Rename", FailingOps::Step::Rename, "E/A-Fehler 18"}),
    [](const auto& info) { return std::string(info.param.name); });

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

TEST(ReplaceFile, ShortWritesStillWriteEverything) {
    TempFolder folder;
    FailingOps ops(FailingOps::Step::Never);
    const std::string bytes = "1300\r\n   0\r\n 220\r\n";
    replaceFileContents(folder.file("x.dat"), bytes, ops);
    EXPECT_EQ(readBytes(folder.file("x.dat")), bytes);
    EXPECT_GT(ops.writes, 1);
}

// Runs `body` in a child process as a user who is not the file's owner and
// gives its exit status. Root may write any file, so root drops to "nobody".
int runAsOtherUser(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(100);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// Saves as a user who is not the file's owner; the error number, 0 when saved.
int saveAsOtherUser(const std::string& target, const std::string& bytes) {
    return runAsOtherUser([&] {
        try {
            replaceFileContents(target, bytes);
            return 0;
        } catch (const FileError& error) {
            return error.systemError();
        }
    });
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

// ---------------------------------------------------------------------------
// The temporary file

// Lists the folder at the moment the new contents are written.
class ListingOps : public WriteOps {
public:
    explicit ListingOps(const TempFolder& folder) : folder_(folder) {}
    ssize_t write(int fd, const void* data, std::size_t size) override {
        listings.push_back(folder_.listing());
        return WriteOps::write(fd, data, size);
    }
    int rename(const char* from, const char* to) override {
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
    EXPECT_EQ(ops.listings, std::vector<std::string>{"design.dat;"});
    EXPECT_EQ(readBytes(folder.file("design.dat")), "new");
    EXPECT_EQ(folder.listing(), "design.dat;");
}

// A file system without unnamed files: the temporary file gets a name that
// nobody can take first, not one that follows the process id.
class NamedTemporaryOps : public ListingOps {
public:
    using ListingOps::ListingOps;
    int openUnnamed(const char*) override {
        errno = EOPNOTSUPP;
        return -1;
    }
};

TEST(ReplaceFile, WithoutUnnamedFilesTheTemporaryNameCannotBeForeseen) {
    TempFolder folder;
    writeBytes(folder.file("design.dat"), "old");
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
    EXPECT_EQ(folder.listing(), taken);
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
        ssize_t write(int, const void*, std::size_t) override {
            errno = ENOSPC;
            return -1;
        }
    } ops(folder);
    EXPECT_THROW(replaceFileContents(folder.file("design.dat"), "new", ops), FileError);
    EXPECT_EQ(folder.listing(), "design.dat;");
    EXPECT_EQ(readBytes(folder.file("design.dat")), "old");
}

// ---------------------------------------------------------------------------
// Where renaming cannot keep what the user had

struct stat statusOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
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

// Some containers have no /proc, through which an unnamed file gets its name:
// the save must still go through, under a random name.
TEST(ReplaceFile, WithoutProcTheSaveStillGoesThrough) {
    TempFolder folder;
    writeBytes(folder.file("design.dat"), "old");
    constexpr int cannotHideProc = 77;
    const pid_t child = ::fork();
    if (child == 0) {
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
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == cannotHideProc) {
        GTEST_SKIP() << "hiding /proc needs root in its own mount namespace";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBytes(folder.file("design.dat")), "new");
    EXPECT_EQ(folder.listing(), "design.dat;");
}

// ---------------------------------------------------------------------------
// A save killed at any moment

// Kills the process at a chosen step of a save, as a kill at that moment would.
class DyingOps : public WriteOps {
public:
    enum class Step { BeforeWrite, MidWrite, Flush, Truncate, Close, Rename };
    DyingOps(Step step, bool unnamedFiles) : step_(step), unnamedFiles_(unnamedFiles) {}

    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (step_ == Step::MidWrite) {
            WriteOps::write(fd, data, 1);
        }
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
        if (!unnamedFiles_) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return WriteOps::openUnnamed(folder);
    }

private:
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
    const timespec times[2] = {{info.st_atime - seconds, 0}, {info.st_mtime - seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// The hidden names in a folder: what a save left behind.
std::vector<std::string> leftBehind(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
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
    fresh.replace(0, 4, "1500"); // a parameter file keeps its length
    writeBytes(target, old);
    if (c.inPlace) {
        std::filesystem::create_hard_link(target, folder.file("copy.dat"));
    }
    const std::string names = folder.listing();

    ASSERT_TRUE(killedSave(target, fresh, DyingOps(c.step, c.unnamedFiles)))
        << "the save did not reach that step";
    EXPECT_EQ(readBytes(target), c.newBytes ? fresh : old);
    const std::vector<std::string> left = leftBehind(folder);
    EXPECT_EQ(left.size(), c.left);

    // What a killed save left is removed by the next one once it is older
    // than a save takes.
    for (const std::string& path : left) {
        makeOlder(path, 120);
    }
    replaceFileContents(target, "next");
    EXPECT_EQ(readBytes(target), "next");
    EXPECT_EQ(folder.listing(), names);
}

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
    ASSERT_TRUE(killedSave(target, "new", DyingOps(DyingOps::Step::Rename, true)));
    const std::vector<std::string> left = leftBehind(folder);
    ASSERT_EQ(left.size(), 1u);
    const std::string& orphan = left[0];
    makeOlder(orphan, 120);

    const std::string start =
        orphan.substr(0, orphan.size() - std::string("0123456789abcdef.tmp").size());
    std::vector<std::string> kept = {start + "0123456789abcdef.tmp",
                                     folder.file(".other.dat.0123456789abcdef.tmp"),
                                     start + "0123456789abcdefx.tmp"};
    for (const std::string& path : kept) {
        writeBytes(path, "kept");
    }
    makeOlder(kept[1], 120);
    makeOlder(kept[2], 120);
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

INSTANTIATE_TEST_SUITE_P(Names, Orphans,
                         ::testing::Values(std::string("design.dat"),
                                           std::string(246, 'n') + ".dat"),
                         [](const auto& info) { return info.index == 0 ? "Short" : "Long"; });

// A name may have 255 bytes; a temporary name made of a long one must too.
TEST(ReplaceFile, ALongNameSavesWithoutUnnamedFiles) {
    TempFolder folder;
    const std::string name = std::string(246, 'n') + ".dat";
    NamedTemporaryOps ops(folder);
    replaceFileContents(folder.file(name), "first", ops);
    replaceFileContents(folder.file(name), "second", ops);
    EXPECT_EQ(readBytes(folder.file(name)), "second");
    EXPECT_EQ(folder.listing(), name + ";");
    ASSERT_EQ(ops.renamedFrom.size(), 2u);
    EXPECT_LE(std::filesystem::path(ops.renamedFrom[0]).filename().string().size(), 255u);
}

// ---------------------------------------------------------------------------
// Extended attributes and access lists

// A file's extended attributes, the access list (ACL) among them, by name.
std::map<std::string, std::string> attributesOf(const std::string& path) {
    std::map<std::string, std::string> attributes;
    std::string names(std::max<ssize_t>(::listxattr(path.c_str(), nullptr, 0), 0), '\0');
    names.resize(std::max<ssize_t>(::listxattr(path.c_str(), names.data(), names.size()), 0));
    for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const std::string name = names.c_str() + at;
        std::string value(std::max<ssize_t>(::getxattr(path.c_str(), name.c_str(), nullptr, 0), 0),
                          '\0');
        value.resize(std::max<ssize_t>(
            ::getxattr(path.c_str(), name.c_str(), value.data(), value.size()), 0));
        attributes[name] = value;
    }
    return attributes;
}

// Runs setfacl; false where the tool or the file system's ACLs are missing.
bool setAcl(const std::string& arguments) {
    return std::system(("setfacl " + arguments + " 2>/dev/null").c_str()) == 0;
}

// The issue a user meets: another user's write access given by an ACL, a
// note in a user attribute. Both must survive a save that replaces the file.
TEST(ReplaceFile, KeepsTheAccessListAndTheExtendedAttributes) {
    TempFolder folder;
    const std::string target = folder.file("design.dat");
    writeBytes(target, "old");
    ::chmod(target.c_str(), 0640);
    if (!setAcl("-m u:4321:rw " + target)) {
        GTEST_SKIP() << "no setfacl (package acl) or no ACLs in " << folder.path();
    }
    if (::setxattr(target.c_str(), "user.note", "glider", 6, 0) != 0) {
        GTEST_SKIP() << "no user attributes in " << folder.path() << ": " << std::strerror(errno);
    }
    const std::map<std::string, std::string> before = attributesOf(target);
    ASSERT_EQ(before.count("system.posix_acl_access"), 1u);
    const struct stat old = statusOf(target);

    replaceFileContents(target, "new");
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_NE(statusOf(target).st_ino, old.st_ino) << "expected a new file renamed into place";
    EXPECT_EQ(attributesOf(target), before);
    // For a file with an ACL the group bits are its mask: rw, not the r of the owning group.
    EXPECT_EQ(permissionsOf(target), old.st_mode & 07777);
    EXPECT_EQ(folder.listing(), "design.dat;");
}

// Every new file in a folder with a default ACL gets that list; the saved
// file must still give exactly the access the old one gave.
TEST(ReplaceFile, GivesNoAccessFromTheFoldersDefaultList) {
    TempFolder folder;
    const std::string target = folder.file("design.dat");
    writeBytes(target, "old");
    ::chmod(target.c_str(), 0600);
    if (!setAcl("-d -m u:4321:rw " + folder.path().string())) {
        GTEST_SKIP() << "no setfacl (package acl) or no ACLs in " << folder.path();
    }
    const std::map<std::string, std::string> before = attributesOf(target);
    replaceFileContents(target, "new");
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(attributesOf(target), before);
    EXPECT_EQ(permissionsOf(target), 0600u);
}

// Without the right to set a security attribute on the new file, renaming
// would drop it: the file is written in place and keeps it.
TEST(ReplaceFile, AnAttributeThatCannotBeCopiedMakesTheSaveWriteInPlace) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to set a security attribute and to act as another user";
    }
    TempFolder folder;
    ::chmod(folder.path().c_str(), 0777);
    const std::string target = folder.file("design.dat");
    writeBytes(target, "a longer old content");
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    if (::setxattr(target.c_str(), "security.kelvane", "x", 1, 0) != 0) {
        GTEST_SKIP() << "no security attributes in " << folder.path() << ": "
                     << std::strerror(errno);
    }
    const std::map<std::string, std::string> before = attributesOf(target);
    const ino_t inode = statusOf(target).st_ino;
    const int result = saveAsOtherUser(target, "new");
    EXPECT_EQ(result, 0) << "error number";
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(statusOf(target).st_ino, inode);
    EXPECT_EQ(attributesOf(target), before);
    EXPECT_EQ(folder.listing(), "design.dat;");
}

// ---------------------------------------------------------------------------
// Links, pipes and devices

TEST(ReplaceFile, ThroughADanglingLinkMakesTheFileItNames) {
    TempFolder folder;
    std::filesystem::create_directory(folder.file("sub"));
    // Relative to the link's folder, not to the current one; through a chain too.
    std::filesystem::create_symlink("target.dat", folder.file("sub/link.dat"));
    std::filesystem::create_symlink("sub/link.dat", folder.file("chain.dat"));
    replaceFileContents(folder.file("chain.dat"), "new");
    EXPECT_EQ(readBytes(folder.file("sub/target.dat")), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("sub/link.dat")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("chain.dat")));
    EXPECT_EQ(folder.listing(), "chain.dat;sub;");
}

// Links are followed as far as the system follows them (40 on Linux); a loop
// or a longer chain is refused and nothing is replaced.
TEST(ReplaceFile, ALinkLoopOrAnOverlongChainIsRefused) {
    TempFolder folder;
    std::filesystem::create_symlink("b.dat", folder.file("a.dat"));
    std::filesystem::create_symlink("a.dat", folder.file("b.dat"));
    writeBytes(folder.file("end.dat"), "old");
    std::string chain = "end.dat";
    for (int n = 0; n <= 40; ++n) {
        const std::string link = "link" + std::to_string(n);
        std::filesystem::create_symlink(chain, folder.file(link));
        chain = link;
    }
    const std::string names = folder.listing();
    for (const std::string& name : {std::string("a.dat"), chain}) {
        const FileError error = replaceError(folder.file(name));
        EXPECT_EQ(error.systemError(), ELOOP) << name;
        EXPECT_STREQ(error.what(), "E/A-Fehler 40") << name;
        EXPECT_TRUE(std::filesystem::is_symlink(folder.file(name)));
    }
    EXPECT_EQ(readBytes(folder.file("end.dat")), "old");
    EXPECT_EQ(folder.listing(), names);
    // The 40 links a plain open follows.
    replaceFileContents(folder.file("link39"), "new");
    EXPECT_EQ(readBytes(folder.file("end.dat")), "new");
}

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

// ---------------------------------------------------------------------------
// Checking a target before anything is written

TEST(CheckWritable, FindsWhatASaveWouldMeetFirstAndChangesNothing) {
    TempFolder folder;
    writeBytes(folder.file("old.dat"), "old");
    std::filesystem::create_directory(folder.file("sub"));
    std::filesystem::create_symlink("loop.dat", folder.file("loop.dat"));
    std::filesystem::create_symlink("nowhere/x.dat", folder.file("dangling.dat"));
    const std::string names = folder.listing();

    EXPECT_NO_THROW(checkWritable(folder.file("old.dat")));
    EXPECT_NO_THROW(checkWritable(folder.file("new.dat")));
    const struct {
        const char* name;
        int systemError;
        const char* message;
    } refused[] = {{"nowhere/x.dat", ENOENT, "Ungültiger Dateiname"},
                   {"dangling.dat", ENOENT, "Ungültiger Dateiname"},
                   {"old.dat/x.dat", ENOTDIR, "Ungültiger Dateiname"},
                   {"sub", EISDIR, "E/A-Fehler 21"},
                   {"loop.dat", ELOOP, "E/A-Fehler 40"}};
    for (const auto& c : refused) {
        try {
            checkWritable(folder.file(c.name));
            ADD_FAILURE() << c.name << " passed";
        } catch (const FileError& error) {
            EXPECT_EQ(error.systemError(), c.systemError) << c.name;
            EXPECT_STREQ(error.what(), c.message) << c.name;
        }
    }
    EXPECT_EQ(folder.listing(), names);
    EXPECT_EQ(readBytes(folder.file("old.dat")), "old");
}

} // namespace
} // namespace kelvane
