#pragma once
// The locals panel without a display: the tree of one canvas's local variables
// (root "Locals", one item per local), its menus, commands, caption and the
// rules of Refresh. The Qt window shows CLocalsTreeCtrl through the shared tree
// view and asks CLocalsBar what to do; the variable dialog is reached through
// CCatalogDialogs and the current behaviour through CCatalogFrame.
#include "model/project/CatalogTree.h"
#include "platform/BETreeCtrl.h"
#include "ui/trees/CatalogTreeCommands.h"

class CBehavior;
struct CLocalsChange;
class CNetwork;
class CVariable;
template <class T>
class CVariables;

enum ELocalsCommand : UINT {
    kLocalsCmdInsert = 32863,
};

class CLocalsTreeCtrl : public CBETreeCtrl {
public:
    CLocalsTreeCtrl(CCatalogDialogs& dialogs, CCatalogFrame& frame);

    BOOL UsesItemKinds() const override { return TRUE; }
    void OnItemCopied(HTREEITEM, HTREEITEM) override {}
    BOOL HasToolTips() const override { return TRUE; }
    void GetItemTip(HTREEITEM hItem, CString& strText) override;

    // The canvas's locals become the tree; none empties it, and the commands
    // then do nothing.
    void FillTree(CNetwork* pNetwork);
    void SelectLocal(const CString& strText, BOOL bFocus);
    void SelectLocalOfVariable(const CVariable& variable);
    void RelabelUserTypeLocals();

    bool IsLocal(HTREEITEM hItem) const { return ItemExists(hItem) && GetItemImage(hItem) == kCatLocal; }
    CVariable* GetLocalOfItem(HTREEITEM hItem) const;

    std::vector<CCatMenuItem> MenuFor(HTREEITEM hItem) const;
    void Run(UINT nId, HTREEITEM hItem);
    bool OnDoubleClick(HTREEITEM hItem);   // false: expand or collapse as usual
    void OnDeleteKey();
    // Whether the item under the press may be dragged onto the canvas; the drop
    // gives the local's name (DropName) at the point moved 25 pixels right.
    bool CanDragLocal(HTREEITEM hItem) const;
    CString DropName(HTREEITEM hItem) const;
    static constexpr int kDropOffsetX = 25;

    // The edits go through CCanvasLocals, which keeps the list sorted, marks
    // the behaviour modified and refuses while its file is read-only; the tree
    // follows what changed.
    void InsertLocal();
    void EditLocal(HTREEITEM hItem);
    void DeleteLocal(HTREEITEM hItem);
    void DeleteSelection();
    bool CanDeleteLocals() const;

    // Whether the shown canvas's behaviour cannot be written now; every edit
    // asks, as the file's state can change while the panel is open.
    bool IsBehaviorReadOnly() const;

    CVariables<CVariable>* m_pLocals = nullptr;
    CNetwork* m_pNetwork = nullptr;
    BOOL m_bReadOnly = FALSE;   // the state the caption shows

private:
    // Shows a refusal and gives the tree the focus back; true when refused.
    bool Refused(const CLocalsChange& change);
    void RemoveItems(const std::vector<HTREEITEM>& items);

    CCatalogDialogs& m_dialogs;
    CCatalogFrame& m_frame;
};

// The panel's state: which canvas it shows, whether it is visible and its caption.
class CLocalsBar {
public:
    CLocalsBar(CCatalogDialogs& dialogs, CCatalogFrame& frame) : m_tree(dialogs, frame) {}

    CLocalsTreeCtrl& GetTree() { return m_tree; }
    // The four rules: a hidden panel stays hidden unless shown; a new canvas is
    // filled in (none empties the panel); the same canvas with bShow selects
    // and opens "Locals" (and asks for the focus); bShow shows a hidden panel.
    // Returns true when the tree should take the focus.
    bool Refresh(CNetwork* pNetwork, bool bShow, bool bFocus);
    // True when the caption changed; the new text is GetCaption().
    bool UpdateCaption();
    const CString& GetCaption() const { return m_strCaption; }
    bool IsVisible() const { return m_bVisible; }
    void SetVisible(bool bVisible) { m_bVisible = bVisible; }
    CNetwork* GetNetwork() const { return m_pNetwork; }

private:
    CLocalsTreeCtrl m_tree;
    CNetwork* m_pNetwork = nullptr;
    bool m_bVisible = false;
    bool m_bCaptionSet = false;
    CString m_strCaption = "Local Variables";
};
