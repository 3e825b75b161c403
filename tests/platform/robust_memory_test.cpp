/// Robustness of the heaps: stopping the platform frees every block the program left, as the end of a task does.

#include <gtest/gtest.h>

#include "host.h"
#include "scripted_host.h"
#include "test_program.h"
#include "win16.h"

namespace {

// A program that ends by its quit message without closing its window leaves
// its blocks behind; they go when the platform stops, and their handles with them.
TEST(RobustMemoryTest, StopFreesTheBlocksLeftBehind) {
    ScriptedHost host;
    PlatformStart(&host, TestProgram);
    HGLOBAL global = GlobalAlloc(GMEM_FIXED, 65536);
    ASSERT_NE(GlobalLock(global), nullptr);
    HLOCAL local = LocalAlloc(LMEM_FIXED, 1032);
    ASSERT_NE(local, nullptr);
    PlatformStop();

    EXPECT_EQ(GlobalLock(global), nullptr) << "the global block outlived the platform";
    EXPECT_EQ(GlobalFree(global), global);
    EXPECT_EQ(LocalFree(local), local) << "the local block outlived the platform";
}

}  // namespace
