/// KERNEL memory: the global heap (GlobalAlloc and its handles) and the local heap (LocalAlloc).
///
/// Blocks never move, so a global handle's block stays where it is whether it
/// is locked or not. Handles are checked against the live blocks: a stale or
/// foreign handle fails the call instead of touching freed memory.

#include <algorithm>
#include <cstdlib>
#include <set>

#include "internal.h"

struct PlatformMemory {
    void* bytes;
    int locks;
};

namespace {

std::set<HGLOBAL> liveGlobalBlocks;
std::set<HLOCAL> liveLocalBlocks;

// A block of at least one byte, so that every allocation has an address of its own.
void* AllocateBytes(size_t bytes, bool zeroed) {
    bytes = std::max<size_t>(bytes, 1);
    return zeroed ? calloc(1, bytes) : malloc(bytes);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    if (FaultInjected(PlatformCall::GlobalAlloc)) return nullptr;
    void* block = AllocateBytes(bytes, flags & GMEM_ZEROINIT);
    if (!block) return nullptr;
    HGLOBAL mem = new PlatformMemory{block, 0};
    liveGlobalBlocks.insert(mem);
    return mem;
}

void* GlobalLock(HGLOBAL mem) {
    if (!liveGlobalBlocks.count(mem)) return nullptr;
    ++mem->locks;
    return mem->bytes;
}

// TRUE while the block is still locked, FALSE once the last lock is gone.
BOOL GlobalUnlock(HGLOBAL mem) {
    if (!liveGlobalBlocks.count(mem) || mem->locks == 0) return FALSE;
    --mem->locks;
    return mem->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    if (!mem) return nullptr;
    if (!liveGlobalBlocks.erase(mem)) return mem;
    free(mem->bytes);
    delete mem;
    return nullptr;
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) {
    if (FaultInjected(PlatformCall::LocalAlloc)) return nullptr;
    HLOCAL block = AllocateBytes(bytes, flags & LMEM_ZEROINIT);
    if (block) liveLocalBlocks.insert(block);
    return block;
}

HLOCAL LocalFree(HLOCAL mem) {
    if (!mem) return nullptr;
    if (!liveLocalBlocks.erase(mem)) return mem;
    free(mem);
    return nullptr;
}

// Everything still allocated when the core stops goes, as a task's memory
// does when the task ends.
void MemoryReset() {
    for (HGLOBAL mem : liveGlobalBlocks) {
        free(mem->bytes);
        delete mem;
    }
    liveGlobalBlocks.clear();
    for (HLOCAL block : liveLocalBlocks) free(block);
    liveLocalBlocks.clear();
}
