/*
 * Names canvas objects by kind and id rather than by pointer, and uses those names to carry a
 * selection and a raised stacking order across changes. SaveSelectionRefs and RestoreSelectionRefs
 * are one pair, matched by kind and id. SaveSerials and RestoreSerials are another, matched purely
 * by position, so both must walk the same leaves in the same order. RaiseSelected records where
 * the selected children stood before moving them to the end of their composites, and LowerRaised
 * uses that record to merge them back.
 */
#include "model/canvas/Command.h"

#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"

#include <algorithm>

// Null and an object of none of these five classes end alike, as kNone with id -1, which Resolve
// answers with null. The id is copied last, so that a reference never has an id without a kind.
void CElemRef::Set(const CDrawable* pObject) {
    m_nType = kNone;
    m_nId = -1;
    if (!pObject)
        return;
    if (pObject->IsKindOf(RUNTIME_CLASS(CNode)))
        m_nType = kRectangle;
    else if (pObject->IsKindOf(RUNTIME_CLASS(CCondition)))
        m_nType = kCondition;
    else if (pObject->IsKindOf(RUNTIME_CLASS(CConnector)))
        m_nType = kConnector;
    else if (pObject->IsKindOf(RUNTIME_CLASS(CSubBehavior)))
        m_nType = kFrame;
    else if (pObject->IsKindOf(RUNTIME_CLASS(CText)))
        m_nType = kText;
    else
        return;
    m_nId = pObject->m_nId;
}

CDrawable* CElemRef::Resolve(const CNetwork& network) const {
    if (m_nType == kNone || m_nId == -1)
        return nullptr;
    switch (m_nType) {
    case kRectangle:
    // Set never produces kMultiNode, since it files whatever is a CNode under kRectangle; a
    // reference carrying it is looked up like a rectangle.
    case kMultiNode:
        return network.Elements().FindById(m_nId, RUNTIME_CLASS(CNode));
    case kCondition:
        return network.Elements().FindById(m_nId, RUNTIME_CLASS(CCondition));
    case kConnector:
        return network.Connectors().FindById(m_nId, RUNTIME_CLASS(CConnector));
    case kFrame:
        return network.Frames().FindById(m_nId, RUNTIME_CLASS(CSubBehavior));
    case kText:
        return network.Texts().FindById(m_nId, RUNTIME_CLASS(CText));
    default:
        return nullptr;
    }
}

namespace {

void AppendSelected(const CDrawableComposite& composite, const CRuntimeClass* pClass, int32_t nType,
                    std::vector<CElemRef>& refs) {
    // Marks where this kind's entries begin. Only they are sorted by id, so the kinds appended
    // before keep their places and the whole list comes out the same whatever the stacking order.
    const size_t nFirst = refs.size();
    for (const auto& pChild : composite.m_children)
        if (!pChild->IsComposite() && pChild->IsKindOf(pClass) && pChild->IsSelected())
            refs.emplace_back(nType, pChild->m_nId);
    std::sort(refs.begin() + std::ptrdiff_t(nFirst), refs.end(),
              [](const CElemRef& a, const CElemRef& b) { return a.m_nId < b.m_nId; });
}

}  // namespace

void SaveSelectionRefs(const CNetwork& network, std::vector<CElemRef>& refs) {
    AppendSelected(network.Elements(), RUNTIME_CLASS(CNode), CElemRef::kRectangle, refs);
    AppendSelected(network.Elements(), RUNTIME_CLASS(CCondition), CElemRef::kCondition, refs);
    AppendSelected(network.Connectors(), RUNTIME_CLASS(CConnector), CElemRef::kConnector, refs);
    AppendSelected(network.Frames(), RUNTIME_CLASS(CSubBehavior), CElemRef::kFrame, refs);
    AppendSelected(network.Texts(), RUNTIME_CLASS(CText), CElemRef::kText, refs);
}

void RestoreSelectionRefs(CNetwork& network, const std::vector<CElemRef>& refs) {
    // The ids asked for, one table per kind; then each composite is walked once,
    // every object selected or not as asked. The first holder of an id takes it,
    // as FindById answers.
    std::vector<bool> wanted[CElemRef::kText + 1];
    for (const CElemRef& ref : refs) {
        // The kind indexes the array of tables and the id a vector, so both are checked first; a
        // negative id cast to size_t would ask for an enormous table.
        if (ref.m_nType < CElemRef::kRectangle || ref.m_nType > CElemRef::kText || ref.m_nId < 0)
            continue;
        std::vector<bool>& table = wanted[ref.m_nType];
        if (size_t(ref.m_nId) >= table.size())
            table.resize(size_t(ref.m_nId) + 1);
        table[size_t(ref.m_nId)] = true;
    }
    auto take = [&wanted](int32_t nType, const CDrawable& object) {
        std::vector<bool>& table = wanted[nType];
        if (object.m_nId < 0 || size_t(object.m_nId) >= table.size() || !table[size_t(object.m_nId)])
            return false;
        // Taking an id clears it, so a second object of the same kind with that id stays
        // unselected.
        table[size_t(object.m_nId)] = false;
        return true;
    };
    auto restore = [&](CDrawableComposite& composite, auto typeOf) {
        for (const auto& pChild : composite.m_children) {
            // A child that is itself a composite gets kNone and is therefore deselected, as is an
            // object whose class does not belong to the kind asked for.
            const int32_t nType = pChild->IsComposite() ? CElemRef::kNone : typeOf(*pChild);
            pChild->Select(nType != CElemRef::kNone && take(nType, *pChild));
        }
    };
    auto only = [](const CRuntimeClass* pClass, int32_t nType) {
        return [pClass, nType](const CDrawable& object) { return object.IsKindOf(pClass) ? nType : CElemRef::kNone; };
    };
    restore(network.Texts(), only(RUNTIME_CLASS(CText), CElemRef::kText));
    restore(network.Frames(), only(RUNTIME_CLASS(CSubBehavior), CElemRef::kFrame));
    restore(network.Elements(), [](const CDrawable& object) {
        if (object.IsKindOf(RUNTIME_CLASS(CNode)))
            return CElemRef::kRectangle;
        return object.IsKindOf(RUNTIME_CLASS(CCondition)) ? CElemRef::kCondition : CElemRef::kNone;
    });
    restore(network.Connectors(), only(RUNTIME_CLASS(CConnector), CElemRef::kConnector));
}

namespace {

// Every leaf of the canvas (or every selected one), in stored order.
template <typename Visit>
void VisitLeaves(const CNetwork& network, bool bOnlySelected, Visit visit) {
    // SaveSerials and RestoreSerials pair serials with objects by this order alone, so changing it
    // affects both.
    CDrawableComposite* composites[] = {&network.Texts(), &network.Frames(), &network.Elements(),
                                        &network.Connectors()};
    for (CDrawableComposite* pComposite : composites)
        for (const auto& pChild : pComposite->m_children)
            if (!pChild->IsComposite() && (!bOnlySelected || pChild->IsSelected()))
                visit(*pChild);
}

}  // namespace

std::vector<uint64_t> SaveSerials(const CNetwork& network, bool bOnlySelected) {
    std::vector<uint64_t> serials;
    VisitLeaves(network, bOnlySelected, [&serials](const CDrawable& object) { serials.push_back(object.m_nSerial); });
    return serials;
}

void RestoreSerials(CNetwork& network, const std::vector<uint64_t>& serials, bool bOnlySelected) {
    size_t nCount = 0;
    VisitLeaves(network, bOnlySelected, [&nCount](const CDrawable&) { ++nCount; });
    // All or nothing: with another number of leaves the positions no longer correspond, and no
    // serial is touched. With bOnlySelected the same objects must be selected as when the serials
    // were saved, because only the count is compared.
    if (nCount != serials.size())
        return;
    size_t i = 0;
    VisitLeaves(network, bOnlySelected, [&](CDrawable& object) { object.m_nSerial = serials[i++]; });
}

// ---------------------------------------------------------------------------
// Raising and lowering

namespace {

// The number k also picks the list in CRaisedObjects::items, so raising and lowering must agree on
// this order.
CDrawableComposite* CompositeOf(CNetwork& network, int k) {
    switch (k) {
    case 0: return &network.Texts();
    case 1: return static_cast<CDrawableComposite*>(&network.Frames());
    case 2: return static_cast<CDrawableComposite*>(&network.Elements());
    default: return static_cast<CDrawableComposite*>(&network.Connectors());
    }
}

}  // namespace

bool CRaisedObjects::IsEmpty() const {
    for (const auto& list : items)
        if (!list.empty())
            return false;
    return true;
}

CRaisedObjects RaiseSelected(CNetwork& network) {
    CRaisedObjects raised;
    for (int k = 0; k < 4; ++k) {
        CDrawableComposite& composite = *CompositeOf(network, k);
        const auto& children = composite.m_children;
        // Nothing to do when every selected child is already in the tail.
        size_t nFirstSelected = children.size();
        // Set once an unselected child follows a selected one. Without such a gap the selected
        // children are last already, or there are none, and this composite's list stays empty,
        // which LowerRaised takes as nothing to undo.
        bool bGap = false;
        for (size_t i = 0; i < children.size(); ++i) {
            if (children[i]->IsSelected())
                nFirstSelected = std::min(nFirstSelected, i);
            else if (nFirstSelected < children.size())
                bGap = true;
        }
        if (!bGap)
            continue;
        // The indexes are noted before the move. For A B C D with B and D selected, B is kept with
        // 1 and D with 3, and the raise leaves A C B D.
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i]->IsSelected())
                raised.items[k].push_back({CElemRef(children[i].get()), int32_t(i)});
        composite.BringSelectedToFront();
    }
    return raised;
}

void LowerRaised(CNetwork& network, const CRaisedObjects& raised) {
    for (int k = 0; k < 4; ++k) {
        const auto& items = raised.items[k];
        if (items.empty())
            continue;
        auto& children = CompositeOf(network, k)->m_children;
        const size_t m = items.size();
        if (m > children.size())
            continue;
        // The raise left them last, in their order; anything else is not that canvas.
        const size_t nTail = children.size() - m;
        bool bTail = true;
        // The tail must hold the recorded objects, one for one and in order. If it does not, this
        // composite is left as it is while the others are still lowered.
        for (size_t j = 0; j < m && bTail; ++j)
            bTail = CElemRef(children[nTail + j].get()) == items[j].ref;
        if (!bTail)
            continue;
        std::vector<std::unique_ptr<CDrawable>> merged;
        merged.reserve(children.size());
        size_t nRest = 0;
        size_t nRaised = 0;
        while (merged.size() < children.size()) {
            // A raised child goes in once the merged list has reached its old index. With A C B D
            // and the indexes 1 for B and 3 for D: A, then B at size 1, then C, then D at size 3.
            // When the unraised children run out, the remaining raised ones follow whatever their
            // index, which keeps nRest from stepping into the tail.
            if (nRaised < m && (size_t(items[nRaised].nIndex) <= merged.size() || nRest == nTail))
                merged.push_back(std::move(children[nTail + nRaised++]));
            else
                merged.push_back(std::move(children[nRest++]));
        }
        children = std::move(merged);
        NoteCanvasChange();
    }
}
