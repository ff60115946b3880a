// The main window's language buttons and its Help > About command.
#include "ui/language.h"
#include "ui/tform1.h"
#include "ui/tform2.h"

#include <QLabel>
#include <QPushButton>

#include <utility>

namespace {

using kelvane::Caption;
using kelvane::captionText;
using kelvane::Language;

// Sets the title and Label14, Label1 ... Label13 in that order; nothing else.
void setCaptions(TForm1& form, Language language) {
    form.setWindowTitle(captionText(Caption::WindowTitle, language));
    const std::pair<QLabel*, Caption> labels[] = {
        {form.Label14, Caption::Label14}, {form.Label1, Caption::Label1},
        {form.Label2, Caption::Label2},   {form.Label3, Caption::Label3},
        {form.Label4, Caption::Label4},   {form.Label5, Caption::Label5},
        {form.Label6, Caption::Label6},   {form.Label7, Caption::Label7},
        {form.Label8, Caption::Label8},   {form.Label9, Caption::Label9},
        {form.Label10, Caption::Label10}, {form.Label11, Caption::Label11},
        {form.Label12, Caption::Label12}, {form.Label13, Caption::Label13},
    };
    for (const auto& [label, caption] : labels) {
        label->setText(captionText(caption, language));
        // The caption keeps its left edge and height and takes its text's width.
        label->resize(label->sizeHint().width(), label->height());
    }
}

} // namespace

void TForm1::Button1Click(QObject* /*sender*/) {
    setCaptions(*this, Language::German);
}

void TForm1::Button2Click(QObject* /*sender*/) {
    setCaptions(*this, Language::English);
}

void TForm1::about1Click(QObject* /*sender*/) {
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
    Form2->Button1->setFocus(Qt::ActiveWindowFocusReason);
}
