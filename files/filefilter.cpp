// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/filefilter.h"

namespace kelvane {

// Plain string work without shared state: a filter is cut at its first bar, and one without a bar
// serves as both label and pattern.
FileFilter splitFileFilter(std::string_view filter) {
    const std::size_t bar = filter.find('|');
    if (bar == std::string_view::npos) {
        return {std::string(filter), std::string(filter)};
    }
    return {std::string(filter.substr(0, bar)), std::string(filter.substr(bar + 1))};
}

std::string dialogNameFilter(const FileFilter& filter) {
    const std::string bracketed = "(" + filter.pattern + ")";
    // "Kelvane Files (*.dat)" passes unchanged, so the pattern is not listed twice.
    if (filter.label.ends_with(bracketed)) {
        return filter.label;
    }
    return filter.label + " " + bracketed;
}

std::string withDefaultExtension(std::string name, std::string_view extension) {
    const std::size_t fileStart = name.rfind('/') + 1; // npos + 1 is 0
    // Searching from fileStart ignores dots in folders: with "dat", "a.b/wing" becomes
    // "a.b/wing.dat", while "wing." stays.
    if (name.find('.', fileStart) == std::string::npos) {
        name += '.';
        name += extension;
    }
    return name;
}

} // namespace kelvane
