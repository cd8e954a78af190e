#include "platform/StackRoom.h"

#include <cstdint>
#include <exception>

#include <pthread.h>

namespace {

// Left free on a stack for one step of the recursion and what it calls before
// it asks again; and the size of each fresh stack (memory is only taken as the
// stack grows into it). The sanitizers' frames are several times larger.
#if defined(__SANITIZE_ADDRESS__)
constexpr uintptr_t kLowWater = uintptr_t(4) << 20;
constexpr size_t kFreshStack = size_t(256) << 20;
#else
constexpr uintptr_t kLowWater = uintptr_t(1) << 20;
constexpr size_t kFreshStack = size_t(64) << 20;
#endif

// The lowest address of the calling thread's stack; 0 when it cannot be told.
uintptr_t ThreadStackLow() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return 0;
    void* pLow = nullptr;
    size_t nSize = 0;
    const bool bOk = pthread_attr_getstack(&attr, &pLow, &nSize) == 0;
    pthread_attr_destroy(&attr);
    return bOk ? reinterpret_cast<uintptr_t>(pLow) : 0;
}

bool StackRunningLow() {
    // Asked once per thread: for the main thread the answer comes from reading
    // the process's memory map.
    thread_local const uintptr_t low = ThreadStackLow();
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return low != 0 && here > low && here - low < kLowWater;
}

struct CStep {
    const std::function<void()>* pStep;
    std::exception_ptr error;
};

void* RunStep(void* pArg) {
    auto* p = static_cast<CStep*>(pArg);
    try {
        (*p->pStep)();
    } catch (...) {
        p->error = std::current_exception();
    }
    return nullptr;
}

}  // namespace

bool RunWithStackRoom(const std::function<void()>& step) {
    if (!StackRunningLow()) {
        step();
        return true;
    }
    CStep run{&step, nullptr};
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    pthread_t thread;
    const bool bStarted =
        pthread_attr_setstacksize(&attr, kFreshStack) == 0 && pthread_create(&thread, &attr, RunStep, &run) == 0;
    pthread_attr_destroy(&attr);
    if (!bStarted)
        return false;
    pthread_join(thread, nullptr);
    if (run.error)
        std::rethrow_exception(run.error);
    return true;
}
