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
