/*
 * Turns the link kept with an output line into pointers to a behaviour, its polymorphism and, when
 * the link names one, an object on it. Resolve checks the project, has ResolveNetwork find the
 * polymorphism by serial or by name, then looks for the object; GetTexts and PlanReplacement both
 * start from it. Serial lookups go through m_places, an index built on demand whose hits are
 * checked against the catalog before use. PlanReplacement edits copies and leaves the model as it
 * is, whereas GetTexts may refresh a compound action's expression.
 */
#include "model/canvas/OutputLinkResolver.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Command.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"
#include "model/decl/Catalog.h"

#include <vector>

namespace {

// The composite that holds objects of an element reference's kind.
CDrawableComposite* CompositeOfKind(CNetwork& network, int32_t nKind) {
    switch (nKind) {
    case CElemRef::kRectangle:
    case CElemRef::kCondition:
    case CElemRef::kMultiNode: return &network.Elements();
    case CElemRef::kConnector: return &network.Connectors();
    case CElemRef::kFrame: return &network.Frames();
    case CElemRef::kText: return &network.Texts();
    // A kind without a composite ends FindObject's search by serial with null.
    default: return nullptr;
    }
}

// The object the link names: by its id first (it rarely changed), else by its
// serial among the objects of its kind.
CDrawable* FindObject(CNetwork& network, const COutputLink& link) {
    CDrawable* pObject = CElemRef(link.nElementKind, link.nElementId).Resolve(network);
    // A link without an object serial has only its id, so that answer is final, null included.
    // With a serial, the id's hit must agree: if the id now leads to an object with serial 52 and
    // the link says 40, the search goes on for 40.
    if (link.nObjectSerial == 0 || (pObject && pObject->m_nSerial == link.nObjectSerial))
        return pObject;
    if (CDrawableComposite* pComposite = CompositeOfKind(network, link.nElementKind))
        for (const auto& pChild : pComposite->m_children)
            if (pChild->m_nSerial == link.nObjectSerial)
                return pChild.get();
    return nullptr;
}

}  // namespace

bool COutputLinkResolver::IsOpenProject(const COutputLink& link) const {
    if (link.nProject == 0)
        return true;
    // Without a catalog only links of project 0 pass here, and ResolveNetwork then turns those
    // down.
    const CCatalog* pCatalog = m_catalog ? m_catalog() : nullptr;
    return pCatalog && pCatalog->GetSerial() == link.nProject;
}

bool COutputLinkResolver::IsStillThere(CCatalog& catalog, const CPlace& place, uint64_t nSerial) const {
    // Pointers are compared before anything is read through them: a place whose
    // behaviour or polymorphism went is never followed.
    const CBehaviorComposite& behaviors = GetBehaviorComposite(catalog);
    // The entry is compared at its old position, so a behaviour that merely moved fails too and
    // makes FindBySerial index again. The null test is needed because two nulls would compare
    // equal.
    if (behaviors.GetAt(place.nBehavior) != place.pEntry || !place.pEntry)
        return false;
    // The order matters: the serial is read only once the pointer is known to be one the behaviour
    // holds now. It tells apart a new polymorphism that was given the address of a deleted one.
    return place.pBehavior->GetPolymorphism(place.nPolymorphism) == place.pNetwork &&
           place.pNetwork->m_nSerial == nSerial;
}

void COutputLinkResolver::BuildIndex(CCatalog& catalog) {
    m_places.clear();
    m_nIndexedProject = catalog.GetSerial();
    const CBehaviorComposite& behaviors = GetBehaviorComposite(catalog);
    for (int b = 0; b < behaviors.GetBehaviorCount(); ++b) {
        CBehavior* pBehavior = behaviors.GetBehavior(b);
        if (!pBehavior)
            continue;
        for (int p = 0; p < pBehavior->GetPolymorphismCount(); ++p) {
            CNetwork* pNetwork = pBehavior->GetPolymorphism(p);
            // Position b serves both GetBehavior and GetAt, and IsStillThere later looks up the
            // same b and p. Should two polymorphisms share a serial, the later one stays.
            m_places[pNetwork->m_nSerial] = CPlace{behaviors.GetAt(b), pBehavior, pNetwork, b, p};
        }
    }
}

CNetwork* COutputLinkResolver::FindBySerial(CCatalog& catalog, uint64_t nSerial, CBehavior*& pBehavior) {
    if (m_nIndexedProject != catalog.GetSerial())
        BuildIndex(catalog);
    // Two passes at most: if behaviour 2 became behaviour 3, the first pass fails the check and
    // rebuilds, and the second finds it. A serial that is gone costs a rebuild at each call.
    for (int nTry = 0; nTry < 2; ++nTry) {
        const auto it = m_places.find(nSerial);
        if (it != m_places.end() && IsStillThere(catalog, it->second, nSerial)) {
            pBehavior = it->second.pBehavior;
            return it->second.pNetwork;
        }
        // Added, moved or gone since the index was built: a fresh one tells.
        if (nTry == 0)
            BuildIndex(catalog);
    }
    pBehavior = nullptr;
    return nullptr;
}

CNetwork* COutputLinkResolver::FindByName(CCatalog& catalog, const COutputNetworkRef& network,
                                          CBehavior*& pBehavior) const {
    pBehavior = GetBehaviorComposite(catalog).FindBehavior(network.strBehavior);
    if (!pBehavior)
        return nullptr;
    std::vector<CStringArray> polymorphisms;
    // Filled in polymorphism order, so a position in this list is also the number GetPolymorphism
    // takes.
    for (int i = 0; i < pBehavior->GetPolymorphismCount(); ++i)
        polymorphisms.push_back(pBehavior->GetPolymorphism(i)->GetIndices());
    return pBehavior->GetPolymorphism(FindReferencedPolymorphism(network, polymorphisms));
}

bool COutputLinkResolver::ResolveNetwork(const COutputNetworkRef& network, CLinkedObject& linked) {
    linked = CLinkedObject();
    CCatalog* pCatalog = m_catalog ? m_catalog() : nullptr;
    if (!pCatalog || !network.IsSet())
        return false;
    // A serial outranks the name, with no fallback: a link to a deleted polymorphism does not land
    // on another that now answers to its name.
    linked.pNetwork = network.nSerial != 0 ? FindBySerial(*pCatalog, network.nSerial, linked.pBehavior)
                                           : FindByName(*pCatalog, network, linked.pBehavior);
    // FindByName can leave the behaviour set without a polymorphism; callers get both or neither.
    if (!linked.pNetwork)
        linked.pBehavior = nullptr;
    return linked.pNetwork != nullptr;
}

bool COutputLinkResolver::Resolve(const COutputLink& link, CLinkedObject& linked) {
    linked = CLinkedObject();
    if (!IsOpenProject(link) || !ResolveNetwork(link.network, linked))
        return false;
    // Success with a null pObject, so callers that need an object test for it themselves.
    if (!link.HasElement())
        return true;
    // When the object is gone, linked still holds the behaviour and polymorphism although the
    // result is false.
    linked.pObject = FindObject(*linked.pNetwork, link);
    return linked.pObject != nullptr;
}

CBinding* COutputLinkResolver::LinkedBinding(const CLinkedObject& linked, const COutputLink& link) {
    if (!linked.pObject)
        return nullptr;
    // An entry is looked at before a binding number. An entry that is a call has no binding and
    // gives null.
    if (link.HasEntry()) {
        auto* pMulti = dynamic_cast<CMultiNode*>(linked.pObject);
        CMultiEntry* pEntry = pMulti ? pMulti->m_entries.GetAt(link.nEntry) : nullptr;
        return pEntry ? pEntry->m_pBinding.get() : nullptr;
    }
    CBindings* pBindings = linked.pObject->GetBindings();
    return pBindings && link.HasBinding() ? pBindings->GetAt(link.nBinding) : nullptr;
}

bool COutputLinkResolver::GetTexts(const COutputLink& link, COutputElementTexts& texts) {
    CLinkedObject linked;
    if (!Resolve(link, linked) || !linked.pObject)
        return false;
    // Cleared only after the link resolved; a link that fails earlier leaves the caller's texts
    // untouched.
    texts = COutputElementTexts();
    texts.strPrefix = PrefixOf(*linked.pBehavior, *linked.pNetwork);
    if (link.HasBinding() || link.HasEntry()) {
        const CBinding* pBinding = LinkedBinding(linked, link);
        if (!pBinding)
            return false;
        texts.bBinding = true;
        texts.strVariableText = pBinding->GetVariableText(true);
        texts.strExpression = pBinding->GetExpression();
        return true;
    }
    if (auto* pMulti = dynamic_cast<CMultiNode*>(linked.pObject))
        pMulti->UpdateExpression();   // the text of its entries as they are now
    // An object that is no CElement still succeeds, with the prefix but no expression.
    if (auto* pElement = dynamic_cast<CElement*>(linked.pObject))
        texts.strExpression = pElement->GetExpression();
    return true;
}

// Holds one prefix, keyed by serial, name and indices. The reference is to m_prefix, so a call for
// another polymorphism overwrites what it shows; GetTexts copies it at once.
const CString& COutputLinkResolver::PrefixOf(const CBehavior& behavior, const CNetwork& network) {
    // Renamed behaviours and changed indices make it anew.
    if (m_prefix.nSerial != network.m_nSerial || m_prefix.strBehavior != behavior.GetName() ||
        !(m_prefix.indices == network.GetIndices())) {
        m_prefix.nSerial = network.m_nSerial;
        m_prefix.strBehavior = behavior.GetName();
        m_prefix.indices = network.GetIndices();
        m_prefix.strPrefix = MakeElementPrefix(behavior.GetName(), network.GetIndicesText());
    }
    return m_prefix.strPrefix;
}

bool COutputLinkResolver::PlanReplacement(const COutputLink& link, int nOffset, int nLength, const CString& strNew,
                                          CLinkedObject& linked, CLinkReplacement& plan) {
    if (!Resolve(link, linked) || !linked.pObject)
        return false;
    // From here on a false result can leave the plan partly filled, so it counts only when true is
    // returned.
    plan = CLinkReplacement();
    auto* pMulti = dynamic_cast<CMultiNode*>(linked.pObject);
    if (link.HasEntry()) {
        plan.eKind = CLinkReplacement::EKind::entries;
        // The whole list is copied, with bindings of its own, and one entry is edited in the copy.
        // An object that is no compound action gets an empty list, where GetAt finds nothing and
        // the plan fails.
        plan.entries = pMulti ? pMulti->m_entries : CMultiEntries();
        CMultiEntry* pEntry = plan.entries.GetAt(link.nEntry);
        return pEntry && pEntry->m_pBinding && ReplaceInBindingText(*pEntry->m_pBinding, nOffset, nLength, strNew);
    }
    if (link.HasBinding()) {
        const CBinding* pBinding = LinkedBinding(linked, link);
        if (!pBinding)
            return false;
        plan.eKind = CLinkReplacement::EKind::binding;
        plan.binding = *pBinding;
        plan.nBinding = link.nBinding;
        return ReplaceInBindingText(plan.binding, nOffset, nLength, strNew);
    }
    // Must come before the CElement case: a compound action is a CElement too and would otherwise
    // be planned as a plain expression.
    if (pMulti) {
        // The offsets are in its entries' text, which is its text.
        plan.eKind = CLinkReplacement::EKind::entries;
        plan.entries = pMulti->m_entries;
        return plan.entries.ReplaceInText(nOffset, nLength, strNew);
    }
    auto* pElement = dynamic_cast<CElement*>(linked.pObject);
    if (!pElement)
        return false;
    const CString strExpression = pElement->GetExpression();
    if (nOffset < 0 || nLength < 0 || nOffset + nLength > strExpression.GetLength())
        return false;
    plan.eKind = CLinkReplacement::EKind::expression;
    // With "a+b+c", offset 2, length 1 and "xy": Left(2) is "a+", Mid(3) is "+c", giving "a+xy+c".
    // Length 0 inserts without removing anything.
    plan.strExpression = strExpression.Left(nOffset) + strNew + strExpression.Mid(nOffset + nLength);
    return true;
}
