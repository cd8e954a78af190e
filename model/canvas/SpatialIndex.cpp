/*
 * Lays a uniform grid over the union of the bounded rects and keeps an indexed child in one of
 * three places: the packed entries of Build, the per-cell lists of Move, or the list added to
 * every query. m_where says which place counts, so Move can leave outdated built entries behind
 * and Query passes over them. The grid keeps its origin and cell size until the next Build, which
 * has to come before Move can put a child into cells.
 */
#include "model/canvas/SpatialIndex.h"

#include <algorithm>

namespace {

// A few hundred thousand cells at most: a canvas of damaged coordinates gets
// larger cells, never a huge table.
constexpr int64_t kMaxCells = 1 << 18;
// A child meeting more cells than this (a frame around half the canvas) is a
// candidate of every query instead of an entry in each of its cells.
constexpr int64_t kMaxCellsPerChild = 64;

// Widths are taken in 64 bits, since right - left of two extreme int32 values would overflow. An
// inverted rect counts as unbounded too.
bool IsBounded(const CRect& r) {
    return int64_t(r.right) - r.left < CSpatialIndex::kUnbounded &&
           int64_t(r.bottom) - r.top < CSpatialIndex::kUnbounded && r.right >= r.left && r.bottom >= r.top;
}

// Rounds towards minus infinity, where plain division rounds towards zero: -1 / 256 gives -1 here,
// not 0. Otherwise a rect just left of the origin would seem to lie in column 0.
int32_t FloorDiv(int64_t a, int64_t b) {
    return int32_t(a >= 0 ? a / b : -((-a + b - 1) / b));
}

}  // namespace

void CSpatialIndex::CellRange(const CRect& r, int32_t& c0, int32_t& r0, int32_t& c1, int32_t& r1) const {
    // Half-open bounds: the last column is the one of right - 1.
    c0 = FloorDiv(int64_t(r.left) - m_origin.x, m_nCell);
    r0 = FloorDiv(int64_t(r.top) - m_origin.y, m_nCell);
    // An empty rect still gets the cell of its left edge. With the origin at 0 and cells of 256, a
    // rect from 0 to 256 stays in column 0 and one from 0 to 257 reaches column 1.
    c1 = FloorDiv(std::max<int64_t>(r.left, int64_t(r.right) - 1) - m_origin.x, m_nCell);
    r1 = FloorDiv(std::max<int64_t>(r.top, int64_t(r.bottom) - 1) - m_origin.y, m_nCell);
}

// A rect reaching even partly outside the grid does not fit, because there are no cells to hold
// the rest of it.
bool CSpatialIndex::FitsCells(const CRect& r, int32_t& c0, int32_t& r0, int32_t& c1, int32_t& r1) const {
    if (m_nColumns <= 0 || m_nRows <= 0 || !IsBounded(r))
        return false;
    CellRange(r, c0, r0, c1, r1);
    return c0 >= 0 && r0 >= 0 && c1 < m_nColumns && r1 < m_nRows &&
           int64_t(c1 - c0 + 1) * (r1 - r0 + 1) <= kMaxCellsPerChild;
}

void CSpatialIndex::Build(const std::vector<CRect>& bounds) {
    m_nCount = int32_t(bounds.size());
    m_everywhere.clear();
    m_entries.clear();
    m_cellStart.clear();
    m_moved.clear();
    m_where.assign(bounds.size(), kEverywhere);
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (const CRect& r : bounds) {
        if (!IsBounded(r))
            continue;
        left = std::min<int64_t>(left, r.left);
        top = std::min<int64_t>(top, r.top);
        right = std::max<int64_t>(right, r.right);
        bottom = std::max<int64_t>(bottom, r.bottom);
    }
    if (left > right) {   // nothing bounded
        m_nColumns = m_nRows = 0;
        for (int32_t i = 0; i < m_nCount; ++i)
            m_everywhere.push_back(i);
        return;
    }
    m_origin = CPoint(int32_t(left), int32_t(top));
    m_nCell = 256;
    // The cell side doubles until the table is within kMaxCells. A span of 200000 by 200000 needs
    // 782 x 782 cells of 256, which is too many, then 391 x 391 cells of 512, which is not. The +
    // 1 gives an empty rect on the far edge a cell to land in.
    for (;;) {
        m_nColumns = int32_t((right - left) / m_nCell + 1);
        m_nRows = int32_t((bottom - top) / m_nCell + 1);
        if (int64_t(m_nColumns) * m_nRows <= kMaxCells)
            break;
        m_nCell *= 2;
    }

    // Two passes over the children: count per cell, then fill; each cell's
    // positions come out ascending.
    const size_t nCells = size_t(m_nColumns) * size_t(m_nRows);
    std::vector<int32_t> counts(nCells + 1, 0);
    std::vector<bool> inCells(bounds.size(), false);
    for (size_t i = 0; i < bounds.size(); ++i) {
        int32_t c0, r0, c1, r1;
        if (IsBounded(bounds[i])) {
            CellRange(bounds[i], c0, r0, c1, r1);
            if (int64_t(c1 - c0 + 1) * (r1 - r0 + 1) <= kMaxCellsPerChild) {
                inCells[i] = true;
                for (int32_t y = r0; y <= r1; ++y)
                    for (int32_t x = c0; x <= c1; ++x)
                        ++counts[size_t(y) * size_t(m_nColumns) + size_t(x)];
                continue;
            }
        }
        m_everywhere.push_back(int32_t(i));
    }
    m_cellStart.assign(nCells + 1, 0);
    // Running totals: counts of 2, 0 and 3 give starts 0, 2, 2, 5, so cell k owns the entries from
    // start k up to start k + 1 and an empty cell owns none.
    for (size_t k = 0; k < nCells; ++k)
        m_cellStart[k + 1] = m_cellStart[k] + counts[k];
    m_entries.resize(size_t(m_cellStart[nCells]));
    std::vector<int32_t> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    for (size_t i = 0; i < bounds.size(); ++i) {
        if (!inCells[i])
            continue;
        int32_t c0, r0, c1, r1;
        CellRange(bounds[i], c0, r0, c1, r1);
        for (int32_t y = r0; y <= r1; ++y)
            for (int32_t x = c0; x <= c1; ++x)
                m_entries[size_t(fill[size_t(y) * size_t(m_nColumns) + size_t(x)]++)] = int32_t(i);
        m_where[i] = kInBuilt;
    }
}

void CSpatialIndex::Move(int32_t i, const CRect& before, const CRect& after) {
    if (i < 0 || i >= m_nCount)
        return;
    int32_t c0, r0, c1, r1;
    switch (m_where[size_t(i)]) {
    // before must be the rect the child was last indexed with: a moved child is found again only
    // through the cells of that rect.
    case kInMoved:
        if (FitsCells(before, c0, r0, c1, r1))
            for (int32_t y = r0; y <= r1; ++y)
                for (int32_t x = c0; x <= c1; ++x)
                    std::erase(m_moved[size_t(y) * size_t(m_nColumns) + size_t(x)], i);
        break;
    case kEverywhere:
        std::erase(m_everywhere, i);
        break;
    default:   // the built entries of a child that left are skipped
        break;
    }
    // The grid does not grow, so a child now outside it or over too many cells joins every query.
    if (FitsCells(after, c0, r0, c1, r1)) {
        if (m_moved.empty())
            m_moved.resize(size_t(m_nColumns) * size_t(m_nRows));
        for (int32_t y = r0; y <= r1; ++y)
            for (int32_t x = c0; x <= c1; ++x)
                m_moved[size_t(y) * size_t(m_nColumns) + size_t(x)].push_back(i);
        m_where[size_t(i)] = kInMoved;
    } else {
        m_everywhere.push_back(i);
        m_where[size_t(i)] = kEverywhere;
    }
}

void CSpatialIndex::Renumber(const std::vector<int32_t>& oldToNew, int32_t nCount) {
    auto renumber = [&oldToNew](int32_t k) {
        return k >= 0 && size_t(k) < oldToNew.size() ? oldToNew[size_t(k)] : -1;
    };
    auto renumberAll = [&renumber](std::vector<int32_t>& positions) {
        for (int32_t& k : positions)
            k = renumber(k);
        std::erase(positions, -1);
    };
    // Starting from kNotIndexed keeps a position that no old child maps to out of the index until
    // Move places it.
    std::vector<uint8_t> where(size_t(std::max(nCount, 0)), kNotIndexed);
    for (size_t k = 0; k < m_where.size(); ++k)
        if (const int32_t j = renumber(int32_t(k)); j >= 0 && j < nCount)
            where[size_t(j)] = m_where[k];
    m_where = std::move(where);
    m_nCount = std::max(nCount, 0);
    // Built entries keep their places in the cells; gone ones are skipped.
    for (int32_t& k : m_entries)
        k = renumber(k);
    // These lists may shrink, unlike m_entries, whose cell offsets would be wrong after an erase.
    for (std::vector<int32_t>& cell : m_moved)
        renumberAll(cell);
    renumberAll(m_everywhere);
}

void CSpatialIndex::Query(const CRect& rect, std::vector<int32_t>& positions) const {
    positions.assign(m_everywhere.begin(), m_everywhere.end());
    if (m_nColumns > 0 && m_nRows > 0) {
        int32_t c0, r0, c1, r1;
        CellRange(rect, c0, r0, c1, r1);
        // A rect wholly outside the grid ends up with its first cell past its last, and the loops
        // do not run.
        c0 = std::max(c0, 0);
        r0 = std::max(r0, 0);
        c1 = std::min(c1, m_nColumns - 1);
        r1 = std::min(r1, m_nRows - 1);
        for (int32_t y = r0; y <= r1; ++y)
            for (int32_t x = c0; x <= c1; ++x) {
                const size_t k = size_t(y) * size_t(m_nColumns) + size_t(x);
                for (int32_t e = m_cellStart[k]; e < m_cellStart[k + 1]; ++e)
                    if (const int32_t i = m_entries[size_t(e)]; i >= 0 && m_where[size_t(i)] == kInBuilt)
                        positions.push_back(i);
                if (!m_moved.empty())
                    positions.insert(positions.end(), m_moved[k].begin(), m_moved[k].end());
            }
    }
    // A child spanning several cells was added once per cell; sorting brings the copies together
    // for unique and restores child order.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
}
