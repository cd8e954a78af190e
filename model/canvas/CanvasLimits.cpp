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
    if (std::isnan(v))
        return 0;
    return int32_t(std::clamp(std::trunc(v), double(-kMaxStoredCoordinate), double(kMaxStoredCoordinate)));
}
