#include "model/canvas/ElemConnData.h"

#include "model/canvas/Breakpoint.h"

void CElemConnData::DropBreakpoint() {
    if (CBreakpoint* pBreakpoint = m_pBreakpoint) {
        m_pBreakpoint = nullptr;
        pBreakpoint->OnTargetGone();
    }
}

CString CElemConnData::GetCommentText() const {
    if (!m_strComment.IsEmpty() && !m_strReminder.IsEmpty())
        return m_strComment + "\n----------\n" + m_strReminder;
    if (!m_strComment.IsEmpty())
        return m_strComment;
    return m_strReminder;
}
