// SPDX-License-Identifier: GPL-3.0-or-later
// The layout check: no two controls of a window overlap where the design
// does not lay one on the other, none reaches outside its client area, and
// every control has a name (the table itself refuses a caption that no label
// shows). It takes the controls' rectangles as the table places them or as a
// front end shows them.
#pragma once

#include "window/table.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvane::testing {

struct ControlRect {
    std::string name;
    int left = 0, top = 0, width = 0, height = 0;
};

// The rectangles as the table places them; a label as wide as its text
// counts as one pixel wide here.
inline std::vector<ControlRect> tableRects(const WindowLayout& window) {
    std::vector<ControlRect> rects;
    for (const ControlLayout& c : window.controls) {
        rects.push_back({c.name, c.left, c.top, c.width == 0 ? 1 : c.width, c.height});
    }
    return rects;
}

// The overlaps the design means: the fields and Label14 lie on the
// schematic, at the arrows they stand for; the tool bar holds its buttons;
// the column headings reach one pixel into the tool bar.
inline bool meantToOverlap(const WindowLayout& window, const ControlRect& a, const ControlRect& b) {
    const auto kind = [&window](const ControlRect& r) -> std::optional<ControlKind> {
        const ControlLayout* c = window.find(r.name);
        return c ? std::optional(c->kind) : std::nullopt;
    };
    const auto onto = [&](const ControlRect& under, const ControlRect& over) {
        const std::optional<ControlKind> u = kind(under), o = kind(over);
        if (u == ControlKind::Picture) {
            return o == ControlKind::Field || over.name == "Label14";
        }
        return u == ControlKind::ToolBar &&
               (o == ControlKind::ImageButton || o == ControlKind::Button ||
                (o == ControlKind::Label && over.top == under.top + under.height - 1));
    };
    return onto(a, b) || onto(b, a);
}

inline std::vector<std::string> layoutFaults(const WindowLayout& window,
                                             const std::vector<ControlRect>& rects) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const ControlRect& a = rects[i];
        if (a.name.empty()) {
            faults.push_back("a control without a name");
        }
        if (a.left < 0 || a.top < 0 || a.left + a.width > window.clientWidth ||
            a.top + a.height > window.clientHeight) {
            faults.push_back(a.name + " outside " + window.name);
        }
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const ControlRect& b = rects[j];
            const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left ||
                               a.top + a.height <= b.top || b.top + b.height <= a.top;
            if (!apart && !meantToOverlap(window, a, b)) {
                faults.push_back(a.name + " overlaps " + b.name);
            }
        }
    }
    return faults;
}

} // namespace kelvane::testing
