#include "debugger/PendingReports.h"

#include "debugger/DebugMessage.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsGlobal(const QX_VariableReport& report) { return report.nType == QX_DM::eng_global_changed; }

// A global is the entity's, whatever frame reported it; a local is its frame's.
bool SameVariable(const QX_VariableReport& a, const QX_VariableReport& b) {
    return a.nType == b.nType && a.nEntity == b.nEntity && (IsGlobal(a) || a.nFrame == b.nFrame) &&
           a.strName.str() == b.strName.str();
}

// The slots are taken by the hash's low bits, so every part of the key must
// reach them: a product alone carries the entity (in the high half) only
// upwards, and a thousand entities with the same ten names then share twenty
// slots.
size_t HashOf(const QX_VariableReport& report) {
    const uint64_t nEntity = uint32_t(report.nEntity);
    const uint64_t nFrame = uint32_t(IsGlobal(report) ? 0 : report.nFrame);
    const uint64_t ids = (nEntity << 32) ^ (nFrame << 8) ^ uint64_t(uint32_t(report.nType));
    const uint64_t nName = std::hash<std::string_view>()(std::string_view(report.strName.str()));
    uint64_t h = ids ^ (nName * 0x9E3779B97F4A7C15ull);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return size_t(h ^ (h >> 31));
}

constexpr size_t kFirstSlots = 64;
// Room for the reports of a flood, so that the list does not move while it grows.
constexpr size_t kFirstEntries = 1024;
// Replaced entries are dropped once they are this many and a third of all.
constexpr size_t kCompactAfter = 256;

}  // namespace

void CPendingReports::AddMessage(std::unique_ptr<QX_DebugMessage> pMessage) {
    Entry entry;
    entry.report.nType = pMessage->type;
    entry.pMessage = std::move(pMessage);
    m_entries.push_back(std::move(entry));
}

void CPendingReports::AddReport(QX_VariableReport report) {
    if (m_entries.capacity() == 0)
        m_entries.reserve(kFirstEntries);
    if ((m_nKeys + 1) * 2 > m_slots.size()) {
        m_slots.assign(std::max(kFirstSlots, m_slots.size() * 2), 0);
        Reindex();
    }
    uint32_t& slot = m_slots[FindSlot(report, HashOf(report))];
    if (slot == 0) {
        ++m_nKeys;
    } else if (CanReplace(slot - 1, report)) {
        m_entries[slot - 1].bReplaced = true;
        ++m_nReplaced;
    }
    // Either way the latest report of the variable is the one to find next time.
    slot = uint32_t(m_entries.size() + 1);
    m_entries.push_back(Entry{std::move(report), nullptr, false});
    if (m_nReplaced >= kCompactAfter && m_nReplaced * 3 > m_entries.size())
        Compact();
}

size_t CPendingReports::FindSlot(const QX_VariableReport& report, size_t nHash) const {
    const size_t nMask = m_slots.size() - 1;
    for (size_t i = nHash & nMask;; i = (i + 1) & nMask) {
        const uint32_t nSlot = m_slots[i];
        if (nSlot == 0 || SameVariable(m_entries[nSlot - 1].report, report))
            return i;
    }
}

bool CPendingReports::CanReplace(size_t nAt, const QX_VariableReport& report) const {
    if (IsGlobal(report))
        return true;
    // A local's report selects its entity and frame when applied, which can
    // fetch the entity's frames, globals and locals: the earlier one goes only
    // when nothing between would be applied differently without it.
    if (m_entries.size() - nAt > kLocalReach)
        return false;
    for (size_t i = nAt + 1; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        if (entry.bReplaced)
            continue;   // what replaced it comes later and is looked at itself
        if (entry.pMessage)
            return false;
        const QX_VariableReport& between = entry.report;
        const bool bInnocent = IsGlobal(between)
                                   ? between.nEntity != report.nEntity
                                   : between.nEntity == report.nEntity && between.nFrame == report.nFrame;
        if (!bInnocent)
            return false;
    }
    return true;
}

void CPendingReports::Reindex() {
    std::fill(m_slots.begin(), m_slots.end(), 0);
    m_nKeys = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        if (entry.bReplaced || entry.pMessage)
            continue;
        uint32_t& slot = m_slots[FindSlot(entry.report, HashOf(entry.report))];
        if (slot == 0)
            ++m_nKeys;
        slot = uint32_t(i + 1);   // the later of two unreplaced reports of a local
    }
}

void CPendingReports::Compact() {
    // The slots name only reports nothing has replaced: each moves down by
    // the replaced ones before it, and no key is hashed again.
    m_newPlaces.resize(m_entries.size());
    size_t nKept = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        m_newPlaces[i] = uint32_t(nKept);
        if (!m_entries[i].bReplaced) {
            if (nKept != i)
                m_entries[nKept] = std::move(m_entries[i]);
            ++nKept;
        }
    }
    m_entries.resize(nKept);
    for (uint32_t& slot : m_slots)
        if (slot != 0)
            slot = m_newPlaces[slot - 1] + 1;
    m_nReplaced = 0;
}

void CPendingReports::ApplyAll(const std::function<void(Entry&)>& apply) {
    std::vector<Entry> entries;
    entries.swap(m_entries);
    Clear();
    for (Entry& entry : entries)
        if (!entry.bReplaced)
            apply(entry);
    // The room stays for the next flood, unless reports came meanwhile.
    entries.clear();
    if (m_entries.empty())
        m_entries.swap(entries);
}

void CPendingReports::Clear() {
    m_entries.clear();
    m_nReplaced = 0;
    std::fill(m_slots.begin(), m_slots.end(), 0);
    m_nKeys = 0;
}
