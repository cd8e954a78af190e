// The session's model of the engine's state: applying the pending reports when
// the engine stops, the query round trips, the selection of the Entities and
// Execution Stack bars, and sending breakpoints.
#include "debugger/DebugFrame.h"
#include "debugger/DebugMessage.h"
#include "debugger/FormattedText.h"
#include "debugger/DebugSession.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/canvas/ViewState.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<std::string> ToStrings(const CStringArray& array) {
    std::vector<std::string> out;
    for (int i = 0; i < array.GetSize(); ++i)
        out.push_back(array.GetAt(i).str());
    return out;
}

// Fetched values keep the step mark they had; new names get 0.
void StoreFetched(CDebugValues& values, const std::vector<std::string>& names, const AI_ParamVec& params) {
    // Names and values arrive as two parallel arrays, and the shorter one sets the limit, so a
    // name without a value is skipped. Names the reply leaves out stay in the map with their old
    // text.
    const size_t n = std::min(names.size(), size_t(params.size()));
    for (size_t i = 0; i < n; ++i) {
        CDebugValue& value = values[names[i]];
        value.strText = CDebugSession::FormatDebugValue(params[i]);
    }
}

}  // namespace

// Searches the catalog loaded at the moment of the call. Null is an ordinary result when there is
// no catalog or no such behaviour; MakeFrame then builds a frame that has no canvas.
CNetwork* CDebugSession::FindCanvas(const CString& strBehavior, const std::vector<std::string>& indices) const {
    CCatalog* pCatalog = m_frame.GetCatalog();
    if (!pCatalog)
        return nullptr;
    CBehavior* pBehavior = GetBehaviorComposite(*pCatalog).FindBehavior(strBehavior);
    if (!pBehavior)
        return nullptr;
    std::vector<CString> texts(indices.begin(), indices.end());
    return pBehavior->FindPolymorphism(texts);
}

// ---------------------------------------------------------------- queries

bool CDebugSession::QueryInfo(CEntity& entity) {
    // The engine left a query of this command or tick unanswered: no more asking.
    if (m_bGaveUp)
        return false;
    auto pMessage = std::make_unique<QX_DebugMessage>(QX_DM::gui_get_entity);
    pMessage->SetInt("entity", entity.m_nId);
    SendDebugMessage(std::move(pMessage));
    LogDebug(Formatted("Sent entity query: gui_get_entity [entity = %d]", entity.m_nId), kBlack);
    std::unique_ptr<QX_DebugMessage> pReply = WaitForResponse(QX_DM::eng_entity_info, -1, entity.m_nId);
    if (!pReply)
        return false;   // the old values stay
    LogDebug("Received entity query response: " + DescribeDebugMessage(*pReply), kGreen);
    entity.m_strBehaviorName = CString(pReply->GetString("behavior"));
    entity.m_nStackSize = std::max(0, int(pReply->GetInt("stackSize")));
    entity.m_nAlive = pReply->GetInt("alive");
    // The reply gives the depth of the stack but not its frames, so the cached ones go and both
    // stale flags make GetFrames and GetGlobals ask again. Pointers to the old frames are dead
    // from here on. RefreshAll and RefreshEntity call ClearStack beforehand, while the frames
    // still lead to the canvases whose marks must be cleared.
    entity.m_frames.clear();
    entity.m_bFramesStale = true;
    entity.m_bGlobalsStale = true;
    return true;
}

// Returns the frame without adding it to the entity, because GetFrames installs a stack only when
// all its frames have arrived. Null means that the session gave up or that no reply came.
std::unique_ptr<CExecStackEntry> CDebugSession::QueryFrame(CEntity& entity, int nFrame) {
    if (m_bGaveUp)
        return nullptr;
    auto pMessage = std::make_unique<QX_DebugMessage>(QX_DM::gui_get_frame);
    pMessage->SetInt("entity", entity.m_nId);
    pMessage->SetInt("frame", nFrame);
    SendDebugMessage(std::move(pMessage));
    LogDebug(Formatted("Sent frame query: gui_get_frame [entity = %d, frame = %d]", entity.m_nId, nFrame), kBlack);
    std::unique_ptr<QX_DebugMessage> pReply = WaitForResponse(QX_DM::eng_frame_info, -1, entity.m_nId, nFrame);
    if (!pReply)
        return nullptr;
    LogDebug("Received frame query response: " + DescribeDebugMessage(*pReply), kGreen);
    return MakeFrame(*pReply);
}

bool CDebugSession::QueryGlobals(CEntity& entity) {
    if (m_bGaveUp)
        return false;
    auto pMessage = std::make_unique<QX_DebugMessage>(QX_DM::gui_get_global_vars);
    pMessage->SetInt("entity", entity.m_nId);
    SendDebugMessage(std::move(pMessage));
    LogDebug(Formatted("Sent global vars query: gui_get_global_vars [id = %d]", entity.m_nId), kBlack);
    std::unique_ptr<QX_DebugMessage> pReply = WaitForResponse(QX_DM::eng_global_vars_info, -1, entity.m_nId);
    if (!pReply)
        return false;
    LogDebug("Received global vars query response: " + DescribeDebugMessage(*pReply), kGreen);
    StoreFetched(entity.m_globals, pReply->GetStringArray("varNames"), pReply->GetParamArray("varValues"));
    // Cleared only after a reply was stored, so a query that failed is repeated at the next look.
    // The same holds for the locals in QueryLocals.
    entity.m_bGlobalsStale = false;
    return true;
}

// An entry does not know which entity it belongs to, so the message names the selected one. The
// caller must therefore pass frame nLevel of the selected entity; with any other entry, the values
// of a different frame would be stored in it.
bool CDebugSession::QueryLocals(CExecStackEntry& entry, int nLevel) {
    if (m_bGaveUp)
        return false;
    auto pMessage = std::make_unique<QX_DebugMessage>(QX_DM::gui_get_local_vars);
    pMessage->SetInt("entity", m_nSelectedEntity);
    pMessage->SetInt("frame", nLevel);
    SendDebugMessage(std::move(pMessage));
    LogDebug(Formatted("Sent local vars query: gui_get_local_vars [entity = %d, frame = %d]", m_nSelectedEntity, nLevel),
             kBlack);
    std::unique_ptr<QX_DebugMessage> pReply =
        WaitForResponse(QX_DM::eng_local_vars_info, -1, m_nSelectedEntity, nLevel);
    if (!pReply)
        return false;
    LogDebug("Received local vars query response: " + DescribeDebugMessage(*pReply), kGreen);
    StoreFetched(entry.m_locals, pReply->GetStringArray("varNames"), pReply->GetParamArray("varValues"));
    entry.m_bLocalsStale = false;
    return true;
}

// ---------------------------------------------------------------- the Entities bar

CEntity* CDebugSession::FindEntity(int nId) const {
    // Reports of a flood name many entities: no walk through the rows for each.
    const auto it = m_entityIndex.find(nId);
    return it != m_entityIndex.end() ? it->second : nullptr;
}

// Rebuilt as a whole after an erase: if two rows share an id, the index pointed at the first, and
// once that is gone it has to point at the next one.
void CDebugSession::IndexEntities() {
    m_entityIndex.clear();
    for (const auto& p : m_entities)
        m_entityIndex.emplace(p->m_nId, p.get());   // the first row of an id, as a walk finds it
}

void CDebugSession::AddEntity(std::unique_ptr<CEntity> pEntity) {
    // Has to come before the move, which leaves pEntity empty. emplace does not overwrite, so with
    // a duplicate id FindEntity goes on returning the earlier row.
    m_entityIndex.emplace(pEntity->m_nId, pEntity.get());
    m_entities.push_back(std::move(pEntity));
    m_frame.OnEntitiesChanged(nullptr);
}

void CDebugSession::RemoveEntity(int nId) {
    auto it = std::find_if(m_entities.begin(), m_entities.end(), [&](const auto& p) { return p->m_nId == nId; });
    if (it == m_entities.end())
        return;
    // The stack rows are the entity's frames: clear them before the frames go.
    ClearStack();
    m_entities.erase(it);
    IndexEntities();
    m_nSelectedEntity = -1;
    m_frame.OnEntitiesChanged(nullptr);
}

void CDebugSession::RemoveAllEntities() {
    ClearStack();
    m_entities.clear();
    m_entityIndex.clear();
    m_nSelectedEntity = -1;
    m_frame.OnEntitiesChanged(nullptr);
}

// Empties the stacks but keeps the rows, with their names, watch flags and global values. Frames
// and m_nStackSize go to zero together, so for an entity whose frames were loaded the next created
// report, for frame 1, matches the count AddFrame returns.
void CDebugSession::ResetEntities() {
    ClearStack();
    for (const auto& p : m_entities) {
        p->SetStackSize(0);
        p->m_nStackSize = 0;
    }
    m_frame.OnVariablesChanged();
    m_frame.OnEntitiesChanged(nullptr);
}

// An entity that gets no answer keeps its old values. Once the session has given up, the remaining
// QueryInfo calls return at once, so the loop does not wait again for each row.
void CDebugSession::RefreshAll() {
    ClearStack();
    for (const auto& p : m_entities)
        QueryInfo(*p);
    m_frame.OnEntitiesChanged(nullptr);
}

void CDebugSession::RefreshEntity(CEntity& entity) {
    ClearStack();
    QueryInfo(entity);
    m_frame.OnEntitiesChanged(&entity);
}

void CDebugSession::ShowEntityDetails(CEntity& entity) {
    // Read before GetFrames, which may clear it. The behaviour name is taken from the top frame
    // only in a call that found the frames stale; otherwise the name set by the reports stands.
    const bool bWasStale = entity.m_bFramesStale;
    const auto& frames = entity.GetFrames(*this);
    if (entity.m_nId == m_nSelectedEntity)
        MarkCurrentRectangles(entity);
    if (bWasStale && !frames.empty() && frames.back()->GetCanvas() && frames.back()->GetCanvas()->m_pBehavior) {
        entity.m_strBehaviorName = frames.back()->GetCanvas()->m_pBehavior->GetName();
        m_frame.OnEntitiesChanged(&entity);
    }
    // Reports of many entities select each in turn; only the last one's
    // globals are shown when the stop has been applied.
    if (m_bApplyingReports)
        m_bGlobalsAfterPass = true;
    else
        entity.GetGlobals(*this);
    m_frame.OnStackChanged();
    m_frame.OnVariablesChanged();
}

void CDebugSession::SetWatched(CEntity& entity, bool bWatched) {
    // The flag changes outside debug mode too; only the message depends on that mode. If sending
    // throws, the error is logged and the flag keeps its new value.
    entity.m_bWatched = bWatched;
    if (!m_bDebugMode)
        return;
    try {
        auto pMessage =
            std::make_unique<QX_DebugMessage>(bWatched ? QX_DM::gui_add_to_watch : QX_DM::gui_remove_from_watch);
        pMessage->SetInt("entity", entity.m_nId);
        SendDebugMessage(std::move(pMessage));
        LogDebug(Formatted(bWatched ? "Sent gui_add_to_watch [entity = %d]" : "Sent gui_remove_from_watch [entity = %d]",
                           entity.m_nId),
                 kBlack);
    } catch (const std::exception& e) {
        LogException(e);
    }
}

// ---------------------------------------------------------------- the Execution Stack bar

CExecStackEntry* CDebugSession::GetSelectedFrame() const {
    CEntity* pEntity = GetSelectedEntity();
    // Levels count from 1 and 0 means that no row is selected. GetFrame answers null for 0 and for
    // a level above the loaded stack, so callers have to check the result.
    return pEntity ? pEntity->GetFrame(m_nSelectedLevel) : nullptr;
}

// Only sets flags. A rectangle that was left is unmarked by ApplyNodeChanged or TruncateStack, or
// along with its whole canvas by ClearStack. The loop reads m_frames directly instead of calling
// GetFrames, so marking never sends a query.
void CDebugSession::MarkCurrentRectangles(const CEntity& entity) {
    // Every frame the stack shows marks the rectangle it stands at.
    for (const auto& pFrame : entity.m_frames)
        if (CNode* pNode = pFrame->GetElement())
            pNode->m_bHighlight = true;
    m_frame.RepaintCanvasView();
}

// Finds the marks through the frames of the selected entity, so it has to run while the old
// selection and its frames still exist: call it before changing m_nSelectedEntity or dropping
// frames. The frames themselves stay; only the marks and the selected level are reset.
void CDebugSession::ClearStack() {
    if (CEntity* pEntity = GetSelectedEntity())
        for (const auto& pFrame : pEntity->m_frames)
            if (pFrame->GetCanvas())
                pFrame->GetCanvas()->ClearMarks();
    m_nSelectedLevel = 0;
    m_frame.OnStackChanged();
}

// Takes the marks and the selection off the frames above nLevel but does not delete them;
// ApplyFrameEnded does that afterwards with SetStackSize. With four frames and nLevel 2, the
// rectangles of frames 4 and 3 lose their highlight, and frame 2 is selected and shown.
void CDebugSession::TruncateStack(int nLevel) {
    CEntity* pEntity = GetSelectedEntity();
    if (!pEntity || nLevel <= 0) {
        ClearStack();
        return;
    }
    for (int n = pEntity->GetFrameCount(); n > nLevel; --n)
        if (CExecStackEntry* pFrame = pEntity->GetFrame(n))
            if (CNode* pNode = pFrame->GetElement())
                pNode->m_bHighlight = false;
    m_nSelectedLevel = 0;
    // The top frame that stays is shown.
    const int nTop = std::min(nLevel, pEntity->GetFrameCount());
    // With no frames loaded nTop is 0, GetFrame gives null, and the selected level stays 0.
    if (CExecStackEntry* pTop = pEntity->GetFrame(nTop)) {
        m_nSelectedLevel = nTop;
        m_frame.ShowInCanvas(pTop->GetCanvas(), pTop->GetElement());
        m_frame.ShowVariables(pTop->GetCanvas());
    }
    m_frame.OnStackChanged();
    m_frame.RepaintCanvasView();
}

void CDebugSession::SelectLevel(int nLevel) {
    CEntity* pEntity = GetSelectedEntity();
    if (!pEntity || nLevel <= 0 || pEntity->GetFrameCount() == 0)
        return;
    // A level above the loaded stack means the top frame: 5 with three frames becomes 3. INT_MAX,
    // which UpdateDebugState returns when no report named a frame, would select the top in the
    // same way. After this line the level is between 1 and the frame count, so GetFrame below
    // cannot return null for its range.
    nLevel = std::min(nLevel, pEntity->GetFrameCount());
    m_nSelectedLevel = nLevel;
    CExecStackEntry* pFrame = pEntity->GetFrame(nLevel);
    m_frame.ShowInCanvas(pFrame->GetCanvas(), pFrame->GetElement());
    // Called for its effect on the cache: the locals should be there before the variables are
    // shown. GetLocals itself adds two more conditions, that the values are stale and the session
    // is paused.
    if (m_stopReported)
        pFrame->GetLocals(*this, nLevel);
    m_frame.ShowVariables(pFrame->GetCanvas());
    m_frame.OnStackChanged();
}

void CDebugSession::SelectEntityFrame(int nEntity, int nFrame) {
    if (CEntity* pEntity = FindEntity(nEntity)) {
        // The marks on the canvases belong to the entity selected so far, and ClearStack reaches
        // them through that selection, so it runs before the id changes. Selecting the same entity
        // again keeps its marks and level.
        if (m_nSelectedEntity != nEntity)
            ClearStack();
        m_nSelectedEntity = nEntity;
        // Loads the frames before SelectLevel runs at the end, since that can only choose among
        // loaded ones. While the engine is not paused, the choice is limited to what is already
        // cached.
        if (m_paused)
            ShowEntityDetails(*pEntity);
        m_frame.OnEntitiesChanged(pEntity);
        if (nEntity == m_currentEntity && m_currentFrame > 0) {
            // INT_MAX stands for the top of the stack and is replaced by the real depth once that
            // is known. The level asked for is replaced too: with m_nStackSize 4, both
            // m_currentFrame and nFrame become 4, even if the caller passed -1.
            if (m_currentFrame == INT_MAX) {
                m_currentFrame = pEntity->m_nStackSize;
                nFrame = m_currentFrame;
            }
            if (CExecStackEntry* pTop = pEntity->GetFrame(m_currentFrame)) {
                if (pTop->GetCanvas() && pTop->GetCanvas()->m_pBehavior &&
                    pTop->GetCanvas()->m_pBehavior->GetName() != pEntity->m_strBehaviorName) {
                    pEntity->m_strBehaviorName = pTop->GetCanvas()->m_pBehavior->GetName();
                    m_frame.OnEntitiesChanged(pEntity);
                }
            }
        }
    }
    // -1 asks for the entity alone and leaves the selected level as it is.
    if (nFrame != -1)
        SelectLevel(nFrame);
}

void CDebugSession::OnUserSelect(int nEntity, int nLevel) {
    if (!Enter())
        return;
    try {
        // A selection can send queries, so it is carried out only when the engine is paused and
        // the stop has been reported. Otherwise the choice is put aside in the deferred fields,
        // where a later one replaces an earlier one.
        if (m_stopReported && m_paused) {
            SelectEntityFrame(nEntity, nLevel);
        } else {
            m_deferredEntity = nEntity;
            m_deferredFrame = nLevel;
        }
    } catch (const std::exception& e) {
        LogException(e);
    }
}

// Prefers the frame already selected, which matters when recursion puts one canvas on several
// frames. Otherwise the search runs from the top down and the highest match wins: if frames 1 to 4
// show canvases A, B, A, C and frame 4 is selected, asking for A selects frame 3. Without a match
// the level becomes 0 and the result is null.
CExecStackEntry* CDebugSession::SelectFrameOfCanvas(CNetwork* pCanvas) {
    CEntity* pEntity = GetSelectedEntity();
    if (CExecStackEntry* pSelected = GetSelectedFrame(); pSelected && pCanvas && pSelected->GetCanvas() == pCanvas)
        return pSelected;
    int nLevel = 0;
    for (int n = pEntity && pCanvas ? pEntity->GetFrameCount() : 0; n >= 1 && nLevel == 0; --n)
        if (pEntity->GetFrame(n)->GetCanvas() == pCanvas)
            nLevel = n;
    m_nSelectedLevel = nLevel;
    CExecStackEntry* pFrame = nLevel > 0 ? pEntity->GetFrame(nLevel) : nullptr;
    // Never a query inside a wait for the engine.
    if (pFrame && m_paused && m_stopReported && m_nWaiting == 0) {
        try {
            // A failed fetch is logged and the frame is still returned, with whatever locals it
            // had; they stay stale, so a later look can ask again.
            pFrame->GetLocals(*this, nLevel);
        } catch (const std::exception& e) {
            LogException(e);
        }
    }
    m_frame.OnStackChanged();
    return pFrame;
}

void CDebugSession::ClearChangedMarks() {
    // The step marks inside the values are not touched; only the flag goes, and the bar is told to
    // refresh.
    m_bChangedMarksShown = false;
    m_frame.OnVariablesChanged();
}

// ---------------------------------------------------------------- applying reports

CCondition* CDebugSession::HighlightCondition(int nEntity, int nFrame, int nConditionId, COLORREF crColour) {
    // The frame is reached by selecting it, which while paused also loads a stale stack. A frame
    // without a canvas, or an id that is no condition on that canvas, gives null and leaves the
    // highlights alone.
    SelectEntityFrame(nEntity, nFrame);
    CExecStackEntry* pFrame = GetSelectedFrame();
    if (!pFrame || !pFrame->GetCanvas())
        return nullptr;
    auto* pCondition =
        dynamic_cast<CCondition*>(pFrame->GetCanvas()->Elements().FindById(nConditionId, RUNTIME_CLASS(CCondition)));
    if (!pCondition)
        return nullptr;
    // The colour is one setting of the environment and not a property of the condition, so the
    // latest report decides it.
    m_environment.crConditionHighlight = crColour;
    pCondition->m_bHighlight = true;
    m_frame.ShowInCanvas(pFrame->GetCanvas(), pCondition);
    m_frame.ShowVariables(pFrame->GetCanvas());
    return pCondition;
}

// One pass over the pending reports: the entity that stopped, and the frame
// the reports name for it (the last one wins).
struct CDebugSession::UpdatePass {
    int nEntity = -1;
    // Stays INT_MAX when no report of the pass names a frame for nEntity.
    int nResult = INT_MAX;
    // A pass can hold reports of many entities, but only the stopped one decides the result. If
    // entity 7 stopped, Names(7, 2), Names(9, 5) and Names(7, 3) leave 3.
    void Names(int nId, int nFrame) {
        if (nId == nEntity)
            nResult = nFrame;
    }
};

namespace {

// How each kind of report is applied; other kinds are only dropped.
struct ReportRow {
    int nType;
    void (CDebugSession::*apply)(const QX_DebugMessage& m, CDebugSession::UpdatePass& pass);
};

}  // namespace

const CDebugSession::ReportHandler* CDebugSession::FindReportHandler(int nType) {
    // Static because the function returns a pointer into the table, which has to outlive the call.
    // Variable reports have no row here: they come without a message, and UpdateDebugState passes
    // them to their methods itself. A kind that is not listed yields null and its report is
    // skipped.
    static const ReportRow kRows[] = {
        {QX_DM::eng_frame_created, &CDebugSession::ApplyFrameCreated},
        {QX_DM::eng_frame_completed, &CDebugSession::ApplyFrameEnded},
        {QX_DM::eng_frame_discarded, &CDebugSession::ApplyFrameEnded},
        {QX_DM::eng_frame_current, &CDebugSession::ApplyFrameCurrent},
        {QX_DM::eng_node_changed, &CDebugSession::ApplyNodeChanged},
        {QX_DM::eng_condition_checked, &CDebugSession::ApplyConditionReport},
        {QX_DM::eng_condition_followed, &CDebugSession::ApplyConditionReport},
    };
    for (const ReportRow& row : kRows)
        if (row.nType == nType)
            return &row.apply;
    return nullptr;
}

int CDebugSession::UpdateDebugState(int nEntity) {
    // Old marks go before any report is applied; done afterwards, this would forget or clear what
    // the pass itself has just highlighted.
    ClearOldMarks();
    UpdatePass pass{nEntity};
    // While this is set, ShowEntityDetails only notes that globals are wanted. Each handler call
    // has its own try block inside the loop, so an exception from one does not skip the reset
    // below.
    m_bApplyingReports = true;
    m_pendingMessages.ApplyAll([&](CPendingReports::Entry& pending) {
        try {
            // An entry without a message is a variable report, held completely in pending.report.
            // The others carry the full message, and their handler is chosen by type.
            if (!pending.pMessage) {
                if (pending.report.nType == QX_DM::eng_global_changed)
                    ApplyGlobalChanged(pending.report, pass);
                else
                    ApplyVarChanged(pending.report, pass);
            } else if (const ReportHandler* pApply = FindReportHandler(pending.report.nType)) {
                (this->**pApply)(*pending.pMessage, pass);
            }
        } catch (const std::exception& e) {
            // One broken report must not keep the others from being applied.
            LogException(e);
        }
    });
    m_bApplyingReports = false;
    // Reading and resetting in one step uses the request up even when the session is no longer
    // paused, so it cannot carry over into the next pass. The query then goes out once, for the
    // entity that the last selection left selected.
    if (std::exchange(m_bGlobalsAfterPass, false) && m_paused)
        if (CEntity* pSelected = GetSelectedEntity()) {
            try {
                pSelected->GetGlobals(*this);
            } catch (const std::exception& e) {
                LogException(e);
            }
            m_frame.OnVariablesChanged();
        }
    return pass.nResult;
}

void CDebugSession::ClearOldMarks() {
    // The condition highlight and the changed marks last until the pass after
    // the next run or step command.
    if (!m_highlight.IsNull() && m_nHighlightStep != m_stepCount) {
        // The highlight is remembered as references, not as a pointer, because the canvas may have
        // been replaced since. If either lookup gives null there is no flag to take back, and only
        // the references are reset.
        if (CNetwork* pCanvas = m_highlightCanvas.Resolve(m_frame.GetCatalog()))
            if (auto* pCondition = dynamic_cast<CCondition*>(m_highlight.Resolve(*pCanvas)))
                pCondition->m_bHighlight = false;
        m_frame.RepaintCanvasView();
        m_highlight = CElemRef();
        m_highlightCanvas = CCanvasRef();
    }
    // Marks made at step 5 last through further passes while m_stepCount is 5, and go in the first
    // pass that finds it at 6.
    if (m_bChangedMarksShown && m_nChangedMarksStep != m_stepCount)
        ClearChangedMarks();
}

// Used both for query replies and for created reports. The catalog is handed over as a function,
// so the frame looks in whichever catalog is loaded at the time of use. That function captures
// this session, so a frame's canvas must not be looked up after the session is gone.
std::unique_ptr<CExecStackEntry> CDebugSession::MakeFrame(const QX_DebugMessage& m) const {
    auto pEntry = std::make_unique<CExecStackEntry>();
    pEntry->SetCanvas(FindCanvas(CString(m.GetString("behavior")), m.GetStringArray("polyIndices")),
                      [this] { return m_frame.GetCatalog(); });
    // Without a canvas there is nowhere to look for the rectangle, so the element stays none. The
    // frame is returned all the same, which keeps the numbering of the stack intact.
    if (pEntry->GetCanvas())
        pEntry->SetElement(dynamic_cast<CNode*>(
            pEntry->GetCanvas()->Elements().FindById(m.GetInt("currentNode"), RUNTIME_CLASS(CNode))));
    return pEntry;
}

void CDebugSession::ApplyFrameCreated(const QX_DebugMessage& m, UpdatePass& pass) {
    const int nId = m.GetInt("entity");
    const int nFrame = m.GetInt("frame");
    pass.Names(nId, nFrame);
    CEntity* pEntity = FindEntity(nId);
    if (!pEntity)
        return;
    // Recorded even when the frames are stale, because GetFrames later uses this number to decide
    // how many frames to ask for.
    pEntity->m_nStackSize = std::max(0, nFrame);
    // Only loaded frames can be checked against the report.
    if (pEntity->m_bFramesStale)
        return;
    std::unique_ptr<CExecStackEntry> pEntry = MakeFrame(m);
    if (m.GetInt("interrupt") != 0)
        pEntry->m_nInvokingFrame = m.GetInt("parent");
    // Fetched before the move below, which leaves pEntry empty.
    CNode* pCurrent = pEntry->GetElement();
    // With three frames loaded, a report for frame 4 fits, since AddFrame returns 4. A report for
    // frame 6 also gets 4 back, which shows that the loaded stack no longer agrees with the
    // engine. RefreshEntity then asks for the entity again, and its reply discards the loaded
    // frames, including the one just added.
    if (pEntity->AddFrame(std::move(pEntry)) != nFrame) {
        LogDebug("UNEXPECTED FRAME NUMBER, RE-QUERY", kRed);
        RefreshEntity(*pEntity);
        return;
    }
    if (nId == m_nSelectedEntity) {
        // The new row marks where it stands, as every shown row does.
        if (pCurrent)
            pCurrent->m_bHighlight = true;
        m_frame.OnStackChanged();
    }
    pEntity->m_strBehaviorName = CString(m.GetString("behavior"));
    m_frame.OnEntitiesChanged(pEntity);
}

// The result of the pass is normally the frame below the one that ended, but for an interrupt it
// is the frame the interrupt started from. If frame 5 was started from frame 2, Names first sets
// 4, and the check on m_nInvokingFrame replaces that with 2. This check has to read the ended
// frame before SetStackSize destroys it.
void CDebugSession::ApplyFrameEnded(const QX_DebugMessage& m, UpdatePass& pass) {
    const int nId = m.GetInt("entity");
    const int nFrame = m.GetInt("frame");
    const int nTop = nFrame - 1;
    // When frame 1 ends nothing is left to name, so the result of the pass stays as it was.
    if (nTop > 0)
        pass.Names(nId, nTop);
    CEntity* pEntity = FindEntity(nId);
    if (!pEntity || pEntity->m_bFramesStale)
        return;
    // Control returns to the frame an interrupt suspended.
    if (nId == pass.nEntity && nTop > 0)
        if (CExecStackEntry* pDone = pEntity->GetFrame(nFrame); pDone && pDone->m_nInvokingFrame != -1)
            pass.nResult = pDone->m_nInvokingFrame;
    // Runs before SetStackSize because it needs the ended frames to find the rectangles it
    // unmarks.
    if (nId == m_nSelectedEntity)
        TruncateStack(nTop);
    pEntity->SetStackSize(nTop);
    pEntity->m_nStackSize = std::max(0, nTop);
    m_frame.OnEntitiesChanged(pEntity);
}

// Affects only the result of the pass; no selection, mark or frame changes.
void CDebugSession::ApplyFrameCurrent(const QX_DebugMessage& m, UpdatePass& pass) {
    pass.Names(m.GetInt("entity"), m.GetInt("frame"));
}

void CDebugSession::ApplyVarChanged(const QX_VariableReport& report, UpdatePass& pass) {
    const int nId = report.nEntity;
    const int nFrame = report.nFrame;
    pass.Names(nId, nFrame);
    const CString& strText = report.strValue;
    const CString& strName = report.strName;
    if (nFrame <= 0)
        return;
    // Set before the selection, because SelectEntityFrame compares them with the entity it is
    // given and uses them to bring the behaviour name up to date.
    m_currentEntity = nId;
    m_currentFrame = nFrame;
    // Comes before the value is stored: selecting may load the stack and so create the very frame
    // that SetLocal needs. Should it fetch the locals as well, the reported text is written over
    // the fetched one.
    SelectEntityFrame(nId, nFrame);
    if (CEntity* pEntity = FindEntity(nId)) {
        if (CExecStackEntry* pFrame = pEntity->GetFrame(nFrame)) {
            // The current step marks the value as changed now, whereas fetched values keep their
            // old mark or start at 0.
            pFrame->SetLocal(strName, strText, m_stepCount);
            if (nId == m_nSelectedEntity && m_nSelectedLevel == nFrame)
                m_frame.OnVariablesChanged();
        }
        // Fills in a name that is still empty from the canvas of the top loaded frame; a name
        // already known is left alone here.
        if (pEntity->m_strBehaviorName.IsEmpty() && pEntity->GetFrameCount() > 0) {
            CExecStackEntry* pTop = pEntity->GetFrame(pEntity->GetFrameCount());
            if (pTop->GetCanvas() && pTop->GetCanvas()->m_pBehavior) {
                pEntity->m_strBehaviorName = pTop->GetCanvas()->m_pBehavior->GetName();
                m_frame.OnEntitiesChanged(pEntity);
            }
        }
    }
    m_bChangedMarksShown = true;
    m_nChangedMarksStep = m_stepCount;
}

void CDebugSession::ApplyNodeChanged(const QX_DebugMessage& m, UpdatePass& pass) {
    const int nId = m.GetInt("entity");
    const int nFrame = m.GetInt("frame");
    pass.Names(nId, nFrame);
    m_currentEntity = nId;
    m_currentFrame = nFrame;
    SelectEntityFrame(nId, nFrame);
    CExecStackEntry* pFrame = GetSelectedFrame();
    if (!pFrame || !pFrame->GetCanvas())
        return;
    // The old rectangle has to be unmarked before SetElement replaces the reference, because the
    // frame no longer leads to it afterwards.
    if (CNode* pOld = pFrame->GetElement())
        pOld->m_bHighlight = false;
    auto* pNode =
        dynamic_cast<CNode*>(pFrame->GetCanvas()->Elements().FindById(m.GetInt("nodeId"), RUNTIME_CLASS(CNode)));
    // An id that is no rectangle on this canvas gives null. The frame then has no current
    // rectangle, and the canvas is shown without one.
    pFrame->SetElement(pNode);
    if (pNode)
        pNode->m_bHighlight = true;
    if (CEntity* pEntity = GetSelectedEntity()) {
        CExecStackEntry* pRow = pEntity->GetFrame(nFrame);
        pEntity->m_strBehaviorName = pRow && pRow->GetCanvas() && pRow->GetCanvas()->m_pBehavior
                                         ? pRow->GetCanvas()->m_pBehavior->GetName()
                                         : CString();
        m_frame.OnEntitiesChanged(pEntity);
    }
    m_frame.OnStackChanged();
    m_frame.ShowInCanvas(pFrame->GetCanvas(), pNode);
    m_frame.ShowVariables(pFrame->GetCanvas());
}

// Globals belong to the entity and not to a frame, so unlike ApplyVarChanged this selects nothing
// and leaves m_currentEntity and m_currentFrame alone.
void CDebugSession::ApplyGlobalChanged(const QX_VariableReport& report, UpdatePass& pass) {
    const int nId = report.nEntity;
    pass.Names(nId, report.nFrame);
    if (CEntity* pEntity = FindEntity(nId)) {
        // Stored even while the globals are stale. A later fetch replaces the text but keeps this
        // step mark, so the change is still known as one of this step.
        pEntity->SetGlobalValue(report.strName, report.strValue, m_stepCount);
        if (nId == m_nSelectedEntity)
            m_frame.OnVariablesChanged();
    }
    m_bChangedMarksShown = true;
    m_nChangedMarksStep = m_stepCount;
}

void CDebugSession::ApplyConditionReport(const QX_DebugMessage& m, UpdatePass& pass) {
    const int nId = m.GetInt("entity");
    const int nFrame = m.GetInt("frame");
    pass.Names(nId, nFrame);
    // A COLORREF holds blue, green and red from the high byte to the low one, so a checked
    // condition turns cyan and a followed one green.
    const COLORREF crColour = m.type == QX_DM::eng_condition_checked ? COLORREF(0xFFFF00) : COLORREF(0x00E800);
    if (CCondition* pCondition = HighlightCondition(nId, nFrame, m.GetInt("conditionId"), crColour)) {
        // The old one's flag stays until its canvas's marks are cleared.
        m_highlightCanvas = CCanvasRef(GetSelectedFrame()->GetCanvas());
        // Only the latest condition is remembered, with its canvas and step, so that ClearOldMarks
        // can find it again after the next run or step command. The selected frame cannot be null
        // here, because HighlightCondition found the condition on that frame's canvas.
        m_highlight = CElemRef(CElemRef::kCondition, pCondition->m_nId);
        m_nHighlightStep = m_stepCount;
    }
}

// ---------------------------------------------------------------- breakpoints

void CDebugSession::SendAdd(CBreakpoint& breakpoint) {
    if (!m_bDebugMode || breakpoint.IsConnector())
        return;
    try {
        // Constants and enum names are replaced in a copy, so the breakpoint keeps its own text
        // while the engine gets the substituted one. Without a catalog the text is sent unchanged.
        CString strConstraint = breakpoint.m_strConstraint;
        if (CCatalog* pCatalog = m_frame.GetCatalog()) {
            pCatalog->SubstituteConstants(strConstraint);
            pCatalog->SubstituteEnumValues(strConstraint);
        }
        const CString strEntity = CBreakpoint::EntityText(breakpoint.m_nEntity);
        const CBreakpointTarget target = breakpoint.Locate();
        const CNetwork* pCanvas = target.pCanvas;
        if (breakpoint.IsVariable()) {
            if (!target.pVariable)
                return;   // the variable went: there is nothing to stop at
            const CVariable& variable = *target.pVariable;
            const bool bGlobal = variable.IsGlobal();
            // The three kinds of variable differ in how they are addressed: a global is sent with
            // neither behaviour nor indices, a parameter with its behaviour and empty indices, and
            // a local with its behaviour and the indices of its canvas, if there is one.
            const bool bLocal = !bGlobal && !variable.IsParam();
            auto pMessage = std::make_unique<QX_DebugMessage>(QX_DM::gui_add_break_var);
            pMessage->SetInt("breakpointId", breakpoint.m_nId);
            pMessage->SetString("behavior", bGlobal ? std::string() : breakpoint.GetBehaviorName().str());
            pMessage->SetStringArray("polyIndices", bLocal && pCanvas ? ToStrings(pCanvas->GetIndices())
                                                                       : std::vector<std::string>());
            pMessage->SetString("variable", variable.GetName().str());
            pMessage->SetInt("entity", breakpoint.m_nEntity);
            pMessage->SetInt("iterations", breakpoint.m_nIterations);
            pMessage->SetString("constraint", strConstraint.str());
            SendDebugMessage(std::move(pMessage));
            LogDebug(Formatted("Sent gui_add_break_var [id = %d, var = %s, entity = ", breakpoint.m_nId,
                               variable.GetName().GetString()) + strEntity + "]",
                     kBlack);
            return;
        }
        CDrawable* pElement = target.pElement;
        // The message needs the element's id and the canvas's indices, so without either of them
        // nothing is sent or logged.
        if (!pElement || !pCanvas)
            return;
        const int nType = breakpoint.IsCondition() ? 1 : 0;
        auto pMessage = std::make_unique<QX_DebugMessage>(QX_DM::gui_add_break_elem);
        pMessage->SetInt("breakpointId", breakpoint.m_nId);
        pMessage->SetString("behavior", breakpoint.GetBehaviorName().str());
        pMessage->SetStringArray("polyIndices", ToStrings(pCanvas->GetIndices()));
        pMessage->SetInt("elemId", pElement->m_nId);
        pMessage->SetInt("type", nType);
        pMessage->SetInt("entity", breakpoint.m_nEntity);
        pMessage->SetInt("iterations", breakpoint.m_nIterations);
        pMessage->SetString("constraint", strConstraint.str());
        SendDebugMessage(std::move(pMessage));
        LogDebug(Formatted("Sent gui_add_break_elem [id = %d, behavior = %s, elemID = %d, type = %d, entity = ",
                           breakpoint.m_nId, breakpoint.GetBehaviorName().GetString(), pElement->m_nId, nType) +
                     strEntity + "]",
                 kBlack);
    } catch (const std::exception& e) {
        LogException(e);
    }
}

namespace {

struct BreakpointCommand {
    int nType;
    // A format string with exactly one %d, filled with the breakpoint's id; any further
    // placeholder would have no argument.
    const char* pszLog;
};

}  // namespace

// The common path for enabling, disabling and removing. The message carries nothing but the id
// that SendAdd sent, so m_nId must not change as long as the engine holds the breakpoint. An
// exception ends up as a red log line and does not reach the caller.
static void SendBreakpointCommand(CDebugSession& session, bool bDebugMode, CBreakpoint& breakpoint,
                                  const BreakpointCommand& command) {
    if (!bDebugMode || breakpoint.IsConnector())
        return;
    try {
        auto pMessage = std::make_unique<QX_DebugMessage>(command.nType);
        pMessage->SetInt("breakpointId", breakpoint.m_nId);
        session.SendDebugMessage(std::move(pMessage));
        session.LogDebug(Formatted(command.pszLog, breakpoint.m_nId), CDebugSession::kBlack);
    } catch (const std::exception& e) {
        session.LogDebug(CString(e.what()), CDebugSession::kRed);
    }
}

void CDebugSession::SendEnable(CBreakpoint& breakpoint) {
    SendBreakpointCommand(*this, m_bDebugMode, breakpoint,
                          {QX_DM::gui_enable_breakpoint, "Sent gui_enable_breakpoint [id = %d]"});
}

void CDebugSession::SendDisable(CBreakpoint& breakpoint) {
    SendBreakpointCommand(*this, m_bDebugMode, breakpoint,
                          {QX_DM::gui_disable_breakpoint, "Sent gui_disable_breakpoint [id = %d]"});
}

void CDebugSession::SendRemove(CBreakpoint& breakpoint) {
    SendBreakpointCommand(*this, m_bDebugMode, breakpoint,
                          {QX_DM::gui_remove_breakpoint, "Sent gui_remove_breakpoint [id = %d]"});
}

// Refreshes the display and sends nothing to the engine; SendEnable and SendDisable do that. A
// variable's breakpoint concerns the variables display, any other one the canvas.
void CDebugSession::OnEnabledChanged(CBreakpoint& breakpoint) {
    if (breakpoint.IsVariable())
        m_frame.OnVariablesChanged();
    else
        m_frame.RepaintCanvasView();
}
