// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of the two parameter-file dialogs that do not depend on the
// toolkit: the file-type filter and the default extension.
#pragma once

#include <string>
#include <string_view>

namespace kelvane {

inline constexpr std::string_view parameterFileFilter = "Kelvane Files (*.dat)|*.dat";
// The filter's pattern "*.dat", which a dialog may hand back as if it were a
// name, and the extension it stands for.
inline constexpr std::string_view parameterFilePattern =
    parameterFileFilter.substr(parameterFileFilter.find('|') + 1);
inline constexpr std::string_view parameterFileExtension =
    parameterFilePattern.substr(parameterFilePattern.find('.') + 1);

// One file type of a filter text "label|pattern".
struct FileFilter {
    std::string label;
    std::string pattern;
};

// The label is the part before the bar, the pattern the part after it.
FileFilter splitFileFilter(std::string_view filter);

// The filter as a file dialog lists it: the label, followed by the pattern in
// brackets unless the label already ends with exactly that.
std::string dialogNameFilter(const FileFilter& filter);

// A chosen name whose file name has no extension gets `extension`, joined by a
// full stop; a name that has one is kept.
std::string withDefaultExtension(std::string name, std::string_view extension);

} // namespace kelvane
