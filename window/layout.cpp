// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/layout.h"

#include "window/captions.h"

namespace kelvane {

// Like the functions below, this keeps nothing itself and asks shippedTable() each time.
std::string_view captionOf(Caption caption, Language language) {
    return shippedTable().text(caption, language);
}

std::string_view designCaption(Caption caption) {
    return shippedTable().designText(caption);
}

std::optional<Language> languageWithCode(std::string_view code) {
    return shippedTable().languageWithCode(code);
}

std::string languageCodeList() {
    return shippedTable().languageCodeList();
}

const WindowLayout& mainWindowLayout() {
    return shippedTable().mainWindow();
}

const WindowLayout& aboutWindowLayout() {
    return shippedTable().aboutWindow();
}

// Two lookups: the result leads to its box, and the box's name to the labels. The vector holds
// views, so it copies no label text.
std::vector<std::string_view> resultNameLabels(ResultLabel result) {
    return shippedTable().resultNameLabels(shippedTable().controlOf(result).name);
}

std::string layoutJson() {
    return tableJson(shippedTable());
}

} // namespace kelvane
