#include "ui/language.h"

namespace kelvane {
namespace {

struct CaptionPair {
    const char* english;
    const char* german; // UTF-8
};

// Indexed by Caption. The English Label13 drops the trailing blank of the
// window's design text, like Label12.
constexpr std::array<CaptionPair, captionCount> captions = {{
    {"Kelvane V2.3", "Kelvane V2.3"},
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

} // namespace

QString captionText(Caption caption, Language language) {
    const CaptionPair& pair = captions.at(static_cast<std::size_t>(caption));
    return QString::fromUtf8(language == Language::German ? pair.german : pair.english);
}

} // namespace kelvane
