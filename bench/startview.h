// SPDX-License-Identifier: GPL-3.0-or-later
// The field texts at program start behind the recalculation's view of the
// window, with labels that only keep their text.
#pragma once

#include "calc/balance.h"
#include "calc/parameters.h"

#include <array>
#include <string>

namespace kelvane::bench {

class StartView : public BalanceView {
public:
    std::string fieldText(Parameter parameter) override {
        return std::string(startText(parameter));
    }
    void setLabelText(ResultLabel label, const std::string& text) override {
        labels[writeIndex(label)] = text;
    }

    std::array<std::string, resultLabelCount> labels;
};

} // namespace kelvane::bench
