// SPDX-License-Identifier: GPL-3.0-or-later
// The table as JSON, for the page's build and whoever else reads it whole.
#include "window/table.h"

#include <string>

namespace kelvane {

namespace {

// Writes a finished WindowTable out as one JSON document, building the text by plain string
// joining. The base is quoted, which escapes a string, with Object and array on top to add braces,
// brackets and commas. Each part of the table has a small function that returns complete JSON
// text, which its caller inserts unchanged through Object::raw. tableJson puts the parts together
// at the end. Nothing here changes the table, but its lookups may throw, and such an exception
// passes straight to the caller.
std::string quoted(std::string_view text) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string json = "\"";
    for (const char c : text) {
        // Where char is signed, the bytes of a UTF-8 character are negative and would pass the
        // test for control characters below; the cast keeps them at 128 and above.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            json += "\\u00";
            json += digits[byte >> 4];
            json += digits[byte & 15];
        } else {
            json += c; // UTF-8 passes as it is
        }
    }
    return json + "\"";
}

// A JSON object written member by member.
class Object {
public:
    Object& text(std::string_view key, std::string_view value) { return raw(key, quoted(value)); }
    // Takes long long so that the table's int values widen without loss.
    Object& number(std::string_view key, long long value) {
        return raw(key, std::to_string(value));
    }
    Object& flag(std::string_view key, bool value) { return raw(key, value ? "true" : "false"); }
    // The value goes in unchecked and must already be valid JSON; a plain string belongs in text,
    // which quotes it. Keys are not compared either, so giving one twice writes it twice.
    Object& raw(std::string_view key, const std::string& json) {
        // The text starts as a single brace, so a length above 1 means that a member is already
        // there and a comma is due.
        json_ += (json_.size() > 1 ? "," : "") + quoted(key) + ":" + json;
        return *this;
    }
    // Adds the closing brace to a copy, so the object itself stays open for more members.
    std::string str() const { return json_ + "}"; }

private:
    std::string json_ = "{";
};

// `write` turns one item into finished JSON. The length test works as in Object: "[" alone means
// that no item has been written, and an empty list gives "[]". The line break after each comma
// only makes the output easier to read.
template <typename Items, typename Write> std::string array(const Items& items, Write write) {
    std::string json = "[";
    for (const auto& item : items) {
        json += (json.size() > 1 ? ",\n" : "") + write(item);
    }
    return json + "]";
}

// Both arguments are evaluated before the call. A caller that reads an optional must therefore
// guard the access itself, as the conditionals with an empty string do.
std::string orNull(bool present, const std::string& json) {
    return present ? json : "null";
}

// These names are part of the output's format, so readers of the JSON depend on them. The switch
// has no default, which lets a compiler warn when a new kind lacks its name; the empty string
// after it is reached only by a value outside the list.
std::string_view kindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::ToolBar:
        return "toolbar";
    case ControlKind::ImageButton:
        return "imagebutton";
    case ControlKind::Button:
        return "button";
    case ControlKind::Picture:
        return "picture";
    case ControlKind::Preview:
        return "preview";
    case ControlKind::FileName:
        return "filename";
    case ControlKind::Label:
        return "label";
    case ControlKind::ResultBox:
        return "resultbox";
    case ControlKind::Field:
        return "field";
    }
    return "";
}

std::string_view columnName(GridColumn column) {
    switch (column) {
    case GridColumn::Wing:
        return "wing";
    case GridColumn::Tailplane:
        return "tailplane";
    case GridColumn::Total:
        return "total";
    case GridColumn::Margin:
        return "margin";
    }
    return "";
}

// Returns finished JSON rather than a bare name, because None has to become an unquoted null.
std::string pictureJson(ToolPicture picture) {
    switch (picture) {
    case ToolPicture::Folder:
        return quoted("folder");
    case ToolPicture::Diskette:
        return quoted("diskette");
    case ToolPicture::None:
        break;
    }
    return "null";
}

std::string paneJson(std::optional<Pane> pane) {
    // Comparing an empty optional is allowed and gives false, so no guard is needed; the "results"
    // it then picks is dropped in favour of null.
    return orNull(pane.has_value(), quoted(pane == Pane::Schematic ? "schematic" : "results"));
}

// Also takes a plain role, which converts to a filled optional; a control's text colour is thus
// never null, while its ground may be.
std::string colourJson(std::optional<ColourRole> role) {
    return orNull(role.has_value(), role ? quoted(hexColour(colourOf(*role))) : "");
}

std::string roleJson(std::optional<ColourRole> role) {
    return orNull(role.has_value(), role ? quoted(colourRoleName(*role)) : "");
}

std::string controlJson(const ControlLayout& c) {
    // The temporary Object lives until the end of the whole expression, and str returns a string
    // of its own, so nothing refers to the object afterwards. The members appear in the order of
    // the calls.
    return Object()
        .text("name", c.name)
        .text("kind", kindName(c.kind))
        .number("left", c.left)
        .number("top", c.top)
        .number("width", c.width)
        .number("height", c.height)
        .raw("colour", colourJson(c.colour))
        .raw("ground", colourJson(c.ground))
        .raw("colourRole", roleJson(c.colour))
        .raw("groundRole", roleJson(c.ground))
        .flag("bold", c.bold)
        .text("text", c.text)
        .text("hint", c.hint)
        .text("word", c.word)
        .text("hintWord", c.hintWord)
        .text("nameWord", c.nameWord)
        .number("tab", c.tab)
        .raw("pane", paneJson(c.pane))
        .raw("parameter", orNull(c.parameter.has_value(),
                                 c.parameter ? quoted(parameterName(*c.parameter)) : ""))
        .raw("result",
             orNull(c.result.has_value(), c.result ? quoted(resultLabelName(*c.result)) : ""))
        .text("handler", c.handler)
        .text("command", c.command)
        .raw("picture", pictureJson(c.picture))
        .str();
}

std::string menuBarJson(const MenuBarLayout& bar) {
    const auto item = [](const MenuItemLayout& i) {
        return Object()
            .text("name", i.name)
            .text("word", i.word)
            .text("text", i.text)
            .text("handler", i.handler)
            .str();
    };
    const auto menu = [&item](const MenuLayout& m) {
        return Object()
            .text("name", m.name)
            .text("word", m.word)
            .text("text", m.text)
            .raw("items", array(m.items, item))
            .str();
    };
    // A bar without a name stands for a window without a menu and becomes null. Its object is
    // built all the same and then thrown away.
    return orNull(!bar.name.empty(),
                  Object().text("name", bar.name).raw("menus", array(bar.menus, menu)).str());
}

// The controls keep the layout's order, bottom layer first, so a reader that draws them in
// sequence gets the same overlaps.
std::string windowJson(const WindowLayout& w) {
    return Object()
        .text("name", w.name)
        .text("title", w.title)
        .text("titleWord", w.titleWord)
        .number("left", w.left)
        .number("top", w.top)
        .number("outerWidth", w.outerWidth)
        .number("outerHeight", w.outerHeight)
        .number("clientWidth", w.clientWidth)
        .number("clientHeight", w.clientHeight)
        .raw("menuBar", menuBarJson(w.menuBar))
        .raw("controls", array(w.controls, controlJson))
        .str();
}

// Combines the grid's rows as given with what the table worked out from them: each row's top and
// the labels that name each box.
std::string gridJson(const WindowTable& table) {
    const WindowLayout& window = table.mainWindow();
    const auto cell = [&table](const GridCell& c) {
        return Object()
            .text("box", c.box)
            .raw("result",
                 orNull(c.result.has_value(), c.result ? quoted(resultLabelName(*c.result)) : ""))
            .text("column", columnName(c.column))
            .raw("nameLabels", array(table.resultNameLabels(c.box), quoted))
            .str();
    };
    // The row data holds no position, so the top is read from the caption's label, which addGrid
    // named after the caption.
    const auto row = [&](const GridRow& r) {
        return Object()
            .text("caption", r.caption)
            .number("top", window.control(r.caption).top)
            .text("percentLabel", r.percentLabel)
            .raw("cells", array(r.cells, cell))
            .str();
    };
    return array(table.grid(), row);
}

// Words with a single text are written out under every language, so a reader needs no fallback of
// its own. Keys cannot repeat within a language, since the table's constructor refuses duplicates.
std::string wordsJson(const WindowTable& table) {
    Object byLanguage;
    for (const LanguageEntry& language : table.languages()) {
        Object words;
        for (const Word& word : table.data().words) {
            words.text(word.key, word.text(language.language));
        }
        byLanguage.raw(language.code, words.str());
    }
    return byLanguage.str();
}

std::string captionsJson(const WindowTable& table) {
    // Views suffice here because the table that owns the keys outlives this function.
    std::vector<std::string_view> keys;
    for (std::size_t i = 0; i < table.captionCount(); ++i) {
        keys.push_back(table.caption(static_cast<Caption>(i)).key);
    }
    return array(keys, quoted);
}

std::string coloursJson() {
    Object colours;
    for (const ColourRoleEntry& entry : colourRoles) {
        colours.text(entry.name, hexColour(entry.colour));
    }
    return colours.str();
}

// Pairs are written as they stand, without checking the key or the code against the table.
std::string textLanguagesJson(const WindowTable& table) {
    Object languages;
    for (const auto& [key, code] : table.data().textLanguages) {
        languages.text(key, code);
    }
    return languages.str();
}

} // namespace

std::string tableJson(const WindowTable& table) {
    const auto language = [](const LanguageEntry& l) {
        return Object().text("code", l.code).text("button", l.button).str();
    };
    const std::string& okWord = table.data().errorBoxButtonWord;
    const std::string button =
        Object().text("word", okWord).text("text", table.word(okWord).designText()).str();
    // Pointers let the list cover both windows without copying their layouts. The main window
    // comes first.
    const std::vector<const WindowLayout*> windows = {&table.mainWindow(), &table.aboutWindow()};
    return Object()
               .number("fontPixels", fontPixels)
               .raw("windows", array(windows, [](const WindowLayout* w) { return windowJson(*w); }))
               .raw("grid", gridJson(table))
               .raw("languages", array(table.languages(), language))
               .raw("captions", captionsJson(table))
               .raw("words", wordsJson(table))
               .raw("colours", coloursJson())
               .raw("errorBox", Object().raw("button", button).str())
               .raw("textLanguages", textLanguagesJson(table))
               .str() +
           "\n";
}

} // namespace kelvane
