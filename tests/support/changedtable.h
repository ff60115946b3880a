// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped table with two everyday changes made, for tests that check a
// front end follows its table: one more result row under the grid (a check
// row whose box shows the lever arm again) and a third language, French,
// with its button on the tool bar.
#pragma once

#include "window/table.h"

#include <map>
#include <string>

namespace kelvane::testing {

inline constexpr auto french = static_cast<Language>(2);
inline constexpr std::string_view checkRowCaption = "Label17";
inline constexpr std::string_view checkRowBox = "Lab_Check";
inline constexpr std::string_view frenchButton = "Button3";

// Every caption in French; the words that differ by language and are not
// captions (the page's) stay English in the French column.
inline void addFrench(TableData& data) {
    static const std::map<std::string, std::string, std::less<>> captions = {
        {"Label14", "toutes les mesures en millimètres"},
        {"Label1", "aile :"},
        {"Label2", "empennage :"},
        {"Label3", "total :"},
        {"Label4", "surface en dm**2 :"},
        {"Label5", "corde moyenne :"},
        {"Label6", "allongement :"},
        {"Label7", "pente de portance :"},
        {"Label8", "foyer :"},
        {"Label9", "foyer en % :"},
        {"Label10", "bras de levier :"},
        {"Label11", "facteur de déflexion :"},
        {"Label12", "centre de gravité à stab. :"},
        {"Label13", "centre de gravité à stab. :"},
        {std::string(checkRowCaption), "ligne de contrôle :"},
    };
    for (Word& word : data.words) {
        if (word.texts.size() > 1) {
            const auto caption = captions.find(word.key);
            word.texts.push_back(caption != captions.end() ? caption->second : word.texts.front());
        }
    }
    data.languages.push_back({french, "fr", std::string(frenchButton)});
    data.words.push_back({std::string(frenchButton), {"français"}, false, {}});
    data.words.push_back({std::string(frenchButton) + ".hint", {"french version"}, false, {}});
    data.toolBar.tools.push_back(
        {std::string(frenchButton), ControlKind::Button, 55, "", "", ToolPicture::None});
}

inline void addCheckRow(TableData& data) {
    data.words.push_back({std::string(checkRowCaption), {"check row:", "Prüfzeile:"}, true, {}});
    data.grid.push_back({std::string(checkRowCaption),
                         {{std::string(checkRowBox), ResultLabel::Rhe, GridColumn::Total}},
                         ""});
}

inline TableData changedTableData() {
    TableData data = shippedTableData();
    addCheckRow(data);
    addFrench(data);
    return data;
}

inline const WindowTable& changedTable() {
    static const WindowTable table(changedTableData());
    return table;
}

} // namespace kelvane::testing
