// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tform2.h"

#include "ui/tform1.h"
#include "ui/windowframe.h"
#include "window/table.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

TForm2* Form2 = nullptr;

namespace {

QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A plain-text label at its designed place, as wide as its text.
QLabel* addLabel(QWidget* parent, const kelvane::ControlLayout& control) {
    auto* label = new QLabel(utf8(control.text), parent);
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

TForm2::TForm2(QWidget* parent, const kelvane::WindowTable& table) : QWidget(parent, Qt::Window) {
    const kelvane::WindowLayout& design = table.aboutWindow();
    setObjectName(utf8(design.name));
    setWindowTitle(utf8(design.title));
    // The program ends with its main window, even while this one is shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(kelvane::windowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);

    for (const kelvane::ControlLayout& control : design.controls) {
        if (control.kind == kelvane::ControlKind::Button) {
            auto* button = new QPushButton(utf8(control.text), this);
            button->setObjectName(utf8(control.name));
            button->setGeometry(control.left, control.top, control.width, control.height);
            button->setFocusPolicy(Qt::StrongFocus);
            // Enter on the focused button clicks it, as space does.
            button->setAutoDefault(true);
        } else {
            addLabel(this, control)->setObjectName(utf8(control.name));
        }
    }
    for (const std::string_view name : table.componentNames(design)) {
        components_.bind(name, findChild<QObject*>(utf8(name), Qt::FindDirectChildrenOnly));
    }
    components_.checkAllBound();
    // Stands out on the colour of an active window's border.
    QPalette bandPalette = Label1->palette();
    bandPalette.setColor(QPalette::Window, palette.color(QPalette::Midlight));
    Label1->setPalette(bandPalette);
    Label1->setAutoFillBackground(true);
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
