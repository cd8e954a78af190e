#pragma once
// What a tree does while one of its own items is dragged over it: the item
// under the pointer is shown as the target (or refused, with the forbidden
// cursor), the tree scrolls while the pointer stays near its top or bottom
// edge, or more than a few pixels beyond it after leaving the tree, and a drop
// lands on the item under the pointer. The tree's rules come
// in as functions; the catalog and the descriptor tree share this.
#include "platform/TreeCtrl.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <functional>

class CTreeView;
class QEvent;
class QMimeData;

class CTreeDragTarget : public QObject {
public:
    struct Rules {
        std::function<bool(const QMimeData*)> isOwnDrag;
        // Shows where a drop at the item (null: none) would land; false where
        // nothing may land.
        std::function<bool(HTREEITEM)> showTarget;
        std::function<void(HTREEITEM)> drop;
        // The tree's own drag is still going on (it may be away from the tree).
        std::function<bool()> isDragging;
    };
    // How near the edge the pointer makes the tree scroll, and how often.
    static constexpr int kScrollMargin = 16;
    static constexpr int kScrollIntervalMs = 50;
    // How far beyond the top or bottom edge a pointer that left the tree must be
    // for the tree to go on scrolling.
    static constexpr int kBeyondEdge = 10;

    CTreeDragTarget(CTreeView& view, Rules rules);
    // The drag events of the view's viewport; true when the event belonged to
    // the tree's own drag and was answered.
    bool Handle(QEvent* pEvent);
    bool IsScrolling() const { return m_scrollTimer.isActive(); }

private:
    void FollowEdge();
    void ScrollStep();
    // -1 above, 1 below, 0 away from the edges.
    int EdgeDirection() const;
    // The same for a pointer that left the tree, from where the cursor is.
    int BeyondEdgeDirection() const;
    bool DragGoesOn() const { return m_rules.isDragging && m_rules.isDragging(); }

    CTreeView& m_view;
    Rules m_rules;
    QTimer m_scrollTimer;
    QPoint m_point;        // where the pointer last was, in the viewport
    bool m_bOver = false;  // an own drag is over the tree
    bool m_bAway = false;  // an own drag left the tree and goes on elsewhere
};
