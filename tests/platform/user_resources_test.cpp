/// Tests of the string table, icons and cursors: loading, the shown cursor and the display count.
#include <cstring>

#include "test_program.h"
#include "user_fixture.h"

namespace {

// The count leaves out the terminating zero while the size includes it. The text is 30 characters
// long, so 31 is the smallest size that holds it whole; a size of 6 gives the 5 characters of
// "Error", and a size of 1 leaves room for the terminator alone.
TEST_F(UserTest, LoadStringCopiesWhatFitsAndCountsIt) {
    const char* full = "Error registering window class";
    const struct {
        UINT id;
        int size;
        int count;
        const char* text;
    } cases[] = {
        {kTestString, 80, 30, full}, {kTestString, 31, 30, full}, {kTestString, 6, 5, "Error"},
        {kTestString, 1, 0, ""},     {9999, 80, 0, ""},  // no such string
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[80];
        // With no zero byte left in the buffer, the string comparison passes only if LoadString
        // wrote the terminator itself, also for the id that has no string.
        memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadString(instance, c.id, buffer, c.size), c.count);
        EXPECT_STREQ(buffer, c.text);
    }
    // A size of 0 leaves no room even for the terminator, so the byte must stay as it was.
    char untouched = 'x';
    EXPECT_EQ(LoadString(instance, kTestString, &untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
}

TEST_F(UserTest, CursorsPredefinedAndFromResourcesReachTheHost) {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR help = LoadCursor(instance, "TestCursor");
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(LoadCursor(instance, "TestCursor"), help);
    EXPECT_NE(LoadCursor(nullptr, IDC_WAIT), arrow);
    EXPECT_NE(LoadCursor(nullptr, IDC_IBEAM), nullptr);
    EXPECT_NE(LoadCursor(nullptr, IDC_CROSS), nullptr);
    EXPECT_EQ(LoadCursor(instance, "NoSuchCursor"), nullptr);

    // SetCursor returns the cursor set before, which is null here because none has been set yet.
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(host.cursorPredefined, 32512);
    EXPECT_EQ(SetCursor(help), arrow);
    ASSERT_NE(host.cursorShape, nullptr);
    EXPECT_STREQ(host.cursorShape->name, "TestCursor");
    EXPECT_EQ(host.cursorShape->width, 16);
}

TEST_F(UserTest, HiddenCursorComesBackWhenTheCountDoes) {
    // The cursor shows only while the count is at least 0. It goes 0, -1, -2, -1, 0, so the first
    // ShowCursor(TRUE) still leaves it hidden, and the second brings back the wait cursor that was
    // set before hiding.
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(host.cursorPredefined, 0);
    EXPECT_EQ(host.cursorShape, nullptr);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(host.cursorPredefined, 0);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(host.cursorPredefined, 32514);
}

TEST_F(UserTest, IconsFromResourcesAndThePredefinedOne) {
    HICON icon = LoadIcon(instance, "TestIcon");
    EXPECT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(instance, "testicon"), icon);  // names are not case-sensitive
    EXPECT_NE(LoadIcon(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_EQ(LoadIcon(instance, "NoSuchIcon"), nullptr);
}

}  // namespace
