#pragma once
// CSpatialIndex: where the children of one composite lie, as a grid of square
// cells holding the positions of the children whose bounds meet them. A frame
// then paints, and a click tests, only the children near the region it covers,
// whatever the size of the canvas.
//
// The index answers candidates: every child whose indexed bounds meet the
// region, in child order (the z-order), and the children indexed as unbounded.
// The caller still tests each candidate's own bounds.
//
// A change is brought in without building the grid again: a child whose bounds
// changed leaves the cells it was built into and joins cells of its own, and a
// change of the children's order renumbers the positions held. An edit then
// costs what it touches, not what the canvas holds.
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

    // Child i, indexed by before (ignored for a child not indexed yet), is now
    // indexed by after.
    void Move(int32_t i, const CRect& before, const CRect& after);
    // The children were reordered, removed or added: the child at old position k
    // is now at oldToNew[k] (-1: gone), and there are nCount children. Those at
    // positions nobody moved to are not indexed until they are moved in.
    void Renumber(const std::vector<int32_t>& oldToNew, int32_t nCount);
    // Children that left the grid built for them and are tested by every query:
    // many of them make the grid worth building again.
    size_t GetStrayCount() const { return m_everywhere.size(); }

private:
    enum : uint8_t { kNotIndexed, kInBuilt, kInMoved, kEverywhere };

    void CellRange(const CRect& r, int32_t& c0, int32_t& r0, int32_t& c1, int32_t& r1) const;
    // The cells the rect meets, when it fits the grid and is small enough to be
    // entered in each.
    bool FitsCells(const CRect& r, int32_t& c0, int32_t& r0, int32_t& c1, int32_t& r1) const;

    int32_t m_nCount = 0;
    CPoint m_origin;                      // top-left of the grid
    int32_t m_nCell = 256;                // side of a cell
    int32_t m_nColumns = 0;
    int32_t m_nRows = 0;
    std::vector<int32_t> m_cellStart;     // per cell, where its positions start in m_entries
    std::vector<int32_t> m_entries;       // positions, cell after cell, ascending in each
    std::vector<int32_t> m_everywhere;    // unbounded, or spanning too many cells
    std::vector<uint8_t> m_where;         // per child, where it is indexed
    // Per cell, the children moved into it since the build; empty until a move.
    std::vector<std::vector<int32_t>> m_moved;
};
