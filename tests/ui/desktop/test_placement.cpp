// SPDX-License-Identifier: GPL-3.0-or-later
// The program's window on a 1280 x 900 desktop under a window manager, started
// afresh a few times at each scale: its whole frame, title bar included, lies
// on the screen, at scale 1 at its designed place and size; and once the user
// has dragged it partly off the screen, it stays where it was dropped.
#include "tests/support/xdisplay.h"
#include "window/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace {

using kelvane::testing::ChildProcess;
using kelvane::testing::XDisplay;
using namespace std::chrono_literals;

constexpr int screenWidth = 1280;
constexpr int screenHeight = 900;

// A window's outer rectangle on the screen, in the screen's pixels.
struct Frame {
    int x, y, width, height;

    bool operator==(const Frame&) const = default;
    bool onTheScreen() const {
        return x >= 0 && y >= 0 && x + width <= screenWidth && y + height <= screenHeight;
    }
};

std::ostream& operator<<(std::ostream& os, const Frame& frame) {
    return os << frame.width << "x" << frame.height << "+" << frame.x << "+" << frame.y;
}

int numberAfter(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + label.size()));
}

class Placement : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display = std::make_unique<XDisplay>(screenWidth, screenHeight);
    }
    static void TearDownTestSuite() { display.reset(); }

    // Starts the program at `scale` and waits for its window on the screen.
    void launch(const std::string& scale) {
        program = display->start({KELVANE_PROGRAM_PATH},
                                 {{"QT_QPA_PLATFORM", "xcb"}, {"QT_SCALE_FACTOR", scale}});
        window.clear();
        XDisplay::waitFor(30s, [this] {
            if (program.ended()) {
                throw std::runtime_error("the program ended");
            }
            // Its own window, not one of a program ended just before.
            const std::string found =
                display
                    ->run({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                           std::to_string(program.pid()), "--name", "^Kelvane V2\\.3$"})
                    .second;
            std::istringstream(found) >> window;
            return !window.empty();
        });
    }

    // The window's frame as the window manager drew it, once it has.
    std::optional<Frame> frame() const {
        const std::string client = display->run({"xwininfo", "-id", window}).second;
        const std::string extents =
            display->run({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}).second;
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
        if (std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left,
                        &right, &top, &bottom) != 4) {
            return std::nullopt;
        }
        return Frame{numberAfter(client, "Absolute upper-left X:") - left,
                     numberAfter(client, "Absolute upper-left Y:") - top,
                     numberAfter(client, "Width:") + left + right,
                     numberAfter(client, "Height:") + top + bottom};
    }

    // Where the window comes to rest: the same frame for a second on end.
    Frame settledFrame() const {
        std::optional<Frame> last;
        auto since = std::chrono::steady_clock::now();
        XDisplay::waitFor(30s, [&] {
            const std::optional<Frame> now = frame();
            if (!now.has_value() || now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            }
            return now.has_value() && std::chrono::steady_clock::now() - since > 1s;
        });
        return *last;
    }

    inline static std::unique_ptr<XDisplay> display;
    ChildProcess program;
    std::string window;
};

class PlacementAtScale : public Placement, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlacementAtScale, TheWholeFrameIsOnTheScreenAtEveryStart) {
    const std::string scale = GetParam();
    for (int start = 1; start <= 3; ++start) {
        launch(scale);
        const Frame frame = settledFrame();
        EXPECT_TRUE(frame.onTheScreen()) << "start " << start << ": " << frame;
        if (scale == "1") {
            const kelvane::WindowLayout& design = kelvane::mainWindowLayout();
            EXPECT_EQ(frame,
                      (Frame{design.left, design.top, design.outerWidth, design.outerHeight}))
                << "start " << start;
        }
        program.end();
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PlacementAtScale, ::testing::Values("1", "1.5", "2"),
                         [](const auto& info) {
                             std::string name = std::string("Scale") + info.param;
                             name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
                             return name;
                         });

TEST_F(Placement, AWindowTheUserDraggedPartlyOffTheScreenStaysThere) {
    launch("1");
    const Frame designed = settledFrame();
    // Grab the title bar, drag it to the screen's right edge and down, drop it.
    const int grabX = designed.x + 300;
    const int grabY = designed.y + 10;
    const int dropX = screenWidth - 1;
    const int dropY = grabY + 400;
    display->run(
        {"xdotool", "mousemove", std::to_string(grabX), std::to_string(grabY), "mousedown", "1"});
    for (const auto& [x, y] : {std::pair{grabX + 100, grabY + 100}, std::pair{dropX, dropY}}) {
        std::this_thread::sleep_for(200ms);
        display->run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    }
    std::this_thread::sleep_for(200ms);
    display->run({"xdotool", "mouseup", "1"});
    const Frame dropped = settledFrame();
    EXPECT_EQ(dropped, (Frame{designed.x + dropX - grabX, designed.y + dropY - grabY,
                              designed.width, designed.height}));
    EXPECT_FALSE(dropped.onTheScreen()) << dropped;
}

} // namespace
