// SPDX-License-Identifier: GPL-3.0-or-later
// The About window: what the program is for and where it comes from.
#pragma once

#include "ui/components.h"
#include "window/table.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr,
                    const kelvane::WindowTable& table = kelvane::shippedTable());

    void Button1Click(QObject* sender);

private:
    // Bound by name from the table's About window.
    kelvane::ComponentRefs components_;

public:
    QLabel* Label1 = components_.declare("Label1", &Label1);
    QLabel* Label2 = components_.declare("Label2", &Label2);
    QLabel* Label3 = components_.declare("Label3", &Label3);
    QPushButton* Button1 = components_.declare("Button1", &Button1);

protected:
    // The frame's close button hides the window like "O.K.": it lives for the
    // whole run.
    void closeEvent(QCloseEvent* event) override;
};

// The one About window of the program.
extern TForm2* Form2;
