// The captions of the main window in its two languages, as plain data so
// that the command-line calculator shows the same captions without the window.
// The language is no state of its own: it is whatever texts the captions hold.
#pragma once

#include "calc/version.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace kelvane {

enum class Language { English, German };

// The captions that the language buttons set, in the order they set them.
enum class Caption : std::size_t {
    WindowTitle,
    Label14,
    Label1,
    Label2,
    Label3,
    Label4,
    Label5,
    Label6,
    Label7,
    Label8,
    Label9,
    Label10,
    Label11,
    Label12,
    Label13,
};
inline constexpr std::size_t captionCount = 15;

struct CaptionTexts {
    std::string_view english;
    std::string_view german; // UTF-8
};

// Indexed by Caption.
inline constexpr std::array<CaptionTexts, captionCount> captionTable = {{
    {windowTitle, windowTitle},
    {"all measure in millimeter", "alle Angaben in Millimeter"},
    {"wing:", "Tragfläche:"},
    {"tailplane:", "Höhenleitwerk:"},
    {"total:", "Gesamt:"},
    {"area by dm**2:", "Fläche in dm**2:"},
    {"mean aerodyn. chord:", "Bezugstiefe:"},
    {"aspect ratio:", "Streckung:"},
    {"lift slope:", "Auftriebsanstieg:"},
    {"aerodynamic center:", "Neutralpunktlage:"},
    {"aerodynamic center by %:", "Neutralpunkt in %:"},
    {"lever arm:", "Hebelarm:"},
    {"down wash factor:", "Abwindfaktor:"},
    {"centre of gravity by stab.:", "Schwerpunkt bei Stab.:"},
    {"centre of gravity by stab.:", "Schwerpunkt bei Stab.:"},
}};

constexpr std::string_view captionOf(Caption caption, Language language) {
    const CaptionTexts& texts = captionTable[static_cast<std::size_t>(caption)];
    return language == Language::German ? texts.german : texts.english;
}

// The text a caption has when the window starts: the English one, except
// that Label13's design text ends with a blank that the language buttons drop.
constexpr std::string_view designCaption(Caption caption) {
    return caption == Caption::Label13 ? "centre of gravity by stab.: "
                                       : captionOf(caption, Language::English);
}

} // namespace kelvane
