#pragma once
// A Qt view of a tree item store (platform/TreeCtrl.h): CTreeModel presents the
// store's items, with the item handle as each index's internal id, and follows
// its changes; CTreeView shows it and hands mouse and keys to the store's
// multi-selection (platform/TreeCtrlEx.h), whose marks the view draws. The store
// stays the only place where items, selection and expansion live.
#include "platform/TreeCtrlEx.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QTreeView>

#include <functional>

class CTreeModel : public QAbstractItemModel, public CTreeCtrlListener {
public:
    // The store must outlive the model; the model listens until it goes.
    explicit CTreeModel(CTreeCtrlEx& tree, QObject* pParent = nullptr);
    ~CTreeModel() override;

    CTreeCtrlEx& GetTree() const { return m_tree; }
    // The store went first: nothing may reach it now.
    bool IsTreeGone() const { return m_bTreeGone; }
    // The icon of an item's image index (the catalog's item kinds).
    void SetIconProvider(std::function<QIcon(int nImage)> provider) { m_icons = std::move(provider); }

    QModelIndex IndexOf(HTREEITEM hItem) const;
    static HTREEITEM ItemOf(const QModelIndex& index);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Requests of the store that the view carries out.
    std::function<void(HTREEITEM)> onExpandedChanged;
    std::function<void(HTREEITEM)> onEnsureVisible;
    std::function<void(HTREEITEM)> onEditLabel;
    // The caret moved or was marked again.
    std::function<void(HTREEITEM)> onCaretChanged;

    // Label editing, for trees whose labels can be edited. beginLabelEdit
    // answers whether the item's label may be edited now (it is asked when the
    // edit starts); endLabelEdit gets the new text, null when the edit was
    // cancelled, and answers whether it was taken (the store's text then changed).
    std::function<bool(HTREEITEM)> beginLabelEdit;
    std::function<bool(HTREEITEM, const CString*)> endLabelEdit;
    // The editor's text on its way to the view, which ends the edit once the
    // editor has closed.
    std::function<void(HTREEITEM, const CString&)> onEditedText;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // CTreeCtrlListener
    void OnItemAboutToBeInserted(HTREEITEM hParent, int nRow) override;
    void OnTreeDestroyed() override;
    void OnItemInserted(HTREEITEM hItem) override;
    void OnItemAboutToBeRemoved(HTREEITEM hItem) override;
    void OnItemRemoved(HTREEITEM hParent, int nRow) override;
    void OnItemChanged(HTREEITEM hItem, UINT nMask) override;
    void OnChildrenAboutToBeReordered(HTREEITEM hParent) override;
    void OnChildrenReordered(HTREEITEM hParent) override;
    void OnEnsureVisible(HTREEITEM hItem) override;
    void OnEditLabel(HTREEITEM hItem) override;
    void OnBulkChangeBegin() override { beginResetModel(); }
    void OnBulkChangeEnd() override { endResetModel(); }

private:
    CTreeCtrlEx& m_tree;
    bool m_bTreeGone = false;   // the store went first; nothing may reach it now
    std::function<QIcon(int)> m_icons;
    QModelIndexList m_persistentBefore;
    std::vector<HTREEITEM> m_persistentItems;
};

class CTreeView : public QTreeView {
public:
    CTreeView(CTreeCtrlEx& tree, QWidget* pParent = nullptr);

    CTreeModel* GetModel() const { return m_pModel; }
    CTreeCtrlEx& GetTree() const { return m_pModel->GetTree(); }
    // The item whose icon or label lies under the point, or null.
    HTREEITEM HitTest(const QPoint& point) const;
    // The item whose icon lies under the point, or null.
    HTREEITEM HitTestIcon(const QPoint& point) const;

    // A double click on an item's icon or label; true when the item's own
    // command ran (then it is not opened or closed).
    std::function<bool(HTREEITEM)> onDoubleClick;
    // The context menu of an item (null: a click on no item) at a point of the
    // viewport: from a right click, or from the Menu key or Shift+F10, which
    // open it for the caret.
    std::function<void(HTREEITEM, const QPoint& viewportPoint)> onContextMenu;
    // F2 on the caret: the tree's Rename (its guards decide). Without a
    // handler F2 starts the label edit when the tree allows it.
    std::function<void(HTREEITEM)> onRenameKey;
    // A left press on an item's icon, without Shift or Ctrl and while no
    // label is edited; true when the tree acted on it (nothing else happens then).
    std::function<bool(HTREEITEM)> onIconPress;

    // Starts editing the item's label (the store's EditLabel comes here).
    bool EditLabel(HTREEITEM hItem);
    bool IsEditingLabel() const { return m_hEditing != HTREEITEM(); }
    // The line edit of the running label edit, or null.
    QWidget* GetLabelEditor() const;

    // The store's expansion into the view (after a fill).
    void SyncExpansion(HTREEITEM hFrom = TVI_ROOT);
    // Lays out now what a fill left for the next turn of the event loop.
    void LayOutNow() { executeDelayedItemsLayout(); }

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    bool viewportEvent(QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* pEvent) override;
    void closeEditor(QWidget* pEditor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void ShowContextMenuFor(HTREEITEM hItem);
    void ShowTip(const QPoint& viewportPoint, const QPoint& globalPoint);
    void SyncCurrent(HTREEITEM hCaret);

    static UINT Flags(const QMouseEvent* pEvent);
    static CPoint Point(const QMouseEvent* pEvent);

    CTreeModel* m_pModel;
    bool m_bSyncing = false;
    // Brought into view once the hidden view is shown.
    HTREEITEM m_hToShow;
    // The label being edited, and the text its editor handed in (none yet).
    HTREEITEM m_hEditing;
    QWidget* m_pEditor = nullptr;
    bool m_bHasEditText = false;
    CString m_strEditText;
};
