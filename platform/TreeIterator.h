#pragma once
// CTreeIterator: a depth-first pre-order walk from a start item. The start item
// is visited whatever the filter says; a child the filter refuses is skipped
// together with its whole subtree; the start item's siblings are not visited.
#include "platform/TreeCtrl.h"

#include <deque>
#include <functional>

class CTreeIterator {
public:
    using Filter = std::function<BOOL(const CTreeCtrl&, HTREEITEM)>;

    // No start item: the tree's first top-level item (nothing when the tree is empty).
    explicit CTreeIterator(const CTreeCtrl& tree, HTREEITEM hStart = nullptr, Filter filter = {});

    BOOL IsDone() const { return m_queue.empty(); }
    HTREEITEM GetItem() const { return m_queue.empty() ? HTREEITEM() : m_queue.front(); }
    void Next();

private:
    const CTreeCtrl& m_tree;
    std::deque<HTREEITEM> m_queue;
    Filter m_filter;
};
