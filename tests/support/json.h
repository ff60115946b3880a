// SPDX-License-Identifier: GPL-3.0-or-later
// A strict reader for the JSON the table exports: null, true, false,
// numbers, strings with the escapes it writes, arrays and objects in order.
// Malformed text reads as nothing.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane::testing {

// Turns JSON text into a tree of values that tests look into by member name. parse runs read on
// the whole text, and read calls itself through list for nested arrays and objects. The private
// readers share one position, at, which each moves past what it accepted; a false from one of them
// passes up unchanged until parse drops the half-built tree. Lookups that find nothing give a
// shared null value, so they can be chained.
struct Json {
    enum class Kind { Null, Boolean, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    // An array's items; an object's member values, named by `keys`.
    std::vector<Json> items;
    // Runs parallel to items in an object, so keys[i] names items[i]; stays empty for an array.
    std::vector<std::string> keys;

    // The member of that name, or null where there is none.
    const Json& operator[](std::string_view name) const {
        // Static because a reference to it is returned. A missing member and one written as null
        // look the same to the caller.
        static const Json none;
        // With a duplicate key the first one wins.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == name) {
                return items[i];
            }
        }
        return none;
    }
    // The first item whose member "name" is `name`, or null.
    const Json& named(std::string_view name) const {
        static const Json none;
        for (const Json& item : items) {
            if (item["name"].text == name) {
                return item;
            }
        }
        return none;
    }
    bool isNull() const { return kind == Kind::Null; }

    static std::optional<Json> parse(std::string_view text) {
        std::size_t at = 0;
        Json value;
        if (!read(text, at, value)) {
            return std::nullopt;
        }
        skip(text, at);
        // Text left after the value refuses the whole input: "1 2" reads 1, stops at the 2 and
        // gives nothing.
        return at == text.size() ? std::optional<Json>(std::move(value)) : std::nullopt;
    }

private:
    static void skip(std::string_view s, std::size_t& at) {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\t' || s[at] == '\r')) {
            ++at;
        }
    }
    static bool word(std::string_view s, std::size_t& at, std::string_view w) {
        // substr shortens near the end of the text, so a word cut off there compares unequal and
        // at stays put.
        if (s.substr(at, w.size()) != w) {
            return false;
        }
        at += w.size();
        return true;
    }
    static bool string(std::string_view s, std::size_t& at, std::string& out) {
        if (!word(s, at, "\"")) {
            return false;
        }
        while (at < s.size() && s[at] != '"') {
            // Without the cast, bytes of UTF-8 letters would be negative where char is signed and
            // be refused as control characters.
            if (static_cast<unsigned char>(s[at]) < 0x20) {
                return false;
            }
            if (s[at] != '\\') {
                out += s[at++];
                continue;
            }
            const char escaped = at + 1 < s.size() ? s[at + 1] : '\0';
            if (escaped == '"' || escaped == '\\' || escaped == '/') {
                out += escaped;
                at += 2;
            } else if (escaped == 'u' && at + 6 <= s.size()) {
                // Only the control characters below 0x80 are written so.
                const long code =
                    std::strtol(std::string(s.substr(at + 2, 4)).c_str(), nullptr, 16);
                if (code >= 0x80) {
                    return false;
                }
                out += static_cast<char>(code);
                at += 6;
            } else {
                return false;
            }
        }
        // The loop also stops at the end of the text; an unclosed string fails here.
        return word(s, at, "\"");
    }
    template <typename Item>
    static bool list(std::string_view s, std::size_t& at, char close, Item item) {
        skip(s, at);
        // Accepts the empty list. After a comma an item is required, so "[1,]" fails in the item
        // reader.
        if (word(s, at, std::string_view(&close, 1))) {
            return true;
        }
        do {
            skip(s, at);
            if (!item()) {
                return false;
            }
            skip(s, at);
        } while (word(s, at, ","));
        return word(s, at, std::string_view(&close, 1));
    }
    static bool read(std::string_view s, std::size_t& at, Json& value) {
        skip(s, at);
        if (word(s, at, "null")) {
            return true;
        }
        for (const bool truth : {true, false}) {
            if (word(s, at, truth ? "true" : "false")) {
                value.kind = Kind::Boolean;
                value.boolean = truth;
                return true;
            }
        }
        if (at < s.size() && s[at] == '"') {
            value.kind = Kind::String;
            return string(s, at, value.text);
        }
        if (word(s, at, "[")) {
            value.kind = Kind::Array;
            // The nested read adds only to the new item's own vectors, so the reference from
            // emplace_back stays valid.
            return list(s, at, ']', [&] { return read(s, at, value.items.emplace_back()); });
        }
        if (word(s, at, "{")) {
            value.kind = Kind::Object;
            return list(s, at, '}', [&] {
                // The key goes in before its value; a failure between them leaves the two vectors
                // uneven, but parse then discards the tree.
                if (!string(s, at, value.keys.emplace_back())) {
                    return false;
                }
                skip(s, at);
                return word(s, at, ":") && read(s, at, value.items.emplace_back());
            });
        }
        // strtod needs a terminated string, which a string_view does not promise, hence the copy.
        const std::string rest(s.substr(at, 32));
        char* end = nullptr;
        value.number = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str()) {
            return false;
        }
        value.kind = Kind::Number;
        at += static_cast<std::size_t>(end - rest.c_str());
        return true;
    }
};

} // namespace kelvane::testing
