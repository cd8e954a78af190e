#include "model/project/DescriptorTree.h"

#include "model/decl/Catalog.h"
#include "model/project/CatalogTree.h"
#include "model/project/StreamHelpers.h"
#include "platform/MessageBox.h"
#include "platform/TreeIterator.h"

namespace {

constexpr int kTypeString = 1;

int PlainImage(int nImage) {
    return nImage == kPolyHierarchyValue ? kPolyHierarchy : nImage == kPolyDescriptorValue ? kPolyDescriptor : nImage;
}

int ValueImage(int nImage) {
    return nImage == kPolyHierarchy ? kPolyHierarchyValue : nImage == kPolyDescriptor ? kPolyDescriptorValue : nImage;
}

}  // namespace

CPolyTreeCtrl::CPolyTreeCtrl() = default;
CPolyTreeCtrl::~CPolyTreeCtrl() = default;

CString CPolyTreeCtrl::GetRootTitle(const CString& strProjectName) {
    return "Project '" + strProjectName + "' Descriptors";
}

void CPolyTreeCtrl::Reset(const CString& strProjectName) {
    DeleteAllItems();
    const HTREEITEM hRoot = InsertItem(GetRootTitle(strProjectName), kPolyRoot, kPolyRootSelected);
    SelectItem(hRoot);
    Expand(hRoot, TVE_EXPAND);
    SetModified(FALSE);
}

void CPolyTreeCtrl::SetRootTitle(const CString& strProjectName) {
    SetItemText(GetRootItem(), GetRootTitle(strProjectName));
}

void CPolyTreeCtrl::AddEmptyItem() {
    const HTREEITEM hRoot = GetRootItem();
    if (!hRoot)
        return;
    InsertItem("Empty", kPolyHierarchyValue, kPolyHierarchyValue, hRoot);
    Expand(hRoot, TVE_EXPAND);
}

void CPolyTreeCtrl::SetModified(BOOL bModified) {
    m_bModified = bModified;
    if (bModified && m_pHost)
        m_pHost->MarkDocumentModified();
}

BOOL CPolyTreeCtrl::IsHierarchyItem(HTREEITEM hItem) const {
    const HTREEITEM hRoot = GetRootItem();
    return hRoot && ItemExists(hItem) && GetParentItem(hItem) == hRoot;
}

BOOL CPolyTreeCtrl::IsDescriptorItem(HTREEITEM hItem) const {
    const int n = GetItemImage(hItem);
    return n >= kPolyHierarchy && n <= kPolyDescriptorValue;
}

BOOL CPolyTreeCtrl::IsSelectedDescriptor(HTREEITEM hItem) const {
    const int n = GetItemImage(hItem);
    return n == kPolyHierarchyValue || n == kPolyDescriptorValue;
}

HTREEITEM CPolyTreeCtrl::GetHierarchyOf(HTREEITEM hItem) const {
    for (HTREEITEM h = hItem; h; h = GetParentItem(h))
        if (IsHierarchyItem(h))
            return h;
    return nullptr;
}

int CPolyTreeCtrl::GetHierarchyIndex(HTREEITEM hItem) const {
    const HTREEITEM hHierarchy = GetHierarchyOf(hItem);
    return hHierarchy ? GetChildIndex(hHierarchy) : -1;
}

int CPolyTreeCtrl::GetHierarchyCount() const { return GetRootItem() ? GetChildCount(GetRootItem()) : 0; }

HTREEITEM CPolyTreeCtrl::GetHierarchyAt(int nIndex) const {
    return GetRootItem() ? GetChildAt(GetRootItem(), nIndex) : HTREEITEM();
}

void CPolyTreeCtrl::GetHierarchyNames(CStringArray& names) const {
    names.RemoveAll();
    for (HTREEITEM h = GetChildItem(GetRootItem()); GetRootItem() && h; h = GetNextSiblingItem(h))
        names.Add(GetItemText(h));
}

// ---- values and marks ----

void CPolyTreeCtrl::RemarkFromCanvas() {
    CStringArray values;
    if (m_pHost && m_pHost->GetActiveCanvasIndices(values))
        SelectDescriptors(values);
}

void CPolyTreeCtrl::ApplyToCanvas() {
    // A canvas whose file cannot be written keeps its values; the marks follow it
    // instead, so the tree never shows what the canvas does not hold.
    if (IsCurrentBehaviorReadOnly()) {
        RemarkFromCanvas();
        return;
    }
    CStringArray values;
    for (int i = 0; i < GetHierarchyCount(); ++i) {
        CString strValue;
        for (CTreeIterator it(*this, GetHierarchyAt(i)); !it.IsDone(); it.Next())
            if (IsSelectedDescriptor(it.GetItem())) {
                strValue = GetItemText(it.GetItem());
                break;
            }
        values.Add(strValue);
    }
    if (m_pHost)
        m_pHost->SetActiveCanvasIndices(values);
}

BOOL CPolyTreeCtrl::SelectDescriptors(const CStringArray& values) {
    BOOL bAll = values.GetSize() <= GetHierarchyCount();
    for (int i = 0; i < GetHierarchyCount(); ++i) {
        const HTREEITEM hHierarchy = GetHierarchyAt(i);
        const HTREEITEM hItem = i < values.GetSize() ? FindItem(values.GetAt(i), hHierarchy) : HTREEITEM();
        if (!hItem)
            bAll = FALSE;
        MarkSelectedDescriptor(hItem, hHierarchy);
    }
    return bAll;
}

BOOL CPolyTreeCtrl::MatchDescriptors(const CStringArray& values) const {
    if (values.GetSize() != GetHierarchyCount())
        return FALSE;
    for (int i = 0; i < values.GetSize(); ++i)
        if (!FindItem(values.GetAt(i), GetHierarchyAt(i)))
            return FALSE;
    return TRUE;
}

void CPolyTreeCtrl::SelectDescriptorItem(HTREEITEM hItem) {
    if (const HTREEITEM hHierarchy = GetHierarchyOf(hItem))
        MarkSelectedDescriptor(hItem, hHierarchy);
}

void CPolyTreeCtrl::MarkSelectedDescriptor(HTREEITEM hItem, HTREEITEM hHierarchy) {
    if (!ItemExists(hHierarchy))
        return;
    for (CTreeIterator it(*this, hHierarchy); !it.IsDone(); it.Next()) {
        const HTREEITEM h = it.GetItem();
        const int nImage = h == hItem ? ValueImage(GetItemImage(h)) : PlainImage(GetItemImage(h));
        if (nImage != GetItemImage(h))
            SetItemImage(h, nImage, nImage);
    }
}

void CPolyTreeCtrl::UpdatePolyGlobals() {
    if (!m_pCatalog)
        return;
    CVariables<CGlobal>& globals = m_pCatalog->GetPolymorphicGlobals();
    bool bChanged = false;
    const int nCount = GetHierarchyCount();
    for (int i = 0; i < nCount; ++i) {
        const CString strWanted = "g" + GetItemText(GetHierarchyAt(i));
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
    if (bChanged && m_pCatTree)
        m_pCatTree->RefreshPolymorphicGlobals();
}

void WriteSimHierarchies(std::ostream& out, const CTreeCtrl& tree) {
    const HTREEITEM hRoot = tree.GetRootItem();
    WriteDecimal(out, hRoot ? tree.GetChildCount(hRoot) : 0);
    out.put('\n');
    if (!hRoot)
        return;
    CTreeIterator it(tree, hRoot);
    for (it.Next(); !it.IsDone(); it.Next()) {
        out.put('\t');
        WriteLengthPrefixedString(out, tree.GetItemText(it.GetItem()));
        out.put(' ');
        WriteDecimal(out, tree.GetChildCount(it.GetItem()));
        out.put('\n');
    }
}

namespace {

// The root is at depth 0, the hierarchies at 1.
int ItemDepth(const CTreeCtrl& tree, HTREEITEM hItem) {
    int nDepth = 0;
    for (HTREEITEM h = tree.GetParentItem(hItem); h; h = tree.GetParentItem(h))
        ++nDepth;
    return nDepth;
}

void ExportItemXml(std::ostream& out, const CTreeCtrl& tree, HTREEITEM hItem) {
    const int nDepth = ItemDepth(tree, hItem);
    const char* pszElement = nDepth <= 1 ? "category" : "descriptor";
    for (int i = 0; i < nDepth + 2; ++i)
        out.put('\t');
    out << "<" << pszElement << ">\n";
    for (int i = 0; i < nDepth + 3; ++i)
        out.put('\t');
    const CString strName = XmlEscape(tree.GetItemText(hItem));
    out << "<name>";
    out.write(strName.GetString(), strName.GetLength());
    out << "</name>\n";
    for (HTREEITEM h = tree.GetChildItem(hItem); h; h = tree.GetNextSiblingItem(h))
        ExportItemXml(out, tree, h);
    for (int i = 0; i < nDepth + 2; ++i)
        out.put('\t');
    out << "</" << pszElement << ">\n";
}

}  // namespace

void ExportDescriptorsXml(std::ostream& out, const CTreeCtrl& tree) {
    out << "\t\t<descriptors>\n";
    if (const HTREEITEM hRoot = tree.GetRootItem())
        for (HTREEITEM h = tree.GetChildItem(hRoot); h; h = tree.GetNextSiblingItem(h))
            ExportItemXml(out, tree, h);
    out << "\t\t</descriptors>\n";
}

void ExportDescriptorsHtml(std::ostream& out, const CTreeCtrl& tree) {
    out << "<A name=\"descriptors\"></A>\n<H3>Descriptors</H3>\n<BL>\n";
    if (const HTREEITEM hRoot = tree.GetRootItem()) {
        CTreeIterator it(tree, hRoot);
        for (it.Next(); !it.IsDone(); it.Next()) {
            const CString strText = HtmlEscapeLess(tree.GetItemText(it.GetItem()));
            out << "<LI style=\"margin-left: " << ItemDepth(tree, it.GetItem()) * 30 - 30 << "px;\">";
            out.write(strText.GetString(), strText.GetLength());
            out << "</LI>\n";
        }
    }
    out << "</BL>\n<P>";
}

// ---- commands ----

BOOL CPolyTreeCtrl::RefuseWhenReadOnly(const char* pszAction) const {
    if (!IsProjectApdReadOnly())
        return FALSE;
    AfxMessageBox(CString("Project APD file is read-only.  Cannot ") + pszAction + ".   ", MB_OK);
    if (m_pHost)
        m_pHost->FocusTree();
    return TRUE;
}

void CPolyTreeCtrl::SendChange(int32_t nChange, int32_t nIndex, const CString& strValue, const CString& strOldValue,
                               int32_t nCount) const {
    if (m_pHost)
        m_pHost->UpdateDescriptorIndices(nChange, nIndex, strValue, strOldValue, nCount);
}

HTREEITEM CPolyTreeCtrl::InsertDescriptorCategory() {
    if (RefuseWhenReadOnly("insert new descriptor catagory"))
        return nullptr;
    const HTREEITEM hRoot = GetRootItem();
    if (!hRoot)
        return nullptr;
    const CString strName = MakeUniqueName("New Descriptor Category", " (%d)", hRoot);
    const int nImage = IsCurrentBehaviorReadOnly() ? kPolyHierarchy : kPolyHierarchyValue;
    const HTREEITEM hItem = InsertItem(strName, nImage, nImage, hRoot);
    EnsureVisible(hItem);
    SelectItem(hItem);
    EditLabel(hItem);
    UpdatePolyGlobals();
    m_bNewItem = TRUE;
    SetModified(TRUE);
    return hItem;
}

HTREEITEM CPolyTreeCtrl::InsertDescriptor(HTREEITEM hParent) {
    if (RefuseWhenReadOnly("insert new descriptor"))
        return nullptr;
    if (!ItemExists(hParent) || hParent == GetRootItem())
        return nullptr;
    const CString strName = MakeUniqueName("New Descriptor", " (%d)", GetRootItem());
    const HTREEITEM hItem = InsertItem(strName, kPolyDescriptor, kPolyDescriptor, hParent);
    EnsureVisible(hItem);
    SelectItem(hItem);
    EditLabel(hItem);
    m_bNewItem = TRUE;
    SetModified(TRUE);
    return hItem;
}

HTREEITEM CPolyTreeCtrl::MoveDescriptor(HTREEITEM hItem, BOOL bUp) {
    if (RefuseWhenReadOnly("move descriptor"))
        return nullptr;
    if (!ItemExists(hItem) || hItem == GetRootItem())
        return nullptr;
    const HTREEITEM hParent = GetParentItem(hItem);
    HTREEITEM hAfter;
    if (bUp) {
        const HTREEITEM hPrev = GetPrevSiblingItem(hItem);
        if (!hPrev)
            return nullptr;
        hAfter = GetPrevSiblingItem(hPrev);
        if (!hAfter)
            hAfter = TVI_FIRST;
    } else {
        hAfter = GetNextSiblingItem(hItem);
        if (!hAfter)
            return nullptr;
    }
    const BOOL bHierarchy = IsHierarchyItem(hItem);
    const HTREEITEM hCopy = CopySubtree(hItem, hParent, hAfter);
    DeleteItem(hItem);
    EnsureVisible(hCopy);
    SelectItem(hCopy);
    if (bHierarchy) {
        const int h = GetHierarchyIndex(hCopy);
        SendChange(kHierarchyMoved, bUp ? h + 1 : h - 1, CString(), CString(), h);
        ApplyToCanvas();   // re-marks from the canvas instead when its file is read-only
        UpdatePolyGlobals();
    }
    SetModified(TRUE);
    return hCopy;
}

BOOL CPolyTreeCtrl::RenameDescriptor(HTREEITEM hItem) {
    if (RefuseWhenReadOnly("rename descriptor"))
        return FALSE;
    EditLabel(hItem);
    return TRUE;
}

BOOL CPolyTreeCtrl::SelectDescriptorCommand(HTREEITEM hItem) {
    if (RefuseWhenReadOnly("select descriptor"))
        return FALSE;
    if (IsDescriptorItem(hItem) && !IsSelectedDescriptor(hItem)) {
        SelectDescriptorItem(hItem);
        ApplyToCanvas();
    }
    return TRUE;
}

BOOL CPolyTreeCtrl::OnIconClick(HTREEITEM hItem) {
    if ((m_pHost && m_pHost->IsDebugMode()) || IsProjectApdReadOnly() || IsCurrentBehaviorReadOnly())
        return FALSE;
    if (!IsDescriptorItem(hItem) || IsSelectedDescriptor(hItem))
        return FALSE;
    SelectDescriptorItem(hItem);
    ApplyToCanvas();
    return TRUE;
}

BOOL CPolyTreeCtrl::DeleteDescriptor(HTREEITEM hItem, BOOL bInteractive) {
    if (bInteractive && RefuseWhenReadOnly("delete descriptor"))
        return FALSE;
    if (!ItemExists(hItem) || hItem == GetRootItem())
        return FALSE;
    const int nIndex = GetHierarchyIndex(hItem);
    const int nCountBefore = GetHierarchyCount();
    const BOOL bHierarchy = IsHierarchyItem(hItem);
    const HTREEITEM hHierarchy = GetHierarchyOf(hItem);
    m_strOldLabel = GetItemText(hItem);
    // A value anywhere in the deleted subtree counts, and every deleted name falls
    // back to the hierarchy's default in the canvases that use it.
    BOOL bWasSelected = FALSE;
    std::vector<CString> deleted;
    for (CTreeIterator it(*this, hItem); !it.IsDone(); it.Next()) {
        bWasSelected = bWasSelected || IsSelectedDescriptor(it.GetItem());
        deleted.push_back(GetItemText(it.GetItem()));
    }
    DeleteItem(hItem);
    SelectItem(nullptr);
    ApplyToCanvas();
    UpdatePolyGlobals();
    if (bHierarchy) {
        SendChange(kHierarchyDeleted, nIndex, CString(), CString(), nCountBefore);
    } else {
        if (bWasSelected) {
            MarkSelectedDescriptor(hHierarchy, hHierarchy);
            ApplyToCanvas();
        }
        for (const CString& strOld : deleted)
            SendChange(kHierarchyRenamed, nIndex, GetItemText(hHierarchy), strOld, 0);
    }
    SetModified(TRUE);
    return TRUE;
}

BOOL CPolyTreeCtrl::CanDelete() const {
    if (m_pHost && m_pHost->IsDebugMode())
        return FALSE;
    const HTREEITEM hFirst = GetFirstSelectedItem();
    if (!hFirst || hFirst == GetRootItem())
        return FALSE;
    for (int i = 0; i < GetHierarchyCount(); ++i)
        if (!IsSelected(GetHierarchyAt(i)))
            return TRUE;
    return FALSE;
}

void CPolyTreeCtrl::DeleteSelection() {
    if (GetSelectedCount() == 1) {
        DeleteDescriptor(GetFirstSelectedItem(), TRUE);
        return;
    }
    if (RefuseWhenReadOnly("delete selection"))
        return;
    std::vector<HTREEITEM> items;
    for (HTREEITEM h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h))
        if (!HasSelectedAncestor(h))
            items.push_back(h);
    for (HTREEITEM h : items)
        if (ItemExists(h))
            DeleteDescriptor(h, FALSE);
}

BOOL CPolyTreeCtrl::OnBeginLabelEdit(HTREEITEM hItem) {
    if (!ItemExists(hItem) || hItem == GetRootItem())
        return FALSE;
    m_strOldLabel = GetItemText(hItem);
    return TRUE;
}

BOOL CPolyTreeCtrl::OnEndLabelEdit(HTREEITEM hItem, const CString* pText) {
    const BOOL bNew = m_bNewItem;
    m_bNewItem = FALSE;
    if (!ItemExists(hItem))
        return FALSE;
    BOOL bAccepted = FALSE;
    if (pText) {
        // Names are unique over the whole tree, the root's text and the edited item included.
        BOOL bExists = FALSE;
        for (CTreeIterator it(*this); !it.IsDone() && !bExists; it.Next())
            bExists = GetItemText(it.GetItem()) == *pText;
        if (bExists) {
            AfxMessageBox("Name already exists somewhere in hierarchy.     ", MB_ICONERROR);
        } else if (pText->IsEmpty()) {
            AfxMessageBox("You must type in something.     ", MB_ICONERROR);
        } else {
            SetItemText(hItem, *pText);
            ApplyToCanvas();
            UpdatePolyGlobals();
            if (!bNew)
                SendChange(kHierarchyRenamed, GetHierarchyIndex(hItem), *pText, m_strOldLabel, 0);
            SetModified(TRUE);
            bAccepted = TRUE;
        }
    }
    SelectItem(hItem);
    if (bNew && IsHierarchyItem(hItem))
        SendChange(kHierarchyInserted, GetHierarchyIndex(hItem), GetItemText(hItem), CString(), 0);
    return bAccepted;
}
