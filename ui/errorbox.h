// SPDX-License-Identifier: GPL-3.0-or-later
// The standard error box: every failure raised inside an event handler ends
// that handler and is shown here; the event loop then goes on.
#pragma once

#include "window/model.h"

#include <QString>

#include <memory>
#include <string>
#include <utility>

namespace kelvane {

// Where failures are shown: the modal message box, or a recorder in tests.
class ErrorBox {
public:
    virtual ~ErrorBox() = default;
    virtual void show(const QString& title, const QString& text) = 0;
};

// Puts `box` in place of the one in use and hands back the one it replaced.
std::unique_ptr<ErrorBox> replaceErrorBox(std::unique_ptr<ErrorBox> box);

// The program's title: the file name without its folder and without
// everything from its first full stop; the first character stays as it is,
// the others become lower case.
QString applicationTitle(const QString& programFilePath);

// Shows an error box's text under the program's title.
void showErrorBox(const std::string& text);

// Runs one event handler by the window's rule, its failure shown in the
// error box, so no exception ever reaches Qt's event loop.
template <typename Handler> void guarded(Handler&& handler) {
    runGuarded(std::forward<Handler>(handler), showErrorBox);
}

} // namespace kelvane
