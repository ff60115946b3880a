// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of the windows, their pictures and the preview: the thirteen
// colours of the palette by name, and which of them each thing is drawn in,
// by what it means. Everything that draws asks for a role; only this file
// says which palette colour a role takes.
#pragma once

#include "graphics/canvas.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvane {

namespace colours {

inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb maroon{128, 0, 0};
inline constexpr Rgb green{0, 128, 0};
inline constexpr Rgb olive{128, 128, 0};
inline constexpr Rgb navy{0, 0, 128};
inline constexpr Rgb grey{128, 128, 128};
inline constexpr Rgb silver{192, 192, 192};
inline constexpr Rgb red{255, 0, 0};
inline constexpr Rgb lime{0, 255, 0};
inline constexpr Rgb yellow{255, 255, 0};
inline constexpr Rgb blue{0, 0, 255};
inline constexpr Rgb aqua{0, 255, 255};
inline constexpr Rgb white{255, 255, 255};

} // namespace colours

enum class ColourRole : std::uint8_t {
    // The value groups: fields, result boxes and the preview's outlines.
    Wing,
    Tailplane,
    Gap,
    Total,
    // The main window.
    ResultGround,
    FileName,
    FileNameGround,
    FirstFieldGround,
    // The window's text and faces are the system's on the desktop; these
    // stand in for them where there is no system to ask (the page).
    WindowText,
    WindowFace,
    AboutBand,
    // The preview.
    PreviewGround,
    CentreLine,
    RootTrailingEdgeLine,
    CentreOfGravityMarks,
    // The schematic picture.
    SchematicGround,
    SchematicWing,
    SchematicTailplane,
    InnerPanel,
    OuterPanel,
    Fuselage,
    Dimensions,
    // The program icon.
    IconGround,
    IconOutline,
    IconFuselage,
    IconCentreOfGravity,
    // The tool-button pictures.
    PictureOutline,
    FolderBack,
    FolderFront,
    DisketteJacket,
    DisketteShutter,
    DisketteLabel,
    DisketteLines,
};

struct ColourRoleEntry {
    ColourRole role;
    std::string_view name; // as the page's stylesheet names it
    Rgb colour;
};

// In the order of ColourRole.
inline constexpr std::array colourRoles = {
    ColourRoleEntry{ColourRole::Wing, "wing", colours::blue},
    ColourRoleEntry{ColourRole::Tailplane, "tailplane", colours::green},
    ColourRoleEntry{ColourRole::Gap, "gap", colours::maroon},
    ColourRoleEntry{ColourRole::Total, "total", colours::black},
    ColourRoleEntry{ColourRole::ResultGround, "result-ground", colours::silver},
    ColourRoleEntry{ColourRole::FileName, "file-name", colours::maroon},
    ColourRoleEntry{ColourRole::FileNameGround, "file-name-ground", colours::silver},
    ColourRoleEntry{ColourRole::FirstFieldGround, "first-field-ground", colours::white},
    ColourRoleEntry{ColourRole::WindowText, "window-text", colours::black},
    ColourRoleEntry{ColourRole::WindowFace, "window-face", Rgb{239, 239, 239}},
    ColourRoleEntry{ColourRole::AboutBand, "about-band", Rgb{212, 208, 200}},
    ColourRoleEntry{ColourRole::PreviewGround, "preview-ground", colours::silver},
    ColourRoleEntry{ColourRole::CentreLine, "centre-line", colours::red},
    ColourRoleEntry{ColourRole::RootTrailingEdgeLine, "root-trailing-edge-line", colours::red},
    ColourRoleEntry{ColourRole::CentreOfGravityMarks, "centre-of-gravity-marks", colours::black},
    ColourRoleEntry{ColourRole::SchematicGround, "schematic-ground", colours::silver},
    ColourRoleEntry{ColourRole::SchematicWing, "schematic-wing", colours::blue},
    ColourRoleEntry{ColourRole::SchematicTailplane, "schematic-tailplane", colours::lime},
    ColourRoleEntry{ColourRole::InnerPanel, "inner-panel", colours::aqua},
    ColourRoleEntry{ColourRole::OuterPanel, "outer-panel", colours::yellow},
    ColourRoleEntry{ColourRole::Fuselage, "fuselage", colours::red},
    ColourRoleEntry{ColourRole::Dimensions, "dimensions", colours::black},
    ColourRoleEntry{ColourRole::IconGround, "icon-ground", colours::blue},
    ColourRoleEntry{ColourRole::IconOutline, "icon-outline", colours::yellow},
    ColourRoleEntry{ColourRole::IconFuselage, "icon-fuselage", colours::grey},
    ColourRoleEntry{ColourRole::IconCentreOfGravity, "icon-centre-of-gravity", colours::red},
    ColourRoleEntry{ColourRole::PictureOutline, "picture-outline", colours::black},
    ColourRoleEntry{ColourRole::FolderBack, "folder-back", colours::olive},
    ColourRoleEntry{ColourRole::FolderFront, "folder-front", colours::yellow},
    ColourRoleEntry{ColourRole::DisketteJacket, "diskette-jacket", colours::navy},
    ColourRoleEntry{ColourRole::DisketteShutter, "diskette-shutter", colours::silver},
    ColourRoleEntry{ColourRole::DisketteLabel, "diskette-label", colours::white},
    ColourRoleEntry{ColourRole::DisketteLines, "diskette-lines", colours::maroon},
};

constexpr bool rolesInOrder() {
    for (std::size_t i = 0; i < colourRoles.size(); ++i) {
        if (static_cast<std::size_t>(colourRoles[i].role) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rolesInOrder(), "colourOf looks a role up by its place");

constexpr Rgb colourOf(ColourRole role) {
    return colourRoles[static_cast<std::size_t>(role)].colour;
}

constexpr std::string_view colourRoleName(ColourRole role) {
    return colourRoles[static_cast<std::size_t>(role)].name;
}

constexpr std::optional<ColourRole> colourRoleNamed(std::string_view name) {
    for (const ColourRoleEntry& entry : colourRoles) {
        if (entry.name == name) {
            return entry.role;
        }
    }
    return std::nullopt;
}

// "#rrggbb", as SVG and CSS write a colour.
inline std::string hexColour(Rgb colour) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text = "#";
    for (const std::uint8_t part : {colour.r, colour.g, colour.b}) {
        text += digits[part >> 4];
        text += digits[part & 15];
    }
    return text;
}

} // namespace kelvane
