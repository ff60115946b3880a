#include "ui/tform2.h"

#include "ui/tform1.h"
#include "ui/windowframe.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

TForm2* Form2 = nullptr;

namespace {

constexpr QPoint designedPosition(107, 161);
constexpr QSize designedOuterSize(386, 177);

// A plain-text label at its designed place, as wide as its text, 13 high.
QLabel* addLabel(QWidget* parent, const QString& text, int left, int top, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFocusPolicy(Qt::NoFocus);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    label->move(left, top);
    label->resize(label->sizeHint().width(), 13);
    return label;
}

} // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("About"));
    // The program ends with its main window, even while this one is shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(kelvane::windowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);

    // Both sentences fit their designed widths (364 and 349) in the window
    // font, which runs wider than the designed one.
    Label1 = addLabel(
        this, QStringLiteral("Dieses Programm berechnet den Schwerpunkt von Flugmodellen. "), 8, 16,
        true);
    // Stands out on the colour of an active window's border.
    QPalette bandPalette = Label1->palette();
    bandPalette.setColor(QPalette::Window, palette.color(QPalette::Midlight));
    Label1->setPalette(bandPalette);
    Label1->setAutoFillBackground(true);
    Label2 = addLabel(
        this, QStringLiteral("This program calculates the centre of gravity of model aircraft."),
        16, 48, true);
    Label3 = addLabel(this, QStringLiteral("https://kelvane.example.org"), 96, 80, false);

    Button1 = new QPushButton(QStringLiteral("O.K."), this);
    Button1->setGeometry(152, 112, 75, 25);
    Button1->setFocusPolicy(Qt::StrongFocus);
    // Enter on the focused button clicks it, as space does.
    Button1->setAutoDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });

    // Until a frame is known, the client area takes the size that a 4-pixel
    // border and a 19-pixel title leave of the designed outer size.
    move(designedPosition);
    resize(designedOuterSize - QSize(8, 27));
    new kelvane::DesignedFrame(this, designedPosition, designedOuterSize);
}

void TForm2::Button1Click(QObject* /*sender*/) {
    hide();
}

void TForm2::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}
