#include "ui/resultbox.h"

#include <QPainter>
#include <QRawFont>
#include <QResizeEvent>
#include <QTextLayout>
#include <QVarLengthArray>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane {

// The glyphs of the characters a number is written with, in one font, and
// their advances in 64ths of a pixel, the fixed-point unit of text layout.
struct DigitGlyphs {
    static constexpr std::string_view characters = " 0123456789.-";
    static constexpr std::size_t count = characters.size();

    // Position of a character in `characters`, or -1.
    static int slotOf(QChar c) {
        const auto found = characters.find(c.unicode() < 128 ? char(c.unicode()) : '\0');
        return found == std::string_view::npos ? -1 : static_cast<int>(found);
    }

    QRawFont font;
    std::array<quint32, count> glyph{};
    // Advance of a character followed by another (kerning included), and of
    // a character at the end of the text.
    std::array<std::array<int, count>, count> advance{};
    std::array<int, count> endAdvance{};
    qreal ascent = 0;
    qreal lineHeight = 0;
    bool usable = false;
};

namespace {

// One line of text laid out as a label lays it out: left to right, unwrapped,
// trailing blanks counted.
struct LaidOutLine {
    QList<QGlyphRun> runs;
    qreal advance = 0;
    qreal ascent = 0;
    qreal height = 0;
};

LaidOutLine layOutLine(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    layout.endLayout();
    return {line.glyphRuns(), line.horizontalAdvance(), line.ascent(), line.height()};
}

int inFixedPoint(qreal pixels) {
    return qRound(pixels * 64);
}

// The glyphs and their left edges of a line in one font, or nothing where
// the line needed more than one font or did not map characters to glyphs
// one to one.
bool glyphsOf(const LaidOutLine& line, qsizetype characterCount, QRawFont& font,
              std::vector<std::pair<quint32, int>>& glyphs) {
    glyphs.clear();
    for (const QGlyphRun& run : line.runs) {
        if (font.isValid() && run.rawFont() != font) {
            return false;
        }
        font = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            glyphs.emplace_back(indexes[i], inFixedPoint(positions[i].x()));
        }
    }
    return font.isValid() && static_cast<qsizetype>(glyphs.size()) == characterCount;
}

std::shared_ptr<DigitGlyphs> makeDigitGlyphs(const QFont& font) {
    auto table = std::make_shared<DigitGlyphs>();
    constexpr std::size_t count = DigitGlyphs::count;
    // A size in points depends on the screen; only pixel sizes are shared.
    if (font.pixelSize() <= 0) {
        return table;
    }

    // Every ordered pair side by side, so that kerning shows in the advances.
    QString pairs;
    for (char first : DigitGlyphs::characters) {
        for (char second : DigitGlyphs::characters) {
            pairs += QLatin1Char(first);
            pairs += QLatin1Char(second);
        }
    }
    std::vector<std::pair<quint32, int>> glyphs;
    if (!glyphsOf(layOutLine(pairs, font), pairs.size(), table->font, glyphs)) {
        return table;
    }
    std::array<bool, count> glyphSeen{};
    std::array<std::array<bool, count>, count> advanceSeen{};
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const auto slot = static_cast<std::size_t>(DigitGlyphs::slotOf(pairs[i]));
        if (glyphSeen[slot] && table->glyph[slot] != glyphs[i].first) {
            return table;
        }
        glyphSeen[slot] = true;
        table->glyph[slot] = glyphs[i].first;
        if (i + 1 < pairs.size()) {
            const auto next = static_cast<std::size_t>(DigitGlyphs::slotOf(pairs[i + 1]));
            const int advance = glyphs[i + 1].second - glyphs[i].second;
            // A pair spaced differently in another context would need shaping.
            if (advanceSeen[slot][next] && table->advance[slot][next] != advance) {
                return table;
            }
            advanceSeen[slot][next] = true;
            table->advance[slot][next] = advance;
        }
    }

    for (std::size_t slot = 0; slot < count; ++slot) {
        const QString single(QLatin1Char(DigitGlyphs::characters[slot]));
        const LaidOutLine line = layOutLine(single, font);
        if (!glyphsOf(line, 1, table->font, glyphs) || glyphs[0].first != table->glyph[slot]) {
            return table;
        }
        table->endAdvance[slot] = inFixedPoint(line.advance);
        if (slot == 0) {
            table->ascent = line.ascent;
            table->lineHeight = line.height;
        } else if (line.ascent != table->ascent || line.height != table->lineHeight) {
            return table;
        }
    }
    table->usable = true;
    return table;
}

// One table per font, shared by the boxes that use it.
std::shared_ptr<const DigitGlyphs> digitGlyphs(const QFont& font) {
    static std::vector<std::pair<QString, std::weak_ptr<const DigitGlyphs>>> tables;
    const QString key = font.key();
    for (auto& [tableKey, table] : tables) {
        if (tableKey == key) {
            if (auto shared = table.lock()) {
                return shared;
            }
            auto made = makeDigitGlyphs(font);
            table = made;
            return made;
        }
    }
    auto made = makeDigitGlyphs(font);
    tables.emplace_back(key, made);
    return made;
}

} // namespace

ResultBox::ResultBox(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(true);
    choosePainting();
}

ResultBox::~ResultBox() = default;

void ResultBox::choosePainting() {
    // The box fills its field itself where that is a plain opaque fill;
    // backgrounds from a style sheet are painted as for any label.
    setAttribute(Qt::WA_OpaquePaintEvent,
                 autoFillBackground() && palette().brush(backgroundRole()).isOpaque() &&
                     !testAttribute(Qt::WA_StyleSheet) && !testAttribute(Qt::WA_StyledBackground));
}

void ResultBox::placeGlyphs() {
    placed_ = true;
    placedText_ = text();
    placedQuickly_ = false;
    if (placedText_.isEmpty()) {
        return;
    }
    if (!glyphs_) {
        glyphs_ = digitGlyphs(QFont(font(), this));
        run_.setRawFont(glyphs_->font);
    }
    const DigitGlyphs& table = *glyphs_;
    if (!table.usable) {
        return;
    }
    QVarLengthArray<int, 16> textSlots;
    for (QChar c : placedText_) {
        const int slot = DigitGlyphs::slotOf(c);
        if (slot < 0) {
            return;
        }
        textSlots.append(slot);
    }
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(textSlots.size());
    positions.reserve(textSlots.size());
    int advance = 0;
    for (qsizetype i = 0; i < textSlots.size(); ++i) {
        const auto slot = static_cast<std::size_t>(textSlots[i]);
        // Blanks leave no ink.
        if (slot != 0) {
            indexes.append(table.glyph[slot]);
            positions.append(QPointF(advance / 64.0, 0));
        }
        advance += i + 1 < textSlots.size()
                       ? table.advance[slot][static_cast<std::size_t>(textSlots[i + 1])]
                       : table.endAdvance[slot];
    }
    // Centred as a label centres its line: half the spare width, cut to the
    // fixed-point unit towards zero, and half the spare height in whole pixels.
    const int left = static_cast<int>((width() - advance / 64.0) / 2 * 64);
    const qreal top = -qRound(-(height() - table.lineHeight) / 2);
    origin_ = QPointF(left / 64.0, top + table.ascent);
    run_.setGlyphIndexes(indexes);
    run_.setPositions(positions);
    placedQuickly_ = true;
}

void ResultBox::paintEvent(QPaintEvent* event) {
    if (!testAttribute(Qt::WA_OpaquePaintEvent)) {
        QLabel::paintEvent(event);
        return;
    }
    if (!placed_ || placedText_ != text()) {
        placeGlyphs();
    }
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().brush(backgroundRole()));
        // The quick way holds for an enabled box of centred plain text in one
        // line that fills the whole box, painted without scaling.
        if (placedQuickly_ && isEnabled() && alignment() == Qt::AlignCenter &&
            textFormat() != Qt::RichText && textFormat() != Qt::MarkdownText && !wordWrap() &&
            contentsRect() == rect() && margin() == 0 && indent() <= 0 &&
            painter.deviceTransform().type() <= QTransform::TxTranslate) {
            painter.drawGlyphRun(origin_, run_);
            return;
        }
    }
    QLabel::paintEvent(event);
}

bool ResultBox::event(QEvent* event) {
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::Polish) {
        choosePainting();
    }
    return handled;
}

void ResultBox::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        glyphs_.reset();
        placed_ = false;
    } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        choosePainting();
    }
}

void ResultBox::resizeEvent(QResizeEvent* event) {
    placed_ = false;
    QLabel::resizeEvent(event);
}

} // namespace kelvane
