// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/grid.h"

#include "window/resultgrid.h"

namespace kelvane::cli {

namespace {

std::string_view captionIn(Caption caption, Language language) {
    return language == Language::English ? designCaption(caption) : captionOf(caption, language);
}

} // namespace

PrintedGrid printedGrid(Language language) {
    PrintedGrid grid;
    grid.wingHeading = captionIn(*columnCaption(GridColumn::Wing), language);
    grid.tailHeading = captionIn(*columnCaption(GridColumn::Tailplane), language);
    grid.totalHeading = captionIn(*columnCaption(GridColumn::Total), language);
    for (const Caption caption : rowCaptions) {
        grid.rows.push_back({captionIn(caption, language), {}, {}, {}, false});
    }
    for (const GridPlace& place : resultGridPlaces) {
        PrintedRow& row = grid.rows.at(place.row);
        switch (place.column) {
        case GridColumn::Wing:
            row.wing = place.label;
            break;
        case GridColumn::Margin:
            row.wing = place.label;
            row.marginRow = true;
            grid.cgCaption = captionOf(rowCaptions.at(place.row), language);
            break;
        case GridColumn::Tailplane:
            row.tail = place.label;
            break;
        case GridColumn::Total:
            row.total = place.label;
            break;
        }
    }
    grid.percent = percentCaption;
    return grid;
}

std::vector<std::string_view> fieldNames() {
    return {parameterNames.begin(), parameterNames.end()};
}

std::optional<Parameter> fieldNamed(std::string_view name) {
    for (const Parameter parameter : allParameters) {
        if (parameterName(parameter) == name) {
            return parameter;
        }
    }
    return std::nullopt;
}

std::vector<std::string_view> languageCodeWords() {
    std::vector<std::string_view> codes;
    codes.reserve(languages.size());
    for (const LanguageEntry& entry : languages) {
        codes.push_back(entry.code);
    }
    return codes;
}

std::string languageCodes() {
    return languageCodeList();
}

std::optional<Language> languageOfCode(std::string_view code) {
    return languageWithCode(code);
}

} // namespace kelvane::cli
