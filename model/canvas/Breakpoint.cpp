/*
 * Keeps a breakpoint attached to a canvas element, connector or variable that may be renamed or
 * renumbered while the breakpoint exists. The target is stored as names and ids rather than as a
 * pointer, and the target holds a pointer back; Locate compares the two, and falls back on a
 * search for the back pointer when they disagree. Display, saving and linking all go through
 * Locate. Load only identifies a free target, so LinkTarget has to follow before the back pointer
 * exists. Edits in the breakpoint list change the fields first and then go to the engine through
 * the owner's sender.
 */
#include "model/canvas/Breakpoint.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/BreakpointList.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/decl/ExprCheck.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/OutputWindow.h"
#include "platform/Archive.h"

#include <climits>

namespace {

// Elements and connectors both carry the m_pBreakpoint back pointer through this base. Null or any
// other kind of drawable gives null, so callers must test the result.
CElemConnData* ConnData(CDrawable* pObject) {
    if (!pObject)
        return nullptr;
    if (auto* pElement = dynamic_cast<CElement*>(pObject))
        return pElement;
    if (auto* pConnector = dynamic_cast<CConnector*>(pObject))
        return pConnector;
    return nullptr;
}

// The element or connector of the canvas that points back at the breakpoint.
CDrawable* FindByBackPointer(const CNetwork& canvas, const CBreakpoint* pBreakpoint) {
    for (CElement* pElement : canvas.Elements().GetElements())
        if (pElement->m_pBreakpoint == pBreakpoint)
            return pElement;
    for (const auto& pChild : canvas.Connectors().m_children)
        if (auto* pConnector = dynamic_cast<CConnector*>(pChild.get()); pConnector && pConnector->m_pBreakpoint == pBreakpoint)
            return pConnector;
    return nullptr;
}

// The text colour is a state of the page, so it goes back to black afterwards; otherwise later
// lines would come out in this colour.
void AddDebugPageLine(const CString& strText, COLORREF crText) {
    COutputPage& page = GetDebugPage();
    page.SetTextColor(crText);
    page.AddLine(strText);
    page.SetTextColor(COutputPage::kBlack);
}

}  // namespace

void CBreakpointSender::LogLine(const CString& strText, COLORREF crText) { AddDebugPageLine(strText, crText); }

// Skips blanks and tabs, takes one optional plus sign, then reads digits up to the first other
// character: " +12ab" gives 12. Empty text, "-3" and "+" fail. On failure nValue is left
// untouched.
bool ReadBreakpointCount(const CString& text, int32_t& nValue) {
    const std::string& s = text.str();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    if (i < s.size() && s[i] == '+')
        ++i;
    if (i >= s.size() || s[i] < '0' || s[i] > '9')
        return false;
    int64_t n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        // The 64-bit sum is checked after each digit, so it cannot overflow itself: 2147483647
        // passes, 2147483648 is refused, and a longer number stops at the digit that crosses the
        // limit.
        n = n * 10 + (s[i] - '0');
        if (n > INT32_MAX)
            return false;
    }
    nValue = int32_t(n);
    return true;
}

// ---------------------------------------------------------------- CBreakpoint

CBreakpointSender* CBreakpoint::GetSender() const { return m_pOwner ? m_pOwner->GetSender() : nullptr; }

// Without an owning list there is neither sender nor catalog: Locate then returns an empty target,
// constraints are checked without substituting constants, and nothing is sent.
CCatalog* CBreakpoint::GetCatalog() const { return m_pOwner ? m_pOwner->GetCatalog() : nullptr; }

CBreakpoint::CBreakpoint(CNetwork* pCanvas, CDrawable* pElement) : m_canvas(pCanvas), m_elemRef(pElement) {}

CBreakpoint::CBreakpoint(CNetwork* pCanvas, CVariable* pVariable) : m_canvas(pCanvas) { SetVariable(pVariable); }

// Keeps the kind and the name, not the pointer, so the variable has to be looked up again at each
// use. Null clears both, which leaves a breakpoint that is not on a variable.
void CBreakpoint::SetVariable(const CVariable* pVariable) {
    m_variableKind = EBreakVariable::none;
    m_strVariable.Empty();
    if (!pVariable)
        return;
    m_variableKind = pVariable->IsGlobal() ? EBreakVariable::global
                     : pVariable->IsParam() ? EBreakVariable::param
                                            : EBreakVariable::local;
    m_strVariable = pVariable->GetName();
}

// Looks only in the scope that the stored kind names. A local needs the canvas and a parameter
// needs the behaviour; when that one is null the result is null too.
CVariable* CBreakpoint::FindVariable(CCatalog& catalog, CBehavior* pBehavior, CNetwork* pCanvas) const {
    switch (m_variableKind) {
    case EBreakVariable::local:
        return pCanvas ? pCanvas->m_locals.FindByName(m_strVariable) : nullptr;
    case EBreakVariable::param:
        return pBehavior ? pBehavior->GetParams().FindByName(m_strVariable) : nullptr;
    case EBreakVariable::global:
        // Polymorphic globals come first, so one of them wins over a plain global of the same
        // name.
        if (CVariable* pGlobal = catalog.GetPolymorphicGlobals().FindByName(m_strVariable))
            return pGlobal;
        return catalog.GetGlobals().FindByName(m_strVariable);
    case EBreakVariable::none:
        break;
    }
    return nullptr;
}

namespace {

// Compares back pointers only, so the search works whatever the variable is called now. A
// template, because the variable lists have different element types.
template <typename T>
CVariable* FindWatching(const CVariables<T>& variables, const CBreakpoint* pBreakpoint) {
    for (int i = 0; i < variables.GetSize(); ++i)
        if (variables.GetAt(i)->GetWatchBreakpoint() == pBreakpoint)
            return variables.GetAt(i);
    return nullptr;
}

}  // namespace

// Searches from the other side: which variable, element or connector points back at this
// breakpoint. What it finds is written into the stored name and references although the method is
// const, so after a rename from "a" to "b" the next lookup succeeds directly by "b". Unlinked
// breakpoints have no back pointer to find and return at once.
CBreakpointTarget CBreakpoint::FindLinkedTarget(CCatalog& catalog) const {
    CBreakpointTarget target;
    if (!m_bLinked)
        return target;
    if (m_variableKind == EBreakVariable::global) {
        target.pVariable = FindWatching(catalog.GetPolymorphicGlobals(), this);
        if (!target.pVariable)
            target.pVariable = FindWatching(catalog.GetGlobals(), this);
        if (target.pVariable)
            m_strVariable = target.pVariable->GetName();
        // A global does not depend on a canvas, so this one comes from the stored reference and
        // may be null even though the variable was found.
        target.pCanvas = m_canvas.Resolve(&catalog);
        target.pBehavior = target.pCanvas ? target.pCanvas->m_pBehavior : nullptr;
        return target;
    }
    CBehaviorComposite& behaviors = GetBehaviorComposite(catalog);
    for (int b = 0; b < behaviors.GetBehaviorCount(); ++b) {
        CBehavior* pBehavior = behaviors.GetBehavior(b);
        if (m_variableKind == EBreakVariable::param) {
            if (CVariable* pParam = FindWatching(pBehavior->GetParams(), this)) {
                m_strVariable = pParam->GetName();
                // The new behaviour name must be in the reference before the next Resolve, which
                // would otherwise still look for the old one.
                m_canvas.SetBehaviorName(pBehavior->GetName());
                target.pBehavior = pBehavior;
                target.pCanvas = m_canvas.Resolve(&catalog);
                target.pVariable = pParam;
                return target;
            }
            // Parameters belong to the behaviour, so its canvases need no search.
            continue;
        }
        for (const auto& pCanvas : pBehavior->GetPolymorphisms()) {
            CDrawable* pElement = IsElement() ? FindByBackPointer(*pCanvas, this) : nullptr;
            CVariable* pLocal = IsVariable() ? FindWatching(pCanvas->m_locals, this) : nullptr;
            if (!pElement && !pLocal)
                continue;
            // The reference is rebuilt from the canvas that holds the target, because the canvas
            // itself may have been given other indices.
            m_canvas = CCanvasRef(pCanvas.get());
            if (pElement)
                m_elemRef.Set(pElement);
            if (pLocal)
                m_strVariable = pLocal->GetName();
            return CBreakpointTarget{pBehavior, pCanvas.get(), pElement, pLocal};
        }
    }
    return target;
}

// Tries the stored references first and accepts a hit only if Owns agrees to its back pointer.
// Without that check, an object that has since taken over the old id or name would pass for the
// target.
CBreakpointTarget CBreakpoint::Locate() const {
    CCatalog* pCatalog = GetCatalog();
    if (!pCatalog)
        return CBreakpointTarget();
    CBreakpointTarget target;
    target.pCanvas = m_canvas.Resolve(pCatalog);
    // With no canvas found, the behaviour is still looked up through the reference, which is
    // enough to find a parameter.
    target.pBehavior = target.pCanvas ? target.pCanvas->m_pBehavior : m_canvas.ResolveBehavior(pCatalog);
    if (IsElement()) {
        if (target.pCanvas) {
            CDrawable* pObject = m_elemRef.Resolve(*target.pCanvas);
            if (CElemConnData* pData = ConnData(pObject); pData && Owns(pData->m_pBreakpoint)) {
                target.pElement = pObject;
                return target;
            }
        }
    } else if (IsVariable()) {
        CVariable* pVariable = FindVariable(*pCatalog, target.pBehavior, target.pCanvas);
        if (pVariable && Owns(pVariable->GetWatchBreakpoint())) {
            target.pVariable = pVariable;
            return target;
        }
    }
    // Renumbered, renamed or given other indices since: the pointer back tells
    // which one is ours.
    CBreakpointTarget linked = FindLinkedTarget(*pCatalog);
    // The linked result replaces the first one only if it names a real target. Otherwise the
    // canvas and behaviour found above are returned alone, so callers must test pElement and
    // pVariable.
    if (linked.pElement || linked.pVariable)
        return linked;
    target.pElement = nullptr;
    target.pVariable = nullptr;
    return target;
}

bool CBreakpoint::IsResolved() const {
    const CBreakpointTarget target = Locate();
    return target.pElement || target.pVariable;
}

// The owner's call destroys this object, so no member may be used after it, and callers must not
// touch the breakpoint again. Without an owner nothing happens.
void CBreakpoint::OnTargetGone() {
    if (CBreakpointList* pOwner = m_pOwner)
        pOwner->RemoveForGoneTarget(this);   // deletes this
}

CElemConnData* CBreakpoint::GetElementData() const { return ConnData(GetElement()); }

// Locate must run before anything changes, since it relies on the present back pointer and
// m_bLinked. Unlinking clears the back pointer only if it is still this breakpoint, so one that
// has taken the target over stays attached.
void CBreakpoint::LinkTarget(bool bLink) {
    const CBreakpointTarget target = Locate();
    if (target.pVariable) {
        if (bLink)
            target.pVariable->SetWatchBreakpoint(this);
        else if (target.pVariable->GetWatchBreakpoint() == this)
            target.pVariable->SetWatchBreakpoint(nullptr);
    } else if (CElemConnData* pData = ConnData(target.pElement)) {
        if (bLink)
            pData->m_pBreakpoint = this;
        else if (pData->m_pBreakpoint == this)
            pData->m_pBreakpoint = nullptr;
    }
    // Linking without a target leaves the flag false, which keeps FindLinkedTarget from searching
    // every behaviour in vain.
    m_bLinked = bLink && (target.pVariable || target.pElement);
}

CString CBreakpoint::GetBehaviorName() const {
    const CBreakpointTarget target = Locate();
    // A parameter belongs to its behaviour; anything else to the canvas.
    if (m_variableKind == EBreakVariable::param && target.pVariable && target.pBehavior)
        return target.pBehavior->GetName();
    if (target.pCanvas && target.pCanvas->m_pBehavior)
        return target.pCanvas->m_pBehavior->GetName();
    return CString();
}

// A local "x" in behaviour "Move" reads "Behavior Move : Local x", and a global reads "Global x"
// with no behaviour. An element that cannot be found leaves the part after the colon empty.
CString CBreakpoint::GetDescription() const {
    const CString strBehavior = GetBehaviorName();   // follows a rename first
    if (IsVariable()) {
        if (m_variableKind == EBreakVariable::global)
            return "Global " + m_strVariable;
        const char* pszKind = m_variableKind == EBreakVariable::param ? "Param " : "Local ";
        return "Behavior " + strBehavior + " : " + pszKind + m_strVariable;
    }
    CDrawable* pElement = GetElement();
    return "Behavior " + strBehavior + " : " + (pElement ? pElement->GetLabel() : CString());
}

// The two special entity values show as letters and anything else as its decimal number. OnEndEdit
// accepts the same letters, so displayed text can be typed back.
CString CBreakpoint::EntityText(int32_t nEntity) {
    if (nEntity == kBreakAnyEntity)
        return "A";
    if (nEntity == kBreakWatchedEntities)
        return "W";
    CString text;
    text.Format("%d", nEntity);
    return text;
}

// Empty text means no constraint and passes. Constants are substituted in a copy, so the caller's
// text keeps their names.
bool CBreakpoint::CheckConstraint(const CString& strText) const {
    if (strText.IsEmpty())
        return true;
    CString text = strText;
    if (CCatalog* pCatalog = GetCatalog())
        pCatalog->SubstituteConstants(text);
    // The scope lasts until the method returns, so both the parse and the collecting of error
    // messages happen with this breakpoint's canvas as the current one.
    CCurrentCanvasScope scope(GetCanvas());
    QX_ParseNodePtr pTree = ParseExpression(text);
    if (pTree && pTree->IsValid())
        return true;
    if (pTree) {
        for (const std::string& error : GetErrorMessages(*pTree)) {
            CString line;
            line.Format("CONSTRAINT ERROR: %s", error.c_str());
            // Through the debugger, so that the line reaches its log file too.
            if (CBreakpointSender* pSender = GetSender())
                pSender->LogLine(line, COutputPage::kRed);
            else
                AddDebugPageLine(line, COutputPage::kRed);
        }
    }
    if (CBreakpointSender* pSender = GetSender())
        pSender->ShowLog();
    return false;
}

void CBreakpoint::ValidateConstraint() {
    if (!CheckConstraint(m_strConstraint))
        m_strConstraint.Empty();
}

// bPrevId matters only when storing, the catalog and canvas only when loading. False comes only
// from a load and means the record was read but has no free target.
bool CBreakpoint::Serialize(CArchive& ar, bool bPrevId, CCatalog* pCatalog, CNetwork* pCanvas) {
    if (ar.IsStoring()) {
        Store(ar, bPrevId);
        return true;
    }
    return Load(ar, pCatalog, pCanvas);
}

// The fields and their order must match Load exactly, including the branch between element and
// variable. Locate comes first because it may refresh the references written below.
void CBreakpoint::Store(CArchive& ar, bool bPrevId) const {
    const CBreakpointTarget target = Locate();
    ar.WriteCString(GetBehaviorName());
    ar.WriteStringArray(target.pCanvas ? target.pCanvas->GetIndices() : CStringArray());
    const bool bElement = !IsVariable();
    ar.WriteInt32(bElement ? 1 : 0);
    if (bElement) {
        // Only one bit of the reference type is kept: rectangle and multi-node both write 1. Load
        // turns 1 into a rectangle reference and 0 into a condition reference.
        ar.WriteInt32(m_elemRef.m_nType == CElemRef::kRectangle || m_elemRef.m_nType == CElemRef::kMultiNode ? 1 : 0);
        const CDrawable* pElement = target.pElement;
        int32_t nId = pElement ? pElement->m_nId : m_elemRef.m_nId;
        // A previous id of -1 means there is none. With id 12 and previous id 7, bPrevId writes 7,
        // and otherwise 12; an element that was not found writes the id last stored.
        if (bPrevId && pElement && pElement->m_nPrevId != -1)
            nId = pElement->m_nPrevId;
        ar.WriteInt32(nId);
    } else {
        // Load searches by display text, so that is preferred over the plain name, which serves
        // only when the variable cannot be found.
        ar.WriteCString(target.pVariable ? target.pVariable->GetDisplayText() : m_strVariable);
    }
    ar.WriteInt32(m_nEntity);
    ar.WriteInt32(m_nIterations);
    ar.WriteCString(m_strConstraint);
    ar.WriteInt32(m_nId);
    ar.WriteInt32(m_bEnabled);
}

namespace {

// The variable a watch breakpoint names by its display text: a local of the
// canvas, a parameter of the behaviour, a polymorphic global, a global.
CVariable* FindWatchedVariable(const CString& strDisplay, CNetwork* pCanvas, CBehavior* pBehavior,
                               CCatalog* pCatalog) {
    // The record does not say which kind of variable it names, so the first scope that matches
    // decides: a local hides a parameter or global with the same display text.
    CVariable* pVariable = nullptr;
    if (pCanvas)
        pVariable = pCanvas->m_locals.FindByDisplayText(strDisplay);
    if (!pVariable && pBehavior)
        pVariable = pBehavior->GetParams().FindByDisplayText(strDisplay);
    if (!pVariable && pCatalog) {
        pVariable = pCatalog->GetPolymorphicGlobals().FindByDisplayText(strDisplay);
        if (!pVariable)
            pVariable = pCatalog->GetGlobals().FindByDisplayText(strDisplay);
    }
    return pVariable;
}

}  // namespace

// The whole record is read before anything is looked up, so a false result still leaves the
// archive at the start of the next record.
bool CBreakpoint::Load(CArchive& ar, CCatalog* pCatalog, CNetwork* pCanvas) {
    const CString strBehavior = ar.ReadCString();
    CStringArray indices;
    ar.ReadStringArray(indices);
    const int32_t bElement = ar.ReadInt32();
    int32_t bRectangle = 0;
    int32_t nElementId = -1;
    CString strDisplay;
    if (bElement) {
        bRectangle = ar.ReadInt32();
        nElementId = ar.ReadInt32();
    } else {
        strDisplay = ar.ReadCString();
    }
    m_nEntity = ar.ReadInt32();
    m_nIterations = ar.ReadInt32();
    m_strConstraint = ar.ReadCString();
    m_nId = ar.ReadInt32();
    m_bEnabled = ar.ReadInt32() ? 1 : 0;

    CBehavior* pBehavior = nullptr;
    CNetwork* pFound = nullptr;
    // A canvas passed in takes precedence over the stored behaviour name and indices, which are
    // then read but not used.
    if (pCanvas) {
        pFound = pCanvas;
        pBehavior = pCanvas->m_pBehavior;
    } else if (pCatalog) {
        pBehavior = GetBehaviorComposite(*pCatalog).FindBehavior(strBehavior);
        pFound = pBehavior ? pBehavior->FindPolymorphismByIndices(indices) : nullptr;
    }
    // When the canvas is not found, the reference keeps the stored name and indices.
    m_canvas = pFound ? CCanvasRef(pFound) : CCanvasRef(strBehavior, indices);
    m_elemRef = CElemRef();
    SetVariable(nullptr);
    m_bLinked = false;
    if (bElement) {
        if (!pFound)
            return false;
        const CElemRef ref(bRectangle ? CElemRef::kRectangle : CElemRef::kCondition, nElementId);
        CElemConnData* pData = ConnData(ref.Resolve(*pFound));
        // An element or connector that already has a breakpoint is refused, and so is an id that
        // leads to nothing with connection data. The element reference then stays at its default.
        if (!pData || pData->m_pBreakpoint)
            return false;
        m_elemRef = ref;
        return true;
    }
    CVariable* pVariable = FindWatchedVariable(strDisplay, pFound, pBehavior, pCatalog);
    // A variable carries one breakpoint at most.
    if (!pVariable || pVariable->GetWatchBreakpoint())
        return false;
    SetVariable(pVariable);
    if (m_variableKind == EBreakVariable::param && pBehavior)
        m_canvas.SetBehaviorName(pBehavior->GetName());
    return true;
}

// The column numbers are shared with OnCheckChanged, OnEndEdit and OnEditAccepted: 0 enabled, 1
// description, 2 entity, 3 iterations, 4 constraint. Moving a column means changing all of them.
void CBreakpoint::FillRow(CEntryList& list, int nRow) {
    list.SetItemText(nRow, 0, CString());
    list.SetCheckbox(nRow, 0, m_bEnabled ? 1 : 0);
    list.SetItemText(nRow, 1, GetDescription());
    list.SetItemText(nRow, 2, EntityText(m_nEntity));
    CString count;
    count.Format("%d", m_nIterations);
    list.SetItemText(nRow, 3, count);
    list.SetItemText(nRow, 4, m_strConstraint);
    for (int nColumn = 2; nColumn <= 4; ++nColumn)
        list.SetItemEditable(nRow, nColumn, true);
}

// The flag changes even without a sender. With one, OnEnabledChanged is called before the enable
// or disable message goes out.
void CBreakpoint::OnCheckChanged(int nColumn, int nNewState) {
    if (nColumn != 0)
        return;
    m_bEnabled = nNewState ? 1 : 0;
    CBreakpointSender* pSender = GetSender();
    if (!pSender)
        return;
    pSender->OnEnabledChanged(*this);
    if (m_bEnabled)
        pSender->SendEnable(*this);
    else
        pSender->SendDisable(*this);
}

// True accepts the edit, and text may come back normalised: " +5" in the iterations column becomes
// "5". False refuses it and leaves the breakpoint as it was.
bool CBreakpoint::OnEndEdit(int nColumn, CString& text) {
    // Must be called after the member is set, because the sender is given this breakpoint itself
    // and not the new value.
    auto changed = [this] {
        // The engine replaces the breakpoint with an enabled one: a disabled
        // breakpoint is disabled again, or the engine would stop at it.
        if (CBreakpointSender* pSender = GetSender()) {
            pSender->SendAdd(*this);
            if (!m_bEnabled)
                pSender->SendDisable(*this);
        }
        if (m_pOwner)
            m_pOwner->SetDirty(true);
    };
    switch (nColumn) {
    case 2: {
        int32_t nEntity = 0;
        // Retyping the current letter is accepted but sends nothing and does not mark the list
        // dirty.
        if (text == "A" || text == "a" || text == "W" || text == "w") {
            nEntity = (text == "A" || text == "a") ? kBreakAnyEntity : kBreakWatchedEntities;
            text = EntityText(nEntity);
            if (nEntity != m_nEntity) {
                m_nEntity = nEntity;
                changed();
            }
            return true;
        }
        // Unlike a letter, an unchanged number counts as refused: typing 7 over 7 returns false.
        if (!ReadBreakpointCount(text, nEntity) || nEntity == m_nEntity)
            return false;
        text = EntityText(nEntity);
        m_nEntity = nEntity;
        changed();
        return true;
    }
    case 3: {
        int32_t nCount = 0;
        if (!ReadBreakpointCount(text, nCount) || nCount == m_nIterations)
            return false;
        text.Format("%d", nCount);
        m_nIterations = nCount;
        changed();
        return true;
    }
    case 4:
        // The comparison comes first, so unchanged text is not parsed again and cannot log errors.
        // Clearing the cell passes the check and removes the constraint.
        if (text == m_strConstraint || !CheckConstraint(text))
            return false;
        m_strConstraint = text;
        changed();
        return true;
    default:
        return false;
    }
}

// Only a new entity value leads to a sort, and only once the edit has been accepted; iterations
// and constraints leave the row order alone.
void CBreakpoint::OnEditAccepted(int nColumn) {
    if (nColumn == 2 && m_pOwner)
        m_pOwner->SortRows();
}
