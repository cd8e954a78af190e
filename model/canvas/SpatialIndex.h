#pragma once
// CSpatialIndex: where the children of one composite lie, as a grid of square
// cells holding the positions of the children whose bounds meet them. A frame
// then paints, and a click tests, only the children near the region it covers,
// whatever the size of the canvas.
//
// The index answers candidates: every child whose indexed bounds meet the
// region, in child order (the z-order), and the children indexed as unbounded.
// The caller still tests each candidate's own bounds.
#include "platform/Geometry.h"

#include <cstdint>
#include <vector>

class CSpatialIndex {
public:
    // Bounds wider or taller than this are taken as unbounded: a child still to be
    // laid out, or one read from a damaged file.
    static constexpr int32_t kUnbounded = 1 << 26;

    // Indexes bounds[i] as the bounds of child i.
    void Build(const std::vector<CRect>& bounds);
    // Child positions, ascending, whose bounds may meet the rect (half-open, as
    // the bounds are).
    void Query(const CRect& rect, std::vector<int32_t>& positions) const;
    int32_t GetCount() const { return m_nCount; }

private:
    void CellRange(const CRect& r, int32_t& c0, int32_t& r0, int32_t& c1, int32_t& r1) const;

    int32_t m_nCount = 0;
    CPoint m_origin;                      // top-left of the grid
    int32_t m_nCell = 256;                // side of a cell
    int32_t m_nColumns = 0;
    int32_t m_nRows = 0;
    std::vector<int32_t> m_cellStart;     // per cell, where its positions start in m_entries
    std::vector<int32_t> m_entries;       // positions, cell after cell, ascending in each
    std::vector<int32_t> m_everywhere;    // unbounded, or spanning too many cells
};
