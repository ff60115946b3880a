// SPDX-License-Identifier: GPL-3.0-or-later
// Error boxes for window tests. The test entry puts a FailingErrorBox in
// place of the program's modal one, so a failure that nobody expected fails
// the test at once with its text instead of waiting for a click; a test that
// expects failures catches them with an ErrorRecorder, and the few that need
// the real modal box borrow it with a ProgramErrorBox.
#pragma once

#include "ui/errorbox.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

class FailingErrorBox : public kelvane::ErrorBox {
public:
    void show(const QString& title, const QString& text) override {
        ADD_FAILURE() << "error box \"" << title.toStdString() << "\": " << text.toStdString();
    }
};

// The program's own modal box while the test entry keeps it aside.
inline std::unique_ptr<kelvane::ErrorBox>& programErrorBox() {
    static std::unique_ptr<kelvane::ErrorBox> box;
    return box;
}

// Shows failures in the program's modal box for as long as it lives.
class ProgramErrorBox {
public:
    ProgramErrorBox() : previous_(kelvane::replaceErrorBox(std::move(programErrorBox()))) {}
    ~ProgramErrorBox() { programErrorBox() = kelvane::replaceErrorBox(std::move(previous_)); }
    ProgramErrorBox(const ProgramErrorBox&) = delete;
    ProgramErrorBox& operator=(const ProgramErrorBox&) = delete;

private:
    std::unique_ptr<kelvane::ErrorBox> previous_;
};

// Catches what the error box would show, for as long as it lives.
class ErrorRecorder {
public:
    ErrorRecorder() : previous_(kelvane::replaceErrorBox(std::make_unique<Box>(*this))) {}
    ~ErrorRecorder() { kelvane::replaceErrorBox(std::move(previous_)); }
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    std::vector<QString> titles;
    std::vector<QString> texts;

private:
    class Box : public kelvane::ErrorBox {
    public:
        explicit Box(ErrorRecorder& recorder) : recorder_(recorder) {}
        void show(const QString& title, const QString& text) override {
            recorder_.titles.push_back(title);
            recorder_.texts.push_back(text);
        }

    private:
        ErrorRecorder& recorder_;
    };

    std::unique_ptr<kelvane::ErrorBox> previous_;
};
