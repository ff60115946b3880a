// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's language buttons and its Help > About command.
#include "ui/tform1.h"
#include "ui/tform2.h"

#include <QLabel>
#include <QPushButton>

void TForm1::setLanguage(std::string_view button) {
    // Sets the title and the captions (Label14, Label1 ... Label13) in the
    // table's order; nothing else.
    const kelvane::WindowTable& table = table_;
    const std::optional<kelvane::Language> language = table.languageOfButton(button);
    if (!language) {
        return;
    }
    for (std::size_t i = 0; i < table.captionCount(); ++i) {
        const auto caption = static_cast<kelvane::Caption>(i);
        const std::string_view utf8 = table.text(caption, *language);
        const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        const kelvane::ControlLayout* control = table.labelOf(caption);
        if (control == nullptr) {
            setWindowTitle(text);
            continue;
        }
        auto* label = findChild<QLabel*>(QString::fromUtf8(control->name));
        label->setText(text);
        // The caption keeps its left edge and height and takes its text's width.
        label->resize(label->sizeHint().width(), label->height());
    }
}

void TForm1::Button1Click(QObject* /*sender*/) {
    setLanguage("Button1");
}

void TForm1::Button2Click(QObject* /*sender*/) {
    setLanguage("Button2");
}

void TForm1::about1Click(QObject* /*sender*/) {
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
    Form2->Button1->setFocus(Qt::ActiveWindowFocusReason);
}
