#include "model/project/DescriptorHierarchies.h"

#include "model/decl/Catalog.h"
#include "model/decl/Variable.h"
#include "model/project/StreamHelpers.h"
#include "model/TextHelpers.h"
#include "platform/BETreeCtrl.h"

#include <algorithm>

namespace {

constexpr int kTypeString = 1;

int32_t PlainImage(int32_t nImage) {
    return nImage == kPolyHierarchyValue ? kPolyHierarchy : nImage == kPolyDescriptorValue ? kPolyDescriptor : nImage;
}

int32_t ValueImage(int32_t nImage) {
    return nImage == kPolyHierarchy ? kPolyHierarchyValue : nImage == kPolyDescriptor ? kPolyDescriptorValue : nImage;
}

// The item and everything below it, in pre-order.
void CollectSubtree(const CDescriptorItem& item, std::vector<const CDescriptorItem*>& out) {
    out.push_back(&item);
    for (int i = 0; i < item.GetChildCount(); ++i)
        CollectSubtree(*item.GetChild(i), out);
}

std::vector<const CDescriptorItem*> Subtree(const CDescriptorItem& item) {
    std::vector<const CDescriptorItem*> items;
    CollectSubtree(item, items);
    return items;
}

CHierarchyEdit MakeEdit(int32_t nKind, int32_t nIndex, const CString& strValue = CString(),
                        const CString& strOldValue = CString(), int32_t nValue = 0) {
    CHierarchyEdit edit;
    edit.nKind = nKind;
    edit.nIndex = nIndex;
    edit.strValue = strValue;
    edit.strOldValue = strOldValue;
    edit.nValue = nValue;
    return edit;
}

}  // namespace

// ---- items ----

CDescriptorItem* CDescriptorItem::GetChild(int i) const {
    return i >= 0 && i < GetChildCount() ? m_children[size_t(i)].get() : nullptr;
}

int CDescriptorItem::GetIndex() const {
    if (!m_pParent)
        return 0;
    const auto& siblings = m_pParent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    return -1;
}

int CDescriptorItem::GetDepth() const {
    int nDepth = 0;
    for (const CDescriptorItem* p = m_pParent; p; p = p->m_pParent)
        ++nDepth;
    return nDepth;
}

// ---- the whole ----

CDescriptorHierarchies::CDescriptorHierarchies() { Reset("Untitled"); }

CDescriptorHierarchies::~CDescriptorHierarchies() = default;

void CDescriptorHierarchies::Changed(bool bReloaded) const {
    if (m_pListener)
        m_pListener->OnHierarchiesChanged(bReloaded);
}

CString CDescriptorHierarchies::GetRootTitle(const CString& strProjectName) {
    return "Project '" + strProjectName + "' Descriptors";
}

void CDescriptorHierarchies::Reset(const CString& strProjectName) {
    m_pRoot = std::make_unique<CDescriptorItem>();
    m_pRoot->m_strName = GetRootTitle(strProjectName);
    m_pRoot->m_nImage = kPolyRoot;
    m_pRoot->m_nSelectedImage = kPolyRootSelected;
    m_bModified = false;
    Changed(true);
}

void CDescriptorHierarchies::SetRootTitle(const CString& strProjectName) {
    m_pRoot->m_strName = GetRootTitle(strProjectName);
    Changed();
}

void CDescriptorHierarchies::AddEmptyHierarchy() {
    Append(*m_pRoot, "Empty", kPolyHierarchyValue, kPolyHierarchyValue);
    Changed(true);
}

CDescriptorItem& CDescriptorHierarchies::Append(CDescriptorItem& parent, const CString& strName, int32_t nImage,
                                                int32_t nSelectedImage) {
    auto pItem = std::make_unique<CDescriptorItem>();
    pItem->m_strName = strName;
    pItem->m_nImage = nImage;
    pItem->m_nSelectedImage = nSelectedImage;
    pItem->m_pParent = &parent;
    parent.m_children.push_back(std::move(pItem));
    return *parent.m_children.back();
}

// ---- reading ----

CDescriptorItem* CDescriptorHierarchies::GetHierarchyOf(const CDescriptorItem& item) const {
    for (const CDescriptorItem* p = &item; p; p = p->GetParent())
        if (p->IsHierarchy())
            return const_cast<CDescriptorItem*>(p);
    return nullptr;
}

int CDescriptorHierarchies::GetHierarchyIndex(const CDescriptorItem& item) const {
    const CDescriptorItem* pHierarchy = GetHierarchyOf(item);
    return pHierarchy ? pHierarchy->GetIndex() : -1;
}

void CDescriptorHierarchies::GetHierarchyNames(CStringArray& names) const {
    names.RemoveAll();
    for (int i = 0; i < GetHierarchyCount(); ++i)
        names.Add(GetHierarchy(i)->GetName());
}

CDescriptorItem* CDescriptorHierarchies::FindItem(const CString& strName, const CDescriptorItem& start) {
    for (const CDescriptorItem* p : Subtree(start))
        if (p->GetName() == strName)
            return const_cast<CDescriptorItem*>(p);
    return nullptr;
}

CString CDescriptorHierarchies::MakeUniqueName(const CString& strBase) const {
    if (!NameExists(strBase))
        return strBase;
    for (int n = 1;; ++n) {
        const CString strName = strBase + CBETreeCtrl::FormatSuffix(" (%d)", n);
        if (!NameExists(strName))
            return strName;
    }
}

CString CDescriptorHierarchies::CheckNewName(const CString& strName) const {
    // Checked against every item, the edited one included: an unchanged name is refused too.
    if (NameExists(strName))
        return "Name already exists somewhere in hierarchy.     ";
    if (strName.IsEmpty())
        return "You must type in something.     ";
    return CString();
}

// ---- values ----

CStringArray CDescriptorHierarchies::GetActiveValues() const {
    CStringArray values;
    for (int i = 0; i < GetHierarchyCount(); ++i) {
        CString strValue;
        for (const CDescriptorItem* p : Subtree(*GetHierarchy(i)))
            if (p->IsActive()) {
                strValue = p->GetName();
                break;
            }
        values.Add(strValue);
    }
    return values;
}

void CDescriptorHierarchies::MarkIn(CDescriptorItem& hierarchy, const CDescriptorItem* pValue) {
    for (const CDescriptorItem* p : Subtree(hierarchy)) {
        auto* pItem = const_cast<CDescriptorItem*>(p);
        const int32_t nImage = p == pValue ? ValueImage(p->m_nImage) : PlainImage(p->m_nImage);
        pItem->m_nImage = nImage;
        pItem->m_nSelectedImage = nImage;
    }
}

bool CDescriptorHierarchies::SelectDescriptors(const CStringArray& values) {
    bool bAll = values.GetSize() <= GetHierarchyCount();
    for (int i = 0; i < GetHierarchyCount(); ++i) {
        CDescriptorItem& hierarchy = *GetHierarchy(i);
        const CDescriptorItem* pItem = i < values.GetSize() ? FindItem(values.GetAt(i), hierarchy) : nullptr;
        if (!pItem)
            bAll = false;
        MarkIn(hierarchy, pItem);
    }
    Changed();
    return bAll;
}

bool CDescriptorHierarchies::MatchDescriptors(const CStringArray& values) const {
    if (values.GetSize() != GetHierarchyCount())
        return false;
    for (int i = 0; i < values.GetSize(); ++i)
        if (!FindItem(values.GetAt(i), *GetHierarchy(i)))
            return false;
    return true;
}

bool CDescriptorHierarchies::SelectActive(CDescriptorItem& item) {
    CDescriptorItem* pHierarchy = GetHierarchyOf(item);
    if (!pHierarchy || !item.IsDescriptor() || item.IsActive())
        return false;
    MarkIn(*pHierarchy, &item);
    Changed();
    return true;
}

// ---- edits ----

CDescriptorItem& CDescriptorHierarchies::InsertHierarchy(const CString& strName, bool bActive) {
    const int32_t nImage = bActive ? kPolyHierarchyValue : kPolyHierarchy;
    CDescriptorItem& item = Append(*m_pRoot, strName, nImage, nImage);
    Changed();
    return item;
}

CHierarchyEdit CDescriptorHierarchies::AnnounceHierarchy(const CDescriptorItem& hierarchy) const {
    return MakeEdit(kHierarchyInserted, GetHierarchyIndex(hierarchy), hierarchy.GetName());
}

CDescriptorItem* CDescriptorHierarchies::InsertDescriptor(CDescriptorItem& parent, const CString& strName) {
    if (parent.IsRoot())
        return nullptr;
    CDescriptorItem& item = Append(parent, strName, kPolyDescriptor, kPolyDescriptor);
    Changed();
    return &item;
}

bool CDescriptorHierarchies::Move(CDescriptorItem& item, bool bUp, Edits& edits) {
    CDescriptorItem* pParent = item.GetParent();
    if (!pParent)
        return false;
    const int nFrom = item.GetIndex();
    const int nTo = bUp ? nFrom - 1 : nFrom + 1;
    if (nTo < 0 || nTo >= pParent->GetChildCount())
        return false;
    std::swap(pParent->m_children[size_t(nFrom)], pParent->m_children[size_t(nTo)]);
    if (item.IsHierarchy())
        edits.push_back(MakeEdit(kHierarchyMoved, nFrom, CString(), CString(), nTo));
    Changed();
    return true;
}

CDescriptorHierarchies::Edits CDescriptorHierarchies::Rename(CDescriptorItem& item, const CString& strName) {
    const CString strOld = item.m_strName;
    item.m_strName = strName;
    Edits edits;
    if (!item.IsRoot())
        edits.push_back(MakeEdit(kHierarchyRenamed, GetHierarchyIndex(item), strName, strOld));
    Changed();
    return edits;
}

bool CDescriptorHierarchies::IsBelow(const CDescriptorItem& item, const CDescriptorItem& ancestor) {
    for (const CDescriptorItem* p = item.GetParent(); p; p = p->GetParent())
        if (p == &ancestor)
            return true;
    return false;
}

void CDescriptorHierarchies::MoveUnder(const std::vector<CDescriptorItem*>& items, CDescriptorItem& target) {
    // The hierarchies before, to find the new ones.
    std::vector<CDescriptorItem*> before;
    for (int i = 0; i < GetHierarchyCount(); ++i)
        before.push_back(GetHierarchy(i));

    std::vector<CDescriptorItem*> order(items);
    std::stable_sort(order.begin(), order.end(),
                     [](const CDescriptorItem* a, const CDescriptorItem* b) { return a->GetDepth() > b->GetDepth(); });
    std::vector<CDescriptorItem*> lostValue;   // hierarchies whose value moved away
    for (CDescriptorItem* pItem : order) {
        CDescriptorItem* pParent = pItem->GetParent();
        if (pItem == &target || !pParent || IsBelow(target, *pItem))
            continue;
        const bool bWasValue = pItem->IsActive();
        const std::vector<const CDescriptorItem*> moving = Subtree(*pItem);
        if (std::any_of(moving.begin(), moving.end(), [](const CDescriptorItem* p) { return p->IsActive(); }))
            lostValue.push_back(GetHierarchyOf(*pItem));
        auto it = pParent->m_children.begin() + pItem->GetIndex();
        std::unique_ptr<CDescriptorItem> moved = std::move(*it);
        pParent->m_children.erase(it);
        moved->m_pParent = &target;
        target.m_children.push_back(std::move(moved));
        // The moved items take the plain images of their new places.
        for (const CDescriptorItem* p : Subtree(*pItem)) {
            auto* pMoved = const_cast<CDescriptorItem*>(p);
            pMoved->m_nImage = pMoved->m_nSelectedImage = p->IsHierarchy() ? kPolyHierarchy : kPolyDescriptor;
        }
        if (bWasValue)
            MarkIn(*GetHierarchyOf(*pItem), pItem);
    }
    // A hierarchy that lost its value, and a new one, takes its default.
    for (int i = 0; i < GetHierarchyCount(); ++i) {
        CDescriptorItem& hierarchy = *GetHierarchy(i);
        const bool bNew = std::find(before.begin(), before.end(), &hierarchy) == before.end();
        const bool bLost = std::find(lostValue.begin(), lostValue.end(), &hierarchy) != lostValue.end();
        const std::vector<const CDescriptorItem*> subtree = Subtree(hierarchy);
        if ((bNew || bLost) &&
            std::none_of(subtree.begin(), subtree.end(), [](const CDescriptorItem* p) { return p->IsActive(); }))
            MarkIn(hierarchy, &hierarchy);
    }
    Changed();
}

void CDescriptorHierarchies::Delete(CDescriptorItem& item) {
    CDescriptorItem* pParent = item.GetParent();
    if (!pParent)
        return;
    const bool bHierarchy = item.IsHierarchy();
    CDescriptorItem* pHierarchy = GetHierarchyOf(item);
    // A value anywhere in the deleted subtree counts.
    const std::vector<const CDescriptorItem*> deleted = Subtree(item);
    const bool bWasActive =
        std::any_of(deleted.begin(), deleted.end(), [](const CDescriptorItem* p) { return p->IsActive(); });
    pParent->m_children.erase(pParent->m_children.begin() + item.GetIndex());   // item is gone from here on
    if (!bHierarchy && bWasActive)
        MarkIn(*pHierarchy, pHierarchy);
    Changed();
}

bool CDescriptorHierarchies::UpdatePolyGlobals(CCatalog& catalog) const {
    CVariables<CGlobal>& globals = catalog.GetPolymorphicGlobals();
    bool bChanged = false;
    const int nCount = GetHierarchyCount();
    for (int i = 0; i < nCount; ++i) {
        const CString strWanted = PolyGlobalName(GetHierarchy(i)->GetName());
        if (CGlobal* pGlobal = globals.GetAt(i)) {
            if (pGlobal->GetName() != strWanted) {
                pGlobal->SetName(strWanted);
                bChanged = true;
            }
        } else {
            auto pNew = std::make_unique<CGlobal>();
            pNew->SetName(strWanted);
            pNew->SetType(kTypeString);
            globals.Add(std::move(pNew));
            bChanged = true;
        }
    }
    while (globals.GetSize() > nCount) {
        globals.Remove(globals.GetAt(globals.GetSize() - 1));
        bChanged = true;
    }
    return bChanged;
}

// ---- files ----

void CDescriptorHierarchies::WriteSimHierarchies(std::ostream& out) const {
    WriteDecimal(out, GetHierarchyCount());
    out.put('\n');
    const std::vector<const CDescriptorItem*> items = Subtree(*m_pRoot);
    for (size_t i = 1; i < items.size(); ++i) {
        out.put('\t');
        WriteLengthPrefixedString(out, items[i]->GetName());
        out.put(' ');
        WriteDecimal(out, items[i]->GetChildCount());
        out.put('\n');
    }
}

namespace {

void ExportItemXml(std::ostream& out, const CDescriptorItem& item) {
    const int nDepth = item.GetDepth();
    const char* pszElement = nDepth <= 1 ? "category" : "descriptor";
    for (int i = 0; i < nDepth + 2; ++i)
        out.put('\t');
    out << "<" << pszElement << ">\n";
    for (int i = 0; i < nDepth + 3; ++i)
        out.put('\t');
    const CString strName = XmlEscape(item.GetName());
    out << "<name>";
    out.write(strName.GetString(), strName.GetLength());
    out << "</name>\n";
    for (int i = 0; i < item.GetChildCount(); ++i)
        ExportItemXml(out, *item.GetChild(i));
    for (int i = 0; i < nDepth + 2; ++i)
        out.put('\t');
    out << "</" << pszElement << ">\n";
}

}  // namespace

void CDescriptorHierarchies::ExportXml(std::ostream& out) const {
    out << "\t\t<descriptors>\n";
    for (int i = 0; i < GetHierarchyCount(); ++i)
        ExportItemXml(out, *GetHierarchy(i));
    out << "\t\t</descriptors>\n";
}

void CDescriptorHierarchies::ExportHtml(std::ostream& out) const {
    out << "<A name=\"descriptors\"></A>\n<H3>Descriptors</H3>\n<BL>\n";
    const std::vector<const CDescriptorItem*> items = Subtree(*m_pRoot);
    for (size_t i = 1; i < items.size(); ++i) {
        const CString strText = HtmlEscapeLess(items[i]->GetName());
        out << "<LI style=\"margin-left: " << items[i]->GetDepth() * 30 - 30 << "px;\">";
        out.write(strText.GetString(), strText.GetLength());
        out << "</LI>\n";
    }
    out << "</BL>\n<P>";
}

std::vector<CTreeCtrlInterface::Record> CDescriptorHierarchies::CollectLayout() const {
    std::vector<CTreeCtrlInterface::Record> records;
    const std::vector<const CDescriptorItem*> items = Subtree(*m_pRoot);
    for (size_t i = 1; i < items.size(); ++i) {
        CTreeCtrlInterface::Record rec;
        rec.strText = items[i]->GetName();
        rec.nImage = items[i]->GetImage();
        rec.nSelectedImage = items[i]->GetSelectedImage();
        rec.strParent = items[i]->GetParent()->GetName();
        records.push_back(std::move(rec));
    }
    return records;
}

void CDescriptorHierarchies::LoadLayout(const std::vector<CTreeCtrlInterface::Record>& records) {
    std::vector<CDescriptorItem*> loaded;   // oldest first, searched from the back
    for (const CTreeCtrlInterface::Record& rec : records) {
        CDescriptorItem* pParent = m_pRoot.get();
        for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
            if ((*it)->GetName() == rec.strParent) {
                pParent = *it;
                break;
            }
        loaded.push_back(&Append(*pParent, rec.strText, rec.nImage, rec.nSelectedImage));
    }
    Changed(true);
}
