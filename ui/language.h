// The two caption languages of the main window, as Qt texts.
#pragma once

#include "calc/captions.h"

#include <QString>

namespace kelvane {

QString captionText(Caption caption, Language language);

} // namespace kelvane
