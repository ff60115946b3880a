// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tform1.h"

#include "ui/errorbox.h"
#include "ui/fieldkeys.h"
#include "ui/filedialogs.h"
#include "ui/language.h"
#include "ui/pictures.h"
#include "ui/previewwidget.h"
#include "ui/printing.h"
#include "ui/screenfit.h"
#include "window/layout.h"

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
#include <string>
#include <utility>
#include <vector>

TForm1* Form1 = nullptr;

namespace {

using kelvane::ControlKind;
using kelvane::ControlLayout;
using kelvane::Parameter;
using kelvane::ResultLabel;

const kelvane::WindowLayout& design = kelvane::mainWindowLayout();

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

QString latin1(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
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

// The widget of the design's control `name`, under `parent`.
template <typename Widget> void bind(const QWidget* parent, Widget*& member, const char* name) {
    member = parent->findChild<Widget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

QIcon iconOf(const QImage& picture) {
    return QIcon(QPixmap::fromImage(picture));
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

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      OpenDialog1(std::make_unique<kelvane::QtFileDialog>(this, kelvane::QtFileDialog::Mode::Open)),
      SaveDialog1(std::make_unique<kelvane::QtFileDialog>(this, kelvane::QtFileDialog::Mode::Save)),
      PrintDialog(std::make_unique<kelvane::QtPrintDialog>(this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kelvane::captionText(kelvane::Caption::WindowTitle, kelvane::Language::English));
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
    createToolBar(central);
    layout->addWidget(ToolBar1);
    auto* scrollArea = new QScrollArea(central);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setWidgetResizable(true);
    layout->addWidget(scrollArea);
    // In the window before it is filled, so that its labels take their
    // widths in the window's font.
    auto* page = new QWidget;
    scrollArea->setWidget(page);
    createPage(page);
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
    const auto action = [this](const char* name, const char* caption) {
        auto* command = new QAction(QString::fromLatin1(caption), this);
        command->setObjectName(QString::fromLatin1(name));
        return command;
    };
    Load1 = action("Load1", "&Load");
    Save1 = action("Save1", "&Save");
    Saveas1 = action("Saveas1", "&Save as");
    Print1 = action("Print1", "&Print");
    about1 = action("about1", "About");
    // The tool buttons' pictures and hints; the menu items show neither.
    const auto onToolBar = [](QAction* command, const QImage& picture, std::string_view hint) {
        command->setIcon(iconOf(picture));
        command->setIconVisibleInMenu(false);
        command->setToolTip(latin1(hint));
    };
    onToolBar(Load1, kelvane::folderImage(), design.control("LoadButton").hint);
    onToolBar(Saveas1, kelvane::disketteImage(), design.control("SaveButton").hint);
}

void TForm1::createMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    File1 = MainMenu1->addMenu(QStringLiteral("File"));
    File1->setObjectName(QStringLiteral("File1"));
    File1->addActions({Load1, Save1, Saveas1, Print1});
    Help1 = MainMenu1->addMenu(QStringLiteral("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Help1->addAction(about1);
}

void TForm1::createToolBar(QWidget* client) {
    ToolBar1 = new EtchedToolBar(client);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setFixedHeight(design.control("ToolBar1").height);

    // The controls keep their designed places in one row instead of the tool
    // bar's own layout. The image buttons show their pictures only and take
    // no focus; the button's text is the action's without its access letter,
    // so no shortcut comes with it.
    const std::pair<const char*, QAction*> commands[] = {{"LoadButton", Load1},
                                                         {"SaveButton", Saveas1}};
    for (const auto& [name, command] : commands) {
        const ControlLayout& control = design.control(name);
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(latin1(control.name));
        button->setDefaultAction(command);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setGeometry(control.left, control.top, control.width, control.height);
        button->setIconSize(QSize(16, 16));
        button->setFocusPolicy(Qt::NoFocus);
    }
    for (const ControlLayout& control : design.controls) {
        if (control.kind == ControlKind::Button) {
            auto* button = new QPushButton(latin1(control.text), ToolBar1);
            button->setObjectName(latin1(control.name));
            button->setGeometry(control.left, control.top, control.width, control.height);
            button->setToolTip(latin1(control.hint));
        }
    }
    bind(ToolBar1, LoadButton, "LoadButton");
    bind(ToolBar1, SaveButton, "SaveButton");
    bind(ToolBar1, Button1, "Button1");
    bind(ToolBar1, Button2, "Button2");
}

void TForm1::createPage(QWidget* page) {
    page->setAutoFillBackground(true);
    // The page starts where the tool bar ends.
    const int pageTop = design.control("ToolBar1").height;
    const auto place = [pageTop](QWidget* widget, const ControlLayout& control) {
        widget->setGeometry(control.left, control.top - pageTop, control.width, control.height);
        if (control.width == 0) {
            fitWidthToText(static_cast<QLabel*>(widget));
        }
    };
    QFont boldFont = font();
    boldFont.setBold(true);
    auto* altKeys = new kelvane::AltTextFilter(this);
    // In the design's order, from the bottom layer up.
    for (const ControlLayout& control : design.controls) {
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::ToolBar:
        case ControlKind::ImageButton:
        case ControlKind::Button:
            continue;
        case ControlKind::Picture: {
            auto* picture = new QLabel(page);
            picture->setPixmap(QPixmap::fromImage(kelvane::schematicImage()));
            // The picture covers the control, so nothing under it needs
            // painting when a field on top of it repaints.
            picture->setAttribute(Qt::WA_OpaquePaintEvent);
            widget = picture;
            break;
        }
        case ControlKind::Preview:
            widget = new kelvane::PreviewWidget(page);
            break;
        case ControlKind::FileName:
        case ControlKind::Label: {
            // Labels hide what lies under them (the picture under Label14, a
            // long file name under the column headings).
            auto* label = new QLabel(utf8(control.text), page);
            label->setAutoFillBackground(true);
            if (control.kind == ControlKind::FileName) {
                colour(label, QPalette::WindowText, QPalette::Window, control);
            }
            widget = label;
            break;
        }
        case ControlKind::ResultBox: {
            auto* box = new QLabel(page);
            box->setAutoFillBackground(true);
            box->setAlignment(Qt::AlignCenter);
            colour(box, QPalette::WindowText, QPalette::Window, control);
            if (control.bold) {
                box->setFont(boldFont);
            }
            box->setFixedSize(control.width, control.height);
            resultBoxes_.at(kelvane::writeIndex(*control.result)) = box;
            widget = box;
            break;
        }
        case ControlKind::Field: {
            auto* field = new QLineEdit(latin1(control.text), page);
            colour(field, QPalette::Text, QPalette::Base, control);
            field->setFixedSize(control.width, control.height);
            field->setMaxLength(std::numeric_limits<int>::max()); // texts are not limited
            field->installEventFilter(altKeys);
            fields_.at(kelvane::fileIndex(*control.parameter)) = field;
            widget = field;
            break;
        }
        }
        widget->setObjectName(latin1(control.name));
        place(widget, control);
    }

    // Tab goes through the controls by their tab positions.
    std::vector<const ControlLayout*> tabOrder;
    for (const ControlLayout& control : design.controls) {
        if (control.tab > 0) {
            tabOrder.push_back(&control);
        }
    }
    std::sort(tabOrder.begin(), tabOrder.end(),
              [](const ControlLayout* a, const ControlLayout* b) { return a->tab < b->tab; });
    for (std::size_t i = 1; i < tabOrder.size(); ++i) {
        setTabOrder(findChild<QWidget*>(latin1(tabOrder[i - 1]->name)),
                    findChild<QWidget*>(latin1(tabOrder[i]->name)));
    }

    bind(page, Image1, "Image1");
    bind(page, Image2, "Image2");
    bind(page, Lab_fname, "Lab_fname");
    QLabel** const labels[] = {&Label1,  &Label2,  &Label3,  &Label4,  &Label5,  &Label6,
                               &Label7,  &Label8,  &Label9,  &Label10, &Label11, &Label12,
                               &Label13, &Label14, &Label15, &Label16};
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        bind(page, *labels[i], ("Label" + std::to_string(i + 1)).c_str());
    }
    const std::pair<QLabel**, ResultLabel> boxes[] = {
        {&Lab_St, ResultLabel::St},       {&Lab_Lmt, ResultLabel::Lmt},
        {&Lab_Lamt, ResultLabel::Lamt},   {&Lab_Caalt, ResultLabel::Caalt},
        {&Lab_Rnpt, ResultLabel::Rnpt},   {&Lab_Sh, ResultLabel::Sh},
        {&Lab_Lmh, ResultLabel::Lmh},     {&Lab_Lamh, ResultLabel::Lamh},
        {&Lab_Caalh, ResultLabel::Caalh}, {&Lab_Rnph, ResultLabel::Rnph},
        {&Lab_S, ResultLabel::S},         {&Lab_Caal, ResultLabel::Caal},
        {&Lab_Rnp, ResultLabel::Rnp},     {&Lab_Xnplm, ResultLabel::Xnplm},
        {&Lab_Rhe, ResultLabel::Rhe},     {&Lab_Emdeda, ResultLabel::Emdeda},
        {&Lab_Rsp2, ResultLabel::Rsp2},   {&Lab_Rsp1, ResultLabel::Rsp1},
        {&Lab_Stabv, ResultLabel::Stabv}, {&Lab_Stabh, ResultLabel::Stabh},
    };
    for (const auto& [member, label] : boxes) {
        *member = resultLabel(label);
    }
    const std::pair<QLineEdit**, Parameter> fields[] = {
        {&Bot_La, Parameter::La},   {&Bot_B, Parameter::B},     {&Bot_Sa, Parameter::Sa},
        {&Bot_Lk, Parameter::Lk},   {&Bot_Vah, Parameter::Vah}, {&Bot_Rh, Parameter::Rh},
        {&Bot_Li, Parameter::Li},   {&Bot_Lah, Parameter::Lah}, {&Bot_Vkh, Parameter::Vkh},
        {&Bot_Bh, Parameter::Bh},   {&Bot_Vk, Parameter::Vk},   {&Bot_Va, Parameter::Va},
        {&Bot_Lkh, Parameter::Lkh}, {&Bot_Lih, Parameter::Lih}, {&Bot_Sah, Parameter::Sah},
    };
    for (const auto& [member, parameter] : fields) {
        *member = field(parameter);
    }

    // The page scrolls once the client is smaller than the extent of the
    // controls; a long file name does not widen it.
    QRect extent;
    for (const QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != Lab_fname) {
            extent |= child->geometry();
        }
    }
    page->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
}

void TForm1::wireEvents() {
    // Each event runs its handler inside the guard that shows a failure in
    // the error box.
    const auto handler = [this](void (TForm1::*method)(QObject*), QObject* sender) {
        return [this, method, sender] { kelvane::guarded([&] { (this->*method)(sender); }); };
    };
    for (QLineEdit* field : fields_) {
        connect(field, &QLineEdit::textChanged, this, handler(&TForm1::RechnenClick, field));
    }
    connect(Load1, &QAction::triggered, this, handler(&TForm1::Load1Click, Load1));
    connect(Save1, &QAction::triggered, this, handler(&TForm1::Save1Click, Save1));
    connect(Saveas1, &QAction::triggered, this, handler(&TForm1::Saveas1Click, Saveas1));
    connect(Print1, &QAction::triggered, this, handler(&TForm1::Print1Click, Print1));
    connect(Button1, &QPushButton::clicked, this, handler(&TForm1::Button1Click, Button1));
    connect(Button2, &QPushButton::clicked, this, handler(&TForm1::Button2Click, Button2));
    connect(about1, &QAction::triggered, this, handler(&TForm1::about1Click, about1));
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
    return resultBoxes_.at(kelvane::writeIndex(label));
}

std::string TForm1::fieldText(Parameter parameter) {
    return field(parameter)->text().toStdString();
}

void TForm1::setFieldText(Parameter parameter, const std::string& text) {
    field(parameter)->setText(QString::fromStdString(text));
}

void TForm1::setLabelText(ResultLabel label, const std::string& text) {
    resultLabel(label)->setText(QString::fromStdString(text));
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
