#pragma once
// How large a canvas and the coordinates on it can be. The canvas size dialog
// takes 150 to 2500 units each way. Objects are placed and dragged on the canvas,
// but a canvas made smaller, pasted copies and labels laid out around long
// expressions can reach past its edge, so stored coordinates may lie anywhere
// within forty canvases of the largest size around the origin. Readers of files
// and clipboard blocks refuse anything else as damage; the editor's own layouts
// stay within the same reach, so every product of two coordinate differences
// fits easily in 64 bits and in a double.
#include "platform/Geometry.h"

#include <cstdint>

constexpr int32_t kMinCanvasSize = 150;
constexpr int32_t kMaxCanvasSize = 2500;
constexpr int32_t kMaxStoredCoordinate = 40 * kMaxCanvasSize;

bool IsCanvasSize(int32_t nWidth, int32_t nHeight);
bool IsStoredPoint(CPoint point);
// Within reach, and not turned inside out (left above right, top below bottom).
bool IsStoredRect(const CRect& rect);

// What the editor computes (a laid-out label, a frame around its members) is
// brought within reach, so that what it writes it can read.
CRect ClampStoredRect(const CRect& rect);

// A computed coordinate, truncated toward zero and brought within reach.
int32_t ToStoredCoordinate(double v);

// How far bounds must move to lie inside a canvas of the given size, as a drag
// keeps them: bounds wider or taller than the canvas keep their left or top
// edge on the canvas's.
CSize OffsetIntoCanvas(const CRect& bounds, int32_t nWidth, int32_t nHeight);
// The smallest canvas, each side within the dialog's range, that holds the
// bounds (empty bounds: the smallest canvas).
CSize SmallestCanvasFor(const CRect& bounds);
