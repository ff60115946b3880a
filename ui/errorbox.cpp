// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/errorbox.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace kelvane {

namespace {

// Shows failure texts in a modal box under a title made from the program's own file name.
// showErrorBox hands both to the single box held by errorBoxInUse, which replaceErrorBox can
// exchange. The default box is built on first use.
class MessageErrorBox final : public ErrorBox {
public:
    void show(const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }
};

std::unique_ptr<ErrorBox>& errorBoxInUse() {
    static std::unique_ptr<ErrorBox> box = std::make_unique<MessageErrorBox>();
    return box;
}

} // namespace

std::unique_ptr<ErrorBox> replaceErrorBox(std::unique_ptr<ErrorBox> box) {
    std::swap(errorBoxInUse(), box);
    return box;
}

// For "/opt/KELVANE.Bin" the stem is "KELVANE" and the result "Kelvane". Without a full stop
// indexOf gives -1, for which left() returns the whole name.
QString applicationTitle(const QString& programFilePath) {
    const QString name = QFileInfo(programFilePath).fileName();
    const QString stem = name.left(name.indexOf(u'.'));
    return stem.left(1) + stem.mid(1).toLower();
}

void showErrorBox(const std::string& text) {
    errorBoxInUse()->show(applicationTitle(QCoreApplication::applicationFilePath()),
                          QString::fromStdString(text));
}

} // namespace kelvane
