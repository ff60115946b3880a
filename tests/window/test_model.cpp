// SPDX-License-Identifier: GPL-3.0-or-later
// The window's rules without a screen: start and its first run, the gate,
// the drawing kept up to a fault, the guarded handler and Load's gate.
#include "window/model.h"

#include "calc/parameters.h"
#include "graphics/canvas.h"
#include "graphics/colours.h"
#include "tests/support/answereddialog.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// Fields holding texts, everything else recorded; a set field raises its
// change event as the window's fields do.
class RecordingPort : public WindowPort {
public:
    // The texts go straight into the array, not through setFieldText, because model is still null
    // here and a change event would dereference it.
    RecordingPort() { std::copy(startTexts.begin(), startTexts.end(), fields.begin()); }

    // Set by the fixture once both objects exist. It must point to the model before setFieldText
    // is first called.
    WindowModel* model = nullptr;
    std::array<std::string, parameterCount> fields;
    std::vector<std::string> labelsWritten;
    std::vector<std::string> fileNames;
    // Each entry is a copy of the raster, so a test can still count the pixels of an earlier
    // drawing after the model has drawn again.
    std::vector<RasterCanvas> presented;
    std::vector<std::string> errors;
    testing::AnsweredDialog open, save;

    std::string fieldText(Parameter parameter) override { return fields.at(fileIndex(parameter)); }
    // The text is stored before the event runs, so the recalculation reads the new value. Every
    // call is a full recalculation while the gate is open and does nothing while it is closed,
    // which is how the load test can tell whether the gate was shut during filling.
    void setFieldText(Parameter parameter, const std::string& text) override {
        fields.at(fileIndex(parameter)) = text;
        model->guarded([this] { model->rechnenClick(); });
    }
    void setLabelText(ResultLabel label, const std::string& text) override {
        labelsWritten.push_back(std::string(resultLabelName(label)) + "=" + text);
    }
    void showFileName(const std::string& name) override { fileNames.push_back(name); }
    void presentPreview(const RasterCanvas& raster) override { presented.push_back(raster); }
    FileDialogPort& openDialog() override { return open; }
    FileDialogPort& saveDialog() override { return save; }
    void showError(const std::string& text) override { errors.push_back(text); }
};

// The port is declared before the model because members are built in that order and the model
// takes a reference to the port. The constructor body then closes the circle by giving the port
// its way back to the model.
class WindowModelTest : public ::testing::Test {
protected:
    WindowModelTest() { port.model = &window; }

    RecordingPort port;
    WindowModel window{port};
};

// Counts exact matches only, so a shape counts as drawn when its role's colour has at least one
// pixel and as absent when it has none.
int pixelsOf(const RasterCanvas& raster, Rgb colour) {
    int count = 0;
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            count += raster.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

TEST_F(WindowModelTest, OnlyTheFirstStartNamesTheFileEveryStartRecalculates) {
    EXPECT_FALSE(window.recalcEnabled);
    window.start();
    EXPECT_TRUE(window.started());
    EXPECT_TRUE(window.recalcEnabled);
    EXPECT_EQ(window.currentFileName, "NoName");
    EXPECT_EQ(port.fileNames, std::vector<std::string>{"NoName"});
    EXPECT_EQ(port.labelsWritten.size(), resultLabelCount);
    ASSERT_EQ(port.presented.size(), 1U);
    EXPECT_GT(pixelsOf(port.presented[0], colourOf(ColourRole::Tailplane)), 0)
        << "the tailplane is drawn";

    // Back from the About window with another file chosen and the gate shut.
    window.currentFileName = "glider.dat";
    // The new span is put into the array directly, without a change event, so only start can bring
    // 1500 into the parameters.
    window.recalcEnabled = false;
    port.fields.at(fileIndex(Parameter::B)) = "1500";
    window.start();
    EXPECT_EQ(window.currentFileName, "glider.dat");
    EXPECT_EQ(port.fileNames.size(), 1U);
    EXPECT_TRUE(window.recalcEnabled);
    EXPECT_EQ(window.parameters.B, 1500);
    EXPECT_EQ(port.presented.size(), 2U);
}

// The gate is closed from construction until start, so a click before that must not even read the
// fields: B stays 0 although its field already holds a start text.
TEST_F(WindowModelTest, ClosedGateNeitherCalculatesNorDraws) {
    window.rechnenClick();
    EXPECT_TRUE(port.labelsWritten.empty());
    EXPECT_TRUE(port.presented.empty());
    EXPECT_EQ(window.parameters.B, 0);
}

TEST_F(WindowModelTest, WhatWasDrawnBeforeAFaultIsShownAndTheFaultGoesToTheErrorBox) {
    window.start();
    // A copy, not a reference, since the next presented raster may make the vector reallocate.
    const RasterCanvas whole = port.presented.back();
    // The results can be formed; the tailplane's place on the preview cannot.
    port.fields.at(fileIndex(Parameter::Rh)) = "1e30";
    // The handler runs under guarded, as a real click would. The exception ends the recalculation
    // but must not prevent the second raster from being presented, so two are expected: one from
    // start and one from this run.
    window.guarded([this] { window.rechnenClick(); });

    EXPECT_EQ(port.errors, std::vector<std::string>{"Ungültige Gleitkommaoperation."});
    ASSERT_EQ(port.presented.size(), 2U) << "the part drawn before the fault is not shown";
    const RasterCanvas& part = port.presented.back();
    EXPECT_GT(pixelsOf(part, colourOf(ColourRole::Wing)), 0) << "the wing stays drawn";
    EXPECT_EQ(pixelsOf(part, colourOf(ColourRole::Tailplane)), 0) << "the tailplane is not drawn";
    EXPECT_GT(pixelsOf(whole, colourOf(ColourRole::Tailplane)), 0);
    EXPECT_EQ(pixelsOf(window.preview(), colourOf(ColourRole::Tailplane)), 0);
}

TEST(GuardedHandler, EndsTheHandlerAndShowsTheErrorBoxText) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // A full stop follows a message whose last character sorts after it.
    for (const Case& c : {Case{"Gleitkommaüberlauf", "Gleitkommaüberlauf."},
                          Case{"Division durch Null.", "Division durch Null."},
                          Case{"Datei nicht gefunden!", "Datei nicht gefunden!"}}) {
        std::vector<std::string> shown;
        bool ranOn = false;
        runGuarded(
            [&] {
                throw std::runtime_error(c.message);
                ranOn = true;
            },
            [&](const std::string& text) { shown.push_back(text); });
        EXPECT_FALSE(ranOn);
        // By character code 'f' (0x66) comes after '.' (0x2E), so the first message gains a stop.
        // '.' itself and '!' (0x21) do not come after it, so the other two stay as they are.
        EXPECT_EQ(shown, std::vector<std::string>{c.shown}) << c.message;
    }
    std::vector<std::string> shown;
    runGuarded([] {}, [&](const std::string& text) { shown.push_back(text); });
    EXPECT_TRUE(shown.empty());
}

// Load fills the fields through setFieldText, and each of those raises a change event. With the
// gate open that would write the full set of labels for each field and once more at the end.
TEST_F(WindowModelTest, LoadRecalculatesOnceWithTheGateOpenAgain) {
    testing::TempFolder folder;
    const std::string path = folder.file("design.dat");
    // Fifteen values in file order, one to a line with CR LF endings. The first is B, which the
    // checks below look for.
    testing::writeBytes(path, "1500\r\n0\r\n220\r\n210\r\n0\r\n-30\r\n0\r\n415\r\n50\r\n160\r\n"
                              "110\r\n40\r\n20\r\n30\r\n360\r\n");
    window.start();
    // Start has already written one full set of labels, which would otherwise be counted with
    // those of the load.
    port.labelsWritten.clear();
    port.open.answers.push_back(path);
    window.load();
    EXPECT_TRUE(window.recalcEnabled);
    EXPECT_EQ(window.currentFileName, path);
    EXPECT_EQ(port.fileNames.back(), path);
    EXPECT_EQ(port.fields.at(fileIndex(Parameter::B)), "1500");
    EXPECT_EQ(window.parameters.B, 1500);
    EXPECT_EQ(port.labelsWritten.size(), resultLabelCount) << "one recalculation, not fifteen";
    EXPECT_TRUE(port.errors.empty());
}

} // namespace
} // namespace kelvane
