/// Tests of the help viewer (help_viewer.cpp): contents, topics, the search, and the viewer as a window of the desktop.
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "help_viewer.h"
#include "internal.h"
#include "qt_fixture.h"
#include "test_program.h"

namespace {

// Writes `text` as the help file `name` in the test's temporary folder and
// reads it as WinHelp would; its path lands in *path.
void WriteHelpFile(const std::string& name, const char* text, std::string* path, HelpFile* help) {
    *path = testing::TempDir() + name;
    FILE* file = std::fopen(path->c_str(), "w");
    ASSERT_TRUE(file);
    std::fputs(text, file);
    std::fclose(file);
    std::string error;
    ASSERT_TRUE(ReadHelpFile(*path, TestProgram.helpFileHeader, help, &error)) << error;
}

TEST_F(QtHostTest, HelpViewerShowsContentsTopicsAndTheSearch) {
    std::string path;
    HelpFile help;
    ASSERT_NO_FATAL_FAILURE(WriteHelpFile(
        "qt_host_test.hlp",
        "TEST HELP 1\n@title Test Help\n@topic 0 Contents\nThe topics.\n"
        "@topic 60 Save\n@keywords saving; Save command\nSaving <a href=\"file:///bin/sh\">text</a>.\n"
        "@topic 50 Open\n@keywords opening\nOpening.\n",
        &path, &help));
    auto viewerText = [] {
        QPlainTextEdit* shown = nullptr;
        for (QPlainTextEdit* text : Shown<HelpViewer>()->findChildren<QPlainTextEdit*>())
            if (text->isVisibleTo(Shown<HelpViewer>())) shown = text;
        return shown ? shown->toPlainText().toStdString() : std::string();
    };

    ASSERT_TRUE(host.ShowHelp(hwnd, path, help, HELP_CONTEXT, 60));
    ASSERT_TRUE(Shown<HelpViewer>());
    EXPECT_EQ(Shown<HelpViewer>()->windowTitle(), "Save - Test Help");
    EXPECT_EQ(viewerText(), "Saving <a href=\"file:///bin/sh\">text</a>.");  // text, never a link
    EXPECT_FALSE(host.ShowHelp(hwnd, path, help, HELP_CONTEXT, 999));

    ASSERT_TRUE(host.ShowHelp(hwnd, path, help, HELP_INDEX, 0));
    EXPECT_EQ(Shown<HelpViewer>()->windowTitle(), "Contents - Test Help");
    EXPECT_EQ(viewerText(), "The topics.");

    // The search starts from the key given and lists the keywords it begins.
    ASSERT_TRUE(host.ShowHelp(hwnd, path, help, HELP_PARTIALKEY, (UINT_PTR) "sa"));
    HelpViewer* viewer = Shown<HelpViewer>();
    EXPECT_EQ(viewer->findChild<QLineEdit*>()->text(), "sa");
    QStringList listed;
    for (QListWidget* list : viewer->findChildren<QListWidget*>())
        if (list->isVisibleTo(viewer))
            for (int row = 0; row < list->count(); ++row) listed << list->item(row)->text();
    EXPECT_EQ(listed, QStringList({"Save command", "saving"}));
    SendKey(viewer->findChild<QLineEdit*>(), Qt::Key_Down, true);
    SendKey(viewer->findChild<QLineEdit*>(), Qt::Key_Return, true);
    EXPECT_EQ(viewer->windowTitle(), "Save - Test Help");

    EXPECT_TRUE(host.ShowHelp(hwnd, path, help, HELP_QUIT, 0));
    EXPECT_FALSE(Shown<HelpViewer>());
    std::remove(path.c_str());
}

// The viewer as a desktop user expects it: on the screen beside or over the
// program, back from being minimised, a topic at one click, Back, Esc.
TEST_F(QtHostTest, HelpViewerBehavesAsAWindowOfTheDesktop) {
    std::string path;
    HelpFile help;
    ASSERT_NO_FATAL_FAILURE(WriteHelpFile(
        "qt_host_test_desktop.hlp",
        "TEST HELP 1\n@title Test Help\n@topic 0 Contents\nThe topics.\n"
        "@topic 60 Save\n@keywords saving\nSaving.\n@topic 50 Open\n@keywords opening\nOpening.\n",
        &path, &help));

    ASSERT_TRUE(host.ShowHelp(hwnd, path, help, HELP_INDEX, 0));
    HelpViewer* viewer = Shown<HelpViewer>();
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->screen()->availableGeometry().contains(viewer->frameGeometry()));

    // One click on a topic of the contents opens it; Back returns.
    QListWidget* topics = nullptr;
    for (QListWidget* list : viewer->findChildren<QListWidget*>())
        if (list->isVisibleTo(viewer)) topics = list;
    ASSERT_TRUE(topics);
    QRect openItem = topics->visualItemRect(topics->item(1));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(openItem.center()),
                      topics->viewport()->mapToGlobal(openItem.center()), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(openItem.center()),
                        topics->viewport()->mapToGlobal(openItem.center()), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(topics->viewport(), &press);
    QCoreApplication::sendEvent(topics->viewport(), &release);
    EXPECT_EQ(viewer->windowTitle(), "Open - Test Help");
    QPushButton* back = nullptr;
    for (QPushButton* button : viewer->findChildren<QPushButton*>())
        if (button->text() == "&Back") back = button;
    ASSERT_TRUE(back);
    back->click();
    EXPECT_EQ(viewer->windowTitle(), "Contents - Test Help");
    EXPECT_FALSE(back->isEnabled());

    // The search's text is selected, so that typing replaces it.
    ASSERT_TRUE(host.ShowHelp(hwnd, path, help, HELP_PARTIALKEY, (UINT_PTR) "sav"));
    QLineEdit* key = viewer->findChild<QLineEdit*>();
    EXPECT_EQ(key->selectedText(), "sav");
    back->click();
    EXPECT_EQ(viewer->windowTitle(), "Contents - Test Help");

    // Minimised, it comes back when help is asked again.
    viewer->showMinimized();
    ASSERT_TRUE(host.ShowHelp(hwnd, path, help, HELP_CONTEXT, 60));
    EXPECT_FALSE(viewer->isMinimized());
    EXPECT_EQ(viewer->windowTitle(), "Save - Test Help");

    // Esc closes it, from the topic's text or the search field alike.
    SendKey(viewer->findChild<QPlainTextEdit*>(), Qt::Key_Escape, true);
    EXPECT_FALSE(viewer->isVisible());
    ASSERT_TRUE(host.ShowHelp(hwnd, path, help, HELP_PARTIALKEY, (UINT_PTR) ""));
    SendKey(key, Qt::Key_Escape, true);
    EXPECT_FALSE(viewer->isVisible());
    std::remove(path.c_str());
}

}  // namespace
