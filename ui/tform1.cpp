#include "ui/tform1.h"

#include "calc/resultgrid.h"
#include "preview/colours.h"
#include "preview/planform.h"
#include "ui/errorbox.h"
#include "ui/fieldkeys.h"
#include "ui/filedialogs.h"
#include "ui/language.h"
#include "ui/pictures.h"
#include "ui/previewwidget.h"
#include "ui/printing.h"
#include "ui/screenfit.h"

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

#include <limits>

TForm1* Form1 = nullptr;

namespace {

// Every position below is in client pixels at 96 dots per inch, counted from
// the top of the client area; the controls under the tool bar sit on a
// scrolled page that starts where the tool bar ends.
constexpr int toolBarHeight = 33;
constexpr int fieldHeight = 21;
constexpr int labelHeight = 13;
constexpr QPoint designedPosition(262, 155);
constexpr QSize designedOuterSize(611, 448);
// Client size under the menu bar where no window manager draws a frame.
constexpr QSize designedClientSize(603, 402);

// The colours of the value groups, in fields and result boxes alike.
constexpr QRgb wingColour = kelvane::qRgbOf(kelvane::colours::blue);
constexpr QRgb tailColour = kelvane::qRgbOf(kelvane::colours::green);
constexpr QRgb gapColour = kelvane::qRgbOf(kelvane::colours::maroon);
constexpr QRgb totalColour = kelvane::qRgbOf(kelvane::colours::black);
constexpr QRgb silver = kelvane::qRgbOf(kelvane::colours::silver);
constexpr QRgb maroon = kelvane::qRgbOf(kelvane::colours::maroon);
constexpr QRgb white = kelvane::qRgbOf(kelvane::colours::white);

using kelvane::Parameter;
using kelvane::ResultLabel;

struct FieldDesign {
    QLineEdit* TForm1::*field;
    Parameter parameter;
    int left, top, width;
    QRgb colour;
};

// In tab order.
const FieldDesign fieldDesigns[] = {
    {&TForm1::Bot_B, Parameter::B, 72, 80, 41, wingColour},
    {&TForm1::Bot_Li, Parameter::Li, 8, 144, 33, wingColour},
    {&TForm1::Bot_Lk, Parameter::Lk, 128, 144, 33, wingColour},
    {&TForm1::Bot_La, Parameter::La, 256, 128, 33, wingColour},
    {&TForm1::Bot_Vk, Parameter::Vk, 104, 216, 33, wingColour},
    {&TForm1::Bot_Sa, Parameter::Sa, 192, 200, 33, wingColour},
    {&TForm1::Bot_Va, Parameter::Va, 256, 168, 33, wingColour},
    {&TForm1::Bot_Rh, Parameter::Rh, 8, 232, 33, gapColour},
    {&TForm1::Bot_Bh, Parameter::Bh, 56, 272, 33, tailColour},
    {&TForm1::Bot_Lih, Parameter::Lih, 8, 320, 33, tailColour},
    {&TForm1::Bot_Lkh, Parameter::Lkh, 72, 320, 33, tailColour},
    {&TForm1::Bot_Lah, Parameter::Lah, 128, 312, 33, tailColour},
    {&TForm1::Bot_Vkh, Parameter::Vkh, 56, 376, 33, tailColour},
    {&TForm1::Bot_Sah, Parameter::Sah, 96, 360, 33, tailColour},
    {&TForm1::Bot_Vah, Parameter::Vah, 160, 344, 33, tailColour},
};

// Which member holds which result box; the box's place comes from the grid.
struct ResultBoxMember {
    QLabel* TForm1::*box;
    ResultLabel label;
};

const ResultBoxMember resultBoxMembers[] = {
    {&TForm1::Lab_St, ResultLabel::St},       {&TForm1::Lab_Lmt, ResultLabel::Lmt},
    {&TForm1::Lab_Lamt, ResultLabel::Lamt},   {&TForm1::Lab_Caalt, ResultLabel::Caalt},
    {&TForm1::Lab_Rnpt, ResultLabel::Rnpt},   {&TForm1::Lab_Sh, ResultLabel::Sh},
    {&TForm1::Lab_Lmh, ResultLabel::Lmh},     {&TForm1::Lab_Lamh, ResultLabel::Lamh},
    {&TForm1::Lab_Caalh, ResultLabel::Caalh}, {&TForm1::Lab_Rnph, ResultLabel::Rnph},
    {&TForm1::Lab_S, ResultLabel::S},         {&TForm1::Lab_Caal, ResultLabel::Caal},
    {&TForm1::Lab_Rnp, ResultLabel::Rnp},     {&TForm1::Lab_Xnplm, ResultLabel::Xnplm},
    {&TForm1::Lab_Rhe, ResultLabel::Rhe},     {&TForm1::Lab_Emdeda, ResultLabel::Emdeda},
    {&TForm1::Lab_Rsp2, ResultLabel::Rsp2},   {&TForm1::Lab_Rsp1, ResultLabel::Rsp1},
    {&TForm1::Lab_Stabv, ResultLabel::Stabv}, {&TForm1::Lab_Stabh, ResultLabel::Stabh},
};

// The result grid on the window: one row every 16 pixels from the top of the
// first, and each column's place, box width and text colour.
constexpr int gridTop = 48;
constexpr int gridRowPitch = 16;

struct GridColumnDesign {
    int left, width;
    QRgb colour;
};

constexpr GridColumnDesign gridColumnDesign(kelvane::GridColumn column) {
    switch (column) {
    case kelvane::GridColumn::Wing:
        return {416, 35, wingColour};
    case kelvane::GridColumn::Tailplane:
        return {488, 35, tailColour};
    case kelvane::GridColumn::Total:
        return {560, 35, totalColour};
    case kelvane::GridColumn::Margin:
        return {432, 17, totalColour};
    }
    return {};
}

struct CaptionDesign {
    QLabel* TForm1::*label;
    const char* name;
    int left, top;
    std::string_view text;
};

using kelvane::Caption;
using kelvane::designCaption;

const CaptionDesign captionDesigns[] = {
    {&TForm1::Label1, "Label1", 416, 32, designCaption(Caption::Label1)},
    {&TForm1::Label2, "Label2", 480, 32, designCaption(Caption::Label2)},
    {&TForm1::Label3, "Label3", 560, 32, designCaption(Caption::Label3)},
    {&TForm1::Label4, "Label4", 304, 48, designCaption(Caption::Label4)},
    {&TForm1::Label5, "Label5", 304, 64, designCaption(Caption::Label5)},
    {&TForm1::Label6, "Label6", 304, 80, designCaption(Caption::Label6)},
    {&TForm1::Label7, "Label7", 304, 96, designCaption(Caption::Label7)},
    {&TForm1::Label8, "Label8", 304, 112, designCaption(Caption::Label8)},
    {&TForm1::Label9, "Label9", 304, 128, designCaption(Caption::Label9)},
    {&TForm1::Label10, "Label10", 304, 144, designCaption(Caption::Label10)},
    {&TForm1::Label11, "Label11", 304, 160, designCaption(Caption::Label11)},
    {&TForm1::Label12, "Label12", 304, 176, designCaption(Caption::Label12)},
    {&TForm1::Label13, "Label13", 304, 192, designCaption(Caption::Label13)},
    {&TForm1::Label14, "Label14", 96, 64, designCaption(Caption::Label14)},
    {&TForm1::Label15, "Label15", 456, 176, "%:"},
    {&TForm1::Label16, "Label16", 456, 192, "%:"},
};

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

// A label that keeps its left edge and height and takes its text's width.
void fitWidthToText(QLabel* label) {
    label->resize(label->sizeHint().width(), labelHeight);
}

QIcon iconOf(const QImage& picture) {
    return QIcon(QPixmap::fromImage(picture));
}

QString latin1(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

QFont kelvane::windowFont() {
    const QString family = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))
                               ? QStringLiteral("MS Sans Serif")
                               : QStringLiteral("Liberation Sans");
    QFont font(family);
    font.setPixelSize(11);
    return font;
}

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      OpenDialog1(std::make_unique<kelvane::QtFileDialog>(this, kelvane::QtFileDialog::Mode::Open)),
      SaveDialog1(std::make_unique<kelvane::QtFileDialog>(this, kelvane::QtFileDialog::Mode::Save)),
      PrintDialog(std::make_unique<kelvane::QtPrintDialog>(this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kelvane::captionText(Caption::WindowTitle, kelvane::Language::English));
    setWindowIcon(iconOf(kelvane::programIconImage()));
    setFont(kelvane::windowFont());
    // The design's background is the text colour of inactive window titles,
    // which the classic desktop schemes paint in the button face grey.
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
    const QSize client(designedClientSize.width(),
                       designedClientSize.height() + MainMenu1->sizeHint().height());
    resize(client);
    new kelvane::ScreenFit(this, {designedPosition, designedOuterSize, client});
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
    const auto onToolBar = [](QAction* command, const QImage& picture, const char* hint) {
        command->setIcon(iconOf(picture));
        command->setIconVisibleInMenu(false);
        command->setToolTip(QString::fromLatin1(hint));
    };
    onToolBar(Load1, kelvane::folderImage(), "File open");
    onToolBar(Saveas1, kelvane::disketteImage(), "File save as");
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
    ToolBar1->setFixedHeight(toolBarHeight);

    // The controls keep their designed places in one row instead of the tool
    // bar's own layout. The image buttons show their pictures only and take
    // no focus; the button's text is the action's without its access letter,
    // so no shortcut comes with it.
    const auto imageButton = [this](const char* name, int left, QAction* command) {
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(QString::fromLatin1(name));
        button->setDefaultAction(command);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setGeometry(left, 2, 23, 22);
        button->setIconSize(QSize(16, 16));
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    LoadButton = imageButton("LoadButton", 4, Load1);
    SaveButton = imageButton("SaveButton", 27, Saveas1);
    const auto pushButton = [this](const char* name, int left, int width, const char* caption,
                                   const char* hint) {
        auto* button = new QPushButton(QString::fromLatin1(caption), ToolBar1);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(left, 2, width, 22);
        button->setToolTip(QString::fromLatin1(hint));
        return button;
    };
    Button1 = pushButton("Button1", 50, 55, "deutsch", "german version");
    Button2 = pushButton("Button2", 105, 56, "english", "english version");
}

void TForm1::createPage(QWidget* page) {
    page->setAutoFillBackground(true);
    const auto place = [](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(left, top - toolBarHeight, width, height);
    };

    // Created from the bottom layer up: picture, file name, captions, result
    // boxes, and the fields on top.
    Image1 = new QLabel(page);
    Image1->setObjectName(QStringLiteral("Image1"));
    const QPixmap schematic = QPixmap::fromImage(kelvane::schematicImage());
    Image1->setPixmap(schematic);
    // The picture covers the control, so nothing under it needs painting when
    // a field on top of it repaints.
    Image1->setAttribute(Qt::WA_OpaquePaintEvent);
    place(Image1, 0, 56, schematic.width(), schematic.height());

    Image2 = new kelvane::PreviewWidget(page);
    Image2->setObjectName(QStringLiteral("Image2"));
    place(Image2, 312, 208, kelvane::previewWidth, kelvane::previewHeight);

    Lab_fname = new QLabel(page);
    Lab_fname->setObjectName(QStringLiteral("Lab_fname"));
    Lab_fname->setAutoFillBackground(true);
    setColour(Lab_fname, QPalette::Window, silver);
    setColour(Lab_fname, QPalette::WindowText, maroon);
    place(Lab_fname, 19, 40, 0, labelHeight);
    fitWidthToText(Lab_fname);

    // Captions hide what lies under them (the picture under Label14, a long
    // file name under the column headings).
    for (const CaptionDesign& design : captionDesigns) {
        auto* label = new QLabel(
            QString::fromUtf8(design.text.data(), static_cast<qsizetype>(design.text.size())),
            page);
        label->setObjectName(QString::fromLatin1(design.name));
        label->setAutoFillBackground(true);
        place(label, design.left, design.top, 0, labelHeight);
        fitWidthToText(label);
        this->*design.label = label;
    }

    QFont boldFont = font();
    boldFont.setBold(true);
    for (const ResultBoxMember& member : resultBoxMembers) {
        const kelvane::GridPlace& cell = kelvane::gridPlace(member.label);
        const GridColumnDesign column = gridColumnDesign(cell.column);
        auto* box = new QLabel(page);
        box->setObjectName(latin1(kelvane::resultLabelName(member.label)));
        box->setAutoFillBackground(true);
        box->setAlignment(Qt::AlignCenter);
        setColour(box, QPalette::Window, silver);
        setColour(box, QPalette::WindowText, column.colour);
        // The centre-of-gravity rows stand out in bold.
        if (kelvane::isMarginRow(cell.row)) {
            box->setFont(boldFont);
        }
        place(box, column.left, gridTop + gridRowPitch * static_cast<int>(cell.row), column.width,
              labelHeight);
        box->setFixedSize(column.width, labelHeight);
        this->*member.box = box;
        resultBoxes_.at(kelvane::writeIndex(member.label)) = box;
    }

    QWidget* previous = nullptr;
    auto* altKeys = new kelvane::AltTextFilter(this);
    for (const FieldDesign& design : fieldDesigns) {
        auto* field = new QLineEdit(latin1(kelvane::startText(design.parameter)), page);
        field->setObjectName(QStringLiteral("Bot_") +
                             latin1(kelvane::parameterName(design.parameter)));
        setColour(field, QPalette::Text, design.colour);
        place(field, design.left, design.top, design.width, fieldHeight);
        field->setFixedSize(design.width, fieldHeight);
        field->setMaxLength(std::numeric_limits<int>::max()); // texts are not limited
        field->installEventFilter(altKeys);
        if (previous != nullptr) {
            setTabOrder(previous, field);
        }
        previous = field;
        this->*design.field = field;
        fields_.at(kelvane::fileIndex(design.parameter)) = field;
    }
    setColour(Bot_B, QPalette::Base, white);
    setTabOrder(previous, Button1);
    setTabOrder(Button1, Button2);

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
    if (!recalcEnabled) {
        return;
    }
    kelvane::calculateBalance(*this, parameters, balance);
    draw();
}

void TForm1::draw() {
    // A fault leaves what was drawn so far, and that is shown too.
    try {
        kelvane::drawPlanform(Image2->canvas(), parameters, balance.cgPosition2,
                              balance.cgPosition1);
    } catch (...) {
        Image2->rasterChanged();
        throw;
    }
    Image2->rasterChanged();
}

void TForm1::start(QObject* sender) {
    // Only the first run names the file: coming back from the About window
    // must not make the next Save write somewhere else.
    if (!started_) {
        started_ = true;
        currentFileName = "NoName";
        setFileNameLabel(currentFileName);
    }
    recalcEnabled = true;
    RechnenClick(sender);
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

void TForm1::setLabelText(ResultLabel label, const std::string& text) {
    resultLabel(label)->setText(QString::fromStdString(text));
}

void TForm1::setFieldText(Parameter parameter, const std::string& text) {
    field(parameter)->setText(QString::fromStdString(text));
}

void TForm1::setFileNameLabel(const std::string& text) {
    Lab_fname->setText(QString::fromStdString(text));
    fitWidthToText(Lab_fname);
}
