#pragma once
// Whether a class, member or method is used by what the compile publishes. The
// marking walk parses behaviours side by side, so several threads may set one
// mark at the same time; marks are only set during a walk and cleared before
// it, never both at once, so the order they are set in makes no difference.
// A mark already set is not written again: the threads then only read the
// shared flag instead of taking its cache line from each other.
#include <atomic>

class CUsedMark {
public:
    CUsedMark(bool bUsed = false) : m_bUsed(bUsed) {}
    CUsedMark(const CUsedMark& other) : m_bUsed(bool(other)) {}
    CUsedMark& operator=(const CUsedMark& other) { return *this = bool(other); }
    CUsedMark& operator=(bool bUsed) {
        if (m_bUsed.load(std::memory_order_relaxed) != bUsed)
            m_bUsed.store(bUsed, std::memory_order_relaxed);
        return *this;
    }
    operator bool() const { return m_bUsed.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_bUsed;
};
