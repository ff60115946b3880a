// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tform1.h"

#include "ui/errorbox.h"
#include "ui/fieldkeys.h"
#include "ui/filedialogs.h"
#include "ui/pictures.h"
#include "ui/previewwidget.h"
#include "ui/printing.h"
#include "ui/screenfit.h"
#include "window/table.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

TForm1* Form1 = nullptr;

namespace {

using kelvane::ControlKind;
using kelvane::ControlLayout;
using kelvane::Parameter;
using kelvane::ResultLabel;

// The tool bar of the design: a plain panel with an etched line along its top.
class EtchedToolBar : public QToolBar {
public:
    using QToolBar::QToolBar;

protected:
    void paintEvent(QPaintEvent* event) override {
        QToolBar::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, 1, width() - 1, 1);
    }
};

void setColour(QWidget* widget, QPalette::ColorRole role, QRgb colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, QColor::fromRgb(colour));
    widget->setPalette(palette);
}

QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A label that keeps its left edge and height and takes its text's width.
void fitWidthToText(QLabel* label) {
    label->resize(label->sizeHint().width(), label->height());
}

// Colours of the design; a control without a ground of its own keeps the
// window's face.
void colour(QWidget* widget, QPalette::ColorRole text, QPalette::ColorRole ground,
            const ControlLayout& control) {
    setColour(widget, text, kelvane::qRgbOf(kelvane::colourOf(control.colour)));
    if (control.ground) {
        setColour(widget, ground, kelvane::qRgbOf(kelvane::colourOf(*control.ground)));
    }
}

QIcon iconOf(const QImage& picture) {
    return QIcon(QPixmap::fromImage(picture));
}

QImage toolPicture(kelvane::ToolPicture picture) {
    switch (picture) {
    case kelvane::ToolPicture::Folder:
        return kelvane::folderImage();
    case kelvane::ToolPicture::Diskette:
        return kelvane::disketteImage();
    case kelvane::ToolPicture::None:
        break;
    }
    return {};
}

const ControlLayout& toolBarOf(const kelvane::WindowLayout& window) {
    for (const ControlLayout& control : window.controls) {
        if (control.kind == ControlKind::ToolBar) {
            return control;
        }
    }
    throw std::logic_error("the window table has no tool bar");
}

using Handler = void (TForm1::*)(QObject*);

// The handlers the table's controls and menu items name; none for "".
Handler handlerNamed(std::string_view name) {
    const std::pair<std::string_view, Handler> handlers[] = {
        {"RechnenClick", &TForm1::RechnenClick}, {"Load1Click", &TForm1::Load1Click},
        {"Save1Click", &TForm1::Save1Click},     {"Saveas1Click", &TForm1::Saveas1Click},
        {"Print1Click", &TForm1::Print1Click},   {"Button1Click", &TForm1::Button1Click},
        {"Button2Click", &TForm1::Button2Click}, {"about1Click", &TForm1::about1Click},
    };
    for (const auto& [handlerName, handler] : handlers) {
        if (handlerName == name) {
            return handler;
        }
    }
    return nullptr;
}

} // namespace

QFont kelvane::windowFont() {
    const QString family = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))
                               ? QStringLiteral("MS Sans Serif")
                               : QStringLiteral("Liberation Sans");
    QFont font(family);
    font.setPixelSize(kelvane::fontPixels);
    return font;
}

TForm1::TForm1(QWidget* parent, const kelvane::WindowTable& table)
    : QMainWindow(parent), table_(table),
      OpenDialog1(std::make_unique<kelvane::QtFileDialog>(this, kelvane::QtFileDialog::Mode::Open)),
      SaveDialog1(std::make_unique<kelvane::QtFileDialog>(this, kelvane::QtFileDialog::Mode::Save)),
      PrintDialog(std::make_unique<kelvane::QtPrintDialog>(this)) {
    const kelvane::WindowLayout& design = table_.mainWindow();
    setObjectName(utf8(design.name));
    setWindowTitle(utf8(design.title));
    setWindowIcon(iconOf(kelvane::programIconImage()));
    setFont(kelvane::windowFont());
    // The design's background is the text colour of inactive window titles,
    // a grey that the palette's inactive button face gives on every platform.
    setColour(this, QPalette::Window, palette().color(QPalette::Inactive, QPalette::Button).rgb());

    createActions();
    createMenu();
    // The client: the tool bar across the top, and under it the page of
    // controls, scrolled when the window is smaller than they need.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);
    layout->addWidget(createToolBar(central));
    auto* scrollArea = new QScrollArea(central);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setWidgetResizable(true);
    // In the window before it is filled, so that its labels take their
    // widths in the window's font.
    auto* page = new QWidget;
    scrollArea->setWidget(page);
    createPage(page);
    layout->addWidget(scrollArea);
    bindComponents();
    wireEvents();

    // Until a window manager frames it, the client holds the controls below
    // the menu bar; then the frame takes the designed outer size, or more
    // where a tall title bar would leave the controls needing scroll bars.
    const QSize client(design.clientWidth, design.clientHeight + MainMenu1->sizeHint().height());
    resize(client);
    new kelvane::ScreenFit(this, {QPoint(design.left, design.top),
                                  QSize(design.outerWidth, design.outerHeight), client});
}

TForm1::~TForm1() = default;

void TForm1::createActions() {
    // Each command is one action, shared by its menu item and its tool button.
    for (const kelvane::MenuLayout& menu : table_.mainWindow().menuBar.menus) {
        for (const kelvane::MenuItemLayout& item : menu.items) {
            auto* command = new QAction(utf8(item.text), this);
            command->setObjectName(utf8(item.name));
        }
    }
    // The tool buttons' pictures and hints; the menu items show neither.
    for (const ControlLayout& control : table_.mainWindow().controls) {
        if (control.kind == ControlKind::ImageButton) {
            auto* command = findChild<QAction*>(utf8(control.command));
            command->setIcon(iconOf(toolPicture(control.picture)));
            command->setIconVisibleInMenu(false);
            command->setToolTip(utf8(control.hint));
        }
    }
}

void TForm1::createMenu() {
    const kelvane::MenuBarLayout& bar = table_.mainWindow().menuBar;
    menuBar()->setObjectName(utf8(bar.name));
    for (const kelvane::MenuLayout& menu : bar.menus) {
        QMenu* items = menuBar()->addMenu(utf8(menu.text));
        items->setObjectName(utf8(menu.name));
        for (const kelvane::MenuItemLayout& item : menu.items) {
            items->addAction(findChild<QAction*>(utf8(item.name)));
        }
    }
}

QToolBar* TForm1::createToolBar(QWidget* client) {
    auto* toolBar = new EtchedToolBar(client);
    const ControlLayout& bar = toolBarOf(table_.mainWindow());
    toolBar->setObjectName(utf8(bar.name));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setFixedHeight(bar.height);

    // The controls keep their designed places in one row instead of the tool
    // bar's own layout. The image buttons show their pictures only and take
    // no focus; the button's text is the action's without its access letter,
    // so no shortcut comes with it.
    for (const ControlLayout& control : table_.mainWindow().controls) {
        QAbstractButton* button = nullptr;
        if (control.kind == ControlKind::ImageButton) {
            auto* tool = new QToolButton(toolBar);
            tool->setDefaultAction(findChild<QAction*>(utf8(control.command)));
            tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
            tool->setIconSize(QSize(16, 16));
            tool->setFocusPolicy(Qt::NoFocus);
            button = tool;
        } else if (control.kind == ControlKind::Button) {
            button = new QPushButton(utf8(control.text), toolBar);
            button->setToolTip(utf8(control.hint));
        } else {
            continue;
        }
        button->setObjectName(utf8(control.name));
        button->setGeometry(control.left, control.top, control.width, control.height);
    }
    return toolBar;
}

void TForm1::createPage(QWidget* page) {
    page->setAutoFillBackground(true);
    // The page starts where the tool bar ends.
    const int pageTop = toolBarOf(table_.mainWindow()).height;
    // In the design's order, from the bottom layer up.
    for (const ControlLayout& control : table_.mainWindow().controls) {
        QWidget* widget = createControl(page, control);
        if (widget == nullptr) {
            continue;
        }
        widget->setObjectName(utf8(control.name));
        widget->setGeometry(control.left, control.top - pageTop, control.width, control.height);
        if (control.width == 0) {
            fitWidthToText(static_cast<QLabel*>(widget));
        }
    }
    orderTabs();

    // The page scrolls once the client is smaller than the extent of the
    // controls; a long file name does not widen it.
    QRect extent;
    for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->objectName() != QLatin1String("Lab_fname")) {
            extent |= child->geometry();
        }
    }
    page->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
}

// The widget of one control under the tool bar; none for the tool bar's own.
QWidget* TForm1::createControl(QWidget* page, const ControlLayout& control) {
    switch (control.kind) {
    case ControlKind::ToolBar:
    case ControlKind::ImageButton:
    case ControlKind::Button:
        return nullptr;
    case ControlKind::Picture: {
        auto* picture = new QLabel(page);
        picture->setPixmap(QPixmap::fromImage(kelvane::schematicImage()));
        // The picture covers the control, so nothing under it needs
        // painting when a field on top of it repaints.
        picture->setAttribute(Qt::WA_OpaquePaintEvent);
        return picture;
    }
    case ControlKind::Preview:
        return new kelvane::PreviewWidget(page);
    case ControlKind::FileName:
    case ControlKind::Label: {
        // Labels hide what lies under them (the picture under Label14, a
        // long file name under the column headings).
        auto* label = new QLabel(utf8(control.text), page);
        label->setAutoFillBackground(true);
        if (control.kind == ControlKind::FileName) {
            colour(label, QPalette::WindowText, QPalette::Window, control);
        }
        return label;
    }
    case ControlKind::ResultBox: {
        auto* box = new QLabel(page);
        box->setAutoFillBackground(true);
        box->setAlignment(Qt::AlignCenter);
        colour(box, QPalette::WindowText, QPalette::Window, control);
        // The centre-of-gravity rows stand out in bold.
        if (control.bold) {
            QFont boldFont = font();
            boldFont.setBold(true);
            box->setFont(boldFont);
        }
        box->setFixedSize(control.width, control.height);
        if (control.result) {
            resultBoxes_.at(kelvane::writeIndex(*control.result)).push_back(box);
        }
        return box;
    }
    case ControlKind::Field: {
        auto* field = new QLineEdit(utf8(control.text), page);
        colour(field, QPalette::Text, QPalette::Base, control);
        field->setFixedSize(control.width, control.height);
        field->setMaxLength(std::numeric_limits<int>::max()); // texts are not limited
        field->installEventFilter(new kelvane::AltTextFilter(field));
        fields_.at(kelvane::fileIndex(*control.parameter)) = field;
        return field;
    }
    }
    return nullptr;
}

// Tab goes through the controls by their tab positions.
void TForm1::orderTabs() {
    std::vector<const ControlLayout*> tabOrder;
    for (const ControlLayout& control : table_.mainWindow().controls) {
        if (control.tab > 0) {
            tabOrder.push_back(&control);
        }
    }
    std::sort(tabOrder.begin(), tabOrder.end(),
              [](const ControlLayout* a, const ControlLayout* b) { return a->tab < b->tab; });
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        QWidget::setTabOrder(findChild<QWidget*>(utf8(tabOrder[i - 1]->name)),
                             findChild<QWidget*>(utf8(tabOrder[i]->name)));
    }
}

void TForm1::bindComponents() {
    for (const std::string_view name : table_.componentNames(table_.mainWindow())) {
        components_.bind(name, findChild<QObject*>(utf8(name)));
    }
    components_.checkAllBound();
}

void TForm1::wireEvents() {
    // Each event runs its handler inside the guard that shows a failure in
    // the error box.
    const auto guardedCall = [this](Handler method, QObject* sender) {
        return [this, method, sender] { kelvane::guarded([&] { (this->*method)(sender); }); };
    };
    for (QLineEdit* field : fields_) {
        connect(field, &QLineEdit::textChanged, this, guardedCall(&TForm1::RechnenClick, field));
    }
    for (const kelvane::MenuLayout& menu : table_.mainWindow().menuBar.menus) {
        for (const kelvane::MenuItemLayout& item : menu.items) {
            auto* command = findChild<QAction*>(utf8(item.name));
            connect(command, &QAction::triggered, this,
                    guardedCall(handlerNamed(item.handler), command));
        }
    }
    for (const ControlLayout& control : table_.mainWindow().controls) {
        if (control.kind != ControlKind::Button) {
            continue;
        }
        auto* button = findChild<QPushButton*>(utf8(control.name));
        if (const Handler handler = handlerNamed(control.handler)) {
            connect(button, &QPushButton::clicked, this, guardedCall(handler, button));
        } else {
            // A language button the design does not have.
            connect(button, &QPushButton::clicked, this,
                    [this, name = control.name] { kelvane::guarded([&] { setLanguage(name); }); });
        }
    }
}

void TForm1::RechnenClick(QObject* /*sender*/) {
    model_.rechnenClick();
}

void TForm1::draw() {
    model_.draw();
}

void TForm1::start(QObject* /*sender*/) {
    model_.start();
}

void TForm1::Print1Click(QObject* /*sender*/) {
    kelvane::printCommand(*PrintDialog, *centralWidget());
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_) {
        return;
    }
    shown_ = true;
    Bot_B->setFocus();
    Bot_B->selectAll();
    kelvane::guarded([this] { start(this); });
}

QLineEdit* TForm1::field(Parameter parameter) const {
    return fields_.at(kelvane::fileIndex(parameter));
}

QLabel* TForm1::resultLabel(ResultLabel label) const {
    return resultBoxes_.at(kelvane::writeIndex(label)).at(0);
}

std::string TForm1::fieldText(Parameter parameter) {
    return field(parameter)->text().toStdString();
}

void TForm1::setFieldText(Parameter parameter, const std::string& text) {
    field(parameter)->setText(QString::fromStdString(text));
}

void TForm1::setLabelText(ResultLabel label, const std::string& text) {
    for (QLabel* box : resultBoxes_.at(kelvane::writeIndex(label))) {
        box->setText(QString::fromStdString(text));
    }
}

void TForm1::showFileName(const std::string& name) {
    Lab_fname->setText(QString::fromStdString(name));
    fitWidthToText(Lab_fname);
}

void TForm1::presentPreview(const kelvane::RasterCanvas& raster) {
    Image2->present(raster);
}

void TForm1::showError(const std::string& text) {
    kelvane::showErrorBox(text);
}
