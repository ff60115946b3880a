// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tform2.h"

#include "ui/tform1.h"
#include "ui/windowframe.h"
#include "window/layout.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

TForm2* Form2 = nullptr;

namespace {

const kelvane::WindowLayout& design = kelvane::aboutWindowLayout();

// A plain-text label at its designed place, as wide as its text.
QLabel* addLabel(QWidget* parent, const char* name) {
    const kelvane::ControlLayout& control = design.control(name);
    auto* label = new QLabel(
        QString::fromUtf8(control.text.data(), static_cast<qsizetype>(control.text.size())),
        parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFocusPolicy(Qt::NoFocus);
    QFont font = label->font();
    font.setBold(control.bold);
    label->setFont(font);
    label->move(control.left, control.top);
    label->resize(label->sizeHint().width(), control.height);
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

    Label1 = addLabel(this, "Label1");
    // Stands out on the colour of an active window's border.
    QPalette bandPalette = Label1->palette();
    bandPalette.setColor(QPalette::Window, palette.color(QPalette::Midlight));
    Label1->setPalette(bandPalette);
    Label1->setAutoFillBackground(true);
    Label2 = addLabel(this, "Label2");
    Label3 = addLabel(this, "Label3");

    const kelvane::ControlLayout& ok = design.control("Button1");
    Button1 = new QPushButton(
        QString::fromLatin1(ok.text.data(), static_cast<qsizetype>(ok.text.size())), this);
    Button1->setGeometry(ok.left, ok.top, ok.width, ok.height);
    Button1->setFocusPolicy(Qt::StrongFocus);
    // Enter on the focused button clicks it, as space does.
    Button1->setAutoDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });

    // Until a frame is known, the client area takes its designed size.
    const QPoint designedPosition(design.left, design.top);
    move(designedPosition);
    resize(design.clientWidth, design.clientHeight);
    new kelvane::DesignedFrame(this, designedPosition,
                               QSize(design.outerWidth, design.outerHeight));
}

void TForm2::Button1Click(QObject* /*sender*/) {
    hide();
}

void TForm2::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}
