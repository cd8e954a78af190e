#include "platform/HeapReserve.h"

#include <cstddef>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int kReservedTop = 32 << 20;
constexpr int kDefaultTopPad = 128 << 10;   // the allocator's documented default

std::mutex g_mutex;
int g_nScopes = 0;

void SetTopPad([[maybe_unused]] int nBytes) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    mallopt(M_TOP_PAD, nBytes);
#endif
}

// Before main(): every heap starts without fast lists.
struct CNoFastLists {
    CNoFastLists() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
        mallopt(M_MXFAST, 0);
#endif
    }
} g_noFastLists;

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
