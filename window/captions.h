// SPDX-License-Identifier: GPL-3.0-or-later
// The captions of the main window, one column per language, as plain data so
// that the window, the command-line calculator and the page show the same
// texts. The language is no state of its own: it is whatever texts the
// captions hold.
#pragma once

#include "calc/version.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvane {

// A column of the caption table.
enum class Language : std::size_t { English, German };
inline constexpr std::size_t languageCount = 2;

struct LanguageEntry {
    Language language;
    std::string_view code;   // kelvane-calc's --lang value
    std::string_view button; // the window's button that sets it
};

inline constexpr std::array<LanguageEntry, languageCount> languages = {{
    {Language::English, "en", "Button2"},
    {Language::German, "de", "Button1"},
}};

constexpr std::optional<Language> languageWithCode(std::string_view code) {
    for (const LanguageEntry& entry : languages) {
        if (entry.code == code) {
            return entry.language;
        }
    }
    return std::nullopt;
}

// The codes as a reader names them: "en or de".
inline std::string languageCodeList() {
    std::string list;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == languages.size() ? " or " : ", ");
        list += languages[i].code;
    }
    return list;
}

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

// One text per language, in the order of Language; UTF-8.
using CaptionTexts = std::array<std::string_view, languageCount>;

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
    return captionTable[static_cast<std::size_t>(caption)][static_cast<std::size_t>(language)];
}

// The text a caption has when the window starts: the English one, except
// that Label13's design text ends with a blank that the language buttons drop.
constexpr std::string_view designCaption(Caption caption) {
    return caption == Caption::Label13 ? "centre of gravity by stab.: "
                                       : captionOf(caption, Language::English);
}

// The text behind the margin in both centre-of-gravity rows, in every language.
inline constexpr std::string_view percentCaption = "%:";

} // namespace kelvane
