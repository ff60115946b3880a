// SPDX-License-Identifier: GPL-3.0-or-later
// The two caption languages of the main window, as Qt texts.
#pragma once

#include "window/captions.h"

#include <QString>

namespace kelvane {

QString captionText(Caption caption, Language language);

} // namespace kelvane
