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

    // A double click on an item's icon or label; true when the item's own
    // command ran (then it is not opened or closed).
    std::function<bool(HTREEITEM)> onDoubleClick;

    // The store's expansion into the view (after a fill).
    void SyncExpansion(HTREEITEM hFrom = TVI_ROOT);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    static UINT Flags(const QMouseEvent* pEvent);
    static CPoint Point(const QMouseEvent* pEvent);

    CTreeModel* m_pModel;
    bool m_bSyncing = false;
};
