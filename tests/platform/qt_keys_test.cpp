/// Tests of the key table (keys.cpp): Qt's keys as virtual keys.
#include <Qt>

#include <gtest/gtest.h>

#include <ios>

#include "keys.h"
#include "win16.h"

namespace {

// Feeds a table of Qt key codes to VirtualKeyFromQt and compares each answer with the expected
// virtual key, 0 meaning that the key has none.
TEST(VirtualKeyTest, QtKeysBecomeVirtualKeys) {
    // Several keys may share one code: Return and Enter both give VK_RETURN, Tab and Backtab both
    // VK_TAB, so the code alone cannot tell which was pressed.
    struct Case {
        int qtKey;
        int vk;
    } cases[] = {
        {Qt::Key_A, 'A'},
        {Qt::Key_Z, 'Z'},
        {Qt::Key_0, '0'},
        {Qt::Key_9, '9'},
        {Qt::Key_F1, VK_F1},
        {Qt::Key_F10, VK_F10},
        {Qt::Key_F12, VK_F1 + 11},
        {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},
        {Qt::Key_Tab, VK_TAB},
        {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Left, VK_LEFT},
        {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},
        {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL},
        {Qt::Key_Alt, VK_MENU},
        {Qt::Key_F13, 0},
        {Qt::Key_Eacute, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromQt(c.qtKey), c.vk) << "Qt key " << std::hex << c.qtKey;
}

}  // namespace
