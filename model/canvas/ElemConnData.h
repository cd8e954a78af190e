#pragma once
// CElemConnData: what elements and connectors share: their bindings, comment and
// reminder, how their label is shown, a breakpoint, the debugger's highlight, the
// layout flag and the sub-behaviour frame they belong to.
#include "model/decl/Binding.h"
#include "model/decl/Entry.h"
#include "platform/String.h"
#include "platform/Types.h"

class CBreakpoint;
class CSubBehavior;

// Label modes, stored as they are in files (the "Set Label" menu commands).
enum : int32_t {
    kLabelFull = 32944,
    kLabelTruncated = 32945,
    kLabelComment = 32946,   // "Comment/Reminder"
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
    bool m_bNeedsLayout = true;             // lay the label out before the next drawing
    CSubBehavior* m_pOwnerFrame = nullptr;

protected:
    // The object goes: its breakpoint's row leaves the list holding it. The
    // destructors of elements and connectors call it first, while the whole
    // object still stands.
    void DropBreakpoint();
};
