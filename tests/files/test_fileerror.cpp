// SPDX-License-Identifier: GPL-3.0-or-later
// File errors with the user's messages, for reading and for saving.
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

using testing::readBytes;
using testing::replaceError;
using testing::TempFolder;
using testing::writeBytes;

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
    // checks a type; let it see FileError and its copies, and the write calls
    // a save asks first, while there are some.
    static_cast<void>(systemWriteOps().lockPatience());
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

} // namespace
} // namespace kelvane
