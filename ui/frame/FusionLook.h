#pragma once
// Help for the styles that draw a few of the "fusion" style's panels themselves,
// pixel for pixel as it does, only quicker.
class QColor;
class QPainter;
class QPalette;
class QRect;
class QStyle;

// Whether the style is the "fusion" style (whose drawing those panels copy).
bool IsFusionStyle(const QStyle& style);

// The "fusion" style's button colour: the palette's, lighter on dark palettes
// and a little less saturated. Its frames and scroll bars start from it.
QColor FusionButtonColor(const QPalette& palette);

// Fills the rectangle with a see-through colour. The raster engine hands a fill
// of many rows to worker threads and waits for them; a window's thin edge lines
// are filled quicker on this thread, a few dozen rows at a time.
void FillSeeThrough(QPainter& painter, const QRect& rect, const QColor& color);
