// SPDX-License-Identifier: GPL-3.0-or-later
// Links on the way to the saved file, and checking a target before a save.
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

// Saves through symbolic links and asks checkWritable about targets a save could not write,
// working in a fresh temporary folder for each test. A test lays out files and links, makes the
// call, then reads back contents, links and the folder's listing, so a link replaced by a plain
// file or a stray new name would show. Refusals are compared both by errno value and by message
// text.
TEST(ReplaceFile, ThroughADanglingLinkMakesTheFileItNames) {
    TempFolder folder;
    std::filesystem::create_directory(folder.file("sub"));
    // Relative to the link's folder, not to the current one; through a chain too.
    std::filesystem::create_symlink("target.dat", folder.file("sub/link.dat"));
    // Resolves in two steps: chain.dat leads to sub/link.dat, whose target.dat then counts from
    // sub, so the file made is sub/target.dat.
    std::filesystem::create_symlink("sub/link.dat", folder.file("chain.dat"));
    replaceFileContents(folder.file("chain.dat"), "new");
    EXPECT_EQ(readBytes(folder.file("sub/target.dat")), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("sub/link.dat")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("chain.dat")));
    // A target.dat made beside chain.dat, by counting from the first link's folder, would add a
    // name here.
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
    // Makes 41 links: link0 names end.dat and link40 names link39, so link40 takes 41 steps to
    // reach end.dat and link39 takes 40.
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

TEST(CheckWritable, FindsWhatASaveWouldMeetFirstAndChangesNothing) {
    TempFolder folder;
    writeBytes(folder.file("old.dat"), "old");
    std::filesystem::create_directory(folder.file("sub"));
    std::filesystem::create_symlink("loop.dat", folder.file("loop.dat"));
    // The folder nowhere does not exist, so the file this link names cannot be made.
    std::filesystem::create_symlink("nowhere/x.dat", folder.file("dangling.dat"));
    const std::string names = folder.listing();

    EXPECT_NO_THROW(checkWritable(folder.file("old.dat")));
    // A missing file in an existing folder passes; the listing compared at the end shows that the
    // check did not create it.
    EXPECT_NO_THROW(checkWritable(folder.file("new.dat")));
    // ENOENT and ENOTDIR share one message, so only the errno value tells a missing folder from a
    // plain file used as one.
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
            // Reached only when nothing was thrown; it records the failure and lets the loop go on
            // to the next case.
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
