/// Tests of the file dialogs (file_dialog.cpp): filters, names too long or not UTF-8, the question before replacing a file.
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "file_dialog.h"
#include "qt_fixture.h"

namespace {

// Checks the translation of filter patterns, then scripts real file dialogs from inside their own
// modal loops. Each dialog test queues a closure with WhenShown and then calls GetOpenFileName or
// GetSaveFileName, which blocks until the closure has had a name accepted. On the way the closure
// provokes a refusal or a question, notes it in locals and answers it. The checks run after the
// call returns, on those locals and on the path written to the caller's buffer.
TEST(CaselessPatternsTest, LettersMatchEitherCase) {
    struct Case {
        const char* platform;
        const char* qt;
    } cases[] = {
        {"*.R8", "*.[rR]8"},
        {"*.*", "*.*"},
        {"*.PAL", "*.[pP][aA][lL]"},
        {"*.R8;*.bmp", "*.[rR]8 *.[bB][mM][pP]"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CaselessPatterns(c.platform).toStdString(), c.qt) << c.platform;
}

TEST_F(QtHostTest, FileDialogRefusesAPathTooLongForTheBuffer) {
    // Room for 23 characters and the ending zero. The first name gives at least "/tmp/" and 27
    // characters, 32 in all, and is refused; "/tmp/short.R8" has 13 and fits.
    char file[24] = "";
    // Pairs of label and pattern, each ended by a zero byte; the literal's own ending zero adds
    // the empty string that closes the list.
    const char filters[] = "FS5 Texture Files (*.R8)\0*.R8\0All Files (*.*)\0*.*\0";
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd;
    ofn.lpstrFilter = filters;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = "/tmp";
    ofn.lpstrTitle = "R8 File Open";
    ofn.lpstrDefExt = "R8";

    QStringList nameFilters;
    bool stayedOpen = false;
    QString refusal;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        nameFilters = dialog->nameFilters();
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("a-name-much-too-long-to-fit");
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        // On the same thread the call is direct: its outcome can be read on the next line.
        QMetaObject::invokeMethod(dialog, "accept");
        stayedOpen = dialog->isVisible();
        if (auto* box = dialog->findChild<QMessageBox*>(); box && box->isVisible()) {
            refusal = box->text();
            // Dismisses the refusal, so that the second attempt starts with no box in the way.
            box->done(0);
        }
        // A name that fits must follow, or the dialog would stay open and GetOpenFileName would
        // not return.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("short");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(refusal.contains("too long")) << refusal.toStdString();
    EXPECT_STREQ(file, "/tmp/short.R8");  // the default extension added
    EXPECT_EQ(nameFilters, QStringList({"FS5 Texture Files (*.R8) (*.[rR]8)", "All Files (*.*) (*.*)"}));
}

TEST_F(QtHostTest, SaveDialogAsksBeforeReplacingAFile) {
    std::string folder = testing::TempDir();
    // TempDir() may end in a slash. Without it the path joined below has a single slash, and the
    // exact comparison with the returned name holds.
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    std::string existing = folder + "/qt_host_existing.R8";
    std::fclose(std::fopen(existing.c_str(), "w"));
    char file[256] = "";
    OPENFILENAME ofn = TextureDialog(file, sizeof file, folder, true);

    std::vector<std::string> questions;
    bool openAfterNo = false;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("qt_host_existing");  // the extension comes
        QMetaObject::invokeMethod(dialog, "accept");
        // The first accept raises a question that gets No; that branch accepts again, and the
        // second question gets Yes. So two equal texts are expected.
        for (int answer : {(int)QMessageBox::No, (int)QMessageBox::Yes}) {
            auto* box = dialog->findChild<QMessageBox*>();
            // With no question on the screen there is nothing to answer; the list then stays short
            // and the comparison below fails.
            if (!box || !box->isVisible()) return;
            questions.push_back(box->text().toStdString());
            box->button((QMessageBox::StandardButton)answer)->click();
            // Runs any pending deletion of the answered box, so that the next findChild does not
            // come back with it instead of the new one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (answer == QMessageBox::No) {
                openAfterNo = dialog->isVisible();
                QMetaObject::invokeMethod(dialog, "accept");
            }
        }
    });
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_EQ(questions,
              std::vector<std::string>(2, "qt_host_existing.R8 already exists.\nDo you want to replace it?"));
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(std::string(file), existing);
    std::remove(existing.c_str());
}

// Qt turns each byte of a name that is not UTF-8 into U+FFFD (and leaves such
// files out of its folder lists), so a dialog that starts on such a name shows
// another one. Accepting it as it stands is refused and the dialog stays open,
// for Open and Save alike: it would read or write a file of another name.
TEST_F(QtHostTest, FileDialogRefusesANameThatIsNotUtf8) {
    std::string folder = testing::TempDir() + "qt_host_names";
    std::filesystem::create_directories(folder);
    // The literal is split after \xff because a hex escape takes in every hex digit that follows,
    // and the "b" is one. The byte 0xFF occurs nowhere in valid UTF-8.
    const std::string raw = folder +
                            "/a\xff"
                            "b.R8";
    std::fclose(std::fopen(raw.c_str(), "w"));
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "Save" : "Open");
        char file[256];
        // Filled anew for each pass, since the call before has written its chosen path over the
        // buffer.
        snprintf(file, sizeof file, "%s", raw.c_str());
        OPENFILENAME ofn = TextureDialog(file, sizeof file, folder, save);

        QString offered;
        bool stayedOpen = false;
        QString refusal;
        WhenShown<QFileDialog>([&](QFileDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            offered = name->text();
            QMetaObject::invokeMethod(dialog, "accept");
            stayedOpen = dialog->isVisible();
            if (auto* box = dialog->findChild<QMessageBox*>(); box && box->isVisible()) {
                refusal = box->text();
                box->done(0);
            }
            // No file plain.R8 exists here, so Save has nothing to ask about, and Open shows that
            // it takes a name without a file.
            name->setText("plain");
            QMetaObject::invokeMethod(dialog, "accept");
        });
        BOOL chosen = save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(offered, QString::fromUtf8("a\uFFFDb.R8"));
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(refusal.contains("not UTF-8")) << refusal.toStdString();
        EXPECT_EQ(std::string(file), folder + "/plain.R8");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/a\uFFFDb.R8"));
    std::filesystem::remove_all(folder);
}

}  // namespace
