// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline for the program's start: a bare Qt Widgets window of the same
// size with a menu, a tool bar and as many controls (15 line edits, 37 labels,
// 2 pictures, 2 push buttons, 2 tool buttons), ending after its first paint.
#include "bench/firstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    for (const char* item : {"Load", "Save", "Save as", "Print"}) {
        file->addAction(QString::fromLatin1(item));
    }
    window.menuBar()->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About"));

    QToolBar* toolBar = window.addToolBar(QStringLiteral("Tools"));
    QPixmap icon(16, 16);
    icon.fill(Qt::darkYellow);
    for (int i = 0; i < 2; ++i) {
        auto* button = new QToolButton(toolBar);
        button->setIcon(icon);
        toolBar->addWidget(button);
    }
    toolBar->addWidget(new QPushButton(QStringLiteral("deutsch"), toolBar));
    toolBar->addWidget(new QPushButton(QStringLiteral("english"), toolBar));

    auto* client = new QWidget;
    window.setCentralWidget(client);
    QPixmap schematic(292, 341);
    schematic.fill(Qt::white);
    auto* picture = new QLabel(client);
    picture->setPixmap(schematic);
    picture->setGeometry(0, 0, 292, 341);
    QPixmap preview(272, 192);
    preview.fill(Qt::white);
    auto* previewPicture = new QLabel(client);
    previewPicture->setPixmap(preview);
    previewPicture->setGeometry(312, 160, 272, 192);
    for (int i = 0; i < 15; ++i) {
        (new QLineEdit(QStringLiteral("1300"), client))
            ->setGeometry(8 + 50 * (i % 5), 350 + 20 * (i / 5), 40, 18);
    }
    for (int i = 0; i < 37; ++i) {
        (new QLabel(QStringLiteral("215.0"), client))
            ->setGeometry(312 + 50 * (i % 5), 8 + 16 * (i / 5), 40, 14);
    }

    window.resize(603, 421);
    new kelvane::bench::QuitAfterFirstPaint(&window);
    window.show();
    return QApplication::exec();
}
