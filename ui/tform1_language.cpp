// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's language buttons and its Help > About command.
#include "ui/language.h"
#include "ui/tform1.h"
#include "ui/tform2.h"
#include "window/layout.h"

#include <QLabel>
#include <QPushButton>

void TForm1::setLanguage(std::string_view button) {
    // Sets the title and Label14, Label1 ... Label13 in that order; nothing else.
    for (const kelvane::LanguageEntry& entry : kelvane::languages) {
        if (entry.button != button) {
            continue;
        }
        for (std::size_t i = 0; i < kelvane::captionCount; ++i) {
            const auto caption = static_cast<kelvane::Caption>(i);
            const QString text = kelvane::captionText(caption, entry.language);
            if (caption == kelvane::Caption::WindowTitle) {
                setWindowTitle(text);
                continue;
            }
            const std::string_view name = kelvane::mainWindowLayout().controlOf(caption).name;
            auto* label = findChild<QLabel*>(
                QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
            label->setText(text);
            // The caption keeps its left edge and height and takes its text's width.
            label->resize(label->sizeHint().width(), label->height());
        }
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
