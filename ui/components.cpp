// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/components.h"

#include <stdexcept>

namespace kelvane {

void ComponentRefs::bind(std::string_view name, QObject* object) {
    // No early exit, since several references may be declared under one name.
    for (Ref& ref : refs_) {
        if (ref.name == name) {
            // A null or wrongly typed object nulls the reference and marks it unbound, even after
            // an earlier success.
            ref.bound = ref.set(object);
        }
    }
}

void ComponentRefs::checkAllBound() const {
    std::string unbound;
    for (const Ref& ref : refs_) {
        if (!ref.bound) {
            // Collects every miss before throwing, as "a, b".
            unbound += (unbound.empty() ? "" : ", ") + std::string(ref.name);
        }
    }
    if (!unbound.empty()) {
        throw std::logic_error("components the window table does not give: " + unbound);
    }
}

} // namespace kelvane
