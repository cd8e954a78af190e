/*
 * Answers the questions the bars share, such as which entity has an id or which frame is selected,
 * on top of a few virtual getters. The selection is kept as an id and a level and turned into
 * pointers on demand, so a lookup follows whatever the session holds now. CSessionBarSource hands
 * the getters and requests to one CDebugSession, adding a check that debugging is on where a pause
 * or a frame would otherwise be reported.
 */
#include "debugger/bars/BarSource.h"

#include "debugger/DebugMessage.h"
#include "debugger/DebugSession.h"
#include "debugger/DebugState.h"
#include "model/canvas/BreakpointList.h"

CCatalog* CDebugBarSource::GetCatalog() { return GetBreakpoints().GetCatalog(); }

// The pointer stays owned by the entity list; null when no entity has the id, as with -1 for no
// selection.
CEntity* CDebugBarSource::FindEntity(int nId) const {
    for (const auto& p : GetEntities())
        if (p->m_nId == nId)
            return p.get();
    return nullptr;
}

CExecStackEntry* CDebugBarSource::GetSelectedFrame() const {
    CEntity* pEntity = GetSelectedEntity();
    return pEntity ? pEntity->GetFrame(GetSelectedLevel()) : nullptr;
}

const std::vector<std::unique_ptr<CEntity>>& CSessionBarSource::GetEntities() const { return m_session.GetEntities(); }
int CSessionBarSource::GetSelectedEntityId() const { return m_session.GetSelectedEntityId(); }
int CSessionBarSource::GetSelectedLevel() const { return m_session.GetSelectedLevel(); }
int CSessionBarSource::GetStepCount() const { return m_session.GetStepCount(); }
// Both must hold, so a pause flag alone does not count outside a debugging session.
bool CSessionBarSource::IsPaused() const { return m_session.IsDebugging() && m_session.IsPaused(); }
int CSessionBarSource::GetCurrentEntity() const { return m_session.GetCurrentEntity(); }
int CSessionBarSource::GetCurrentFrame() const { return m_session.GetCurrentFrame(); }
void CSessionBarSource::OnUserSelect(int nEntity, int nLevel) { m_session.OnUserSelect(nEntity, nLevel); }
void CSessionBarSource::SetWatched(CEntity& entity, bool bWatched) { m_session.SetWatched(entity, bWatched); }
CExecStackEntry* CSessionBarSource::SelectFrameOfCanvas(CNetwork* pCanvas) {
    return m_session.IsDebugging() ? m_session.SelectFrameOfCanvas(pCanvas) : nullptr;
}
CBreakpointList& CSessionBarSource::GetBreakpoints() { return m_session.GetBreakpoints(); }
void CSessionBarSource::SendDebugMessage(std::unique_ptr<QX_DebugMessage> pMessage) {
    m_session.SendDebugMessage(std::move(pMessage));
}
void CSessionBarSource::LogDebug(const CString& strText, COLORREF crText) { m_session.LogDebug(strText, crText); }
