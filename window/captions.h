// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped table's captions and languages, for callers that know no other
// table. The language is no state of its own: it is whatever texts the
// captions hold.
#pragma once

#include "window/table.h"

#include <optional>
#include <string>
#include <string_view>

namespace kelvane {

std::string_view captionOf(Caption caption, Language language);
// The text a caption has when the window starts.
std::string_view designCaption(Caption caption);
std::optional<Language> languageWithCode(std::string_view code);
// The codes as a reader names them: "en or de".
std::string languageCodeList();

} // namespace kelvane
