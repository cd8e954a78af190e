#pragma once
// CTreeCtrlInterface: saves the items below a tree item and rebuilds them, as the
// folder layouts of the APD and TPD files (text form) and of the project file
// (archive form). The model knows nothing of folders; the layouts are the only
// place the user's arrangement lives.
//
// A record is (text, image, selected image, parent text). Loading matches a
// record's parent by text among the items the same load inserted, most recent
// first, so a file stays readable after the model changed.
//
// Damaged layouts (a tree of item kinds also counts an image that is no kind
// as damage): LoadText answers FALSE (the file reader then refuses the file
// with its "Format error in ..." text) and LoadArchive lets the archive's
// exception through; either way nothing has been inserted, because every record
// is read before the first item goes into the tree.
#include "platform/BETreeCtrl.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

class CArchive;

class CTreeCtrlInterface {
public:
    struct Record {
        CString strText;
        int32_t nImage = 0;
        int32_t nSelectedImage = 0;
        CString strParent;
    };

    CTreeCtrlInterface() = default;
    virtual ~CTreeCtrlInterface();
    CTreeCtrlInterface(const CTreeCtrlInterface&) = delete;
    CTreeCtrlInterface& operator=(const CTreeCtrlInterface&) = delete;

    void SetTreeCtrl(CBETreeCtrl* pTree) { m_pTree = pTree; }
    CBETreeCtrl* GetTreeCtrl() const { return m_pTree; }

    // A null start item means the tree's root. The start item itself is never written.
    // Skip Core sections: the catalog tree's Actions/Core and Predicates/Core items
    // with their subtrees; skip Core Classes: Types/Core Classes.
    void SaveText(std::ostream& out, HTREEITEM hStart, BOOL bSkipCoreSections, BOOL bSkipCoreClasses) const;
    // Skip parameters: every item with image 5, with its subtree.
    void SaveArchive(CArchive& ar, HTREEITEM hStart, BOOL bSkipParameters) const;

    // Filtered: drops core declarations (selected image 10 or 11), which the core
    // file supplies, and parameters (selected image 5) whose parent is not found.
    BOOL LoadText(std::istream& in, HTREEITEM hStart, BOOL bFiltered);
    // Throws CArchiveException on a damaged or truncated layout.
    void LoadArchive(CArchive& ar, HTREEITEM hStart);

    // The text form of a layout: the count, then one line per record. Reading
    // answers FALSE on a damaged layout.
    static void WriteTextRecords(std::ostream& out, const std::vector<Record>& records);
    static BOOL ReadTextRecords(std::istream& in, std::vector<Record>& records);
    // The archive form's records (a project file's folder layout); throws
    // CArchiveException on a damaged or truncated one.
    static std::vector<Record> ReadArchiveRecords(CArchive& ar);

    // The records a save would write, in walk order.
    std::vector<Record> CollectRecords(HTREEITEM hStart, BOOL bSkipCoreSections, BOOL bSkipCoreClasses,
                                       BOOL bSkipParameters) const;

private:
    void InsertRecords(const std::vector<Record>& records, HTREEITEM hStart, BOOL bFiltered);
    HTREEITEM FindParent(int32_t nImage, const CString& strParent) const;

    CBETreeCtrl* m_pTree = nullptr;
    // Items inserted by the current load call, oldest first (searched from the back).
    std::vector<std::pair<CString, HTREEITEM>> m_loadedItems;
};
