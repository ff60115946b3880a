// SPDX-License-Identifier: GPL-3.0-or-later
// A reader for the calculator's JSON: objects, arrays, strings, numbers and
// null, keeping the order of an object's members. Malformed text reads as
// invalid, and so does a number outside JSON's grammar ("+Inf", "nan", "1.").
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane::testing {

// Parses JSON text by recursive descent into a tree that owns its strings, so a test can look
// members up by chained names. JsonReader::read starts a reader on the text; value() looks at the
// next character and hands over to the method for a string, number, array or object, and the last
// two call value() again for their parts. The parsing methods share one position that only moves
// forward, and a false from one of them is passed up until read turns it into nothing.
struct JsonValue {
    // Tells which of the fields below were filled; the default makes an untouched value read as
    // null.
    enum class Kind { Null, String, Number, Object, Array } kind = Kind::Null;
    std::string text; // a string's text, or a number as it was written
    double number = 0;
    // An object's member names and values, in the order written (two
    // vectors: a pair of a name and a value of this incomplete type would not
    // compile everywhere), and an array's items.
    std::vector<std::string> keys;
    // Runs in step with keys: values[i] belongs to keys[i].
    std::vector<JsonValue> values;
    std::vector<JsonValue> items;

    bool isNull() const { return kind == Kind::Null; }
    // The member of that name, or null when there is none.
    const JsonValue& operator[](std::string_view name) const {
        // Static, so the returned reference stays valid after the call and lookups can be chained:
        // json["a"]["b"] without an "a" gives null again. A value that is no object has no keys
        // and ends here too.
        static const JsonValue none;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // The first match wins when a name occurs twice.
            if (keys[i] == name) {
                return values[i];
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
        reader.skipSpace();
        // Only white space may follow the value: "1 2" reads the 1, then stops at the 2 and is
        // refused.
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
    // White space is skipped even when the character then does not match; only a match is
    // consumed.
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
        // Near the end substr gives a shorter piece, which compares unequal instead of reading
        // past the text.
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
        if (take('[')) {
            return array(out);
        }
        // Whatever no branch above took, the end of the text included, has to be a number; without
        // a digit it fails there.
        return number(out);
    }

    bool digits() {
        const std::size_t from = pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            ++pos_;
        }
        return pos_ > from;
    }

    // Walks the grammar before converting, because strtod alone would also accept "inf" or
    // hexadecimal. It expects value() to have skipped the white space, so the kept text starts at
    // the sign or first digit.
    bool number(JsonValue& out) {
        const std::size_t from = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-') {
            ++pos_;
        }
        if (!digits()) {
            return false;
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digits()) {
                return false;
            }
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
                ++pos_;
            }
            if (!digits()) {
                return false;
            }
        }
        out.kind = JsonValue::Kind::Number;
        out.text = std::string(text_.substr(from, pos_ - from));
        out.number = std::strtod(out.text.c_str(), nullptr);
        return true;
    }

    bool array(JsonValue& out) {
        out.kind = JsonValue::Kind::Array;
        if (take(']')) {
            return true;
        }
        do {
            // A new item for each round, since the parsing methods add to what a value already
            // holds.
            JsonValue item;
            if (!value(item)) {
                return false;
            }
            out.items.push_back(std::move(item));
        } while (take(','));
        // After a comma the loop demands another value, so "[1,]" fails at the bracket; "[1 2]"
        // fails here.
        return take(']');
    }

    bool object(JsonValue& out) {
        out.kind = JsonValue::Kind::Object;
        if (take('}')) {
            return true;
        }
        do {
            // string() skips no white space itself, unlike take() and value().
            skipSpace();
            std::string key;
            JsonValue member;
            if (!string(key) || !take(':') || !value(member)) {
                return false;
            }
            out.keys.push_back(std::move(key));
            out.values.push_back(std::move(member));
        } while (take(','));
        return take('}');
    }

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
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // there and be refused as control characters.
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
    std::size_t pos_ = 0;
};

} // namespace kelvane::testing
