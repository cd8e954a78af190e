#include "ui/trees/TreeView.h"

#include "platform/qt/QtText.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

CTreeModel::CTreeModel(CTreeCtrlEx& tree, QObject* pParent) : QAbstractItemModel(pParent), m_tree(tree) {
    m_tree.SetListener(this);
}

CTreeModel::~CTreeModel() {
    if (!m_bTreeGone && m_tree.GetListener() == this)
        m_tree.SetListener(nullptr);
}

HTREEITEM CTreeModel::ItemOf(const QModelIndex& index) {
    return index.isValid() ? HTREEITEM(uint64_t(index.internalId())) : HTREEITEM();
}

QModelIndex CTreeModel::IndexOf(HTREEITEM hItem) const {
    if (m_bTreeGone || !hItem || !m_tree.ItemExists(hItem))
        return QModelIndex();
    return createIndex(m_tree.GetChildIndex(hItem), 0, quintptr(hItem.GetValue()));
}

void CTreeModel::OnTreeDestroyed() {
    // The view may outlive the store while windows are torn down: from now on the
    // model is empty and never touches the store again.
    beginResetModel();
    m_bTreeGone = true;
    endResetModel();
}

QModelIndex CTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (m_bTreeGone || column != 0 || row < 0)
        return QModelIndex();
    const HTREEITEM hParent = parent.isValid() ? ItemOf(parent) : TVI_ROOT;
    const HTREEITEM hChild = m_tree.GetChildAt(hParent, row);
    return hChild ? createIndex(row, 0, quintptr(hChild.GetValue())) : QModelIndex();
}

QModelIndex CTreeModel::parent(const QModelIndex& child) const {
    if (m_bTreeGone)
        return QModelIndex();
    return IndexOf(m_tree.GetParentItem(ItemOf(child)));
}

int CTreeModel::rowCount(const QModelIndex& parent) const {
    if (m_bTreeGone || parent.column() > 0)
        return 0;
    return m_tree.GetChildCount(parent.isValid() ? ItemOf(parent) : TVI_ROOT);
}

int CTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool CTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant CTreeModel::data(const QModelIndex& index, int role) const {
    const HTREEITEM hItem = ItemOf(index);
    if (m_bTreeGone || !m_tree.ItemExists(hItem))
        return QVariant();
    const bool bMarked = m_tree.GetItemState(hItem, TVIS_SELECTED | TVIS_DROPHILITED) != 0;
    switch (role) {
    case Qt::DisplayRole:
        return ToDisplay(m_tree.GetItemText(hItem));
    case Qt::DecorationRole:
        return m_icons ? QVariant(m_icons(m_tree.GetItemImage(hItem))) : QVariant();
    case Qt::FontRole:
        if (m_tree.GetItemState(hItem, TVIS_BOLD)) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return QVariant();
    // The store's marks are the selection: a multi-selection and the drop target
    // are drawn as the native tree drew them.
    case Qt::BackgroundRole:
        return bMarked ? QVariant(QApplication::palette().brush(QPalette::Highlight)) : QVariant();
    case Qt::ForegroundRole:
        if (bMarked)
            return QApplication::palette().brush(QPalette::HighlightedText);
        if (m_tree.GetItemState(hItem, TVIS_CUT))
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags CTreeModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void CTreeModel::OnItemAboutToBeInserted(HTREEITEM hParent, int nRow) {
    beginInsertRows(IndexOf(hParent), nRow, nRow);
}

void CTreeModel::OnItemInserted(HTREEITEM) { endInsertRows(); }

void CTreeModel::OnItemAboutToBeRemoved(HTREEITEM hItem) {
    const int nRow = m_tree.GetChildIndex(hItem);
    beginRemoveRows(IndexOf(m_tree.GetParentItem(hItem)), nRow, nRow);
}

void CTreeModel::OnItemRemoved(HTREEITEM, int) { endRemoveRows(); }

void CTreeModel::OnItemChanged(HTREEITEM hItem, UINT nMask) {
    const QModelIndex index = IndexOf(hItem);
    if (!index.isValid())
        return;
    emit dataChanged(index, index);
    if ((nMask & TVIF_STATE) && onExpandedChanged)
        onExpandedChanged(hItem);
}

// The children keep their handles while their rows change: the persistent
// indexes are remapped by handle.
void CTreeModel::OnChildrenAboutToBeReordered(HTREEITEM) {
    emit layoutAboutToBeChanged();
    m_persistentBefore = persistentIndexList();
    m_persistentItems.clear();
    for (const QModelIndex& index : m_persistentBefore)
        m_persistentItems.push_back(ItemOf(index));
}

void CTreeModel::OnChildrenReordered(HTREEITEM) {
    QModelIndexList after;
    for (HTREEITEM hItem : m_persistentItems)
        after.push_back(IndexOf(hItem));
    changePersistentIndexList(m_persistentBefore, after);
    m_persistentBefore.clear();
    m_persistentItems.clear();
    emit layoutChanged();
}

void CTreeModel::OnEnsureVisible(HTREEITEM hItem) {
    if (onEnsureVisible)
        onEnsureVisible(hItem);
}

CTreeView::CTreeView(CTreeCtrlEx& tree, QWidget* pParent) : QTreeView(pParent), m_pModel(new CTreeModel(tree, this)) {
    setModel(m_pModel);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(false);
    m_pModel->onExpandedChanged = [this](HTREEITEM hItem) {
        if (m_bSyncing)
            return;
        m_bSyncing = true;
        setExpanded(m_pModel->IndexOf(hItem), GetTree().IsExpanded(hItem) != 0);
        m_bSyncing = false;
    };
    m_pModel->onEnsureVisible = [this](HTREEITEM hItem) {
        SyncExpansion();
        scrollTo(m_pModel->IndexOf(hItem));
    };
    // Opening and closing by the user (the expand button) goes through the store.
    auto byUser = [this](const QModelIndex& index, UINT nCode) {
        if (m_bSyncing)
            return;
        m_bSyncing = true;
        GetTree().ExpandByUser(CTreeModel::ItemOf(index), nCode);
        setExpanded(index, GetTree().IsExpanded(CTreeModel::ItemOf(index)) != 0);
        m_bSyncing = false;
    };
    connect(this, &QTreeView::expanded, this, [byUser](const QModelIndex& index) { byUser(index, TVE_EXPAND); });
    connect(this, &QTreeView::collapsed, this, [byUser](const QModelIndex& index) { byUser(index, TVE_COLLAPSE); });
    connect(m_pModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        for (int row = first; row <= last; ++row)
            SyncExpansion(CTreeModel::ItemOf(m_pModel->index(row, 0, parent)));
        if (parent.isValid() && !m_bSyncing) {
            m_bSyncing = true;
            setExpanded(parent, GetTree().IsExpanded(CTreeModel::ItemOf(parent)) != 0);
            m_bSyncing = false;
        }
    });
    SyncExpansion();
}

void CTreeView::SyncExpansion(HTREEITEM hFrom) {
    CTreeCtrlEx& tree = GetTree();
    const bool bWasSyncing = m_bSyncing;
    m_bSyncing = true;
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM hItem) {
        if (hItem != TVI_ROOT)
            setExpanded(m_pModel->IndexOf(hItem), tree.IsExpanded(hItem) != 0);
        for (HTREEITEM h = tree.GetChildItem(hItem); h; h = tree.GetNextSiblingItem(h))
            walk(h);
    };
    walk(hFrom);
    m_bSyncing = bWasSyncing;
}

HTREEITEM CTreeView::HitTest(const QPoint& point) const {
    // Rows the store just opened are laid out before the point is looked up.
    const_cast<CTreeView*>(this)->executeDelayedItemsLayout();
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || !visualRect(index).contains(point))
        return HTREEITEM();
    return CTreeModel::ItemOf(index);
}

UINT CTreeView::Flags(const QMouseEvent* pEvent) {
    UINT nFlags = 0;
    if (pEvent->buttons() & Qt::LeftButton)
        nFlags |= MK_LBUTTON;
    if (pEvent->buttons() & Qt::RightButton)
        nFlags |= MK_RBUTTON;
    if (pEvent->modifiers() & Qt::ShiftModifier)
        nFlags |= MK_SHIFT;
    if (pEvent->modifiers() & Qt::ControlModifier)
        nFlags |= MK_CONTROL;
    return nFlags;
}

CPoint CTreeView::Point(const QMouseEvent* pEvent) {
    const QPoint point = pEvent->position().toPoint();
    return CPoint(point.x(), point.y());
}

void CTreeView::mousePressEvent(QMouseEvent* pEvent) {
    const HTREEITEM hHit = HitTest(pEvent->position().toPoint());
    if (pEvent->button() == Qt::RightButton) {
        GetTree().OnRButtonDown(Flags(pEvent), Point(pEvent), hHit);
        return;
    }
    if (pEvent->button() != Qt::LeftButton) {
        QTreeView::mousePressEvent(pEvent);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (GetTree().OnLButtonDown(Flags(pEvent), Point(pEvent), hHit))
        QTreeView::mousePressEvent(pEvent);   // the expand button and the space beside the items
}

void CTreeView::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton)
        GetTree().OnLButtonUp(Flags(pEvent), Point(pEvent));
    QTreeView::mouseReleaseEvent(pEvent);
}

void CTreeView::mouseMoveEvent(QMouseEvent* pEvent) {
    if (pEvent->buttons() != Qt::NoButton)
        GetTree().OnMouseMove(Flags(pEvent), Point(pEvent));
}

void CTreeView::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton)
        return;
    GetTree().OnLButtonDblClk(Flags(pEvent), Point(pEvent));
    const HTREEITEM hHit = HitTest(pEvent->position().toPoint());
    if (hHit && onDoubleClick && onDoubleClick(hHit))
        return;
    if (hHit && GetTree().ItemHasChildren(hHit))
        GetTree().ExpandByUser(hHit, TVE_TOGGLE);
}

void CTreeView::keyPressEvent(QKeyEvent* pEvent) {
    UINT nKey = 0;
    switch (pEvent->key()) {
    case Qt::Key_PageUp: nKey = VK_PRIOR; break;
    case Qt::Key_PageDown: nKey = VK_NEXT; break;
    case Qt::Key_End: nKey = VK_END; break;
    case Qt::Key_Home: nKey = VK_HOME; break;
    case Qt::Key_Left: nKey = VK_LEFT; break;
    case Qt::Key_Up: nKey = VK_UP; break;
    case Qt::Key_Right: nKey = VK_RIGHT; break;
    case Qt::Key_Down: nKey = VK_DOWN; break;
    default: break;
    }
    if (nKey) {
        const int nRows = viewport()->height() / std::max(1, sizeHintForRow(0));
        GetTree().SetVisibleCount(UINT(std::max(1, nRows)));
        UINT nFlags = 0;
        if (pEvent->modifiers() & Qt::ShiftModifier)
            nFlags |= MK_SHIFT;
        if (pEvent->modifiers() & Qt::ControlModifier)
            nFlags |= MK_CONTROL;
        if (GetTree().OnKeyDown(nKey, nFlags)) {
            scrollTo(m_pModel->IndexOf(GetTree().GetSelectedItem()));
            return;
        }
    }
    QTreeView::keyPressEvent(pEvent);
}
