#pragma once
// A map from pointers to numbers, in one flat table: an archive notes where
// each object it created stands, hundreds of thousands in a large project, and
// a node per entry would cost an allocation each. Entries are only added or
// overwritten; Clear keeps the table for the next use.
#include <cstddef>
#include <cstdint>
#include <vector>

class CPointerIndex {
public:
    static constexpr size_t npos = size_t(-1);

    void Set(const void* p, size_t nValue) {
        if ((m_nCount + 1) * 4 > m_slots.size() * 3)
            Grow();
        Slot& slot = m_slots[Probe(p)];
        if (!slot.p) {
            slot.p = p;
            ++m_nCount;
        }
        slot.nValue = nValue;
    }

    // npos when p was never set.
    size_t Find(const void* p) const {
        if (m_slots.empty() || !p)
            return npos;
        const Slot& slot = m_slots[Probe(p)];
        return slot.p ? slot.nValue : npos;
    }

    void Clear() {
        if (m_nCount == 0)
            return;
        for (Slot& slot : m_slots)
            slot = Slot();
        m_nCount = 0;
    }

    size_t GetCount() const { return m_nCount; }
    size_t GetTableBytes() const { return m_slots.size() * sizeof(Slot); }

private:
    struct Slot {
        const void* p = nullptr;
        size_t nValue = 0;
    };
    std::vector<Slot> m_slots;   // a power of two in size, or empty
    size_t m_nCount = 0;

    // The slot holding p, or the empty one where it would go.
    size_t Probe(const void* p) const {
        const size_t nMask = m_slots.size() - 1;
        // Heap addresses share their low bits: mix them before masking.
        uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
        size_t i = size_t(h >> 32) & nMask;
        while (m_slots[i].p && m_slots[i].p != p)
            i = (i + 1) & nMask;
        return i;
    }

    void Grow() {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.resize(old.empty() ? 64 : old.size() * 2);
        for (const Slot& slot : old)
            if (slot.p)
                m_slots[Probe(slot.p)] = slot;
    }
};
