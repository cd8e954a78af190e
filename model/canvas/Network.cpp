#include "model/canvas/Network.h"

#include "model/canvas/Breakpoint.h"
#include "model/canvas/CanvasLimits.h"

#include "model/project/LoadContext.h"
#include "model/canvas/Behavior.h"
#include "model/decl/Binding.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/project/FileVersions.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"
#include "platform/Archive.h"
#include "platform/File.h"

#include <algorithm>
#include <utility>

namespace {

template <class T>
T* AddOwned(CDrawableComposite& composite, std::unique_ptr<T> pChild) {
    T* p = pChild.get();
    composite.m_children.push_back(std::move(pChild));
    NoteCanvasChange();
    return p;
}

}  // namespace

CNetwork::CNetwork() {
    // The composites are the canvas's children for its whole life, in hit-test order.
    m_pTexts = AddOwned(*this, std::make_unique<CTextComposite>());
    m_pFrames = AddOwned(*this, std::make_unique<CSubBehaviorComposite>());
    m_pElements = AddOwned(*this, std::make_unique<CElementComposite>());
    m_pConnectors = AddOwned(*this, std::make_unique<CConnectorComposite>());
    m_pConnectors->SetEnds(m_pElements);
}

CNetwork::~CNetwork() {
    // Commands may still name the canvas; they go before its objects.
    ClearHistory();
}

// ---------------------------------------------------------------------------
// Records

void CNetwork::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nWidth << m_nHeight;
        m_pTexts->Serialize(ar);
        m_pElements->Serialize(ar);
        m_pConnectors->Serialize(ar);
        m_pFrames->Serialize(ar);
        m_locals.Serialize(ar);
        ar.WriteStringArray(m_indices);
        return;
    }
    const int32_t v = LoadContextOf(ar).versions.nBtn;
    ar >> m_nWidth >> m_nHeight;
    if (!IsCanvasSize(m_nWidth, m_nHeight))
        ar.Fail(CArchiveException::badValue);
    if (v >= kBtnTextsFrom)
        m_pTexts->Serialize(ar);
    m_pElements->Serialize(ar);
    m_pConnectors->Serialize(ar);
    if (v >= kBtnFramesFrom)
        m_pFrames->Serialize(ar);
    if (m_pElements->HasRoleTwice(false))
        ar.Fail(CArchiveException::badValue);
    m_locals.Serialize(ar);
    if (v < kBtnSortedLocalsFrom)
        m_locals.SortByName();
    ar.ReadStringArray(m_indices);
}

void CNetwork::SerializeSelected(CArchive& ar) {
    if (ar.IsLoading()) {
        ReadSelected(ar);
        return;
    }
    m_pTexts->SerializeSelected(ar);
    // A frame never travels without its members: select them for the write.
    std::vector<CElemRef> saved;
    const bool bFrameSelected = m_pFrames->IsSelected();
    if (bFrameSelected) {
        SaveSelectionRefs(*this, saved);
        m_pFrames->SelectMembersOfSelected(true);
    }
    struct Restore {
        CNetwork& network;
        const std::vector<CElemRef>& refs;
        bool bActive;
        ~Restore() {
            if (bActive)
                RestoreSelectionRefs(network, refs);
        }
    } restore{*this, saved, bFrameSelected};
    m_pElements->SerializeSelected(ar);
    m_pConnectors->SerializeSelected(ar);
    m_pFrames->SerializeSelected(ar);
}

void CNetwork::ReadSelected(CArchive& ar) {
    // A damaged image must leave the canvas as it was: what was read is selected
    // (and nothing else, once the canvas is deselected), so it can be taken out
    // again while the archive still owns what no composite adopted yet.
    std::vector<CDrawable*> before;
    CollectSelected(before);
    Select(false);
    // Images are written by this program, at the current version.
    const CVersionScope imageVersion(LoadContextOf(ar).versions.nBtn, kCurrentBtnVersion);
    try {
        m_pTexts->SerializeSelected(ar);
        m_pElements->SerializeSelected(ar);
        m_pConnectors->SerializeSelected(ar);
        m_pFrames->SerializeSelected(ar);
        // An object the image only points to (never placed in a composite) would
        // go with the archive and leave a dangling pointer behind.
        ar.CheckAllAdopted();
        // Also renumbers the priorities, where connectors left out of the image
        // left gaps.
        CheckLoaded();
        if (m_pElements->HasRoleTwice(true))   // the image of one canvas has each role once
            ar.Fail(CArchiveException::badValue);
    } catch (...) {
        DetachSelected();
        DeleteSelected();
        Select(false);
        for (CDrawable* p : before)
            p->Select(true);
        throw;
    }
}

std::unique_ptr<CNetwork> CNetwork::Duplicate() {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    auto pCopy = std::make_unique<CNetwork>();
    CArchive ar(&file, CArchive::load);   // at the current versions
    pCopy->Serialize(ar);
    ar.CheckAllAdopted();
    pCopy->CheckLoaded();
    // The copy has its source's contents: a text box the source has measured is
    // not measured again (a box measured anew can differ by a few pixels).
    const auto& sourceTexts = m_pTexts->m_children;
    const auto& copyTexts = pCopy->m_pTexts->m_children;
    for (size_t i = 0; i < sourceTexts.size() && i < copyTexts.size(); ++i) {
        const auto* pSource = dynamic_cast<const CText*>(sourceTexts[i].get());
        auto* pText = dynamic_cast<CText*>(copyTexts[i].get());
        if (pSource && pText)
            pText->m_bNeedsSize = pSource->m_bNeedsSize;
    }
    return pCopy;
}

bool CBreakpointContext::HasBreakpoint(const CElement& element) const { return element.m_pBreakpoint != nullptr; }

void CNetwork::SerializeBreakpoints(CArchive& ar, CBreakpointContext& context) {
    if (ar.IsStoring()) {
        m_pElements->SerializeBreakpoints(ar, context);
        return;
    }
    for (;;) {
        const int32_t nMore = ar.ReadInt32();
        if (nMore != 1)
            break;
        context.ReadBreakpoint(ar, *this);
    }
}

// ---------------------------------------------------------------------------
// Drawing and the composite protocol

void CNetwork::Draw(CDC* pDC) {
    // Only what is drawn is laid out: boxes whose labels were measured anew take
    // their connectors along, and the frames follow their members.
    m_pTexts->Draw(pDC);
    m_pElements->Draw(pDC);
    const std::vector<CElement*> resized = m_pElements->TakeResized();
    m_pConnectors->RerouteAttachedTo(resized);
    m_pConnectors->TakeLaidOut();
    m_pConnectors->Draw(pDC);
    if (m_pConnectors->TakeLaidOut() || !resized.empty())
        m_pFrames->UpdateBounds();
    m_pFrames->Draw(pDC);
}

void CNetwork::BringSelectedToFront() {
    // The composites keep their order among themselves.
    m_pTexts->BringSelectedToFront();
    m_pFrames->BringSelectedToFront();
    m_pElements->BringSelectedToFront();
    m_pConnectors->BringSelectedToFront();
}

bool CNetwork::AddChild(std::unique_ptr<CDrawable>) { return false; }

int CNetwork::FindOccurrences(const CString& strName, int nKind, CNetwork*) {
    return m_pTexts->FindOccurrences(strName, nKind, this) + m_pFrames->FindOccurrences(strName, nKind, this) +
           m_pElements->FindOccurrences(strName, nKind, this) +
           m_pConnectors->FindOccurrences(strName, nKind, this);
}

// ---------------------------------------------------------------------------
// Adding and numbering

// The text, connector and frame composites hold one class each (their readers
// refuse any other), so their counts are their sizes: adding stays constant time
// however large the canvas.
CText* CNetwork::AddText(std::unique_ptr<CText> pText) {
    pText->m_nId = m_pTexts->GetChildCount();
    return AddOwned(*m_pTexts, std::move(pText));
}

CElement* CNetwork::AddElement(std::unique_ptr<CElement> pElement) {
    if (auto* pNode = dynamic_cast<CNode*>(pElement.get()); pNode && !m_pElements->GetInitialNode())
        pNode->m_bInitial = 1;
    // A compound action counts as a rectangle.
    const CRuntimeClass* pClass = pElement->IsKindOf(RUNTIME_CLASS(CNode)) ? RUNTIME_CLASS(CNode)
                                                                           : pElement->GetRuntimeClass();
    pElement->m_nId = m_pElements->CountOfClass(pClass);
    return AddOwned(*m_pElements, std::move(pElement));
}

CConnector* CNetwork::AddConnector(std::unique_ptr<CConnector> pConnector) {
    pConnector->m_nId = m_pConnectors->GetChildCount();
    return AddOwned(*m_pConnectors, std::move(pConnector));
}

CSubBehavior* CNetwork::AddSubBehavior(std::unique_ptr<CSubBehavior> pFrame, int nPosition) {
    if (nPosition < 0) {
        pFrame->m_nId = m_pFrames->GetChildCount();
    } else {
        for (const auto& pChild : m_pFrames->m_children)
            if (!pChild->IsComposite() && pChild->m_nId >= nPosition)
                ++pChild->m_nId;
        pFrame->m_nId = nPosition;
    }
    return AddOwned(*m_pFrames, std::move(pFrame));
}

void CNetwork::MoveSelected(int dx, int dy) {
    // Only what Offset would move is visited: the selected objects and the
    // frames, in the order Offset takes them (a frame holding a selected object
    // takes its other members along). Which boxes moved is still read off the
    // boxes, those of the selected elements and of the frames' members.
    std::vector<CDrawable*> movers;
    std::vector<std::pair<CElement*, CRect>> boxes;
    auto keepBox = [&boxes](CDrawable* p) {
        if (CElement* pElement = AsElement(p))
            boxes.emplace_back(pElement, pElement->m_rect);
    };
    auto addSelected = [&](CDrawableComposite& composite) {
        for (const auto& pChild : composite.m_children)
            if (pChild->IsComposite() || pChild->IsSelected()) {
                movers.push_back(pChild.get());
                keepBox(pChild.get());
            }
    };
    addSelected(*m_pTexts);
    for (const auto& pChild : m_pFrames->m_children) {
        movers.push_back(pChild.get());
        if (auto* pFrame = dynamic_cast<CSubBehavior*>(pChild.get()))
            for (CDrawable* pMember : pFrame->m_members)
                keepBox(pMember);
    }
    addSelected(*m_pElements);
    addSelected(*m_pConnectors);
    for (CDrawable* pMover : movers)
        pMover->Offset(dx, dy, true);
    std::vector<CElement*> moved;
    for (const auto& [pElement, rect] : boxes)
        if (pElement->m_rect != rect && !pElement->m_bRouteMark) {
            pElement->m_bRouteMark = true;   // a member may be listed twice
            moved.push_back(pElement);
        }
    for (CElement* pElement : moved)
        pElement->m_bRouteMark = false;
    m_pConnectors->RerouteAttachedTo(moved);
}

void CNetwork::LayoutOnCanvas(CElement& element, CDC* pDC) {
    const CRect before = element.m_rect;
    element.LayoutLabel(pDC);
    const CSize d = OffsetIntoCanvas(element.m_rect, m_nWidth, m_nHeight);
    element.m_rect.OffsetRect(d);
    if (element.m_rect != before)
        BoxChanged(element);
}

void CNetwork::RestoreBox(CElement& element, const CRect& box) {
    if (element.m_rect == box)
        return;
    element.m_rect = box;
    BoxChanged(element);
}

void CNetwork::BoxChanged(CElement& element) {
    NoteCanvasChange();
    m_pConnectors->RerouteAttachedTo({&element});
    m_pFrames->UpdateBounds();
}

void CNetwork::ResetIds() {
    m_pTexts->AssignIds(RUNTIME_CLASS(CText));
    m_pElements->AssignIds(RUNTIME_CLASS(CNode));
    m_pElements->AssignIds(RUNTIME_CLASS(CCondition));
    m_pConnectors->AssignIds(RUNTIME_CLASS(CConnector));
    m_pFrames->AssignIds(RUNTIME_CLASS(CSubBehavior));
}

bool CNetwork::EnsureInitialNode() {
    const CConnectorComposite& connectors = *m_pConnectors;
    return m_pElements->EnsureInitialNode(connectors);
}

bool CNetwork::HasMovableSelection() const {
    if (m_pTexts->IsSelected() || m_pElements->IsSelected() || m_pFrames->IsSelected())
        return true;
    for (const auto& pChild : m_pConnectors->m_children) {
        const auto* pConnector = dynamic_cast<const CConnector*>(pChild.get());
        if (pConnector && pConnector->IsSelected() && (!pConnector->m_pStart || !pConnector->m_pEnd))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Index values

bool CNetwork::SetIndices(const CStringArray& indices) {
    if (indices == m_indices)
        return false;
    m_indices = indices;
    return true;
}

CString CNetwork::GetIndicesText() const {
    CString text;
    for (const CString& value : m_indices) {
        if (!text.IsEmpty() && !value.IsEmpty())
            text += ' ';
        text += value;
    }
    return text;
}

namespace {

bool ApplyHierarchyEditTo(CStringArray& values, const CHierarchyEdit& edit) {
    const int n = values.GetSize();
    const int i = edit.nIndex;
    bool bApplied = false;
    switch (edit.nKind) {
    case CHierarchyEdit::append:
        if (i == n) {
            values.Add(edit.strValue);
            bApplied = true;
        }
        break;
    case CHierarchyEdit::remove:
        // The count must match, and so must the position: a stale position would
        // take out another hierarchy's value.
        if (edit.nValue == n && i >= 0 && i < n) {
            values.RemoveAt(i);
            bApplied = true;
        }
        break;
    case CHierarchyEdit::exchange:
        if (i >= 0 && i < n && edit.nValue >= 0 && edit.nValue < n) {
            std::swap(values[i], values[edit.nValue]);
            bApplied = true;
        }
        break;
    case CHierarchyEdit::rename:
        if (i >= 0 && i < n && values[i] == edit.strOldValue) {
            values[i] = edit.strValue;
            bApplied = true;
        }
        break;
    default:
        break;
    }
    return bApplied;
}

}  // namespace

bool CNetwork::ApplyHierarchyEdit(const CHierarchyEdit& edit) {
    const bool bApplied = ApplyHierarchyEditTo(m_indices, edit);
    if (bApplied && m_pBehavior)
        m_pBehavior->SetModified(true);
    return bApplied;
}

bool CNetwork::WouldFollowHierarchyEdit(const CHierarchyEdit& edit) const {
    CStringArray indices = m_indices;
    return ApplyHierarchyEditTo(indices, edit) && indices != m_indices;
}

// ---------------------------------------------------------------------------
// Walks

void CNetwork::ClearMarks() {
    m_pElements->ClearMarks();
    m_pConnectors->ClearMarks();
}

void CNetwork::ClearDebugValues() { m_locals.ClearValues(); }

int CNetwork::CountObjectsOfClass(const CRuntimeClass* pClass) const {
    return m_pConnectors->CountOfClass(nullptr) + m_pElements->CountOfClass(pClass);
}

void CNetwork::RelinkNodes(CCatalog& catalog) { m_pElements->RelinkNodes(catalog); }

void CNetwork::CollectFromSelection(CVariableCollection& list, const CCheckingContext& context) {
    SetCurrentCanvas(this);
    list.RemoveAll();
    m_pElements->CollectVariables(list, context.WithCanvas(this));
    m_pConnectors->CollectVariables(list, context.WithCanvas(this));
}

void CNetwork::CollectNamesUsed(CVariableCollection& list, const QX_ParseNode& tree) {
    ::CollectNamesUsed(*this, tree, list);
}

void CNetwork::MarkUsedTypes(CCatalog& catalog) {
    for (const auto& pLocal : m_locals)
        if (CClass* pClass = catalog.GetClassById(pLocal->GetType()))
            pClass->m_bUsed = true;
    m_pElements->MarkUsedTypes(catalog, *this);
    m_pConnectors->MarkUsedTypes(catalog, *this);
}

// ---------------------------------------------------------------------------
// Undo history

void CNetwork::AddCommand(std::unique_ptr<CCommand> pCommand) {
    if (!pCommand)
        return;
    // What the command did may have set fields directly.
    NoteCanvasChange();
    m_history.erase(m_history.begin() + m_nHistoryPos, m_history.end());
    if (int(m_history.size()) >= kMaxHistory)
        m_history.erase(m_history.begin());
    m_history.push_back(std::move(pCommand));
    m_nHistoryPos = int(m_history.size());
}

void CNetwork::Undo() {
    if (!CanUndo())
        return;
    --m_nHistoryPos;
    RunFromHistory(*m_history[size_t(m_nHistoryPos)], false);
}

void CNetwork::Redo() {
    if (!CanRedo())
        return;
    RunFromHistory(*m_history[size_t(m_nHistoryPos)], true);
    ++m_nHistoryPos;
}

namespace {

template <class F>
void ForEachComposite(CNetwork& net, F&& f) {
    // Frames and connectors after what they follow: a connector is indexed by
    // its ends as they are indexed.
    f(static_cast<CDrawableComposite&>(net.Texts()));
    f(static_cast<CDrawableComposite&>(net.Elements()));
    f(static_cast<CDrawableComposite&>(net.Connectors()));
    f(static_cast<CDrawableComposite&>(net.Frames()));
}

}  // namespace

void CNetwork::RunFromHistory(CCommand& command, bool bDo) {
    // The indexes as the canvas stands: what the command changes is what they
    // see change next.
    std::vector<CRect> before;
    ForEachComposite(*this, [&before](CDrawableComposite& composite) {
        composite.UpdateIndex(nullptr);
        composite.TakeIndexDamage(before);
    });
    m_nUndoDamageStamp = 0;
    m_undoTouched.clear();
    bool bComplete = false;
    uint64_t nInStepAt = 0;
    {
        CTouchedScope touched;
        if (bDo)
            command.Do();
        else
            command.Undo();
        bComplete = command.ChangesOnlyPlaces() && touched.IsComplete();
        nInStepAt = touched.GetStartStamp();
        if (bComplete)
            m_undoTouched = touched.Take();
    }
    // What the command did may have set fields directly.
    NoteCanvasChange();
    if (command.ChangesOnlyPlaces()) {
        m_nUndoDamageStamp = GetCanvasChangeStamp();
        m_nUndoInStepAt = bComplete ? nInStepAt : 0;
    }
}

bool CNetwork::TakeUndoDamage(std::vector<CRect>& rects) {
    const bool bKnown = m_nUndoDamageStamp != 0 && m_nUndoDamageStamp == GetCanvasChangeStamp();
    m_nUndoDamageStamp = 0;
    const std::vector<const CDrawable*> touched = std::exchange(m_undoTouched, {});
    if (!bKnown)
        return false;
    bool bAll = true;
    ForEachComposite(*this, [&](CDrawableComposite& composite) {
        // Only what the command named is indexed again, when it named all it
        // changed; the metrics of the last frame place what is still to be laid out.
        if (m_nUndoInStepAt == 0 || !composite.UpdateIndexFor(touched, m_nUndoInStepAt))
            composite.UpdateIndex(nullptr);
        bAll = composite.TakeIndexDamage(rects) && bAll;
    });
    return bAll;
}

CCommand* CNetwork::GetCurrentCommand() const {
    return m_nHistoryPos > 0 ? m_history[size_t(m_nHistoryPos - 1)].get() : nullptr;
}

void CNetwork::ClearHistory() {
    m_history.clear();
    m_nHistoryPos = 0;
}

// ---------------------------------------------------------------------------
// Name resolution

CVariable* CNetwork::FindLocal(const CString& strName) const { return m_locals.FindByName(strName); }

CParam* CNetwork::FindParameter(const CString& strName) const {
    return m_pBehavior ? m_pBehavior->GetParams().FindByName(strName) : nullptr;
}

std::vector<CVariable*> CNetwork::GetLocals() const {
    std::vector<CVariable*> locals;
    locals.reserve(size_t(m_locals.GetSize()));
    for (const auto& p : m_locals)
        locals.push_back(p.get());
    return locals;
}

std::vector<CParam*> CNetwork::GetParameters() const {
    std::vector<CParam*> params;
    if (m_pBehavior)
        for (const auto& p : m_pBehavior->GetParams())
            params.push_back(p.get());
    return params;
}

namespace {

bool IsMovedPointStored(CPoint p, int dx, int dy) {
    const int64_t x = int64_t(p.x) + dx, y = int64_t(p.y) + dy;
    return x >= -kMaxStoredCoordinate && x <= kMaxStoredCoordinate && y >= -kMaxStoredCoordinate &&
           y <= kMaxStoredCoordinate;
}

bool IsMovedRectStored(const CRect& r, int dx, int dy) {
    return IsMovedPointStored(r.TopLeft(), dx, dy) && IsMovedPointStored(r.BottomRight(), dx, dy);
}

}  // namespace

bool CNetwork::CanOffsetSelection(int dx, int dy) const {
    for (const CDrawableComposite* pComposite : {static_cast<const CDrawableComposite*>(m_pTexts),
                                                 static_cast<const CDrawableComposite*>(m_pElements),
                                                 static_cast<const CDrawableComposite*>(m_pFrames)})
        for (const auto& p : pComposite->m_children) {
            if (!p->IsSelected())
                continue;
            const CRect* pRect = nullptr;
            if (const auto* pText = dynamic_cast<const CText*>(p.get()))
                pRect = &pText->m_rect;
            else if (const auto* pElement = dynamic_cast<const CElement*>(p.get()))
                pRect = &pElement->m_rect;
            else if (const auto* pFrame = dynamic_cast<const CSubBehavior*>(p.get()))
                pRect = &pFrame->m_rect;
            if (pRect && !IsMovedRectStored(*pRect, dx, dy))
                return false;
        }
    for (const auto& p : m_pConnectors->m_children) {
        const auto* pConnector = dynamic_cast<const CConnector*>(p.get());
        if (!pConnector || !pConnector->IsSelected())
            continue;
        if ((!pConnector->m_pStart && !IsMovedPointStored(pConnector->m_ptStart, dx, dy)) ||
            (!pConnector->m_pEnd && !IsMovedPointStored(pConnector->m_ptEnd, dx, dy)))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Checking what a read produced
//
// Objects point at one another with plain pointers, so a file that lists a
// connector in the outgoing list of an element it does not start at, or a frame
// member that is not on the canvas, would leave pointers that dangle at the next
// delete. Such files are refused. What the editor itself may have stored in an
// odd form is repaired: priorities follow the outgoing lists, owner pointers
// follow the frames' member lists, and ids that are missing, repeated or out of
// range are renumbered.

namespace {

[[noreturn]] void Refuse() { throw CArchiveException(CArchiveException::badIndex); }

// The children of a composite by address: position of an object among them.
class CPositionTable {
public:
    // Each child notes its own position, in the field the composite's index
    // keeps it in (the same position, and the check is a change that makes the
    // index be built again): a check looks up every connector's ends and every
    // frame's members, and a sorted table of pointers cost more than the rest
    // of the read.
    explicit CPositionTable(CDrawableComposite& composite) : m_children(composite.m_children) {
        for (const auto& p : m_children)
            p->m_nIndexPos = -1;
        for (size_t i = 0; i < m_children.size(); ++i) {
            m_bDuplicates = m_bDuplicates || m_children[i]->m_nIndexPos != -1;
            m_children[i]->m_nIndexPos = int32_t(i);
        }
    }
    // -1 when the object is not a child. p is an object of the same image, or null.
    int Find(const CDrawable* p) const {
        if (!p)
            return -1;
        const int32_t i = p->m_nIndexPos;
        return i >= 0 && size_t(i) < m_children.size() && m_children[size_t(i)].get() == p ? i : -1;
    }
    bool HasDuplicates() const { return m_bDuplicates; }

private:
    const std::vector<std::unique_ptr<CDrawable>>& m_children;
    bool m_bDuplicates = false;
};

// Ids of one class must be 0 .. n-1 once each; the first holder of an id keeps it.
void RepairIds(CDrawableComposite& composite, const CRuntimeClass* pClass) {
    const int n = composite.CountOfClass(pClass);
    std::vector<bool> used(size_t(n), false);
    bool bGaps = false;
    for (const auto& pChild : composite.m_children) {
        if (pChild->IsComposite() || !pChild->IsKindOf(pClass))
            continue;
        const int32_t id = pChild->m_nId;
        if (id < 0 || id >= n || used[size_t(id)]) {
            pChild->m_nId = -1;
            bGaps = true;
        } else {
            used[size_t(id)] = true;
        }
    }
    if (bGaps) {
        // Renumbering keeps the previous id the image may have carried.
        std::vector<int32_t> prev;
        for (const auto& pChild : composite.m_children)
            prev.push_back(pChild->m_nPrevId);
        composite.AssignIds(pClass);
        for (size_t i = 0; i < prev.size(); ++i)
            if (composite.m_children[i]->m_nId != -1 && prev[i] != -1)
                composite.m_children[i]->m_nPrevId = prev[i];
    }
}

}  // namespace

void CNetwork::CheckLoaded() {
    // Every check is a lookup of a pointer among a composite's children: the
    // positions the children note keep each one to a step, whatever the
    // canvas's size.
    const CPositionTable elements(*m_pElements), connectors(*m_pConnectors), frames(*m_pFrames);
    if (elements.HasDuplicates() || connectors.HasDuplicates() || frames.HasDuplicates())
        Refuse();
    // The composites' readers take only their own class; this holds for images
    // read into canvases built in other ways too.
    const std::pair<const CDrawableComposite*, const CRuntimeClass*> kinds[] = {
        {m_pElements, RUNTIME_CLASS(CElement)},
        {m_pConnectors, RUNTIME_CLASS(CConnector)},
        {m_pFrames, RUNTIME_CLASS(CSubBehavior)},
        {m_pTexts, RUNTIME_CLASS(CText)},
    };
    for (const auto& [pComposite, pClass] : kinds)
        for (const auto& p : pComposite->m_children)
            if (!p->IsKindOf(pClass))
                Refuse();

    // Outgoing lists: connectors of this canvas, each listed once, by its start.
    std::vector<bool> listed(m_pConnectors->m_children.size(), false);
    for (const auto& p : m_pElements->m_children) {
        auto* pElement = static_cast<CElement*>(p.get());
        for (CConnector* pConnector : pElement->m_outgoing) {
            const int n = connectors.Find(pConnector);
            if (n < 0 || pConnector->m_pStart != pElement || listed[size_t(n)])
                Refuse();
            listed[size_t(n)] = true;
        }
        pElement->RenumberPriorities();
        pElement->m_bNeedsLayout = true;
    }
    for (size_t i = 0; i < m_pConnectors->m_children.size(); ++i) {
        auto* pConnector = static_cast<CConnector*>(m_pConnectors->m_children[i].get());
        if (pConnector->m_pStart && (elements.Find(pConnector->m_pStart) < 0 || !listed[i]))
            Refuse();
        if (pConnector->m_pEnd && elements.Find(pConnector->m_pEnd) < 0)
            Refuse();
        if (!pConnector->m_pStart)
            pConnector->m_nPriority = -1;
        pConnector->m_bNeedsLayout = true;
    }

    // Frames: members are elements and connectors of this canvas; a member that
    // two frames list stays with the first; owners follow the member lists.
    std::vector<CSubBehavior*> elementOwner(m_pElements->m_children.size(), nullptr);
    std::vector<CSubBehavior*> connectorOwner(m_pConnectors->m_children.size(), nullptr);
    for (const auto& p : m_pFrames->m_children) {
        auto* pFrame = static_cast<CSubBehavior*>(p.get());
        size_t nKept = 0;
        for (CDrawable* pMember : pFrame->m_members) {
            CSubBehavior** ppOwner = nullptr;
            if (const int n = elements.Find(pMember); n >= 0)
                ppOwner = &elementOwner[size_t(n)];
            else if (const int k = connectors.Find(pMember); k >= 0)
                ppOwner = &connectorOwner[size_t(k)];
            else
                Refuse();
            if (!*ppOwner) {
                *ppOwner = pFrame;
                pFrame->m_members[nKept++] = pMember;
            }
        }
        pFrame->m_members.resize(nKept);
    }
    for (size_t i = 0; i < elementOwner.size(); ++i)
        static_cast<CElement*>(m_pElements->m_children[i].get())->m_pOwnerFrame = elementOwner[i];
    for (size_t i = 0; i < connectorOwner.size(); ++i)
        static_cast<CConnector*>(m_pConnectors->m_children[i].get())->m_pOwnerFrame = connectorOwner[i];

    NoteCanvasChange();
    RepairIds(*m_pTexts, RUNTIME_CLASS(CText));
    RepairIds(*m_pElements, RUNTIME_CLASS(CNode));
    RepairIds(*m_pElements, RUNTIME_CLASS(CCondition));
    RepairIds(*m_pConnectors, RUNTIME_CLASS(CConnector));
    RepairIds(*m_pFrames, RUNTIME_CLASS(CSubBehavior));
}
