// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline for the program's start: a bare Qt Widgets window of the same
// size with the window table's menu, tool bar and as many controls (line
// edits for the fields, labels for the labels and result boxes, the two
// pictures, the tool bar's buttons), ending after its first paint.
#include "bench/firstpaint.h"
#include "window/table.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {

using kelvane::ControlKind;
using kelvane::ControlLayout;

void addMenus(QMainWindow& window, const kelvane::MenuBarLayout& menuBar) {
    for (const kelvane::MenuLayout& menu : menuBar.menus) {
        QMenu* added = window.menuBar()->addMenu(QString::fromStdString(menu.text));
        for (const kelvane::MenuItemLayout& item : menu.items) {
            added->addAction(QString::fromStdString(item.text));
        }
    }
}

// Tool bar controls in the table's order: bare tool buttons with a plain
// icon, push buttons with their captions.
void addTool(QToolBar* toolBar, const ControlLayout& control) {
    if (control.kind == ControlKind::ImageButton) {
        QPixmap icon(16, 16);
        icon.fill(Qt::darkYellow);
        auto* button = new QToolButton(toolBar);
        button->setIcon(icon);
        toolBar->addWidget(button);
    } else {
        toolBar->addWidget(new QPushButton(QString::fromStdString(control.text), toolBar));
    }
}

// At its place in the client, which starts under the tool bar.
void addPicture(QWidget* client, const ControlLayout& control, int toolBarHeight) {
    QPixmap picture(control.width, control.height);
    picture.fill(Qt::white);
    auto* label = new QLabel(client);
    label->setPixmap(picture);
    label->setGeometry(control.left, control.top - toolBarHeight, control.width, control.height);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const kelvane::WindowTable& table = kelvane::shippedTable();
    const kelvane::WindowLayout& layout = table.mainWindow();

    QMainWindow window;
    addMenus(window, layout.menuBar);
    QToolBar* toolBar = window.addToolBar(QString::fromStdString(table.data().toolBar.name));
    auto* client = new QWidget;
    window.setCentralWidget(client);
    // Fields and labels on a plain grid, not at their places.
    int fields = 0;
    int labels = 0;
    for (const ControlLayout& control : layout.controls) {
        switch (control.kind) {
        case ControlKind::ImageButton:
        case ControlKind::Button:
            addTool(toolBar, control);
            break;
        case ControlKind::Picture:
        case ControlKind::Preview:
            addPicture(client, control, table.data().toolBar.height);
            break;
        case ControlKind::Field:
            (new QLineEdit(QStringLiteral("1300"), client))
                ->setGeometry(8 + 50 * (fields % 5), 350 + 20 * (fields / 5), 40, 18);
            ++fields;
            break;
        case ControlKind::FileName:
        case ControlKind::Label:
        case ControlKind::ResultBox:
            (new QLabel(QStringLiteral("215.0"), client))
                ->setGeometry(312 + 50 * (labels % 5), 8 + 16 * (labels / 5), 40, 14);
            ++labels;
            break;
        case ControlKind::ToolBar:
            break;
        }
    }

    // As the program sizes its window: the client under the menu bar.
    window.resize(layout.clientWidth, layout.clientHeight + window.menuBar()->sizeHint().height());
    new kelvane::bench::QuitAfterFirstPaint(&window);
    window.show();
    return QApplication::exec();
}
