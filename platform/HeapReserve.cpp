#include "platform/HeapReserve.h"

#include <cstddef>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int kReservedTop = 32 << 20;
constexpr int kDefaultTopPad = 128 << 10;   // the allocator's documented default
// The free memory a heap keeps at its top before it hands any back, and the
// size from which blocks are mapped on their own: the highest the allocator
// itself raises them to once large blocks are freed.
constexpr int kKeptTop = 64 << 20;
constexpr int kMappedFrom = 32 << 20;

std::mutex g_mutex;
int g_nScopes = 0;

void SetTopPad([[maybe_unused]] int nBytes) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    mallopt(M_TOP_PAD, nBytes);
#endif
}

// Before main(): every heap starts without fast lists, and keeps what is freed.
struct CHeapPolicy {
    CHeapPolicy() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
        mallopt(M_MXFAST, 0);
        // Fixing the first stops the allocator from moving the second itself.
        mallopt(M_TRIM_THRESHOLD, kKeptTop);
        mallopt(M_MMAP_THRESHOLD, kMappedFrom);
#endif
    }
} g_heapPolicy;

}  // namespace

CHeapReserveScope::CHeapReserveScope() {
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_nScopes++ == 0)
        SetTopPad(kReservedTop);
}

CHeapReserveScope::~CHeapReserveScope() {
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (--g_nScopes == 0)
        SetTopPad(kDefaultTopPad);
}
