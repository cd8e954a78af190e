/*
 * Value types for positions, extents and rectangles, usable in constant expressions. A rectangle
 * stores its four edges, and width, height and size are derived from them on each call. Nothing
 * forces the edges into order, so a rectangle may be inverted until NormalizeRect is called. Most
 * moving and resizing forms end in OffsetRect or InflateRect with plain integers, while the
 * overlap and union operators build on IntersectRect and UnionRect.
 */
#pragma once
// CPoint, CSize, CRect: plain integer geometry with the semantics the canvas code
// relies on. A rectangle contains its left/top edges but not its right/bottom ones;
// "empty" means no area (width or height not positive).
#include <algorithm>
#include <cstdint>

struct CSize {
    int32_t cx = 0;
    int32_t cy = 0;
    constexpr CSize() = default;
    constexpr CSize(int32_t x, int32_t y) : cx(x), cy(y) {}
    constexpr bool operator==(const CSize&) const = default;
    constexpr CSize operator+(CSize s) const { return {cx + s.cx, cy + s.cy}; }
    constexpr CSize operator-(CSize s) const { return {cx - s.cx, cy - s.cy}; }
    constexpr CSize operator-() const { return {-cx, -cy}; }
    constexpr CSize& operator+=(CSize s) { cx += s.cx; cy += s.cy; return *this; }
    constexpr CSize& operator-=(CSize s) { cx -= s.cx; cy -= s.cy; return *this; }
};

struct CPoint {
    int32_t x = 0;
    int32_t y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(int32_t px, int32_t py) : x(px), y(py) {}
    // Explicit, so that a size is not taken for a position by accident.
    constexpr explicit CPoint(CSize s) : x(s.cx), y(s.cy) {}
    constexpr bool operator==(const CPoint&) const = default;
    constexpr void Offset(int32_t dx, int32_t dy) { x += dx; y += dy; }
    constexpr void Offset(CPoint p) { Offset(p.x, p.y); }
    constexpr void Offset(CSize s) { Offset(s.cx, s.cy); }
    constexpr void SetPoint(int32_t px, int32_t py) { x = px; y = py; }
    constexpr CPoint operator+(CSize s) const { return {x + s.cx, y + s.cy}; }
    constexpr CPoint operator-(CSize s) const { return {x - s.cx, y - s.cy}; }
    constexpr CPoint operator+(CPoint p) const { return {x + p.x, y + p.y}; }
    // The difference of two points is an extent, not a point: (7, 9) minus (2, 3) gives the size
    // (5, 6), and adding that to the second point leads back to the first.
    constexpr CSize operator-(CPoint p) const { return {x - p.x, y - p.y}; }
    constexpr CPoint operator-() const { return {-x, -y}; }
    constexpr CPoint& operator+=(CSize s) { Offset(s); return *this; }
    constexpr CPoint& operator-=(CSize s) { Offset(-s.cx, -s.cy); return *this; }
    constexpr CPoint& operator+=(CPoint p) { Offset(p); return *this; }
    constexpr CPoint& operator-=(CPoint p) { Offset(-p.x, -p.y); return *this; }
};

struct CRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    // The far edges lie just past the area: the point (2, 3) with size (10, 5) gives right 12 and
    // bottom 8, and the last column inside is 11.
    constexpr CRect(CPoint topLeft, CSize size)
        : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy) {}
    constexpr CRect(CPoint topLeft, CPoint bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}
    constexpr bool operator==(const CRect&) const = default;

    // Negative while the rectangle is inverted; no absolute value is taken.
    constexpr int32_t Width() const { return right - left; }
    constexpr int32_t Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    // Integer division rounds toward zero, so the centre between 0 and 5 is 2, but between -5 and
    // 0 it is -2.
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // An inverted rectangle counts as empty too, even if swapping its edges would give it an area.
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Stricter than IsRectEmpty: the edges (5, 5, 5, 5) are empty but not null.
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // With the far edges left out, a point on the border between two adjoining rectangles belongs
    // to one of them only. An inverted rectangle contains no point.
    constexpr bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    constexpr bool EqualRect(const CRect& r) const { return *this == r; }

    constexpr void SetRect(int32_t l, int32_t t, int32_t r, int32_t b) { left = l; top = t; right = r; bottom = b; }
    constexpr void SetRect(CPoint topLeft, CPoint bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
    constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    constexpr void CopyRect(const CRect& r) { *this = r; }
    // Moves two edges and leaves the other two, so the size changes; OffsetRect is the one that
    // keeps it.
    constexpr void SetTopLeft(CPoint p) { left = p.x; top = p.y; }
    constexpr void SetBottomRight(CPoint p) { right = p.x; bottom = p.y; }

    // Puts each axis in order on its own: (10, 0, 4, 5) becomes (4, 0, 10, 5).
    constexpr void NormalizeRect() {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // Each amount is applied on both sides, so the width grows by twice dx and the height by twice
    // dy.
    constexpr void InflateRect(int32_t dx, int32_t dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
    constexpr void InflateRect(CSize s) { InflateRect(s.cx, s.cy); }
    constexpr void InflateRect(int32_t l, int32_t t, int32_t r, int32_t b) { left -= l; top -= t; right += r; bottom += b; }
    // The argument is read as four margins, not as a place: its left value is how far the left
    // edge moves outwards.
    constexpr void InflateRect(const CRect& r) { InflateRect(r.left, r.top, r.right, r.bottom); }
    // Deflating by more than half the width inverts the rectangle: 0 to 10 deflated by 6 gives
    // left 6 and right 4. It is then empty, but NormalizeRect would turn it into one 2 wide.
    constexpr void DeflateRect(int32_t dx, int32_t dy) { InflateRect(-dx, -dy); }
    constexpr void DeflateRect(CSize s) { InflateRect(-s.cx, -s.cy); }
    constexpr void DeflateRect(int32_t l, int32_t t, int32_t r, int32_t b) { InflateRect(-l, -t, -r, -b); }
    constexpr void OffsetRect(int32_t dx, int32_t dy) { left += dx; top += dy; right += dx; bottom += dy; }
    constexpr void OffsetRect(CPoint p) { OffsetRect(p.x, p.y); }
    constexpr void OffsetRect(CSize s) { OffsetRect(s.cx, s.cy); }

    // Sets this to the overlap; false (and all zero) when they do not overlap.
    constexpr bool IntersectRect(const CRect& a, const CRect& b) {
        // Worked out in a local first, since a or b may be this very rectangle. For 0 to 10 and 10
        // to 20 the edges come out as 10 and 10, so rectangles that only touch do not overlap.
        CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
        if (a.IsRectEmpty() || b.IsRectEmpty() || r.IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        *this = r;
        return true;
    }
    // Sets this to the smallest rectangle holding both; an empty one counts for nothing.
    constexpr bool UnionRect(const CRect& a, const CRect& b) {
        if (a.IsRectEmpty() && b.IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        // An empty rectangle must not reach the minimum and maximum below: an all-zero one joined
        // with 50 to 60 would stretch the result to 0 to 60.
        if (a.IsRectEmpty()) {
            *this = b;
            return true;
        }
        if (b.IsRectEmpty()) {
            *this = a;
            return true;
        }
        *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom));
        return true;
    }

    constexpr CRect& operator+=(CPoint p) { OffsetRect(p); return *this; }
    constexpr CRect& operator+=(CSize s) { OffsetRect(s); return *this; }
    constexpr CRect& operator-=(CPoint p) { OffsetRect(-p.x, -p.y); return *this; }
    constexpr CRect& operator-=(CSize s) { OffsetRect(-s.cx, -s.cy); return *this; }
    constexpr CRect operator+(CPoint p) const { CRect r(*this); r.OffsetRect(p); return r; }
    constexpr CRect operator-(CPoint p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
    // The result flag is dropped here, so a caller learns of a missing overlap from IsRectEmpty on
    // the result.
    constexpr CRect operator&(const CRect& o) const { CRect r; r.IntersectRect(*this, o); return r; }
    // The result also covers the gap between its operands: 0 to 10 and 20 to 30 give 0 to 30.
    constexpr CRect operator|(const CRect& o) const { CRect r; r.UnionRect(*this, o); return r; }
};
