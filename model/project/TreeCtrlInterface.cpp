/*
 * Flattens the part of a tree below a start item into records and rebuilds items from such
 * records, in a text and an archive form. Saving runs CollectRecords and then writes the list;
 * loading reads the whole list, lets FitsTree check it and only then calls InsertRecords. A record
 * names its parent by text, so FindParent looks it up in m_loadedItems, which a load call empties
 * first and InsertRecords fills. A parent's record therefore has to come before those of its
 * children.
 */
#include "model/project/TreeCtrlInterface.h"

#include "model/project/CatalogTree.h"
#include "model/project/StreamHelpers.h"
#include "platform/Archive.h"
#include "platform/TreeIterator.h"

namespace {

// An archive record holds at least two one-byte string lengths and two int32.
constexpr size_t kMinArchiveRecordBytes = 1 + 4 + 4 + 1;

bool IsFolderKind(int32_t n) { return n == kCatFolderClosed || n == kCatFolderOpen; }

// A tree of item kinds knows only its kinds: any other image is damage.
bool FitsTree(const CBETreeCtrl* pTree, const std::vector<CTreeCtrlInterface::Record>& records) {
    if (!pTree || !pTree->UsesItemKinds())
        return true;
    const auto isKind = [](int32_t n) { return n >= 0 && n < kCatKindCount; };
    for (const CTreeCtrlInterface::Record& rec : records)
        if (!isKind(rec.nImage) || !isKind(rec.nSelectedImage))
            return false;
    return true;
}

// The kinds that FindParent places below folders. Parameters are left out because they go below a
// declaration instead.
bool IsModelItemKind(int32_t n) {
    switch (n) {
    case kCatAction: case kCatBehavior: case kCatPredicate: case kCatGlobal: case kCatPolymorphicGlobal:
    case kCatLocal: case kCatConstant: case kCatCoreAction: case kCatCorePredicate: case kCatMainBehavior:
    case kCatEnumType: case kCatClass:
        return true;
    default:
        return false;
    }
}

// A narrower set than IsModelItemKind: a constant, a class or a global does not take a parameter,
// even when its text equals the parent text.
bool HoldsParameters(int32_t n) {
    switch (n) {
    case kCatAction: case kCatBehavior: case kCatPredicate: case kCatCoreAction: case kCatCorePredicate:
    case kCatMainBehavior:
        return true;
    default:
        return false;
    }
}

}  // namespace

CTreeCtrlInterface::~CTreeCtrlInterface() = default;

std::vector<CTreeCtrlInterface::Record> CTreeCtrlInterface::CollectRecords(HTREEITEM hStart, BOOL bSkipCoreSections,
                                                                           BOOL bSkipCoreClasses,
                                                                           BOOL bSkipParameters) const {
    std::vector<Record> records;
    if (!m_pTree)
        return records;
    if (!hStart)
        hStart = m_pTree->GetRootItem();
    if (!hStart || !m_pTree->ItemExists(hStart))
        return records;

    const CCatTreeCtrl* pCatTree = dynamic_cast<const CCatTreeCtrl*>(m_pTree);
    HTREEITEM hCoreActions, hCorePredicates, hCoreClasses;
    if (pCatTree) {
        hCoreActions = pCatTree->m_hCoreActions;
        hCorePredicates = pCatTree->m_hCorePredicates;
        hCoreClasses = pCatTree->m_hCoreClasses;
    }
    // Returning FALSE leaves out the item together with its subtree, so a skipped section needs no
    // test for the items below it.
    auto filter = [&](const CTreeCtrl& tree, HTREEITEM h) -> BOOL {
        if (bSkipCoreSections && (h == hCoreActions || h == hCorePredicates))
            return FALSE;
        if (bSkipCoreClasses && h == hCoreClasses)
            return FALSE;
        if (bSkipParameters && tree.GetItemImage(h) == kCatParameter)
            return FALSE;
        return TRUE;
    };
    CTreeIterator it(*m_pTree, hStart, filter);
    for (it.Next(); !it.IsDone(); it.Next()) {   // the start item is not written
        const HTREEITEM h = it.GetItem();
        Record rec;
        rec.strText = m_pTree->GetItemText(h);
        int nImage = 0, nSelectedImage = 0;
        m_pTree->GetItemImage(h, nImage, nSelectedImage);
        rec.nImage = nImage;
        rec.nSelectedImage = nSelectedImage;
        // For a direct child of the start item this is the start item's own text. It normally
        // matches nothing the load inserted, so InsertRecords falls back to its own start item,
        // and a layout can be loaded below an item with another text.
        rec.strParent = m_pTree->GetItemText(m_pTree->GetParentItem(h));
        records.push_back(std::move(rec));
    }
    return records;
}

void CTreeCtrlInterface::WriteTextRecords(std::ostream& out, const std::vector<Record>& records) {
    WriteDecimal(out, int32_t(records.size()));
    out.put('\n');
    for (const Record& rec : records) {
        WriteLengthPrefixedString(out, rec.strText);
        out.put(' ');
        WriteDecimal(out, rec.nImage);
        out.put(' ');
        WriteDecimal(out, rec.nSelectedImage);
        out.put(' ');
        WriteLengthPrefixedString(out, rec.strParent);
        out.put('\n');
    }
}

void CTreeCtrlInterface::SaveText(std::ostream& out, HTREEITEM hStart, BOOL bSkipCoreSections,
                                  BOOL bSkipCoreClasses) const {
    WriteTextRecords(out, CollectRecords(hStart, bSkipCoreSections, bSkipCoreClasses, FALSE));
}

void CTreeCtrlInterface::SaveArchive(CArchive& ar, HTREEITEM hStart, BOOL bSkipParameters) const {
    const std::vector<Record> records = CollectRecords(hStart, FALSE, FALSE, bSkipParameters);
    ar.WriteInt32(int32_t(records.size()));
    for (const Record& rec : records) {
        ar << rec.strText;
        ar.WriteInt32(rec.nImage);
        ar.WriteInt32(rec.nSelectedImage);
        ar << rec.strParent;
    }
}

// On FALSE the list may hold the records read before the damage, so the caller has to drop it.
BOOL CTreeCtrlInterface::ReadTextRecords(std::istream& in, std::vector<Record>& records) {
    records.clear();
    int32_t nCount = 0;
    if (!ReadDecimal(in, nCount) || nCount < 0)
        return FALSE;
    // Records are only kept as they arrive: a damaged count runs into the end of
    // the stream long before it could make us allocate much.
    for (int32_t i = 0; i < nCount; ++i) {
        Record rec;
        if (!ReadLengthPrefixedString(in, rec.strText) || !ReadDecimal(in, rec.nImage) ||
            !ReadDecimal(in, rec.nSelectedImage) || !ReadLengthPrefixedString(in, rec.strParent))
            return FALSE;
        records.push_back(std::move(rec));
    }
    return TRUE;
}

BOOL CTreeCtrlInterface::LoadText(std::istream& in, HTREEITEM hStart, BOOL bFiltered) {
    // Handles from an earlier load must not serve as parents for this one.
    m_loadedItems.clear();
    std::vector<Record> records;
    if (!ReadTextRecords(in, records) || !FitsTree(m_pTree, records))
        return FALSE;
    InsertRecords(records, hStart, bFiltered);
    return TRUE;
}

std::vector<CTreeCtrlInterface::Record> CTreeCtrlInterface::ReadArchiveRecords(CArchive& ar) {
    // The count is checked against the bytes left, at 10 bytes a record: with 95 bytes left 9
    // records pass and 10 throw. This bounds the reserve below.
    const int32_t nCount = ar.ReadCount32(kMinArchiveRecordBytes);
    std::vector<Record> records;
    records.reserve(size_t(nCount));
    for (int32_t i = 0; i < nCount; ++i) {
        Record rec;
        rec.strText = ar.ReadCString();
        rec.nImage = ar.ReadInt32();
        rec.nSelectedImage = ar.ReadInt32();
        rec.strParent = ar.ReadCString();
        records.push_back(std::move(rec));
    }
    return records;
}

void CTreeCtrlInterface::LoadArchive(CArchive& ar, HTREEITEM hStart) {
    m_loadedItems.clear();
    const std::vector<Record> records = ReadArchiveRecords(ar);
    if (!FitsTree(m_pTree, records))
        ar.Fail(CArchiveException::badValue);
    InsertRecords(records, hStart, FALSE);
}

HTREEITEM CTreeCtrlInterface::FindParent(int32_t nImage, const CString& strParent) const {
    const bool bKinds = m_pTree->UsesItemKinds() != FALSE;
    // Searching from the back lets two folders share a name: with a second "Utils" inserted later,
    // the records after it land in that one.
    for (auto it = m_loadedItems.rbegin(); it != m_loadedItems.rend(); ++it) {
        if (it->first != strParent || !m_pTree->ItemExists(it->second))
            continue;
        if (!bKinds)
            return it->second;
        const int nCandidate = m_pTree->GetItemImage(it->second);
        // The text alone is not enough here, since a folder and an action may have the same name.
        // Folders and declarations accept only a folder as parent, a parameter only a kind that
        // holds parameters.
        if ((IsFolderKind(nImage) || IsModelItemKind(nImage)) && IsFolderKind(nCandidate))
            return it->second;
        if (nImage == kCatParameter && HoldsParameters(nCandidate))
            return it->second;
    }
    return nullptr;
}

void CTreeCtrlInterface::InsertRecords(const std::vector<Record>& records, HTREEITEM hStart, BOOL bFiltered) {
    if (!m_pTree)
        return;
    // Kept before hStart is replaced, for the final Expand.
    const bool bStartWasNull = !hStart;
    if (!hStart)
        hStart = m_pTree->GetRootItem();
    if (hStart && !m_pTree->ItemExists(hStart))
        return;
    const bool bStartIsRoot = hStart && hStart == m_pTree->GetRootItem();

    for (const Record& rec : records) {
        // A dropped declaration never enters m_loadedItems, so its parameters find no parent
        // through it and are dropped by the test below.
        if (bFiltered && (rec.nSelectedImage == kCatCoreAction || rec.nSelectedImage == kCatCorePredicate))
            continue;
        HTREEITEM hParent = FindParent(rec.nImage, rec.strParent);
        if (!hParent) {
            if (bFiltered && rec.nSelectedImage == kCatParameter)
                continue;
            hParent = hStart;
        }
        // In an empty tree hStart is still null, and the item goes in at the top level. TVI_LAST
        // keeps siblings in record order.
        const HTREEITEM hItem = m_pTree->InsertItem(rec.strText, hParent ? hParent : TVI_ROOT, TVI_LAST);
        if (!hItem)
            continue;
        m_loadedItems.emplace_back(rec.strText, hItem);
        // Set before the next record is handled, because FindParent reads the image of the items
        // inserted so far.
        m_pTree->SetItemImage(hItem, rec.nImage, rec.nSelectedImage);
        if (bStartIsRoot && hParent)
            m_pTree->Expand(hParent, TVE_EXPAND);
    }
    // The root is asked for again because hStart stays null when the tree was empty at the start.
    if (bStartWasNull)
        m_pTree->Expand(m_pTree->GetRootItem(), TVE_EXPAND);
}
