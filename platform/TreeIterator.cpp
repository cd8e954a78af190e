#include "platform/TreeIterator.h"

#include <vector>

CTreeIterator::CTreeIterator(const CTreeCtrl& tree, HTREEITEM hStart, Filter filter)
    : m_tree(tree), m_filter(std::move(filter)) {
    if (!hStart || hStart == TVI_ROOT)
        hStart = tree.GetRootItem();
    if (hStart && tree.ItemExists(hStart))
        m_queue.push_back(hStart);
}

void CTreeIterator::Next() {
    if (m_queue.empty())
        return;
    const HTREEITEM hItem = m_queue.front();
    m_queue.pop_front();
    std::vector<HTREEITEM> children;
    for (HTREEITEM h = m_tree.GetChildItem(hItem); h; h = m_tree.GetNextSiblingItem(h))
        if (!m_filter || m_filter(m_tree, h))
            children.push_back(h);
    m_queue.insert(m_queue.begin(), children.begin(), children.end());
    // An item deleted since it was queued is passed over.
    while (!m_queue.empty() && !m_tree.ItemExists(m_queue.front()))
        m_queue.pop_front();
}
