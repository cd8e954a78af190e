/*
 * Keeps the cached call stack, locals and globals of debugged entities, and formats an entity's
 * time. Canvases and rectangles are held as references and looked up again at each use, since a
 * reload can replace them. The getters that take the session fetch stale data through it while it
 * is paused, and return the cache whether or not the fetch worked. GetFrames clears its own stale
 * flag; those of the values are cleared by the session's queries.
 */
#include "debugger/DebugState.h"

#include "debugger/DebugSession.h"
#include "model/canvas/Network.h"
#include "model/canvas/Breakpoint.h"
#include "model/canvas/Node.h"

#include <algorithm>

CNode* CExecStackEntry::GetElement() const {
    CNetwork* pCanvas = GetCanvas();
    if (!pCanvas || m_element.IsNull())
        return nullptr;
    return dynamic_cast<CNode*>(m_element.Resolve(*pCanvas));
}

CNetwork* CExecStackEntry::GetCanvas() const { return m_catalog ? m_canvas.Resolve(m_catalog()) : nullptr; }

void CExecStackEntry::SetCanvas(const CNetwork* pCanvas, CCatalogSource catalog) {
    m_canvas = CCanvasRef(pCanvas);
    m_catalog = std::move(catalog);
}

void CExecStackEntry::SetElement(CNode* pNode) {
    m_element = pNode ? CElemRef(CElemRef::kRectangle, pNode->m_nId) : CElemRef();
}

const CDebugValues& CExecStackEntry::GetLocals(CDebugSession& session, int nLevel) {
    // Without an answer the values stay as they were, still stale: the next
    // look asks again.
    if (m_bLocalsStale && session.IsPaused())
        session.QueryLocals(*this, nLevel);
    return m_locals;
}

void CExecStackEntry::SetLocal(const CString& strName, const CString& strText, int32_t nStep) {
    m_locals[strName.str()] = CDebugValue{strText, nStep};
}

const std::vector<std::unique_ptr<CExecStackEntry>>& CEntity::GetFrames(CDebugSession& session) {
    if (m_bFramesStale && session.IsPaused()) {
        // The whole stack or nothing: frames of a stack fetched only in part
        // would stand beside the ones the engine never sent. Without every
        // answer the frames stay as they were, still stale.
        std::vector<std::unique_ptr<CExecStackEntry>> frames;
        for (int n = 1; n <= m_nStackSize; ++n) {
            std::unique_ptr<CExecStackEntry> pFrame = session.QueryFrame(*this, n);
            if (!pFrame)
                break;
            frames.push_back(std::move(pFrame));
        }
        // With m_nStackSize 3 and no answer for frame 2, one frame was collected, 1 differs from
        // 3, and the old frames stay. A size of 0 matches the empty list and counts as fetched.
        if (int(frames.size()) == std::max(0, int(m_nStackSize))) {
            m_frames = std::move(frames);
            m_bFramesStale = false;
        }
    }
    return m_frames;
}

const CDebugValues& CEntity::GetGlobals(CDebugSession& session) {
    if (m_bGlobalsStale && session.IsPaused())
        session.QueryGlobals(*this);
    return m_globals;
}

void CEntity::SetGlobalValue(const CString& strName, const CString& strText, int32_t nStep) {
    m_globals[strName.str()] = CDebugValue{strText, nStep};
}

int CEntity::AddFrame(std::unique_ptr<CExecStackEntry> pEntry) {
    m_frames.push_back(std::move(pEntry));
    return GetFrameCount();
}

// Only shrinks: an n at or above the loaded count changes nothing. m_nStackSize, the depth the
// engine reported, is left to the caller.
void CEntity::SetStackSize(int n) {
    if (n <= 0)
        m_frames.clear();
    else if (n < GetFrameCount())
        m_frames.resize(size_t(n));
}

CExecStackEntry* CEntity::GetFrame(int n) const {
    if (n < 1 || n > GetFrameCount())
        return nullptr;
    return m_frames[size_t(n - 1)].get();
}

CString FormatEntityTime(int32_t nSeconds) {
    if (nSeconds < 0)
        nSeconds = 0;
    CString text;
    // 3725 seconds give 1:02:05; 90000 seconds run past a day and give 1:00:00.
    text.Format("%d:%02d:%02d", (nSeconds / 3600) % 24, (nSeconds / 60) % 60, nSeconds % 60);
    return text;
}
