// A result box of the main window: a label on a silver field that shows its
// text in one line, centred. The recalculation rewrites these texts on every
// keystroke, so the box draws its digits from a table of glyphs instead of
// laying the text out anew; any other text is drawn as a plain label draws it.
#pragma once

#include <QGlyphRun>
#include <QLabel>

#include <memory>

namespace kelvane {

struct DigitGlyphs;

class ResultBox : public QLabel {
public:
    explicit ResultBox(QWidget* parent = nullptr);
    ~ResultBox() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void choosePainting();
    // Places the glyphs of the current text where the digit table has them.
    void placeGlyphs();

    std::shared_ptr<const DigitGlyphs> glyphs_;
    QString placedText_;
    bool placed_ = false;
    bool placedQuickly_ = false;
    QGlyphRun run_;
    QPointF origin_;
};

} // namespace kelvane
