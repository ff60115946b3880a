// The field texts at program start behind the recalculation's view of the
// window, with labels that only keep their text.
#pragma once

#include "calc/balance.h"
#include "calc/parameters.h"

#include <array>
#include <string>
#include <string_view>

namespace kelvane::bench {

class StartView : public BalanceView {
public:
    std::string fieldText(std::string_view parameterName) override {
        return std::string(startTexts[parameterIndex(parameterName).value()]);
    }
    void setLabelText(std::string_view labelName, const std::string& text) override {
        for (std::size_t i = 0; i < resultLabelNames.size(); ++i) {
            if (resultLabelNames[i] == labelName)
                labels[i] = text;
        }
    }

    std::array<std::string, resultLabelNames.size()> labels;
};

} // namespace kelvane::bench
