// SPDX-License-Identifier: GPL-3.0-or-later
// The About window: what the program is for and where it comes from.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    void Button1Click(QObject* sender);

    QLabel *Label1, *Label2, *Label3;
    QPushButton* Button1;

protected:
    // The frame's close button hides the window like "O.K.": it lives for the
    // whole run.
    void closeEvent(QCloseEvent* event) override;
};

// The one About window of the program.
extern TForm2* Form2;
