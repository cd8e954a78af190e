#pragma once
// CTreeIterator: a depth-first pre-order walk from a start item. The start item
// is visited whatever the filter says; a child the filter refuses is skipped
// together with its whole subtree; the start item's siblings are not visited.
#include "platform/TreeCtrl.h"

#include <functional>
#include <vector>

class CTreeIterator {
public:
    using Filter = std::function<BOOL(const CTreeCtrl&, HTREEITEM)>;

    // No start item: the tree's first top-level item (nothing when the tree is empty).
    explicit CTreeIterator(const CTreeCtrl& tree, HTREEITEM hStart = nullptr, Filter filter = {});

    BOOL IsDone() const { return m_stack.empty(); }
    HTREEITEM GetItem() const { return m_stack.empty() ? HTREEITEM() : m_stack.back(); }
    void Next();

private:
    const CTreeCtrl& m_tree;
    std::vector<HTREEITEM> m_stack;   // the current item last, then the ones to come
    Filter m_filter;
};
