/*
 * Joins comment and reminder into one text, releases an object's breakpoint when the object goes,
 * and answers a label's measured extent for as long as the layout flag's raise count and the sizes
 * of the label's inputs both match.
 */
#include "model/canvas/ElemConnData.h"

#include "model/canvas/Breakpoint.h"

void CElemConnData::DropBreakpoint() {
    if (CBreakpoint* pBreakpoint = m_pBreakpoint) {
        // Cleared before the call, so that code reached from OnTargetGone no longer finds the
        // breakpoint here.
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

bool CElemConnData::FindLabelExtent(uint32_t nInputs, int& nLines, int& nLongest) const {
    if (m_labelExtent.nRaised != m_bNeedsLayout.GetRaisedCount() || m_labelExtent.nInputs != nInputs)
        return false;
    nLines = m_labelExtent.nLines;
    nLongest = m_labelExtent.nLongest;
    return true;
}

void CElemConnData::KeepLabelExtent(uint32_t nInputs, int nLines, int nLongest) const {
    m_labelExtent = {m_bNeedsLayout.GetRaisedCount(), nInputs, nLines, nLongest};
}

uint32_t CElemConnData::SharedLabelInputs() const {
    return uint32_t(m_nLabelMode) * 31u + uint32_t(m_bindings.GetSize());
}
