// SPDX-License-Identifier: GPL-3.0-or-later
// Load, Save and Save as in the real window, headless, with answered dialogs;
// and the toolkit's file dialogs as the commands get them.
#include "ui/tform1.h"

#include "files/paramfile.h"
#include "tests/support/answereddialog.h"
#include "tests/support/errorrecorder.h"
#include "tests/support/tempfolder.h"
#include "tests/support/windowtexts.h"
#include "tests/support/workedexample.h"
#include "ui/errorbox.h"
#include "ui/filedialogs.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <QStandardPaths>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

using kelvane::testing::AnsweredDialog;
using kelvane::testing::readBytes;
using kelvane::testing::startFileBytes;
using kelvane::testing::TempFolder;
using kelvane::testing::writeBytes;

// Each field's texts of a design other than the start, as its file lines.
const QStringList designLines = [] {
    QStringList lines;
    for (const std::string_view line : kelvane::testing::designLines) {
        // The views carry no terminating null, so each length is passed along; Latin-1 maps every
        // byte to one character.
        lines << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    }
    return lines;
}();

// Ends each line with CR LF, the last one too. The same bytes serve as input for a load and as the
// expected outcome of a save, so both directions are held to one format.
std::string designFile() {
    std::string bytes;
    for (const QString& line : designLines) {
        bytes += line.toStdString() + "\r\n";
    }
    return bytes;
}

class WindowFileCommands : public ::testing::Test {
protected:
    // The scripted dialogs replace the window's own before it is shown, so no test can open a real
    // one. The answers stay empty here; each test fills them before it triggers a command.
    void SetUp() override {
        form = std::make_unique<TForm1>();
        auto open = std::make_unique<AnsweredDialog>();
        auto save = std::make_unique<AnsweredDialog>();
        // The raw pointers are taken before the moves below, which leave open and save empty.
        openDialog = open.get();
        saveDialog = save.get();
        form->OpenDialog1 = std::move(open);
        form->SaveDialog1 = std::move(save);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // Destroys the window together with the two dialogs it owns; openDialog and saveDialog must
    // not be used after this.
    void TearDown() override { form.reset(); }

    // The results that the window shows for these field texts typed by hand.
    Texts resultsFor(const QStringList& texts) {
        // A second window, started by hand and never shown, works out the results by the typing
        // route alone. Comparing them with the loaded window shows that loading and typing end in
        // the same state.
        TForm1 other;
        other.start(&other);
        for (const kelvane::Parameter id : kelvane::allParameters) {
            // The texts stand in file order, so the parameter's file index picks its line. Each
            // setText recalculates, and the last one leaves the results of the full set.
            other.field(id)->setText(texts[static_cast<int>(kelvane::fileIndex(id))]);
        }
        return resultTexts(other);
    }

    TempFolder folder;
    // Declared before the window so that it outlives it.
    ErrorRecorder errors;
    std::unique_ptr<TForm1> form;
    // Not owned: both point into the window's dialogs, and let a test set the answers and read how
    // often a dialog was opened.
    AnsweredDialog* openDialog = nullptr;
    AnsweredDialog* saveDialog = nullptr;
};

TEST_F(WindowFileCommands, LoadFromMenuAndToolButtonFillsFieldsLabelAndResults) {
    const Texts startResults = resultTexts(*form);
    writeBytes(folder.file("design.dat"), designFile());
    writeBytes(folder.file("start.dat"), startFileBytes);
    // Answers are used up in order, one for each opening: the menu command gets the design, the
    // tool button after it the start set.
    openDialog->answers = {folder.file("design.dat"), folder.file("start.dat")};

    form->Load1->trigger();
    EXPECT_EQ(fieldTexts(*form), designLines);
    EXPECT_EQ(form->Lab_fname->text().toStdString(), folder.file("design.dat"));
    EXPECT_EQ(form->currentFileName, folder.file("design.dat"));
    EXPECT_EQ(resultTexts(*form), resultsFor(designLines));
    // Guards the comparison above: had the design given the start results, a load without
    // recalculation would have passed too.
    EXPECT_NE(resultTexts(*form), startResults);
    EXPECT_TRUE(form->recalcEnabled);

    form->LoadButton->click();
    EXPECT_EQ(form->Bot_B->text(), "1300");
    // The blank comes from the file line, which is padded to four characters; the field takes the
    // line as it stands and does not trim it.
    EXPECT_EQ(form->Bot_Li->text(), " 220");
    EXPECT_EQ(form->Lab_fname->text().toStdString(), folder.file("start.dat"));
    // Going back to the start set must bring back the very first results, so nothing of the design
    // may linger in the window.
    EXPECT_EQ(resultTexts(*form), startResults);
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(WindowFileCommands, OverflowingLineShowsTheFaultAndLeavesTheFieldsLive) {
    std::string bytes = designFile();
    // Puts five characters in place of the first line's four. 1e400 lies beyond the range of a
    // double, which ends near 1.8e308, so the fault arises on the very first value.
    bytes.replace(0, 4, "1e400");
    writeBytes(folder.file("broken.dat"), bytes);
    const QStringList fieldsBefore = fieldTexts(*form);
    const Texts resultsBefore = resultTexts(*form);
    openDialog->answers = {folder.file("broken.dat")};

    form->Load1->trigger();

    EXPECT_EQ(errors.texts, std::vector<QString>{"Gleitkommaüberlauf."});
    // No field may change, although the lines after the first are sound: a load that fails is not
    // applied in part.
    EXPECT_EQ(fieldTexts(*form), fieldsBefore);
    EXPECT_EQ(resultTexts(*form), resultsBefore);
    // The name the next Save writes to.
    EXPECT_EQ(form->Lab_fname->text().toStdString(), folder.file("broken.dat"));
    EXPECT_EQ(form->currentFileName, folder.file("broken.dat"));
    EXPECT_TRUE(form->recalcEnabled);
    form->Bot_B->setText("1400");
    // A new result after typing proves that the gate was really opened again after the fault, not
    // just that its flag reads true.
    EXPECT_NE(resultTexts(*form), resultsBefore);
}

TEST_F(WindowFileCommands, CancelledLoadOpensTheGateAndRecalculates) {
    // With the gate closed the new span reaches the field but not the results, so the texts kept
    // in stale still belong to the old span.
    form->recalcEnabled = false;
    form->Bot_B->setText("1400");
    const Texts stale = resultTexts(*form);
    // An empty optional stands for the cancel button.
    openDialog->answers = {std::nullopt};

    form->Load1->trigger();

    EXPECT_TRUE(form->recalcEnabled);
    // Cancelling reads no file, yet the results must catch up with the 1400 that was typed while
    // the gate was closed.
    EXPECT_NE(resultTexts(*form), stale);
    EXPECT_EQ(form->Bot_B->text(), "1400");
    EXPECT_EQ(form->Lab_fname->text(), "NoName");
}

TEST_F(WindowFileCommands, SaveWithoutAFileAsksThenSavesToTheSameFile) {
    saveDialog->answers = {folder.file("design.dat")};

    form->Save1->trigger();
    EXPECT_EQ(saveDialog->openings, 1);
    // The untouched start fields must give the start file byte for byte, padding and line ends
    // included.
    EXPECT_EQ(readBytes(folder.file("design.dat")), startFileBytes);
    EXPECT_EQ(form->Lab_fname->text().toStdString(), folder.file("design.dat"));

    for (const kelvane::Parameter id : kelvane::allParameters) {
        // The texts go in without their padding, but the file is compared with the padded lines
        // below, so Save itself has to bring each value to its width.
        form->field(id)->setText(designLines[static_cast<int>(kelvane::fileIndex(id))].trimmed());
    }
    form->Save1->trigger();
    // Still one opening: the name from the first save is kept, and the file is replaced without a
    // question.
    EXPECT_EQ(saveDialog->openings, 1);
    EXPECT_EQ(readBytes(folder.file("design.dat")), designFile());
    EXPECT_TRUE(errors.texts.empty());
}

TEST_F(WindowFileCommands, SaveAsFromToolButtonIntoAMissingFolderShowsTheError) {
    // The folder nowhere is not created by the test, so the file cannot be opened for writing.
    saveDialog->answers = {folder.file("nowhere/design.dat")};
    form->SaveButton->click();
    EXPECT_EQ(errors.texts, std::vector<QString>{"Ungültiger Dateiname."});
    // The chosen name is taken over even though nothing was written; label and currentFileName
    // must agree on it.
    EXPECT_EQ(form->Lab_fname->text().toStdString(), folder.file("nowhere/design.dat"));
    EXPECT_EQ(form->currentFileName, folder.file("nowhere/design.dat"));
}

TEST_F(WindowFileCommands, SaveAsFromTheMenuAsksEachTime) {
    saveDialog->answers = {folder.file("first.dat"), folder.file("second.dat")};
    form->Saveas1->trigger();
    form->Bot_B->setText("1500");
    form->Saveas1->trigger();
    EXPECT_EQ(saveDialog->openings, 2);
    // Read after both saves, so it also shows that the second one left the first file alone.
    EXPECT_EQ(readBytes(folder.file("first.dat")), startFileBytes);
    // Four digits, CR and LF make six bytes, which is exactly the first line; the changed span
    // stands there.
    EXPECT_EQ(readBytes(folder.file("second.dat")).substr(0, 6), "1500\r\n");
    EXPECT_EQ(form->Lab_fname->text().toStdString(), folder.file("second.dat"));
    EXPECT_TRUE(errors.texts.empty());
}

// The window hands Save its field texts, also those the recalculation skips
// while the tailplane span is 0.
TEST_F(WindowFileCommands, SaveWritesTheFieldsOfATaillessTrial) {
    form->Bot_Bh->setText("0");
    form->Bot_Rh->setText("400");
    saveDialog->answers = {folder.file("trial.dat")};
    form->Save1->trigger();
    const std::string bytes = readBytes(folder.file("trial.dat"));
    // Seven lines of six bytes each come before offset 42. The eight lines compared start with the
    // span of 0 and end with the 400 typed above; the values between them are the unchanged start
    // ones.
    EXPECT_EQ(bytes.substr(42), "   0\r\n  50\r\n 160\r\n 110\r\n  40\r\n  20\r\n  30\r\n 400\r\n");
}

// Qt's file dialog writes its history into the configuration folder; the
// tests must not touch the user's own.
TEST(TestEnvironment, ConfigurationLiesOutsideTheRealHome) {
    // Asks the account database and not HOME, because a HOME redirected for the tests would hide
    // the folder that is to be protected.
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const QString realHome = QString::fromLocal8Bit(user->pw_dir);
    for (const auto location :
         {QStandardPaths::HomeLocation, QStandardPaths::GenericConfigLocation}) {
        EXPECT_FALSE(QStandardPaths::writableLocation(location).startsWith(realHome))
            << QStandardPaths::writableLocation(location).toStdString();
    }
}

// ---------------------------------------------------------------------------
// The toolkit's dialogs

struct DialogSeen {
    QStringList proposed;
    QStringList nameFilters;
    QFileDialog::AcceptMode acceptMode{};
    QFileDialog::FileMode fileMode{};
    // This flag and the next start as the opposite of what the tests expect, so a dialog that was
    // never recorded cannot pass.
    bool confirmsOverwrite = true;
    bool modal = false;
};

// Answers the next file dialog once it is open: records what it shows, then
// types `name` and confirms it (nothing: cancels).
void answerNextDialog(DialogSeen& seen, const std::optional<QString>& name) {
    // execute() blocks until the dialog closes, so the answer has to be scheduled before the call.
    // The timer fires inside the dialog's own event loop, and seen must live until then.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, name] {
        // Gives null while no modal widget is open or when it is of another kind; the timer then
        // simply tries again 10 ms later.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        // Stopped before the dialog is touched, so that events handled while it closes cannot
        // answer it a second time.
        timer->stop();
        // The timer is still emitting its signal here, so it may not be deleted on the spot.
        timer->deleteLater();
        // Read before a name is typed, so this is what the dialog proposed by itself.
        seen.proposed = dialog->selectedFiles();
        seen.nameFilters = dialog->nameFilters();
        seen.acceptMode = dialog->acceptMode();
        seen.fileMode = dialog->fileMode();
        seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        seen.modal = dialog->isModal();
        if (name) {
            // As the user types it: the name field has the focus, so selectFile would not fill it.
            auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nameField, nullptr);
            nameField->setText(*name);
            static_cast<QDialog*>(dialog)
                ->accept(); // public in QDialog, overridden by the file dialog
        } else {
            dialog->reject();
        }
    });
    timer->start(10);
}

TEST(FileDialogs, OpenDialogTakesAMissingNameAddsTheExtensionAndProposesItNextTime) {
    TempFolder folder;
    kelvane::QtFileDialog open(nullptr, kelvane::QtFileDialog::Mode::Open);
    const QString typed = QString::fromStdString(folder.file("glider"));

    DialogSeen first;
    answerNextDialog(first, typed);
    EXPECT_EQ(open.execute(), folder.file("glider.dat"));
    EXPECT_EQ(first.nameFilters, QStringList{"Kelvane Files (*.dat)"});
    EXPECT_EQ(first.acceptMode, QFileDialog::AcceptOpen);
    // AnyFile is what lets a name without an existing file through; the folder is empty here.
    EXPECT_EQ(first.fileMode, QFileDialog::AnyFile);
    EXPECT_TRUE(first.modal);

    DialogSeen second;
    // The second dialog is only opened to read its proposal and then cancelled, which must give an
    // empty result.
    answerNextDialog(second, std::nullopt);
    EXPECT_EQ(open.execute(), std::nullopt);
    EXPECT_EQ(second.proposed, QStringList{typed + ".dat"});
}

TEST(FileDialogs, SaveDialogReplacesWithoutAskingAndRemembersItsOwnName) {
    TempFolder folder;
    writeBytes(folder.file("old.dat"), "old");
    kelvane::QtFileDialog open(nullptr, kelvane::QtFileDialog::Mode::Open);
    kelvane::QtFileDialog save(nullptr, kelvane::QtFileDialog::Mode::Save);

    DialogSeen opened;
    // Gives the open dialog a name of its own first, so that a memory shared by both dialogs would
    // show up in the save dialog's proposal.
    answerNextDialog(opened, QString::fromStdString(folder.file("loaded.dat")));
    ASSERT_TRUE(open.execute());

    DialogSeen first;
    // This file exists, so the save dialog would have cause to ask before replacing it; the timer
    // has stopped by then and would not answer a question.
    answerNextDialog(first, QString::fromStdString(folder.file("old.dat")));
    EXPECT_EQ(save.execute(), folder.file("old.dat"));
    EXPECT_EQ(first.acceptMode, QFileDialog::AcceptSave);
    EXPECT_FALSE(first.confirmsOverwrite);
    EXPECT_EQ(first.nameFilters, QStringList{"Kelvane Files (*.dat)"});
    EXPECT_FALSE(first.proposed.contains(QString::fromStdString(folder.file("loaded.dat"))))
        << "the name chosen in the open dialog is not the save dialog's";

    DialogSeen second;
    answerNextDialog(second, std::nullopt);
    EXPECT_EQ(save.execute(), std::nullopt);
    // The cancelled dialog still proposes the name confirmed last, extension included.
    EXPECT_EQ(second.proposed, QStringList{QString::fromStdString(folder.file("old.dat"))});
}

} // namespace
