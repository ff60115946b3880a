// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the schematic picture with the 15 input fields, the result
// grid, the planform preview, the file name, the tool bar and the menu.
#pragma once

#include "calc/balance.h"
#include "calc/parameters.h"
#include "ui/components.h"
#include "window/model.h"
#include "window/table.h"

#include "ui/previewwidget.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {
class PrintDialogPort;

// "MS Sans Serif" where it is installed, else a sans serif of about its
// metrics; 11 pixels high.
QFont windowFont();
} // namespace kelvane

class TForm1 : public QMainWindow, private kelvane::WindowPort {
    Q_OBJECT
    // The table the window is built from, its state and rules, and the
    // references below; first, so the names below can refer to them.
    const kelvane::WindowTable& table_;
    kelvane::WindowModel model_{*this};
    kelvane::ComponentRefs components_;

public:
    // Built from `table`: a control it has beyond the design's own is built
    // and addressed through the table alone.
    explicit TForm1(QWidget* parent = nullptr,
                    const kelvane::WindowTable& table = kelvane::shippedTable());
    ~TForm1() override;

    // Handlers. Each takes the component that raised the event and hands it
    // to the window's rules; a failure propagates to the caller (the guarded
    // event wiring shows it).
    void RechnenClick(QObject* sender);
    void Load1Click(QObject* sender);
    void Saveas1Click(QObject* sender);
    void draw();
    void Save1Click(QObject* sender);
    void start(QObject* sender);
    void Print1Click(QObject* sender);
    void Button1Click(QObject* sender);
    void Button2Click(QObject* sender);
    void about1Click(QObject* sender);

    // State kept beside the window.
    bool& recalcEnabled = model_.recalcEnabled;
    std::string& currentFileName = model_.currentFileName;
    kelvane::ParameterSet& parameters = model_.parameters;
    kelvane::BalanceResult& balance = model_.balance;

    // The design's components, each bound by its name when the window is
    // built from the table.
    // Input fields.
    QLineEdit* Bot_La = components_.declare("Bot_La", &Bot_La);
    QLineEdit* Bot_B = components_.declare("Bot_B", &Bot_B);
    QLineEdit* Bot_Sa = components_.declare("Bot_Sa", &Bot_Sa);
    QLineEdit* Bot_Lk = components_.declare("Bot_Lk", &Bot_Lk);
    QLineEdit* Bot_Vah = components_.declare("Bot_Vah", &Bot_Vah);
    QLineEdit* Bot_Rh = components_.declare("Bot_Rh", &Bot_Rh);
    QLineEdit* Bot_Li = components_.declare("Bot_Li", &Bot_Li);
    QLineEdit* Bot_Lah = components_.declare("Bot_Lah", &Bot_Lah);
    QLineEdit* Bot_Vkh = components_.declare("Bot_Vkh", &Bot_Vkh);
    QLineEdit* Bot_Bh = components_.declare("Bot_Bh", &Bot_Bh);
    QLineEdit* Bot_Vk = components_.declare("Bot_Vk", &Bot_Vk);
    QLineEdit* Bot_Va = components_.declare("Bot_Va", &Bot_Va);
    QLineEdit* Bot_Lkh = components_.declare("Bot_Lkh", &Bot_Lkh);
    QLineEdit* Bot_Lih = components_.declare("Bot_Lih", &Bot_Lih);
    QLineEdit* Bot_Sah = components_.declare("Bot_Sah", &Bot_Sah);
    // Captions.
    QLabel* Label1 = components_.declare("Label1", &Label1);
    QLabel* Label2 = components_.declare("Label2", &Label2);
    QLabel* Label3 = components_.declare("Label3", &Label3);
    QLabel* Label4 = components_.declare("Label4", &Label4);
    QLabel* Label5 = components_.declare("Label5", &Label5);
    QLabel* Label6 = components_.declare("Label6", &Label6);
    QLabel* Label7 = components_.declare("Label7", &Label7);
    QLabel* Label8 = components_.declare("Label8", &Label8);
    QLabel* Label9 = components_.declare("Label9", &Label9);
    QLabel* Label10 = components_.declare("Label10", &Label10);
    QLabel* Label11 = components_.declare("Label11", &Label11);
    QLabel* Label12 = components_.declare("Label12", &Label12);
    QLabel* Label13 = components_.declare("Label13", &Label13);
    QLabel* Label14 = components_.declare("Label14", &Label14);
    QLabel* Label15 = components_.declare("Label15", &Label15);
    QLabel* Label16 = components_.declare("Label16", &Label16);
    // Result boxes.
    QLabel* Lab_St = components_.declare("Lab_St", &Lab_St);
    QLabel* Lab_Lmt = components_.declare("Lab_Lmt", &Lab_Lmt);
    QLabel* Lab_Lamt = components_.declare("Lab_Lamt", &Lab_Lamt);
    QLabel* Lab_Caalt = components_.declare("Lab_Caalt", &Lab_Caalt);
    QLabel* Lab_Rnpt = components_.declare("Lab_Rnpt", &Lab_Rnpt);
    QLabel* Lab_Sh = components_.declare("Lab_Sh", &Lab_Sh);
    QLabel* Lab_Lmh = components_.declare("Lab_Lmh", &Lab_Lmh);
    QLabel* Lab_Lamh = components_.declare("Lab_Lamh", &Lab_Lamh);
    QLabel* Lab_Rnph = components_.declare("Lab_Rnph", &Lab_Rnph);
    QLabel* Lab_Caalh = components_.declare("Lab_Caalh", &Lab_Caalh);
    QLabel* Lab_S = components_.declare("Lab_S", &Lab_S);
    QLabel* Lab_Rnp = components_.declare("Lab_Rnp", &Lab_Rnp);
    QLabel* Lab_Caal = components_.declare("Lab_Caal", &Lab_Caal);
    QLabel* Lab_Xnplm = components_.declare("Lab_Xnplm", &Lab_Xnplm);
    QLabel* Lab_Rhe = components_.declare("Lab_Rhe", &Lab_Rhe);
    QLabel* Lab_Emdeda = components_.declare("Lab_Emdeda", &Lab_Emdeda);
    QLabel* Lab_Rsp2 = components_.declare("Lab_Rsp2", &Lab_Rsp2);
    QLabel* Lab_Rsp1 = components_.declare("Lab_Rsp1", &Lab_Rsp1);
    QLabel* Lab_Stabv = components_.declare("Lab_Stabv", &Lab_Stabv);
    QLabel* Lab_Stabh = components_.declare("Lab_Stabh", &Lab_Stabh);
    QLabel* Lab_fname = components_.declare("Lab_fname", &Lab_fname);
    QLabel* Image1 = components_.declare("Image1", &Image1);
    kelvane::PreviewWidget* Image2 = components_.declare("Image2", &Image2);

    QMenuBar* MainMenu1 = components_.declare("MainMenu1", &MainMenu1);
    QMenu* File1 = components_.declare("File1", &File1);
    QMenu* Help1 = components_.declare("Help1", &Help1);
    QAction* Load1 = components_.declare("Load1", &Load1);
    QAction* Save1 = components_.declare("Save1", &Save1);
    QAction* Saveas1 = components_.declare("Saveas1", &Saveas1);
    QAction* Print1 = components_.declare("Print1", &Print1);
    QAction* about1 = components_.declare("about1", &about1);
    QToolBar* ToolBar1 = components_.declare("ToolBar1", &ToolBar1);
    QToolButton* LoadButton = components_.declare("LoadButton", &LoadButton);
    QToolButton* SaveButton = components_.declare("SaveButton", &SaveButton);
    QPushButton* Button1 = components_.declare("Button1", &Button1);
    QPushButton* Button2 = components_.declare("Button2", &Button2);

    // Dialogs, replaceable so tests can answer them.
    std::unique_ptr<kelvane::FileDialogPort> OpenDialog1;
    std::unique_ptr<kelvane::FileDialogPort> SaveDialog1;
    std::unique_ptr<kelvane::PrintDialogPort> PrintDialog;

    // The input field of a parameter.
    QLineEdit* field(kelvane::Parameter parameter) const;
    // The box of a result label (the first, where the table shows it twice).
    QLabel* resultLabel(kelvane::ResultLabel label) const;
    const kelvane::WindowTable& table() const { return table_; }

protected:
    // The first start runs here, before the first paint: a window manager may
    // never activate the window.
    void showEvent(QShowEvent* event) override;

private:
    void createActions();
    void createMenu();
    QToolBar* createToolBar(QWidget* client);
    // The controls under the tool bar: picture, labels, result grid, fields.
    void createPage(QWidget* page);
    QWidget* createControl(QWidget* page, const kelvane::ControlLayout& control);
    void orderTabs();
    void bindComponents();
    void wireEvents();
    // The captions of the language whose button is `button`.
    void setLanguage(std::string_view button);

    std::array<QLineEdit*, kelvane::parameterCount> fields_{};
    // Every box of each result label, by its write index.
    std::array<std::vector<QLabel*>, kelvane::resultLabelCount> resultBoxes_{};
    bool shown_ = false;

    // WindowPort
    std::string fieldText(kelvane::Parameter parameter) override;
    void setFieldText(kelvane::Parameter parameter, const std::string& text) override;
    void setLabelText(kelvane::ResultLabel label, const std::string& text) override;
    void showFileName(const std::string& name) override;
    void presentPreview(const kelvane::RasterCanvas& raster) override;
    kelvane::FileDialogPort& openDialog() override { return *OpenDialog1; }
    kelvane::FileDialogPort& saveDialog() override { return *SaveDialog1; }
    void showError(const std::string& text) override;
};

// The one main window of the program.
extern TForm1* Form1;
