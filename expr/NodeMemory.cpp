#include "expr/NodeMemory.h"

#include <array>
#include <new>

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 16;   // blocks up to 256 bytes are kept
// A thread keeps at most this many free blocks of one size; the rest go back.
constexpr std::size_t kMaxKept = 4096;

struct CFreeBlock {
    CFreeBlock* pNext;
};

class CFreeLists {
public:
    CFreeLists() = default;
    CFreeLists(const CFreeLists&) = delete;
    CFreeLists& operator=(const CFreeLists&) = delete;
    // A thread's blocks go back with it.
    ~CFreeLists() {
        for (std::size_t k = 0; k < kClasses; ++k) {
            while (CFreeBlock* p = m_heads[k]) {
                m_heads[k] = p->pNext;
                ::operator delete(p);
            }
        }
    }

    void* Pop(std::size_t k) {
        CFreeBlock* p = m_heads[k];
        if (!p)
            return nullptr;
        m_heads[k] = p->pNext;
        --m_counts[k];
        return p;
    }
    bool Push(std::size_t k, void* pBlock) {
        if (m_counts[k] >= kMaxKept)
            return false;
        auto* p = static_cast<CFreeBlock*>(pBlock);
        p->pNext = m_heads[k];
        m_heads[k] = p;
        ++m_counts[k];
        return true;
    }

private:
    std::array<CFreeBlock*, kClasses> m_heads{};
    std::array<std::size_t, kClasses> m_counts{};
};

CFreeLists& Lists() {
    thread_local CFreeLists lists;
    return lists;
}

// The size class of a request; kClasses and above for the general allocator.
// Under the address sanitizer every node goes there, so that a node used after
// it was freed is still caught.
std::size_t ClassOf(std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    (void)size;
    return kClasses;
#else
    return size == 0 ? 0 : (size - 1) / kGrain;
#endif
}

}  // namespace

void* QX_NodeMemory::Allocate(std::size_t size) {
    const std::size_t k = ClassOf(size);
    if (k >= kClasses)
        return ::operator new(size);
    if (void* p = Lists().Pop(k))
        return p;
    return ::operator new((k + 1) * kGrain);
}

void QX_NodeMemory::Free(void* p, std::size_t size) noexcept {
    if (!p)
        return;
    const std::size_t k = ClassOf(size);
    if (k < kClasses && Lists().Push(k, p))
        return;
    ::operator delete(p);
}
