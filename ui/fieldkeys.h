// SPDX-License-Identifier: GPL-3.0-or-later
// Keys that must not type into an input field.
#pragma once

#include <QObject>

namespace kelvane {

// Swallows key presses with Alt that would insert their text into an edit
// field. Shortcuts such as the menu's access letters are matched before the
// key press reaches the field, so they keep working.
class AltTextFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kelvane
