#include "model/ModelSerial.h"

#include <atomic>

uint64_t NewModelSerial() {
    // A pure counter, shared by every frame: it holds no project state.
    static std::atomic<uint64_t> s_nLast{0};
    return s_nLast.fetch_add(1, std::memory_order_relaxed) + 1;
}
