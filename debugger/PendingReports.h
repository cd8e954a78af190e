#pragma once
// The engine's reports waiting for its next stop, in arrival order; the stop
// applies them one by one (CDebugSession::UpdateDebugState).
//
// A variable report replaces the waiting report of the same variable: the
// earlier one leaves its place and the later one is queued at the end, so a
// stop applies each variable once, with its latest value, at the place where
// that value came, and everything else in between still comes in the same
// order. A flood of reports over a thousand variables thus holds a thousand
// reports, not every report sent.
//
// A global's earlier report is replaced whatever lies between: nothing that
// comes between reads the value it set. A local's report (which also selects
// its entity and frame, and so may fetch that entity's state) is replaced only
// across reports that cannot tell the difference: other reports of the same
// frame, and global reports of other entities.
#include "debugger/ReceivedMessage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QX_DebugMessage;

class CPendingReports {
public:
    // A variable report as its fields (message null), or any other report whole.
    struct Entry {
        QX_VariableReport report;
        std::unique_ptr<QX_DebugMessage> pMessage;
        bool bReplaced = false;   // a later report of the same variable took its place
    };

    void AddMessage(std::unique_ptr<QX_DebugMessage> pMessage);
    void AddReport(QX_VariableReport report);
    // The reports still to apply.
    size_t Size() const { return m_entries.size() - m_nReplaced; }
    bool IsEmpty() const { return Size() == 0; }
    // Empties the list, then hands each report to apply in order. Reports
    // added meanwhile wait for the next call.
    void ApplyAll(const std::function<void(Entry&)>& apply);
    void Clear();

    // How far back a local's report looks for the one it replaces.
    static constexpr size_t kLocalReach = 64;

private:
    // Where the latest report of a variable is queued: open addressing over
    // positions in m_entries (0 = a free slot, else position + 1); the key is
    // read from the entry itself, so nothing is copied for it.
    size_t FindSlot(const QX_VariableReport& report, size_t nHash) const;
    bool CanReplace(size_t nAt, const QX_VariableReport& report) const;
    void Reindex();
    void Compact();

    std::vector<Entry> m_entries;
    size_t m_nReplaced = 0;
    std::vector<uint32_t> m_slots;   // capacity a power of two, at most half full
    std::vector<uint32_t> m_newPlaces;   // Compact's map from old to new positions
    size_t m_nKeys = 0;
};
