// SPDX-License-Identifier: GPL-3.0-or-later
// Load, Save and Save as, written against what they need of the main window so
// that they run and are tested without widgets.
#pragma once

#include "calc/parameters.h"
#include "files/fileio.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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
    virtual const std::string& fileName() const = 0;
    virtual void setFileName(const std::string& name) = 0;
    virtual void setRecalcEnabled(bool enabled) = 0;
    // Setting a field raises its change event (which the gate may swallow).
    virtual void setFieldText(Parameter parameter, const std::string& text) = 0;
    virtual std::string fieldText(Parameter parameter) = 0;
    virtual void setFileNameLabel(const std::string& text) = 0;
    // RechnenClick: recalculates when the gate is open; may throw a fault.
    virtual void recalculate() = 0;
    virtual FileDialogPort& openDialog() = 0;
    virtual FileDialogPort& saveDialog() = 0;
    // How Save reaches the disk; tests replace it to make a write fail.
    virtual WriteOps& writeOps() { return systemWriteOps(); }
    // How Load opens the chosen file; a FileError counts as a file that
    // cannot be opened.
    virtual InputFile openForLoad(const std::string& name) { return InputFile::open(name); }
};

// The name Save writes to before a file has been chosen.
inline constexpr std::string_view noFileName = "NoName";

// The file name label shows the current file from the moment it is chosen.

// Load: the chosen file's values into the parameter set and the fields, then
// one recalculation. The gate is open again on every way out; a file that
// cannot be opened (also one that is no regular file) is passed over
// silently; a failed read (FileError) or an overflowing line
// (ArithmeticFault) changes nothing but the file name.
void loadCommand(FileCommandHost& host);
// Save: what the 15 fields read as (the reading a recalculation uses) into
// the current file; without a chosen file it asks for one first. Throws
// ArithmeticFault when a field's number overflows a double, FileError when
// writing fails; either way the old file stays as it was.
void saveCommand(FileCommandHost& host);
// Save as: asks for a name, makes it the current file and saves.
void saveAsCommand(FileCommandHost& host);

// The values Save writes for the 15 field texts that `fieldText` gives.
// Throws ArithmeticFault when a field's number overflows a double.
ParameterSet savedParameters(const std::function<std::string(Parameter)>& fieldText);

} // namespace kelvane
