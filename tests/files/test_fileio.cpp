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
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace kelvane {
namespace {

using testing::readBytes;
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

// Write calls that fail at a chosen point, as a full disk or a failing drive would.
class FailingOps : public WriteOps {
public:
    enum class Step { FirstWrite, LaterWrite, Flush, Close, Rename, Never };
    explicit FailingOps(Step step) : step_(step) {}

    ssize_t write(int fd, const void* data, std::size_t size) override {
        ++writes;
        if (step_ == Step::FirstWrite || (step_ == Step::LaterWrite && writes > 1)) {
            return fail(ENOSPC);
        }
        // Short writes: at most 3 bytes per call.
        return WriteOps::write(fd, data, std::min<std::size_t>(size, 3));
    }
    int fsync(int fd) override { return step_ == Step::Flush ? fail(EIO) : WriteOps::fsync(fd); }
    int close(int fd) override {
        if (step_ != Step::Close) {
            return WriteOps::close(fd);
        }
        WriteOps::close(fd);
        return fail(EDQUOT);
    }
    int rename(const char* from, const char* to) override {
        return step_ == Step::Rename ? fail(EXDEV) : WriteOps::rename(from, to);
    }

    int writes = 0;

private:
    static int fail(int error) {
        errno = error;
        return -1;
    }
    Step step_;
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

TEST_P(ReplaceFileFailure, LeavesTheOldFileByteForByteAndNoTemporaryFile) {
    TempFolder folder;
    const std::string old = "1300\r\n   0\r\n";
    writeBytes(folder.file("design.dat"), old);
    FailingOps ops(GetParam().step);
    try {
        replaceFileContents(folder.file("design.dat"), std::string(90, 'n'), ops);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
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
    ::testing::Values(FailureCase{"FirstWrite", FailingOps::Step::FirstWrite, "E/A-Fehler 28"},
                      FailureCase{"LaterWrite", FailingOps::Step::LaterWrite, "E/A-Fehler 28"},
                      FailureCase{"Flush", FailingOps::Step::Flush, "E/A-Fehler 5"},
                      FailureCase{"Close", FailingOps::Step::Close, "E/A-Fehler 122"},
                      FailureCase{"Rename", FailingOps::Step::Rename, "E/A-Fehler 18"}),
    [](const auto& info) { return std::string(info.param.name); });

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

TEST(ReplaceFile, RefusesAFileTheUserMayNotWriteThoughTheFolderIsWritable) {
    TempFolder folder;
    ::chmod(folder.path().c_str(), 0777);
    const std::string target = folder.file("protected.dat");
    writeBytes(target, "old");
    ::chmod(target.c_str(), 0444);
    // The folder would let the user rename over the file; the save is refused all the same.
    const int result = runAsOtherUser([&] {
        try {
            replaceFileContents(target, "new");
            return 1;
        } catch (const FileError& error) {
            return std::string(error.what()) == "Dateizugriff verweigert" ? 0 : 2;
        }
    });
    EXPECT_EQ(result, 0);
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

TEST(ReplaceFile, AKillWhileWritingLeavesTheOldFileAndNothingElse) {
    TempFolder folder;
    writeBytes(folder.file("design.dat"), "old");
    class DyingOps : public WriteOps {
        ssize_t write(int fd, const void* data, std::size_t /*size*/) override {
            WriteOps::write(fd, data, 1);
            ::raise(SIGKILL);
            return -1;
        }
    };
    const pid_t child = ::fork();
    if (child == 0) {
        DyingOps dying;
        replaceFileContents(folder.file("design.dat"), "new contents", dying);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readBytes(folder.file("design.dat")), "old");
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
    const int result = runAsOtherUser([&] {
        try {
            replaceFileContents(target, "new");
            return 0;
        } catch (const FileError& error) {
            return error.systemError();
        }
    });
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

} // namespace
} // namespace kelvane
