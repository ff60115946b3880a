// SPDX-License-Identifier: GPL-3.0-or-later
// A saved file keeps its extended attributes and access list.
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

using testing::permissionsOf;
using testing::readBytes;
using testing::saveAsOtherUser;
using testing::statusOf;
using testing::TempFolder;
using testing::writeBytes;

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

} // namespace
} // namespace kelvane
