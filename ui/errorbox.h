// The standard error box: every failure raised inside an event handler ends
// that handler and is shown here; the event loop then goes on.
#pragma once

#include <QString>

#include <exception>
#include <memory>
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

// Shows the failure's message, with the closing full stop where it needs one,
// under the program's title.
void reportFailure(const std::exception& failure);

// Runs one event handler. A failure ends it there and is reported, so no
// exception ever reaches Qt's event loop.
template <typename Handler> void guarded(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& failure) {
        reportFailure(failure);
    }
}

} // namespace kelvane
