#pragma once
// What a tree does while one of its own items is dragged over it: the item
// under the pointer is shown as the target (or refused, with the forbidden
// cursor), the tree scrolls while the pointer stays near its top or bottom
// edge, and a drop lands on the item under the pointer. The tree's rules come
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
    };
    // How near the edge the pointer makes the tree scroll, and how often.
    static constexpr int kScrollMargin = 16;
    static constexpr int kScrollIntervalMs = 50;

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

    CTreeView& m_view;
    Rules m_rules;
    QTimer m_scrollTimer;
    QPoint m_point;        // where the pointer last was, in the viewport
    bool m_bOver = false;  // an own drag is over the tree
};
