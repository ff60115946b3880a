// SPDX-License-Identifier: GPL-3.0-or-later
// A file dialog that gives the answers a test lined up, in order.
#pragma once

#include "files/commands.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>

namespace kelvane::testing {

class AnsweredDialog : public FileDialogPort {
public:
    std::optional<std::string> execute() override {
        ++openings;
        if (answers.empty()) {
            ADD_FAILURE() << "dialog opened without an answer";
            return std::nullopt;
        }
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // A name confirms the dialog, nothing cancels it.
    std::deque<std::optional<std::string>> answers;
    int openings = 0;
};

} // namespace kelvane::testing
