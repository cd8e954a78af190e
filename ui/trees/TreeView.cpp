#include "ui/trees/TreeView.h"

#include "platform/BETreeCtrl.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QToolTip>

namespace {

// A tip wraps at its tree's width: a long description becomes a paragraph of
// that width; line breaks in it stay.
QString TipHtml(const QString& text, int nMaxWidth, const QFont& font) {
    QString html = text.toHtmlEscaped();
    html.replace("\r\n", "<br>");
    html.replace('\n', "<br>");
    const bool bWide = QFontMetrics(font).horizontalAdvance(text) > nMaxWidth;
    if (bWide)
        return QString("<table width=\"%1\"><tr><td>%2</td></tr></table>").arg(nMaxWidth).arg(html);
    return "<p style=\"white-space:pre\">" + html + "</p>";
}

}  // namespace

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
    case Qt::EditRole:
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
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Whether an item's label may be edited is asked when the edit starts.
    return beginLabelEdit ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled;
}

bool CTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const HTREEITEM hItem = ItemOf(index);
    if (role != Qt::EditRole || m_bTreeGone || !m_tree.ItemExists(hItem) || !onEditedText)
        return false;
    const CTypedTextCheck check;
    onEditedText(hItem, FromDisplay(value.toString()));
    return true;
}

void CTreeModel::OnEditLabel(HTREEITEM hItem) {
    if (onEditLabel)
        onEditLabel(hItem);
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
    if ((nMask & TVIF_STATE) && onCaretChanged && hItem == m_tree.GetSelectedItem())
        onCaretChanged(hItem);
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
    // The one column follows the viewport's width. The view would repaint it
    // from a timer, after the paint that follows the resize: a filled tree whose
    // scroll bar just appeared was painted twice.
    disconnect(header(), SIGNAL(sectionResized(int,int,int)), this, SLOT(columnResized(int,int,int)));
    connect(header(), &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    m_pModel->onExpandedChanged = [this](HTREEITEM hItem) {
        if (m_bSyncing)
            return;
        m_bSyncing = true;
        setExpanded(m_pModel->IndexOf(hItem), GetTree().IsExpanded(hItem) != 0);
        m_bSyncing = false;
    };
    m_pModel->onEnsureVisible = [this](HTREEITEM hItem) {
        SyncExpansion();
        // A hidden view would lay out every row to find the place: it scrolls
        // there once it is shown.
        if (!isVisible()) {
            m_hToShow = hItem;
            return;
        }
        m_hToShow = HTREEITEM();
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
    // After a bulk change of the store the view has forgotten which items are
    // open and where the caret is.
    connect(m_pModel, &QAbstractItemModel::modelReset, this, [this] {
        if (m_pModel->IsTreeGone())   // the reset of a store being destroyed
            return;
        SyncExpansion();
        SyncCurrent(GetTree().GetSelectedItem());
    });
    m_pModel->onEditLabel = [this](HTREEITEM hItem) { EditLabel(hItem); };
    m_pModel->onCaretChanged = [this](HTREEITEM hItem) { SyncCurrent(hItem); };
    m_pModel->onEditedText = [this](HTREEITEM hItem, const CString& strText) {
        if (hItem != m_hEditing)
            return;
        m_bHasEditText = true;
        m_strEditText = strText;
    };
    SyncExpansion();
}

void CTreeView::showEvent(QShowEvent* pEvent) {
    QTreeView::showEvent(pEvent);
    const HTREEITEM hItem = m_hToShow;
    m_hToShow = HTREEITEM();
    if (hItem && GetTree().ItemExists(hItem))
        scrollTo(m_pModel->IndexOf(hItem));
}

void CTreeView::SyncCurrent(HTREEITEM hCaret) {
    // The view's current item is the store's caret: the keyboard's context menu,
    // accessibility and the view's own scrolling all follow the highlight.
    const QModelIndex index = m_pModel->IndexOf(hCaret);
    if (index.isValid() && selectionModel() && selectionModel()->currentIndex() != index)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

bool CTreeView::EditLabel(HTREEITEM hItem) {
    const QModelIndex index = m_pModel->IndexOf(hItem);
    if (!index.isValid() || IsEditingLabel())
        return false;
    executeDelayedItemsLayout();
    scrollTo(index);
    return edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

QWidget* CTreeView::GetLabelEditor() const { return IsEditingLabel() ? m_pEditor : nullptr; }

bool CTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* pEvent) {
    const HTREEITEM hItem = CTreeModel::ItemOf(index);
    if (!hItem || IsEditingLabel() || !m_pModel->beginLabelEdit || !m_pModel->beginLabelEdit(hItem))
        return false;
    if (!QTreeView::edit(index, trigger, pEvent))
        return false;
    m_hEditing = hItem;
    m_bHasEditText = false;
    m_pEditor = indexWidget(index);
    if (m_pEditor) {
        // After the delegate's own filter, so that this one sees the events first.
        m_pEditor->installEventFilter(this);
        m_pEditor->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void CTreeView::closeEditor(QWidget* pEditor, QAbstractItemDelegate::EndEditHint hint) {
    if (!IsEditingLabel() || pEditor != m_pEditor) {
        QTreeView::closeEditor(pEditor, hint);
        return;
    }
    const HTREEITEM hItem = m_hEditing;
    const bool bHasText = m_bHasEditText && hint != QAbstractItemDelegate::RevertModelCache;
    const CString strText = m_strEditText;
    m_hEditing = HTREEITEM();
    m_pEditor = nullptr;
    m_bHasEditText = false;
    pEditor->removeEventFilter(this);
    // Tab ends the edit like Enter; it does not go on to edit the next label.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::SubmitModelCache;
    QTreeView::closeEditor(pEditor, hint);
    // Once the editor is gone: a refusal's message box can no longer end the
    // same edit a second time by taking the editor's focus.
    if (m_pModel->endLabelEdit && GetTree().ItemExists(hItem))
        m_pModel->endLabelEdit(hItem, bHasText ? &strText : nullptr);
}

bool CTreeView::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == m_pEditor && m_pEditor) {
        if (pEvent->type() == QEvent::ShortcutOverride) {
            // The edit keeps Enter, Escape, Delete and every Ctrl key from the
            // frame's shortcuts (Esc hides the output bar, Delete deletes on the canvas).
            auto* pKey = static_cast<QKeyEvent*>(pEvent);
            const int key = pKey->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Delete ||
                (pKey->modifiers() & Qt::ControlModifier)) {
                pEvent->accept();
                return true;
            }
        }
        if (pEvent->type() == QEvent::FocusOut) {
            // A command handing the focus back to its tree must not end the edit
            // it has just started; a click or a key elsewhere does end it.
            auto* pFocus = static_cast<QFocusEvent*>(pEvent);
            if (pFocus->reason() == Qt::OtherFocusReason && QApplication::focusWidget() == this) {
                QPointer<QWidget> pEditor = m_pEditor;
                QMetaObject::invokeMethod(
                    this, [pEditor] { if (pEditor) pEditor->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
                return true;
            }
        }
    }
    return QTreeView::eventFilter(pWatched, pEvent);
}

void CTreeView::SyncExpansion(HTREEITEM hFrom) {
    if (m_pModel->IsTreeGone())
        return;
    CTreeCtrlEx& tree = GetTree();
    const bool bWasSyncing = m_bSyncing;
    m_bSyncing = true;
    // Only an item with children can be open, and only one the view shows in
    // another state is touched: the thousands of leaves of a project are passed
    // over inside the store.
    tree.ForEachItemWithChildren(hFrom, [&](HTREEITEM hItem) {
        const QModelIndex index = m_pModel->IndexOf(hItem);
        const bool bOpen = tree.IsExpanded(hItem) != 0;
        if (index.isValid() && isExpanded(index) != bOpen)
            setExpanded(index, bOpen);
    });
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

HTREEITEM CTreeView::HitTestIcon(const QPoint& point) const {
    const HTREEITEM hItem = HitTest(point);
    if (!hItem)
        return HTREEITEM();
    // The icon leads the item's rectangle, as wide as the view draws icons.
    const QRect rect = visualRect(m_pModel->IndexOf(hItem));
    const int nIcon = iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize);
    const int nMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return point.x() < rect.left() + nIcon + 2 * nMargin ? hItem : HTREEITEM();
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
    if (onIconPress && !IsEditingLabel() && !(pEvent->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        if (const HTREEITEM hIcon = HitTestIcon(pEvent->position().toPoint()); hIcon && onIconPress(hIcon))
            return;
    }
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

void CTreeView::ShowContextMenuFor(HTREEITEM hItem) {
    if (!onContextMenu)
        return;
    const QRect rect = visualRect(m_pModel->IndexOf(hItem));
    onContextMenu(hItem, rect.isValid() ? rect.bottomLeft() + QPoint(rect.height() / 2, 0) : QPoint(0, 0));
}

void CTreeView::contextMenuEvent(QContextMenuEvent* pEvent) {
    if (!onContextMenu) {
        QTreeView::contextMenuEvent(pEvent);
        return;
    }
    pEvent->accept();
    // The menu belongs to the highlighted item when the keyboard asks for it.
    if (pEvent->reason() == QContextMenuEvent::Keyboard) {
        if (const HTREEITEM hCaret = GetTree().GetSelectedItem())
            ShowContextMenuFor(hCaret);
        return;
    }
    const QPoint point = viewport()->mapFrom(this, pEvent->pos());
    onContextMenu(HitTest(point), point);
}

bool CTreeView::viewportEvent(QEvent* pEvent) {
    if (pEvent->type() == QEvent::ToolTip) {
        auto* pHelp = static_cast<QHelpEvent*>(pEvent);
        ShowTip(pHelp->pos(), pHelp->globalPos());
        return true;
    }
    return QTreeView::viewportEvent(pEvent);
}

void CTreeView::ShowTip(const QPoint& viewportPoint, const QPoint& globalPoint) {
    auto* pTree = dynamic_cast<CBETreeCtrl*>(&GetTree());
    const HTREEITEM hHit = HitTest(viewportPoint);
    if (!pTree || !pTree->HasToolTips() || !hHit) {
        QToolTip::hideText();
        return;
    }
    pTree->UpdateTipItem(hHit);
    const CString& strTip = pTree->GetTipText();
    if (strTip.IsEmpty()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(globalPoint, TipHtml(ToDisplay(strTip), pTree->GetTipMaxWidth(), font()), viewport(),
                       visualRect(m_pModel->IndexOf(hHit)), CBETreeCtrl::kTipAutoPopMs);
}

void CTreeView::keyPressEvent(QKeyEvent* pEvent) {
    const bool bMenuKey = pEvent->key() == Qt::Key_Menu ||
                          (pEvent->key() == Qt::Key_F10 && (pEvent->modifiers() & Qt::ShiftModifier));
    if (bMenuKey && onContextMenu) {
        if (const HTREEITEM hCaret = GetTree().GetSelectedItem())
            ShowContextMenuFor(hCaret);
        return;
    }
    if (pEvent->key() == Qt::Key_F2 && pEvent->modifiers() == Qt::NoModifier) {
        if (const HTREEITEM hCaret = GetTree().GetSelectedItem()) {
            if (onRenameKey)
                onRenameKey(hCaret);
            else
                EditLabel(hCaret);
        }
        return;
    }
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
            SyncCurrent(GetTree().GetSelectedItem());
            return;
        }
    }
    QTreeView::keyPressEvent(pEvent);
}
