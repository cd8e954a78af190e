#pragma once
// Scroll bars in the look of the "fusion" style, drawn with opaque colours
// only. Qt's raster engine hands every blend of 96 spans or more that is not an
// opaque fill to its thread pool and waits for it; the fusion style's
// translucent edges and gradients along a bar make several such hand-overs per
// bar, which cost far more than the drawing (on an eight-core machine a
// 470-pixel bar took 150 µs instead of 20).
class QPainter;
class QStyle;
class QStyleOptionSlider;
class QWidget;

// Draws the bar the option describes with style's sub-control rectangles and
// arrows.
void PaintScrollBar(const QStyle& style, const QStyleOptionSlider& option, QPainter& painter, const QWidget* pWidget);
