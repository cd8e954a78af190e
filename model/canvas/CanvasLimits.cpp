/*
 * Range checks and clamps for canvas sizes and for the coordinates stored on a canvas. The
 * predicates decide whether a given value may be kept, the clamping functions bring computed
 * values into the range those predicates accept, and the last two functions fit a bounding box and
 * a canvas to each other.
 */
#include "model/canvas/CanvasLimits.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsStoredCoordinate(int32_t v) {
    return v >= -kMaxStoredCoordinate && v <= kMaxStoredCoordinate;
}

int32_t ClampCoordinate(int32_t v) {
    return std::clamp(v, -kMaxStoredCoordinate, kMaxStoredCoordinate);
}

}  // namespace

bool IsCanvasSize(int32_t nWidth, int32_t nHeight) {
    return nWidth >= kMinCanvasSize && nWidth <= kMaxCanvasSize && nHeight >= kMinCanvasSize &&
           nHeight <= kMaxCanvasSize;
}

bool IsStoredPoint(CPoint point) {
    return IsStoredCoordinate(point.x) && IsStoredCoordinate(point.y);
}

bool IsStoredRect(const CRect& rect) {
    return IsStoredPoint(rect.TopLeft()) && IsStoredPoint(rect.BottomRight()) && rect.left <= rect.right &&
           rect.top <= rect.bottom;
}

CRect ClampStoredRect(const CRect& rect) {
    return CRect(ClampCoordinate(rect.left), ClampCoordinate(rect.top), ClampCoordinate(rect.right),
                 ClampCoordinate(rect.bottom));
}

int32_t ToStoredCoordinate(double v) {
    // std::clamp passes NaN through and casting it to an integer is undefined, so it becomes 0
    // first.
    if (std::isnan(v))
        return 0;
    return int32_t(std::clamp(std::trunc(v), double(-kMaxStoredCoordinate), double(kMaxStoredCoordinate)));
}

namespace {

int32_t OffsetInto(int32_t nLow, int32_t nHigh, int32_t nSize) {
    int32_t d = 0;
    if (nHigh > nSize)
        d = nSize - nHigh;
    // Tested last so that the near edge wins: 10 to 200 in a size of 150 first gives -50, which
    // would put the low edge at -40, so the result is -10.
    if (nLow + d < 0)
        d = -nLow;
    return d;
}

}  // namespace

CSize OffsetIntoCanvas(const CRect& bounds, int32_t nWidth, int32_t nHeight) {
    if (bounds.IsRectEmpty())
        return CSize(0, 0);
    return CSize(OffsetInto(bounds.left, bounds.right, nWidth), OffsetInto(bounds.top, bounds.bottom, nHeight));
}

CSize SmallestCanvasFor(const CRect& bounds) {
    if (bounds.IsRectEmpty())
        return CSize(kMinCanvasSize, kMinCanvasSize);
    return CSize(std::clamp(bounds.right, kMinCanvasSize, kMaxCanvasSize),
                 std::clamp(bounds.bottom, kMinCanvasSize, kMaxCanvasSize));
}
