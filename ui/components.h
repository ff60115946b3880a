// SPDX-License-Identifier: GPL-3.0-or-later
// A window's declared references to its components, filled by name from the
// window table: the class declares each reference once, with its name, and
// one loop over the table's names binds them all.
#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class ComponentRefs {
public:
    // Registers `*ref` under `name`; returns its value until it is bound.
    template <typename Component> Component* declare(std::string_view name, Component** ref) {
        refs_.push_back({name, [ref](QObject* object) {
                             *ref = dynamic_cast<Component*>(object);
                             return *ref != nullptr;
                         }});
        return nullptr;
    }

    // Binds the references named `name` to `object`; names the class does
    // not declare (a control the table has beyond the design's) pass.
    void bind(std::string_view name, QObject* object);
    // Throws std::logic_error naming every declared reference still unbound:
    // a name the table lacks, or an object of another type.
    void checkAllBound() const;

private:
    struct Ref {
        std::string_view name;
        std::function<bool(QObject*)> set;
        bool bound = false;
    };
    std::vector<Ref> refs_;
};

} // namespace kelvane
