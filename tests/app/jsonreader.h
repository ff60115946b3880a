// SPDX-License-Identifier: GPL-3.0-or-later
// A reader for the calculator's JSON: objects, strings, numbers and null,
// keeping the order of an object's members. Malformed text reads as invalid.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane::testing {

// Parses JSON text into a tree of values that tests can look up by member name. JsonReader::read
// walks the text once by recursive descent: value picks the kind from the next characters, object
// calls value again for each member, and all of them advance one shared position. A failure at any
// depth returns false up to read, which then drops the partly filled tree and gives nothing.
struct JsonValue {
    enum class Kind { Null, String, Number, Object } kind = Kind::Null;
    std::string text;
    double number = 0;
    std::vector<std::pair<std::string, JsonValue>> members;

    bool isNull() const { return kind == Kind::Null; }
    // The member of that name, or null when there is none.
    const JsonValue& operator[](std::string_view name) const {
        // One shared null value lets lookups be chained through absent members, and makes an
        // absent member look the same as one that is null. Values that are not objects have no
        // members and end here too.
        static const JsonValue none;
        for (const auto& [key, value] : members) {
            // With duplicate names the first one wins.
            if (key == name) {
                return value;
            }
        }
        return none;
    }
};

class JsonReader {
public:
    // The whole text as one value, or nothing when it is not well-formed.
    static std::optional<JsonValue> read(std::string_view text) {
        JsonReader reader(text);
        JsonValue value;
        if (!reader.value(value)) {
            return std::nullopt;
        }
        // White space may follow the value; anything else makes the whole text invalid.
        reader.skipSpace();
        if (reader.pos_ != text.size()) {
            return std::nullopt;
        }
        return value;
    }

private:
    explicit JsonReader(std::string_view text) : text_(text) {}

    void skipSpace() {
        while (pos_ < text_.size() &&
               std::string_view(" \n\r\t").find(text_[pos_]) != std::string_view::npos) {
            ++pos_;
        }
    }
    // On a mismatch only white space has been consumed, so the caller can go on to try another
    // token.
    bool take(char c) {
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool value(JsonValue& out) {
        skipSpace();
        if (text_.substr(pos_, 4) == "null") {
            pos_ += 4;
            out.kind = JsonValue::Kind::Null;
            return true;
        }
        if (pos_ < text_.size() && text_[pos_] == '"') {
            out.kind = JsonValue::Kind::String;
            return string(out.text);
        }
        if (take('{')) {
            return object(out);
        }
        // strtod needs a terminated string, which a view does not promise, so up to 64 characters
        // are copied. Arrays, true and false also arrive here and are refused, since strtod
        // converts nothing from them.
        const std::string rest(text_.substr(pos_, 64));
        char* end = nullptr;
        out.number = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str()) {
            return false;
        }
        out.kind = JsonValue::Kind::Number;
        pos_ += static_cast<std::size_t>(end - rest.c_str());
        return true;
    }

    // Expects the opening brace to be taken already. After a comma another key must follow, so
    // {"a":1,} is refused.
    bool object(JsonValue& out) {
        out.kind = JsonValue::Kind::Object;
        if (take('}')) {
            return true;
        }
        do {
            // Needed because string looks for the quote exactly at the current position.
            skipSpace();
            std::string key;
            JsonValue member;
            if (!string(key) || !take(':') || !value(member)) {
                return false;
            }
            out.members.emplace_back(std::move(key), std::move(member));
        } while (take(','));
        return take('}');
    }

    // Appends the unescaped text to `out` and leaves the position just behind the closing quote.
    bool string(std::string& out) {
        if (pos_ >= text_.size() || text_[pos_] != '"') {
            return false;
        }
        ++pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') {
                return true;
            }
            // The cast keeps UTF-8 bytes from 0x80 up from counting as negative, and so as control
            // characters, where char is signed.
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) {
                return false;
            }
            const char escape = text_[pos_++];
            static const std::map<char, char> simple = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},
                                                        {'n', '\n'}, {'r', '\r'},  {'t', '\t'},
                                                        {'b', '\b'}, {'f', '\f'}};
            if (const auto it = simple.find(escape); it != simple.end()) {
                out += it->second;
            } else if (escape == 'u' && pos_ + 4 <= text_.size()) {
                const unsigned code = static_cast<unsigned>(
                    std::strtoul(std::string(text_.substr(pos_, 4)).c_str(), nullptr, 16));
                if (code >= 0x80) { // the calculator escapes only control characters
                    return false;
                }
                out += static_cast<char>(code);
                pos_ += 4;
            } else {
                return false;
            }
        }
        return false;
    }

    std::string_view text_;
    // Never passes the end of the text, so the substr calls on it cannot throw.
    std::size_t pos_ = 0;
};

} // namespace kelvane::testing
