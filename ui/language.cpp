// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/language.h"

namespace kelvane {

// Decodes the caption as UTF-8, passing its length because a string_view need not be
// null-terminated.
QString captionText(Caption caption, Language language) {
    const std::string_view text = captionOf(caption, language);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace kelvane
