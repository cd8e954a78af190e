#include "platform/HeapReserve.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// A closed project's small blocks must not wait on the fast lists for the next
// load to merge them.
TEST(HeapReserve, FreedSmallBlocksAreNotKeptForALaterMerge) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the allocator's fast lists are glibc's";
#else
    const CHeapReserveScope scope;   // as a load holds it
    std::vector<void*> blocks(20000);
    for (const size_t nSize : {16, 48, 96, 120}) {
        SCOPED_TRACE(nSize);
        for (void*& p : blocks) {
            p = std::malloc(nSize);
            *static_cast<volatile char*>(p) = 1;   // a block nobody writes may be optimised away
        }
        for (void* p : blocks)
            std::free(p);
        // Asked before any large block is freed: that would merge the lists.
        EXPECT_EQ(mallinfo2().fsmblks, 0u);
    }
#endif
}

// What a closed project gave back stays with the heap for the next load: the
// heap hands nothing back to the system when the blocks are freed.
TEST(HeapReserve, FreedBlocksStayWithTheHeap) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the allocator's trimming is glibc's";
#else
    std::vector<void*> blocks(100000);
    {
        const CHeapReserveScope scope;   // the load
        for (void*& p : blocks) {
            p = std::malloc(200);
            *static_cast<volatile char*>(p) = 1;
        }
    }
    const size_t nHeld = mallinfo2().arena;
    for (void* p : blocks)   // the close
        std::free(p);
    EXPECT_GE(mallinfo2().arena + (1u << 20), nHeld);   // 20 MB were freed
#endif
}
