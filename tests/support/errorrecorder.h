// Catches what the standard error box would show, for as long as it lives.
#pragma once

#include "ui/errorbox.h"

#include <QString>

#include <memory>
#include <vector>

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
