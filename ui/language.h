// The two caption languages of the main window. The language is no state of
// its own: it is whatever texts the captions hold.
#pragma once

#include <QString>

#include <array>
#include <cstddef>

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

QString captionText(Caption caption, Language language);

} // namespace kelvane
