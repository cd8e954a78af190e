/*
 * Packs the dragged handles into Qt mime data, reads them back for a drop, draws the drag image
 * and runs the drag. The payload begins with the tree's address, by which the reader turns away
 * drags from another tree. RunCatalogTreeDrag puts BeginDrag and EndDrag around the blocking exec
 * call, so drop handlers find the drag state filled while it runs.
 */
#include "ui/trees/CatalogTreeDragQt.h"

#include "platform/TreeCtrl.h"
#include "platform/qt/QtText.h"

#include <QByteArray>
#include <QDataStream>
#include <QDrag>
#include <QFont>
#include <QFontMetrics>
#include <QIODevice>
#include <QMimeData>
#include <QPainter>
#include <QWidget>

QMimeData* MakeTreeDragData(const CTreeCtrl& tree, const std::vector<HTREEITEM>& items) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The reader expects this exact layout: 64-bit address, 32-bit count, then one 64-bit value
    // per handle.
    out << quint64(reinterpret_cast<quintptr>(&tree)) << quint32(items.size());
    for (HTREEITEM h : items)
        out << quint64(h.GetValue());
    auto* pData = new QMimeData;
    pData->setData(kCatalogDragMimeType, bytes);
    return pData;
}

bool ReadTreeDragData(const QMimeData* pData, const CTreeCtrl& tree, std::vector<HTREEITEM>& items) {
    items.clear();
    if (!pData || !pData->hasFormat(kCatalogDragMimeType))
        return false;
    QDataStream in(pData->data(kCatalogDragMimeType));
    quint64 nTree = 0;
    quint32 nCount = 0;
    in >> nTree >> nCount;
    if (in.status() != QDataStream::Ok || nTree != quint64(reinterpret_cast<quintptr>(&tree)))
        return false;
    for (quint32 i = 0; i < nCount && in.status() == QDataStream::Ok; ++i) {
        quint64 nValue = 0;
        in >> nValue;
        const HTREEITEM h(nValue);
        // Items deleted since the drag began are skipped, so the result can be shorter than
        // nCount; a payload that ends early stops the loop.
        if (in.status() == QDataStream::Ok && tree.ItemExists(h))
            items.push_back(h);
    }
    return !items.empty();
}

QPixmap MakeTreeDragPixmap(const QString& strText, int nItems) {
    if (nItems > 1) {
        QPixmap pixmap(1, 1);
        pixmap.fill(Qt::transparent);
        return pixmap;
    }
    QFont font("Liberation Mono");
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    // The extra pixels leave room for the text's offset: an advance of 70 and a height of 17 give
    // 74 x 19.
    QPixmap pixmap(std::max(1, metrics.horizontalAdvance(strText) + 4), metrics.height() + 2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(2, metrics.ascent() + 1), strText);
    return pixmap;
}

bool RunCatalogTreeDrag(CCatTreeCommands& commands, HTREEITEM hPress, QWidget* pSource) {
    if (!commands.BeginDrag(hPress))
        return false;
    CCatTreeCtrl& tree = commands.Tree();
    const int nItems = int(tree.m_draggedItems.size());
    auto* pDrag = new QDrag(pSource);
    pDrag->setMimeData(MakeTreeDragData(tree, tree.m_draggedItems));
    pDrag->setPixmap(MakeTreeDragPixmap(ToDisplay(tree.GetItemText(hPress)), nItems));
    pDrag->setHotSpot(TreeDragHotSpot(nItems));
    pDrag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    commands.EndDrag();
    return true;
}
