// SPDX-License-Identifier: GPL-3.0-or-later
// The built Debian package on this machine, as a user gets it: installed with
// apt-get, its calculator run, its window mapped on a display of the test's
// own with the class its desktop entry names, its manual pages read; then
// removed and purged, with nothing of it left behind. Needs root. Other
// suites may run on the same machine: one such test at a time installs (a
// lock), and whatever becomes of the test its package is purged again.
#include "tests/support/shell.h"
#include "tests/support/xdisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kelvane::testing::runShell;
using kelvane::testing::ShellRun;
using kelvane::testing::shellWord;
using kelvane::testing::XDisplay;
using namespace std::chrono_literals;

const std::string desktopEntry =
    std::string("/usr/share/applications/") + KELVANE_DESKTOP_ID + ".desktop";
const fs::path lockFile = "/run/lock/kelvane-package-test.lock";
// Present while this test has the package installed; found at the start, it
// marks a package a killed run left behind.
const fs::path installedMark = "/run/lock/kelvane-package-test.installed";

// Runs a shell command line as root's tools expect it, with the system's
// PATH; its output holds its errors too.
ShellRun sh(const std::string& command) {
    return runShell("env PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "
                    "DEBIAN_FRONTEND=noninteractive " +
                    command + " 2>&1");
}

// dpkg's two-letter state of the package ("ii" installed, "rc" only its
// configuration left), empty where dpkg knows nothing of it.
std::string packageState() {
    const ShellRun ran = sh("dpkg-query --show --showformat='${db:Status-Abbrev}' kelvane");
    return ran.status == 0 ? ran.output.substr(0, 2) : "";
}

bool installed() {
    const std::string state = packageState();
    return !state.empty() && state != "un";
}

std::string purge() {
    return sh("apt-get -o DPkg::Lock::Timeout=600 purge -y kelvane").output;
}

// The value of `key` in the desktop entry's main group.
std::string entryValue(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return "";
}

fs::path builtPackage() {
    for (const auto& file : fs::directory_iterator(KELVANE_PACKAGE_DIR)) {
        const std::string name = file.path().filename().string();
        if (name.rfind("kelvane_", 0) == 0 && file.path().extension() == ".deb") {
            return file.path();
        }
    }
    return {};
}

class InstalledPackage : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "installing the package needs root: run the suite as root to test "
                            "install, start, remove and purge";
        }
        lock_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(lock_, 0) << lockFile;
        ASSERT_EQ(::flock(lock_, LOCK_EX), 0); // another suite's run ends first
        if (installed()) {
            if (!fs::exists(installedMark)) {
                GTEST_SKIP() << "kelvane is installed on this machine, not by this test, which "
                                "would replace and purge it: apt-get purge kelvane, then run "
                                "the test again";
            }
            purge();
        }
        deb_ = builtPackage();
        ASSERT_FALSE(deb_.empty()) << "no kelvane_*.deb in " << KELVANE_PACKAGE_DIR;
        std::ofstream(installedMark) << ::getpid() << '\n';
        ownsInstall_ = true;
    }

    void TearDown() override {
        if (ownsInstall_) {
            purge();
            std::error_code ignored;
            fs::remove(installedMark, ignored);
        }
        if (lock_ >= 0) {
            ::close(lock_);
        }
    }

    fs::path deb_;

private:
    int lock_ = -1;
    bool ownsInstall_ = false;
};

// The files the README says the package installs: the indented lines after
// the one that ends "The package installs:".
std::string readmeText() {
    std::ifstream readme(KELVANE_SOURCE_DIR "/README.md");
    return {std::istreambuf_iterator<char>(readme), {}};
}

std::vector<std::string> readmePackageList() {
    std::istringstream readme(readmeText());
    std::vector<std::string> files;
    bool listing = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.ends_with("The package installs:")) {
            listing = true;
        } else if (listing && line.rfind("    /", 0) == 0) {
            files.push_back(line.substr(4));
        } else if (listing && !files.empty()) {
            break;
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The package's regular files as dpkg lists them, having checked that the
// programs, the print module, both manual pages and the desktop entry are
// among them.
std::vector<std::string> installedFiles() {
    const ShellRun listed = sh("dpkg -L kelvane");
    EXPECT_EQ(listed.status, 0) << listed.output;
    const std::vector<std::string> wanted = {"/usr/bin/kelvane\n",
                                             "/usr/bin/kelvane-calc\n",
                                             "/kelvane/kelvane-print.so\n",
                                             "/usr/share/man/man1/kelvane.1.gz\n",
                                             "/usr/share/man/man1/kelvane-calc.1.gz\n",
                                             desktopEntry + "\n"};
    for (const std::string& path : wanted) {
        EXPECT_NE((listed.output + "\n").find(path), std::string::npos) << path;
    }
    std::vector<std::string> files;
    std::istringstream lines(listed.output);
    for (std::string path; std::getline(lines, path);) {
        if (fs::is_regular_file(path)) {
            files.push_back(path);
        }
    }
    return files;
}

// The installed calculator, built with the distribution's flags, gives the
// figures of this build's; `man` finds both pages with the version.
void expectCalculatorAndManualPages() {
    const ShellRun calculated = sh("kelvane-calc --set Bh=0");
    EXPECT_EQ(calculated.status, 0);
    EXPECT_EQ(calculated.output, sh(shellWord(KELVANE_CALC_PATH) + " --set Bh=0").output);
    for (const char* page : {"kelvane", "kelvane-calc"}) {
        const ShellRun manual = sh(std::string("MANWIDTH=80 man -P cat ") + page);
        EXPECT_EQ(manual.status, 0) << manual.output;
        EXPECT_NE(manual.output.find(std::string("Kelvane ") + KELVANE_VERSION_TEXT),
                  std::string::npos)
            << manual.output;
    }
}

// The installed window's X11 class is what the entry (named as the window
// names its desktop file) gives as StartupWMClass, so a launcher links the two.
void expectWindowLinkedToEntry() {
    std::ifstream entryFile(desktopEntry);
    const std::string entry{std::istreambuf_iterator<char>(entryFile), {}};
    EXPECT_EQ(entryValue(entry, "Exec"), "kelvane");
    EXPECT_TRUE(
        fs::exists("/usr/share/icons/hicolor/scalable/apps/" + entryValue(entry, "Icon") + ".svg"));
    const XDisplay display(1280, 900);
    auto window = display.start({"/usr/bin/kelvane"}, {{"QT_QPA_PLATFORM", "xcb"}});
    std::string id;
    XDisplay::waitFor(30s, [&] {
        if (window.ended()) {
            throw std::runtime_error("the installed kelvane ended");
        }
        std::istringstream(display
                               .run({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                     std::to_string(window.pid()), "--name", "^Kelvane V"})
                               .second) >>
            id;
        return !id.empty();
    });
    EXPECT_EQ(display.run({"xprop", "-id", id, "WM_CLASS"}).second,
              "WM_CLASS(STRING) = \"kelvane\", \"" + entryValue(entry, "StartupWMClass") + "\"\n");
}

TEST_F(InstalledPackage, RunsAndLeavesNothingOnceRemovedAndPurged) {
    // Every file, even where dpkg is told to leave manual pages and documents
    // out (as slim container images do): the last matching path rule wins.
    const ShellRun install =
        sh("apt-get -o DPkg::Lock::Timeout=600 -o 'DPkg::Options::=--path-include=*' "
           "install -y " +
           shellWord(fs::absolute(deb_)));
    ASSERT_EQ(install.status, 0) << install.output;
    ASSERT_EQ(packageState(), "ii");
    std::vector<std::string> files = installedFiles();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, readmePackageList()) << "the README's list of the installed files";
    // The README installs the file the build wrote, of this version.
    EXPECT_NE(readmeText().find("# apt-get install ../" + deb_.filename().string() + "\n"),
              std::string::npos)
        << deb_.filename();
    expectCalculatorAndManualPages();
    expectWindowLinkedToEntry();

    // Removed, nothing of it is left: no configuration file or maintainer
    // script keeps it in the "configuration files" state, so dpkg forgets it
    // and a purge finds nothing to do.
    const ShellRun removed = sh("apt-get -o DPkg::Lock::Timeout=600 remove -y kelvane");
    ASSERT_EQ(removed.status, 0) << removed.output;
    EXPECT_FALSE(installed()) << "dpkg state " << packageState();
    const ShellRun purged = sh("dpkg --purge kelvane");
    EXPECT_EQ(purged.status, 0) << purged.output;
    EXPECT_NE(sh("dpkg -L kelvane").status, 0);
    for (const std::string& file : files) {
        EXPECT_FALSE(fs::exists(file)) << file;
    }
    // Nothing else of ours under /usr (but a local install's /usr/local) or /etc.
    EXPECT_EQ(sh("find /usr /etc -path /usr/local -prune -o -name '*kelvane*' -print").output, "");
}

} // namespace
