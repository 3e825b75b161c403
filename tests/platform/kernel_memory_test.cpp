/// Tests of the global and local heaps: zeroing, lock counts, and handles that are no longer valid.

#include <gtest/gtest.h>

#include "win16.h"

namespace {

// These tests pin down what the memory calls return for live, empty and dead blocks, above all
// that a handle already freed is refused and not touched again.
TEST(KernelMemoryTest, GlobalBlocksLockAndFree) {
    HGLOBAL mem = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 65536);
    ASSERT_NE(mem, nullptr);
    BYTE* bytes = static_cast<BYTE*>(GlobalLock(mem));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 65536; ++i) ASSERT_EQ(bytes[i], 0) << i;
    bytes[65535] = 7;
    EXPECT_EQ(GlobalLock(mem), bytes) << "a block never moves";
    // Two locks were taken, so the first unlock leaves one and returns TRUE. The second reaches
    // zero, and the third must not go below it.
    EXPECT_EQ(GlobalUnlock(mem), TRUE) << "still locked once";
    EXPECT_EQ(GlobalUnlock(mem), FALSE);
    EXPECT_EQ(GlobalUnlock(mem), FALSE) << "no lock left to give back";
    EXPECT_EQ(GlobalFree(mem), nullptr);

    // A freed handle is refused rather than used.
    EXPECT_EQ(GlobalLock(mem), nullptr);
    // A free that fails hands the handle back, while one that works returns null.
    EXPECT_EQ(GlobalFree(mem), mem);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(KernelMemoryTest, LocalBlocksAreTheirOwnAddress) {
    BYTE* block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, 1032));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 1032; ++i) ASSERT_EQ(block[i], 0) << i;
    // A request for zero bytes still gives a block of its own, which has to be freed.
    HLOCAL empty = LocalAlloc(LMEM_FIXED, 0);
    EXPECT_NE(empty, nullptr);
    EXPECT_NE(empty, (HLOCAL)block);
    EXPECT_EQ(LocalFree(block), nullptr);
    EXPECT_EQ(LocalFree(empty), nullptr);
    EXPECT_EQ(LocalFree(block), (HLOCAL)block) << "a block freed twice";
    int notFromTheHeap = 0;
    EXPECT_EQ(LocalFree(&notFromTheHeap), (HLOCAL)&notFromTheHeap);
}

}  // namespace
