#include "platform/TreeIterator.h"

#include <algorithm>

CTreeIterator::CTreeIterator(const CTreeCtrl& tree, HTREEITEM hStart, Filter filter)
    : m_tree(tree), m_filter(std::move(filter)) {
    if (!hStart || hStart == TVI_ROOT)
        hStart = tree.GetRootItem();
    if (hStart && tree.ItemExists(hStart))
        m_stack.push_back(hStart);
}

void CTreeIterator::Next() {
    if (m_stack.empty())
        return;
    const HTREEITEM hItem = m_stack.back();
    m_stack.pop_back();
    // The children go on top, the first of them last, so that it comes next.
    const size_t nFirst = m_stack.size();
    for (HTREEITEM h = m_tree.GetChildItem(hItem); h; h = m_tree.GetNextSiblingItem(h))
        if (!m_filter || m_filter(m_tree, h))
            m_stack.push_back(h);
    std::reverse(m_stack.begin() + std::ptrdiff_t(nFirst), m_stack.end());
    // An item deleted since it was put on the stack is passed over.
    while (!m_stack.empty() && !m_tree.ItemExists(m_stack.back()))
        m_stack.pop_back();
}
