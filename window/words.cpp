// SPDX-License-Identifier: GPL-3.0-or-later
// Every word of the windows and the page, one column per language, UTF-8.
#include "calc/version.h"
#include "window/table.h"

#include <array>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string_view>

namespace kelvane {

namespace {

struct LanguageRow {
    std::string_view code;   // kelvane-calc's --lang value and the page's lang
    std::string_view button; // the tool bar's button that sets it
};

// The languages, in the order of the words' columns.
constexpr LanguageRow languageRows[] = {
    {"en", "Button2"},
    {"de", "Button1"},
};
constexpr std::size_t columnCount = std::size(languageRows);

// A word: one text per language, or a single text that is the same in every
// language. Kept as constant rows, so the table costs the page's core little
// code.
struct WordRow {
    std::string_view key;
    std::array<std::string_view, columnCount> texts;
    bool caption = false;
    // The text at the start where it is not the first language's.
    std::string_view design;
};

// The captions, in the order the language buttons set them.
constexpr WordRow captions[] = {
    {"Form1", {windowTitle}, true, {}},
    {"Label14", {"all measure in millimeter", "alle Angaben in Millimeter"}, true, {}},
    {"Label1", {"wing:", "Tragfläche:"}, true, {}},
    {"Label2", {"tailplane:", "Höhenleitwerk:"}, true, {}},
    {"Label3", {"total:", "Gesamt:"}, true, {}},
    {"Label4", {"area by dm**2:", "Fläche in dm**2:"}, true, {}},
    {"Label5", {"mean aerodyn. chord:", "Bezugstiefe:"}, true, {}},
    {"Label6", {"aspect ratio:", "Streckung:"}, true, {}},
    {"Label7", {"lift slope:", "Auftriebsanstieg:"}, true, {}},
    {"Label8", {"aerodynamic center:", "Neutralpunktlage:"}, true, {}},
    {"Label9", {"aerodynamic center by %:", "Neutralpunkt in %:"}, true, {}},
    {"Label10", {"lever arm:", "Hebelarm:"}, true, {}},
    {"Label11", {"down wash factor:", "Abwindfaktor:"}, true, {}},
    {"Label12", {"centre of gravity by stab.:", "Schwerpunkt bei Stab.:"}, true, {}},
    // The design's text ends with a blank that the language buttons drop.
    {"Label13",
     {"centre of gravity by stab.:", "Schwerpunkt bei Stab.:"},
     true,
     "centre of gravity by stab.: "},
};

// The words that are the same in every language.
constexpr WordRow sharedWords[] = {
    {"percent", {"%:"}, false, {}},
    {"File1", {"File"}, false, {}},
    {"Load1", {"&Load"}, false, {}},
    {"Save1", {"&Save"}, false, {}},
    {"Saveas1", {"&Save as"}, false, {}},
    {"Print1", {"&Print"}, false, {}},
    {"Help1", {"Help"}, false, {}},
    {"about1", {"About"}, false, {}},
    {"LoadButton.hint", {"File open"}, false, {}},
    {"SaveButton.hint", {"File save as"}, false, {}},
    {"Button1", {"deutsch"}, false, {}},
    {"Button1.hint", {"german version"}, false, {}},
    {"Button2", {"english"}, false, {}},
    {"Button2.hint", {"english version"}, false, {}},
    {"Form2", {"About"}, false, {}},
    // Both sentences fit their designed widths (364 and 349) in the window
    // font, which runs wider than the designed one.
    {"Form2.Label1", {"Dieses Programm berechnet den Schwerpunkt von Flugmodellen. "}, false, {}},
    {"Form2.Label2",
     {"This program calculates the centre of gravity of model aircraft."},
     false,
     {}},
    {"Form2.Label3", {"https://kelvane.example.org"}, false, {}},
    {"Form2.Button1", {"O.K."}, false, {}},
    {"errorBox.ok", {"OK"}, false, {}},
};

// Names for assistive technology.
constexpr WordRow accessibleNames[] = {
    {"Bot_B.name", {"B, wing span", "B, Spannweite der Tragfläche"}, false, {}},
    {"Bot_Li.name", {"Li, wing root chord", "Li, Wurzeltiefe der Tragfläche"}, false, {}},
    {"Bot_Lk.name", {"Lk, wing chord at the kink", "Lk, Tiefe der Tragfläche am Knick"}, false, {}},
    {"Bot_La.name", {"La, wing tip chord", "La, Randtiefe der Tragfläche"}, false, {}},
    {"Bot_Vk.name",
     {"Vk, wing trailing-edge offset at the kink",
      "Vk, Versatz der Endleiste der Tragfläche am Knick"},
     false,
     {}},
    {"Bot_Sa.name",
     {"Sa, wing outer-panel span", "Sa, Spannweite des Außenteils der Tragfläche"},
     false,
     {}},
    {"Bot_Va.name",
     {"Va, wing trailing-edge offset at the tip",
      "Va, Versatz der Endleiste der Tragfläche am Rand"},
     false,
     {}},
    {"Bot_Rh.name",
     {"Rh, gap from wing to tailplane", "Rh, Abstand von der Tragfläche zum Höhenleitwerk"},
     false,
     {}},
    {"Bot_Bh.name", {"Bh, tailplane span", "Bh, Spannweite des Höhenleitwerks"}, false, {}},
    {"Bot_Lih.name",
     {"Lih, tailplane root chord", "Lih, Wurzeltiefe des Höhenleitwerks"},
     false,
     {}},
    {"Bot_Lkh.name",
     {"Lkh, tailplane chord at the kink", "Lkh, Tiefe des Höhenleitwerks am Knick"},
     false,
     {}},
    {"Bot_Lah.name", {"Lah, tailplane tip chord", "Lah, Randtiefe des Höhenleitwerks"}, false, {}},
    {"Bot_Vkh.name",
     {"Vkh, tailplane trailing-edge offset at the kink",
      "Vkh, Versatz der Endleiste des Höhenleitwerks am Knick"},
     false,
     {}},
    {"Bot_Sah.name",
     {"Sah, tailplane outer-panel span", "Sah, Spannweite des Außenteils des Höhenleitwerks"},
     false,
     {}},
    {"Bot_Vah.name",
     {"Vah, tailplane trailing-edge offset at the tip",
      "Vah, Versatz der Endleiste des Höhenleitwerks am Rand"},
     false,
     {}},
    {"LoadButton.name", {"Load", "Laden"}, false, {}},
    {"SaveButton.name", {"Save as", "Speichern unter"}, false, {}},
    {"Image1.name",
     {"Schematic of wing and tailplane: where each measure is taken",
      "Skizze von Tragfläche und Höhenleitwerk: wo jedes Maß gemessen wird"},
     false,
     {}},
    // {span}, {first} and {second}: the wing span and the two
    // centre-of-gravity positions in millimetres.
    {"Image2.name",
     {"Top view of the planform: span {span} mm; centre-of-gravity marks at {first} mm and "
      "{second} mm behind the wing's root leading edge",
      "Draufsicht des Modells: Spannweite {span} mm; Schwerpunktmarken bei {first} mm und {second} "
      "mm hinter der Nasenleiste der Tragfläche an der Wurzel"},
     false,
     {}},
};

// The page's own words.
constexpr WordRow pageWords[] = {
    {"page.description",
     {"Centre-of-gravity calculator for model aircraft", "Schwerpunktrechner für Flugmodelle"},
     false,
     {}},
    {"page.menu", {"Menu", "Menü"}, false, {}},
    {"page.aboutClose", {"Close", "Schließen"}, false, {}},
    // The page's save dialog stands in for the system's file dialog, which
    // the language buttons leave as it is.
    {"page.saveDialog.title", {"Save as"}, false, {}},
    {"page.saveDialog.fileName", {"File name:"}, false, {}},
    {"page.saveDialog.type", {"Save as type:"}, false, {}},
    {"page.saveDialog.ok", {"OK"}, false, {}},
    {"page.saveDialog.cancel", {"Cancel"}, false, {}},
    {"page.update.notice", {"A new version is ready", "Eine neue Version ist bereit"}, false, {}},
    {"page.update.reload", {"Reload", "Neu laden"}, false, {}},
};

// kelvane-calc's words: how a measured centre of gravity flies.
constexpr WordRow calculatorWords[] = {
    {"calc.stable", {"stable", "stabil"}, false, {}},
    {"calc.neutral", {"neutral"}, false, {}},
    {"calc.unstable", {"unstable", "instabil"}, false, {}},
};

Word wordOf(const WordRow& row) {
    const std::span<const std::string_view> texts(row.texts);
    const bool single = texts.size() == 1 || texts[1].empty();
    Word word{std::string(row.key), {}, row.caption, {}};
    for (const std::string_view text : single ? texts.first(1) : texts) {
        word.texts.emplace_back(text);
    }
    if (!row.design.empty()) {
        word.design = std::string(row.design);
    }
    return word;
}

} // namespace

void addShippedWords(TableData& data) {
    for (std::size_t i = 0; i < columnCount; ++i) {
        data.languages.push_back({static_cast<Language>(i), std::string(languageRows[i].code),
                                  std::string(languageRows[i].button)});
    }
    for (const std::span<const WordRow> rows : std::initializer_list<std::span<const WordRow>>{
             captions, sharedWords, accessibleNames, pageWords, calculatorWords}) {
        for (const WordRow& row : rows) {
            data.words.push_back(wordOf(row));
        }
    }
    data.errorBoxButtonWord = "errorBox.ok";
    // The About window's first sentence and the core's messages are German.
    data.textLanguages = {{"Form2.Label1", "de"}, {"errorBox.text", "de"}};
}

} // namespace kelvane
