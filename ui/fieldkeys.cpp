// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fieldkeys.h"

#include <QKeyEvent>

namespace kelvane {

// Returning true keeps the key press from the watched object. Alt with an arrow key carries no
// text and so passes through.
bool AltTextFilter::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->modifiers().testFlag(Qt::AltModifier) && !key->text().isEmpty() &&
           key->text().front().isPrint();
}

} // namespace kelvane
