// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/commands.h"

#include "files/filefilter.h"
#include "files/paramfile.h"

namespace kelvane {

namespace {

// Opens the gate when it goes out of scope.
class GateReopener {
public:
    explicit GateReopener(FileCommandHost& host) : host_(host) {}
    GateReopener(const GateReopener&) = delete;
    GateReopener& operator=(const GateReopener&) = delete;
    ~GateReopener() { host_.setRecalcEnabled(true); }

private:
    FileCommandHost& host_;
};

void chooseFile(FileCommandHost& host, const std::string& name) {
    host.setFileName(name);
    host.setFileNameLabel(name);
}

void loadChosenFile(FileCommandHost& host) {
    const std::string& name = host.fileName();
    // A dialog confirmed without a chosen file hands back the bare pattern,
    // which never names a file to read or write.
    if (name == parameterFilePattern) {
        return;
    }
    std::optional<InputFile> file;
    try {
        file.emplace(host.openForLoad(name));
    } catch (const FileError&) {
        return; // a file that cannot be opened is passed over without a message
    }
    host.parameterSet() = readParameterFile(*file);
    for (const Parameter parameter : allParameters) {
        host.setFieldText(parameter, parameterText(parameterAt(host.parameterSet(), parameter)));
    }
}

void saveToCurrentFile(FileCommandHost& host) {
    const std::string& name = host.fileName();
    if (name == parameterFilePattern) {
        return;
    }
    const ParameterSet saved =
        savedParameters([&host](Parameter parameter) { return host.fieldText(parameter); });
    writeParameterFile(name, saved, host.writeOps());
}

} // namespace

void loadCommand(FileCommandHost& host) {
    {
        // Every way out of this block opens the gate again, failures included.
        const GateReopener reopen(host);
        if (const std::optional<std::string> chosen = host.openDialog().execute()) {
            // Closed while the fields are filled, so that they cost one recalculation, not 15.
            host.setRecalcEnabled(false);
            chooseFile(host, *chosen);
            loadChosenFile(host);
        }
    }
    host.recalculate();
}

void saveCommand(FileCommandHost& host) {
    if (host.fileName() == noFileName) {
        saveAsCommand(host);
        return;
    }
    saveToCurrentFile(host);
}

ParameterSet savedParameters(const std::function<std::string(Parameter)>& fieldText) {
    // The fields, not the parameter set: the recalculation skips the
    // tailplane's fields while its span is 0, and they must not be lost.
    std::array<std::string, parameterCount> texts;
    for (const Parameter parameter : allParameters) {
        texts[fileIndex(parameter)] = fieldText(parameter);
    }
    return parseParameterLines(texts);
}

void saveAsCommand(FileCommandHost& host) {
    const std::optional<std::string> chosen = host.saveDialog().execute();
    if (!chosen) {
        return;
    }
    chooseFile(host, *chosen);
    saveToCurrentFile(host);
}

} // namespace kelvane
