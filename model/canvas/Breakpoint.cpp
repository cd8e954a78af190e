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

void AddDebugPageLine(const CString& strText, COLORREF crText) {
    COutputPage& page = GetDebugPage();
    page.SetTextColor(crText);
    page.AddLine(strText);
    page.SetTextColor(COutputPage::kBlack);
}

}  // namespace

void CBreakpointSender::LogLine(const CString& strText, COLORREF crText) { AddDebugPageLine(strText, crText); }

bool IsCanvasInProject(const CNetwork* pCanvas) {
    if (!pCanvas)
        return false;
    CCatalog* pCatalog = GetCurrentCatalog();
    return !pCatalog || GetBehaviorComposite(*pCatalog).ContainsPolymorphism(pCanvas);
}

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
        n = n * 10 + (s[i] - '0');
        if (n > INT32_MAX)
            return false;
    }
    nValue = int32_t(n);
    return true;
}

// ---------------------------------------------------------------- CBreakpoint

CBreakpointSender* CBreakpoint::GetSender() const { return m_pOwner ? m_pOwner->GetSender() : nullptr; }

CBreakpoint::CBreakpoint(CNetwork* pCanvas, CDrawable* pElement) : m_pCanvas(pCanvas), m_elemRef(pElement) {}

CBreakpoint::CBreakpoint(CNetwork* pCanvas, CVariable* pVariable) : m_pCanvas(pCanvas), m_pVariable(pVariable) {}

CDrawable* CBreakpoint::GetElement() const {
    CNetwork* pCanvas = GetCanvas();
    if (!pCanvas || m_elemRef.IsNull())
        return nullptr;
    CDrawable* pObject = m_elemRef.Resolve(*pCanvas);
    CElemConnData* pData = ConnData(pObject);
    if (pData && (pData->m_pBreakpoint == this || !pData->m_pBreakpoint))
        return pObject;
    // Ids were renumbered since: the back pointer tells which one is ours.
    if (CDrawable* pOurs = FindByBackPointer(*pCanvas, this)) {
        m_elemRef.Set(pOurs);
        return pOurs;
    }
    return nullptr;
}

CElemConnData* CBreakpoint::GetElementData() const { return ConnData(GetElement()); }

void CBreakpoint::LinkTarget(bool bLink) {
    if (m_pVariable) {
        if (bLink)
            m_pVariable->SetWatchBreakpoint(this);
        else if (m_pVariable->GetWatchBreakpoint() == this)
            m_pVariable->SetWatchBreakpoint(nullptr);
        return;
    }
    if (CElemConnData* pData = GetElementData()) {
        if (bLink)
            pData->m_pBreakpoint = this;
        else if (pData->m_pBreakpoint == this)
            pData->m_pBreakpoint = nullptr;
    }
}

CString CBreakpoint::GetBehaviorName() const {
    if (CNetwork* pCanvas = GetCanvas(); pCanvas && pCanvas->m_pBehavior)
        return pCanvas->m_pBehavior->GetName();
    return CString();
}

CString CBreakpoint::GetDescription() const {
    if (m_pVariable) {
        if (m_pVariable->IsGlobal())
            return "Global " + m_pVariable->GetName();
        const char* pszKind = m_pVariable->IsParam() ? "Param " : "Local ";
        return "Behavior " + GetBehaviorName() + " : " + pszKind + m_pVariable->GetName();
    }
    CDrawable* pElement = GetElement();
    return "Behavior " + GetBehaviorName() + " : " + (pElement ? pElement->GetLabel() : CString());
}

CString CBreakpoint::EntityText(int32_t nEntity) {
    if (nEntity == kBreakAnyEntity)
        return "A";
    if (nEntity == kBreakWatchedEntities)
        return "W";
    CString text;
    text.Format("%d", nEntity);
    return text;
}

bool CBreakpoint::CheckConstraint(const CString& strText) const {
    if (strText.IsEmpty())
        return true;
    CString text = strText;
    if (CCatalog* pCatalog = GetCurrentCatalog())
        pCatalog->SubstituteConstants(text);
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
    ShowOutputPage(GetDebugPage());
    return false;
}

void CBreakpoint::ValidateConstraint() {
    if (!CheckConstraint(m_strConstraint))
        m_strConstraint.Empty();
}

bool CBreakpoint::Serialize(CArchive& ar, bool bPrevId, CCatalog* pCatalog, CNetwork* pCanvas) {
    if (ar.IsStoring()) {
        ar.WriteCString(GetBehaviorName());
        const CNetwork* pCanvas = GetCanvas();
        ar.WriteStringArray(pCanvas ? pCanvas->GetIndices() : CStringArray());
        const bool bElement = m_pVariable == nullptr;
        ar.WriteInt32(bElement ? 1 : 0);
        if (bElement) {
            CDrawable* pElement = GetElement();
            ar.WriteInt32(m_elemRef.m_nType == CElemRef::kRectangle || m_elemRef.m_nType == CElemRef::kMultiNode ? 1 : 0);
            int32_t nId = pElement ? pElement->m_nId : m_elemRef.m_nId;
            if (bPrevId && pElement && pElement->m_nPrevId != -1)
                nId = pElement->m_nPrevId;
            ar.WriteInt32(nId);
        } else {
            ar.WriteCString(m_pVariable->GetDisplayText());
        }
        ar.WriteInt32(m_nEntity);
        ar.WriteInt32(m_nIterations);
        ar.WriteCString(m_strConstraint);
        ar.WriteInt32(m_nId);
        ar.WriteInt32(m_bEnabled);
        return true;
    }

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
    if (pCanvas) {
        m_pCanvas = pCanvas;
        pBehavior = pCanvas->m_pBehavior;
    } else if (pCatalog) {
        pBehavior = GetBehaviorComposite(*pCatalog).FindBehavior(strBehavior);
        m_pCanvas = pBehavior ? pBehavior->FindPolymorphismByIndices(indices) : nullptr;
    }
    m_pVariable = nullptr;
    m_elemRef = CElemRef();
    if (bElement) {
        if (!m_pCanvas)
            return false;
        const CElemRef ref(bRectangle ? CElemRef::kRectangle : CElemRef::kCondition, nElementId);
        CElemConnData* pData = ConnData(ref.Resolve(*m_pCanvas));
        if (!pData || pData->m_pBreakpoint)
            return false;
        m_elemRef = ref;
        return true;
    }
    if (m_pCanvas)
        m_pVariable = m_pCanvas->m_locals.FindByDisplayText(strDisplay);
    if (!m_pVariable && pBehavior)
        m_pVariable = pBehavior->GetParams().FindByDisplayText(strDisplay);
    if (!m_pVariable && pCatalog) {
        m_pVariable = pCatalog->GetPolymorphicGlobals().FindByDisplayText(strDisplay);
        if (!m_pVariable)
            m_pVariable = pCatalog->GetGlobals().FindByDisplayText(strDisplay);
    }
    // A variable carries one breakpoint at most.
    if (m_pVariable && m_pVariable->GetWatchBreakpoint())
        m_pVariable = nullptr;
    return m_pVariable != nullptr;
}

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

bool CBreakpoint::OnEndEdit(int nColumn, CString& text) {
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
        if (text == "A" || text == "a" || text == "W" || text == "w") {
            nEntity = (text == "A" || text == "a") ? kBreakAnyEntity : kBreakWatchedEntities;
            text = EntityText(nEntity);
            if (nEntity != m_nEntity) {
                m_nEntity = nEntity;
                changed();
            }
            return true;
        }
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
        if (text == m_strConstraint || !CheckConstraint(text))
            return false;
        m_strConstraint = text;
        changed();
        return true;
    default:
        return false;
    }
}

void CBreakpoint::OnEditAccepted(int nColumn) {
    if (nColumn == 2 && m_pOwner)
        m_pOwner->SortRows();
}
