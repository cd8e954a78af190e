#pragma once
// The Qt side of dragging catalog and locals items: the in-process drag
// payload, the drag pixmap and the QDrag run. The rules and the effects stay in
// CCatTreeCommands; the tree view and the canvas view call these from their
// mouse and drag events.
#include "ui/trees/CatalogTreeCommands.h"

#include <QPixmap>
#include <QPoint>
#include <QString>

#include <vector>

class QMimeData;
class QWidget;
class CTreeCtrl;

// The payload names the tree and its handles; it never leaves the process.
inline constexpr const char* kCatalogDragMimeType = "application/x-orvalent-tree-items";
QMimeData* MakeTreeDragData(const CTreeCtrl& tree, const std::vector<HTREEITEM>& items);
// The handles, when the payload comes from this tree (and they still exist).
bool ReadTreeDragData(const QMimeData* pData, const CTreeCtrl& tree, std::vector<HTREEITEM>& items);

// One item: its text in the fixed drag font; several: a 1 x 1 transparent pixmap.
QPixmap MakeTreeDragPixmap(const QString& strText, int nItems);
// Where the pointer sits relative to the pixmap: the image trails the pointer.
inline QPoint TreeDragHotSpot(int nItems) { return nItems > 1 ? QPoint(-10000, 0) : QPoint(-16, 5); }

// Runs a drag of the catalog tree's items from the press item: nothing (false)
// when the rules refuse it. Drops on the tree (UpdateDragTarget and
// MoveDraggedItems) and on the canvas (AcceptCanvasDrop and CanvasDropFor) are
// answered by the views while this runs; the drag state is reset at the end.
bool RunCatalogTreeDrag(CCatTreeCommands& commands, HTREEITEM hPress, QWidget* pSource);
