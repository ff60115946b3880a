// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh folder per test, removed with everything in it afterwards.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::testing {

// Makes a uniquely named directory under the system's temporary folder, keeps its path for the
// object's lifetime and removes the whole tree on destruction. Tests get paths inside it from
// file(), and the free functions below write and read such files whole, as raw bytes, throwing
// where a file cannot be opened. What is left in the folder can be compared as one text.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X's in place, so it needs a writable string, which afterwards
        // holds the real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    // A copy would remove the folder while the first object still uses it; this also rules out
    // moving.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::string file(std::string_view name) const { return (path_ / name).string(); }

    // The names of everything in the folder, sorted.
    std::string listing() const {
        std::string names;
        std::vector<std::string> sorted;
        // Directory order is unspecified, hence the sort. Files b and a give "a;b;", an empty
        // folder an empty text.
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            sorted.push_back(entry.path().filename().string());
        }
        std::sort(sorted.begin(), sorted.end());
        for (const auto& name : sorted) {
            names += name + ";";
        }
        return names;
    }

private:
    std::filesystem::path path_;
};

inline void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file that the program writes for its start values.
inline constexpr std::string_view startFileBytes = "1300\r\n   0\r\n 220\r\n 210\r\n   0\r\n"
                                                   " -30\r\n   0\r\n 415\r\n  50\r\n 160\r\n"
                                                   " 110\r\n  40\r\n  20\r\n  30\r\n 360\r\n";

} // namespace kelvane::testing
