// SPDX-License-Identifier: GPL-3.0-or-later
// The main window without its controls: what it keeps beside them (the
// parameter set, the balance, the gate, the current file name, the started
// flag, the preview raster) and its event rules. The desktop window, the page
// and the calculator each lend it their controls through a WindowPort and
// forward their events to it.
#pragma once

#include "calc/balance.h"
#include "calc/parameters.h"
#include "files/commands.h"
#include "graphics/canvas.h"

#include <functional>
#include <string>

namespace kelvane {

// What a front end does for the window.
class WindowPort {
public:
    virtual ~WindowPort() = default;
    virtual std::string fieldText(Parameter parameter) = 0;
    // Setting a field raises its change event, which runs RechnenClick.
    virtual void setFieldText(Parameter parameter, const std::string& text) = 0;
    virtual void setLabelText(ResultLabel label, const std::string& text) = 0;
    // Lab_fname.
    virtual void showFileName(const std::string& name) = 0;
    // Image2: the raster was drawn into, completely or up to a fault.
    virtual void presentPreview(const RasterCanvas& raster) = 0;
    virtual FileDialogPort& openDialog() = 0;
    virtual FileDialogPort& saveDialog() = 0;
    // The error box, with the failure's text.
    virtual void showError(const std::string& text) = 0;
    // How Save reaches the disk and Load opens a file.
    virtual WriteOps& writeOps() { return systemWriteOps(); }
    virtual InputFile openForLoad(const std::string& name) { return InputFile::open(name); }
};

// Runs one event handler. A failure ends it there and its message, as the
// error box shows it, goes to `showError`; nothing reaches the event loop.
void runGuarded(const std::function<void()>& handler,
                const std::function<void(const std::string&)>& showError);

class WindowModel : private BalanceView, private FileCommandHost {
public:
    explicit WindowModel(WindowPort& port);

    // The state of the design, under its names.
    bool recalcEnabled = false;
    std::string currentFileName;
    ParameterSet parameters;
    BalanceResult balance;

    bool started() const { return started_; }
    const RasterCanvas& preview() const { return preview_; }

    // RechnenClick: when the gate is open, the results of the fields' texts,
    // then draw. A fault stops it where it happens.
    void rechnenClick();
    // The results alone, gate or not (the calculator draws apart).
    void calculate();
    void draw();
    // The activation handler: the window's first start and every return
    // from the About window.
    void start();
    void load();
    void save();
    void saveAs();
    // runGuarded with this window's error box.
    void guarded(const std::function<void()>& handler);

private:
    // BalanceView and FileCommandHost, answered by the port.
    std::string fieldText(Parameter parameter) override { return port_.fieldText(parameter); }
    void setLabelText(ResultLabel label, const std::string& text) override {
        port_.setLabelText(label, text);
    }
    ParameterSet& parameterSet() override { return parameters; }
    const std::string& fileName() const override { return currentFileName; }
    void setFileName(const std::string& name) override { currentFileName = name; }
    void setRecalcEnabled(bool enabled) override { recalcEnabled = enabled; }
    void setFieldText(Parameter parameter, const std::string& text) override {
        port_.setFieldText(parameter, text);
    }
    void setFileNameLabel(const std::string& text) override { port_.showFileName(text); }
    void recalculate() override;
    FileDialogPort& openDialog() override { return port_.openDialog(); }
    FileDialogPort& saveDialog() override { return port_.saveDialog(); }
    WriteOps& writeOps() override { return port_.writeOps(); }
    InputFile openForLoad(const std::string& name) override { return port_.openForLoad(name); }

    WindowPort& port_;
    bool started_ = false;
    RasterCanvas preview_;
};

} // namespace kelvane
