// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the schematic picture with the 15 input fields, the result
// grid, the planform preview, the file name, the tool bar and the menu.
#pragma once

#include "calc/balance.h"
#include "calc/parameters.h"
#include "window/captions.h"
#include "window/model.h"

#include <QFont>
#include <QMainWindow>

#include <array>
#include <memory>
#include <string>
#include <string_view>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolBar;
class QToolButton;

namespace kelvane {
class PreviewWidget;
class PrintDialogPort;

// "MS Sans Serif" where it is installed, else a sans serif of about its
// metrics; 11 pixels high.
QFont windowFont();
} // namespace kelvane

class TForm1 : public QMainWindow, private kelvane::WindowPort {
    Q_OBJECT
    // The window's state and rules; first, so the names below can refer to it.
    kelvane::WindowModel model_{*this};

public:
    explicit TForm1(QWidget* parent = nullptr);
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

    // Input fields.
    QLineEdit *Bot_La, *Bot_B, *Bot_Sa, *Bot_Lk, *Bot_Vah, *Bot_Rh, *Bot_Li, *Bot_Lah, *Bot_Vkh,
        *Bot_Bh, *Bot_Vk, *Bot_Va, *Bot_Lkh, *Bot_Lih, *Bot_Sah;
    // Captions.
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9,
        *Label10, *Label11, *Label12, *Label13, *Label14, *Label15, *Label16;
    // Result boxes.
    QLabel *Lab_St, *Lab_Lmt, *Lab_Lamt, *Lab_Caalt, *Lab_Rnpt, *Lab_Sh, *Lab_Lmh, *Lab_Lamh,
        *Lab_Rnph, *Lab_Caalh, *Lab_S, *Lab_Rnp, *Lab_Caal, *Lab_Xnplm, *Lab_Rhe, *Lab_Emdeda,
        *Lab_Rsp2, *Lab_Rsp1, *Lab_Stabv, *Lab_Stabh;
    QLabel* Lab_fname;
    QLabel* Image1;
    kelvane::PreviewWidget* Image2;

    QMenuBar* MainMenu1;
    QMenu *File1, *Help1;
    QAction *Load1, *Save1, *Saveas1, *Print1, *about1;
    QToolBar* ToolBar1;
    QToolButton *LoadButton, *SaveButton;
    QPushButton *Button1, *Button2;

    // Dialogs, replaceable so tests can answer them.
    std::unique_ptr<kelvane::FileDialogPort> OpenDialog1;
    std::unique_ptr<kelvane::FileDialogPort> SaveDialog1;
    std::unique_ptr<kelvane::PrintDialogPort> PrintDialog;

    // The input field of a parameter.
    QLineEdit* field(kelvane::Parameter parameter) const;
    // The box of a result label.
    QLabel* resultLabel(kelvane::ResultLabel label) const;

protected:
    // The first start runs here, before the first paint: a window manager may
    // never activate the window.
    void showEvent(QShowEvent* event) override;

private:
    void createActions();
    void createMenu();
    void createToolBar(QWidget* client);
    // The controls under the tool bar: picture, labels, result grid, fields.
    void createPage(QWidget* page);
    void wireEvents();
    // The captions of the language whose button is `button`.
    void setLanguage(std::string_view button);

    std::array<QLineEdit*, kelvane::parameterCount> fields_{};
    std::array<QLabel*, kelvane::resultLabelCount> resultBoxes_{};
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
