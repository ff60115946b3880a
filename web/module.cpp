// SPDX-License-Identifier: GPL-3.0-or-later
// The browser edition's core: the window's state and rules (window/) with the
// page as its controls. The page shows what a handler left here, and the
// handlers read and set its fields' texts.
#include "calc/balance.h"
#include "calc/numbers.h"
#include "calc/parameters.h"
#include "files/commands.h"
#include "files/filefilter.h"
#include "files/fileio.h"
#include "graphics/canvas.h"
#include "preview/planform.h"
#include "window/layout.h"
#include "window/model.h"
#include "window/table.h"

#include <emscripten.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {
namespace {

// The labels of the two centre-of-gravity positions, in the order the
// preview marks them.
constexpr ResultLabel centresOfGravity[] = {ResultLabel::Rsp2, ResultLabel::Rsp1};

// The page owns the controls: the field texts are read from its inputs and
// set there, and the browser's name prompt stands for the save dialog.
// Each text handed over from the page is a malloc'ed copy, or null.
// clang-format off
EM_JS(char*, pageText, (int kind, int index, const char* proposed), {
    const text = kind === 0 ? Module.fieldText(index) : Module.promptFileName(UTF8ToString(proposed));
    if (text === null || text === undefined) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});
EM_JS(void, pageSetFieldText, (int index, const char* text), {
    Module.setFieldText(index, UTF8ToString(text));
});
// clang-format on

constexpr int fieldTextKind = 0;
constexpr int promptKind = 1;

std::optional<std::string> takeText(char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    std::string copy(text);
    std::free(text);
    return copy;
}

// The open dialog: the page picks the file before the command runs and
// hands over its name (or nothing for a cancelled picker).
class PickedFileDialog final : public FileDialogPort {
public:
    std::optional<std::string> answer;
    std::optional<std::string> execute() override { return answer; }
};

// The save dialog: asks for a name, proposing the one chosen last, and adds
// the default extension to a name without one, as the desktop dialog does.
// The page's dialogs answer only after the call has returned: the page
// answers null at first (the command ends as if cancelled, having changed
// nothing) and runs the command again once the user has chosen.
class PromptedFileDialog final : public FileDialogPort {
public:
    std::optional<std::string> execute() override {
        std::optional<std::string> name = takeText(pageText(promptKind, 0, lastChosen_.c_str()));
        if (!name || name->empty()) {
            return std::nullopt;
        }
        lastChosen_ = withDefaultExtension(std::move(*name), parameterFileExtension);
        return lastChosen_;
    }

private:
    std::string lastChosen_;
};

// The system's calls, noting whether any bytes were written.
class RecordingWriteOps final : public WriteOps {
public:
    bool wrote = false;
    ssize_t write(int fd, const void* data, std::size_t size) override {
        wrote = true;
        return WriteOps::write(fd, data, size);
    }
};

// The page as the window's controls: the results, the file name, the error
// box's text and the preview's bytes wait here for the page to show them.
class WebWindow final : public WindowPort {
public:
    WebWindow() : model_(*this), rgba_(previewWidth * previewHeight) {}

    WindowModel& model() { return model_; }

    // Runs one handler of the page and tells whether it ended in the error box.
    template <typename Handler> int event(Handler handler) {
        errorText_.clear();
        savedFile_.clear();
        model_.guarded(handler);
        return errorText_.empty() ? 0 : 1;
    }

    void load(std::optional<std::string> picked) {
        openDialog_.answer = std::move(picked);
        model_.load();
    }
    // The file a Save or Save as wrote is the one the page hands to the
    // browser as a download; a cancelled or failed one wrote none.
    template <typename Command> void saving(Command command) {
        writeOps_.wrote = false;
        labelBeforeSave_ = fileNameLabel_;
        command();
        if (writeOps_.wrote) {
            savedFile_ = model_.currentFileName;
        }
    }
    // The page could not put the saved bytes where they belong: a failed
    // write, after which the label shows the name it showed before, while
    // the next Save tries the chosen name again, as on the desktop.
    [[noreturn]] void writeFailed(int error) {
        fileNameLabel_ = labelBeforeSave_;
        throw FileError(error, model_.currentFileName);
    }

    const std::string& labelText(std::size_t index) const { return labelTexts_[index]; }
    const std::string& errorText() const { return errorText_; }
    const std::string& fileNameLabel() const { return fileNameLabel_; }
    const std::string& savedFile() const { return savedFile_; }
    const std::uint8_t* previewRgba() const {
        return reinterpret_cast<const std::uint8_t*>(rgba_.data());
    }
    const std::string& previewFact(std::size_t index) const { return previewFacts_.at(index); }

private:
    // WindowPort
    std::string fieldText(Parameter parameter) override {
        return takeText(pageText(fieldTextKind, static_cast<int>(fileIndex(parameter)), nullptr))
            .value_or(std::string());
    }
    // Setting a field raises its change event, which runs RechnenClick.
    void setFieldText(Parameter parameter, const std::string& text) override {
        pageSetFieldText(static_cast<int>(fileIndex(parameter)), text.c_str());
        model_.guarded([this] { model_.rechnenClick(); });
    }
    void setLabelText(ResultLabel label, const std::string& text) override {
        labelTexts_[writeIndex(label)] = text;
    }
    void showFileName(const std::string& name) override { fileNameLabel_ = name; }
    // The raster holds 0xFFRRGGBB words; a canvas's image data is R, G, B, A
    // bytes, which WebAssembly's little-endian memory holds as 0xAABBGGRR
    // words: red and blue change places, a word at a time.
    void presentPreview(const RasterCanvas& raster) override {
        // What the drawing shows, for its description in words.
        previewFacts_ = {formatFixed(model_.parameters.B, 0, 0)};
        for (const ResultLabel centre : centresOfGravity) {
            previewFacts_.push_back(labelTexts_[writeIndex(centre)]);
        }
        const std::uint32_t* pixels = raster.data();
        for (std::size_t i = 0; i < rgba_.size(); ++i) {
            const std::uint32_t p = pixels[i];
            rgba_[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
    }
    FileDialogPort& openDialog() override { return openDialog_; }
    FileDialogPort& saveDialog() override { return saveDialog_; }
    void showError(const std::string& text) override { errorText_ = text; }
    WriteOps& writeOps() override { return writeOps_; }

    WindowModel model_;
    std::array<std::string, resultLabelNames.size()> labelTexts_;
    std::string fileNameLabel_;
    std::string labelBeforeSave_;
    std::string errorText_;
    std::string savedFile_;
    std::vector<std::uint32_t> rgba_;
    std::vector<std::string> previewFacts_{3};
    PickedFileDialog openDialog_;
    PromptedFileDialog saveDialog_;
    RecordingWriteOps writeOps_;
};

WebWindow& window() {
    static WebWindow instance;
    return instance;
}

template <typename Handler> int event(Handler handler) {
    return window().event(handler);
}

WindowModel& model() {
    return window().model();
}

} // namespace
} // namespace kelvane

using kelvane::window;

// Each handler returns 1 when it ended in the error box (kv_error_text), else 0.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* kv_file_filter() {
    return kelvane::parameterFileFilter.data(); // the whole literal, NUL-terminated
}
EMSCRIPTEN_KEEPALIVE int kv_parameter_count() {
    return static_cast<int>(kelvane::parameterCount);
}
EMSCRIPTEN_KEEPALIVE const char* kv_parameter_name(int index) {
    return kelvane::parameterNames.at(static_cast<std::size_t>(index)).data();
}
EMSCRIPTEN_KEEPALIVE const char* kv_start_text(int index) {
    return kelvane::startTexts.at(static_cast<std::size_t>(index)).data();
}
EMSCRIPTEN_KEEPALIVE int kv_label_count() {
    return static_cast<int>(kelvane::resultLabelNames.size());
}
EMSCRIPTEN_KEEPALIVE const char* kv_label_name(int index) {
    return kelvane::resultLabelNames.at(static_cast<std::size_t>(index)).data();
}

// The language that the button `name` sets, or -1.
EMSCRIPTEN_KEEPALIVE int kv_button_language(const char* name) {
    const std::optional<kelvane::Language> language =
        kelvane::shippedTable().languageOfButton(name);
    return language ? static_cast<int>(*language) : -1;
}
// The whole table as JSON (tableJson in window/table.h): the page's controls,
// placement, words and colours are written from it at build time. Exported
// only by the build's twin of the core (kelvane-core-build), so the page's
// core leaves it out.
const char* kv_layout_json() {
    static const std::string json = kelvane::layoutJson();
    return json.c_str();
}
// The text of the word `key` in `language` (UTF-8; the table's keys: a
// control's name, with ".hint" or ".name", "Form2." and "page." words), or
// "" where the table has no such word.
EMSCRIPTEN_KEEPALIVE const char* kv_word(const char* key, int language) {
    const kelvane::Word* word = kelvane::shippedTable().findWord(key);
    // The table keeps its texts as strings: each ends with its terminator.
    return word == nullptr ? "" : word->text(static_cast<kelvane::Language>(language)).data();
}
// The code of a language ("en", "de"), as a document's language names it.
EMSCRIPTEN_KEEPALIVE const char* kv_language_code(int language) {
    return kelvane::shippedTable().language(static_cast<kelvane::Language>(language)).code.c_str();
}
EMSCRIPTEN_KEEPALIVE int kv_start() {
    return kelvane::event([] { kelvane::model().start(); });
}

// A field's text changed: its change event runs RechnenClick.
EMSCRIPTEN_KEEPALIVE int kv_field_changed() {
    return kelvane::event([] { kelvane::model().rechnenClick(); });
}

// Load of the picked file, a name in the current folder; null when the
// picker was cancelled.
EMSCRIPTEN_KEEPALIVE int kv_load(const char* picked) {
    std::optional<std::string> name;
    if (picked != nullptr) {
        name = picked;
    }
    return kelvane::event([&] { window().load(name); });
}
EMSCRIPTEN_KEEPALIVE int kv_save() {
    return kelvane::event([] { window().saving([] { kelvane::model().save(); }); });
}
EMSCRIPTEN_KEEPALIVE int kv_save_as() {
    return kelvane::event([] { window().saving([] { kelvane::model().saveAs(); }); });
}

EMSCRIPTEN_KEEPALIVE const char* kv_label_text(int index) {
    return window().labelText(static_cast<std::size_t>(index)).c_str();
}
EMSCRIPTEN_KEEPALIVE const char* kv_error_text() {
    return window().errorText().c_str();
}
// The name Save writes to: the page keeps a picked file's handle for it.
EMSCRIPTEN_KEEPALIVE const char* kv_current_file_name() {
    return kelvane::model().currentFileName.c_str();
}
// The page could not write the saved bytes to the picked file, or the
// browser would refuse the download's name: the error box for the reason
// (a DOMException name, or "NameTooLong"), as for a failed write here.
EMSCRIPTEN_KEEPALIVE int kv_file_write_failed(const char* reason) {
    const std::string_view name = reason;
    const int error = name == "NotAllowedError"      ? EACCES
                      : name == "NotFoundError"      ? ENOENT
                      : name == "QuotaExceededError" ? ENOSPC
                      : name == "NameTooLong"        ? ENAMETOOLONG
                                                     : EIO;
    return kelvane::event([error] { window().writeFailed(error); });
}
EMSCRIPTEN_KEEPALIVE const char* kv_file_name_label() {
    return window().fileNameLabel().c_str();
}
// The file the last handler wrote, or "".
EMSCRIPTEN_KEEPALIVE const char* kv_saved_file() {
    return window().savedFile().c_str();
}
// What the preview shows, for its description in words: 0 the wing span in
// whole millimetres, 1 and 2 the centre-of-gravity positions as their
// labels showed them when it was drawn.
EMSCRIPTEN_KEEPALIVE const char* kv_preview_fact(int index) {
    return window().previewFact(static_cast<std::size_t>(index)).c_str();
}
// The label of centre-of-gravity position `index` (0 or 1).
EMSCRIPTEN_KEEPALIVE const char* kv_centre_of_gravity_label(int index) {
    return kelvane::resultLabelName(kelvane::centresOfGravity[index == 0 ? 0 : 1]).data();
}
// 272 x 192 pixels, R, G, B, A bytes row by row.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kv_preview_rgba() {
    return window().previewRgba();
}
}
