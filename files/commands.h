// Load, Save and Save as, written against what they need of the main window so
// that they run and are tested without widgets.
#pragma once

#include "calc/parameters.h"

#include <optional>
#include <string>

namespace kelvane {

// A modal file dialog: the chosen name (default extension already applied by
// the dialog), or nothing when the user cancelled.
class FileDialogPort {
public:
    virtual ~FileDialogPort() = default;
    virtual std::optional<std::string> execute() = 0;
};

// The window's side of the three commands.
class FileCommandHost {
public:
    virtual ~FileCommandHost() = default;
    virtual ParameterSet& parameterSet() = 0;
    // currentFileName, the file that Save writes to.
    virtual std::string& fileName() = 0;
    virtual void setRecalcEnabled(bool enabled) = 0;
    // Setting a field raises its change event (which the gate may swallow).
    virtual void setFieldText(std::size_t fileIndex, const std::string& text) = 0;
    virtual void setFileNameLabel(const std::string& text) = 0;
    // RechnenClick: recalculates when the gate is open; may throw a fault.
    virtual void recalculate() = 0;
    virtual FileDialogPort& openDialog() = 0;
    virtual FileDialogPort& saveDialog() = 0;
};

void loadCommand(FileCommandHost& host);
void saveCommand(FileCommandHost& host);
void saveAsCommand(FileCommandHost& host);

} // namespace kelvane
