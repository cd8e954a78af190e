#pragma once
// CElemConnData: what elements and connectors share: their bindings, comment and
// reminder, how their label is shown, a breakpoint, the debugger's highlight, the
// layout flag and the sub-behaviour frame they belong to.
#include "model/decl/Binding.h"
#include "model/decl/Entry.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <cstdint>

class CBreakpoint;
class CSubBehavior;

// Label modes, stored as they are in files (the "Set Label" menu commands).
enum : int32_t {
    kLabelFull = 32944,
    kLabelTruncated = 32945,
    kLabelComment = 32946,   // "Comment/Reminder"
};

// The layout flag. Whatever changes what a label is made of raises it; each
// raise is counted, so that what was measured of the label before can tell that
// it is out of date even while the flag was still up.
class CLayoutFlag {
public:
    CLayoutFlag& operator=(bool bNeeds) {
        m_nState = bNeeds ? (m_nState | 1u) + 2u : m_nState & ~1u;
        return *this;
    }
    operator bool() const { return (m_nState & 1u) != 0; }
    uint32_t GetRaisedCount() const { return m_nState >> 1; }

private:
    uint32_t m_nState = 3;   // raised once, and up
};

class CElemConnData {
public:
    CElemConnData() = default;
    virtual ~CElemConnData() = default;
    CElemConnData(const CElemConnData&) = delete;
    CElemConnData& operator=(const CElemConnData&) = delete;

    // The comment, "\n----------\n" and the reminder when both are there, else
    // whichever is.
    CString GetCommentText() const;

    CBindings m_bindings;
    CString m_strComment;
    CString m_strReminder;                  // a marker square is drawn while not empty
    int32_t m_nLabelMode = kLabelTruncated;
    CEntryPtr<CBreakpoint> m_pBreakpoint;  // the breakpoint list's row; not owned
    bool m_bHighlight = false;              // the debugger's current position
    CLayoutFlag m_bNeedsLayout;             // lay the label out before the next drawing
    CSubBehavior* m_pOwnerFrame = nullptr;

private:
    // Beside the layout flag, which an estimate reads anyway.
    struct CLabelExtent {
        uint32_t nRaised = 0;   // the flag's count when measured; 0 never
        uint32_t nInputs = 0;
        int32_t nLines = 0;
        int32_t nLongest = 0;
    };
    mutable CLabelExtent m_labelExtent;

protected:
    // A label's extent in characters (lines, longest line) as an estimate of the
    // unlaid label measured it. Measuring means building the label's text; a
    // canvas whose index is rebuilt after an edit would do so for every label
    // not drawn yet. Kept while the layout flag was not raised again and the
    // sizes of what the label is made of (nInputs) are as they were.
    bool FindLabelExtent(uint32_t nInputs, int& nLines, int& nLongest) const;
    void KeepLabelExtent(uint32_t nInputs, int nLines, int nLongest) const;
    // The sizes of what every label is made of: the mode and the bindings (a
    // comment or reminder changes only with the flag raised).
    uint32_t SharedLabelInputs() const;

    // The object goes: its breakpoint's row leaves the list holding it. The
    // destructors of elements and connectors call it first, while the whole
    // object still stands.
    void DropBreakpoint();
};
