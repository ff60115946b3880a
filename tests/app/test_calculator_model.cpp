// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator beside the window's own model on extreme designs: the same
// labels, the same parameter set, the same fault and, when it draws, the same
// pixels. The window runs RechnenClick whole (the recalculation, then the
// drawing), so the calculator must too.
#include "app/calculator.h"

#include "calc/parameters.h"
#include "graphics/canvas.h"
#include "preview/planform.h"
#include "tests/support/answereddialog.h"
#include "window/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// The window's side: field texts, the labels as last written, the error box.
class WindowSide : public WindowPort {
public:
    WindowSide() { std::copy(startTexts.begin(), startTexts.end(), fields.begin()); }

    std::array<std::string, parameterCount> fields;
    std::map<ResultLabel, std::string> labels;
    std::optional<std::string> error;
    std::optional<RasterCanvas> shown;
    testing::AnsweredDialog dialog;

    std::string fieldText(Parameter parameter) override { return fields.at(fileIndex(parameter)); }
    void setFieldText(Parameter parameter, const std::string& text) override {
        fields.at(fileIndex(parameter)) = text;
    }
    void setLabelText(ResultLabel label, const std::string& text) override { labels[label] = text; }
    void showFileName(const std::string&) override {}
    void presentPreview(const RasterCanvas& raster) override { shown = raster; }
    FileDialogPort& openDialog() override { return dialog; }
    FileDialogPort& saveDialog() override { return dialog; }
    void showError(const std::string& text) override { error = text; }
};

bool samePixels(const RasterCanvas& a, const RasterCanvas& b) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!(a.pixel(x, y) == b.pixel(x, y))) {
                return false;
            }
        }
    }
    return true;
}

// Texts at the ends of a double's range and beyond, and the ones that read as
// nothing; each typed into every field in turn.
const std::vector<std::string> extremeTexts = {"1e20",   "-1e20", "1e300", "-1e300", "1e-300",
                                               "1e6000", "0",     "-0",    "",       "x"};

TEST(CalculatorAndWindow, AgreeOnEveryFieldAtItsExtremes) {
    int faults = 0;
    for (const Parameter parameter : allParameters) {
        for (const std::string& text : extremeTexts) {
            const std::string what = std::string(parameterName(parameter)) + "=" + text;
            WindowSide side;
            side.fields.at(fileIndex(parameter)) = text;
            WindowModel window(side);
            window.recalcEnabled = true;
            window.guarded([&] { window.rechnenClick(); });

            cli::Calculator calculator;
            calculator.fields.at(fileIndex(parameter)) = text;
            RasterCanvas raster(previewWidth, previewHeight);
            calculator.recalculate(raster);

            EXPECT_EQ(calculator.error, side.error) << what;
            faults += side.error ? 1 : 0;
            EXPECT_EQ(calculator.labels.size(), side.labels.size()) << what;
            for (const auto& [label, shown] : side.labels) {
                const std::string* written = calculator.label(label);
                EXPECT_EQ(written ? *written : "(none)", shown) << what;
            }
            for (const Parameter p : allParameters) {
                const double a = parameterAt(calculator.parameters, p);
                const double b = parameterAt(window.parameters, p);
                EXPECT_TRUE(a == b || (a != a && b != b)) << what << ": " << parameterName(p);
            }
            // The window shows its preview even when the drawing faulted.
            ASSERT_TRUE(side.shown || side.error) << what;
            if (side.shown && !side.error) {
                EXPECT_TRUE(samePixels(raster, *side.shown)) << what;
            }
        }
    }
    // The list reaches faults of both steps, not only quiet designs.
    EXPECT_GT(faults, 20);
}

} // namespace
} // namespace kelvane
