/*
 * Recognises the fusion style by name and supplies a button colour and a banded fill for drawing
 * in its look.
 */
#include "ui/frame/FusionLook.h"

#include <QColor>
#include <QLatin1String>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QStyle>

#include <algorithm>

namespace {
// The engine keeps fills of fewer rows than about a hundred on the painting thread.
constexpr int kRowsAtOnce = 64;
}  // namespace

bool IsFusionStyle(const QStyle& style) {
    return style.name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

QColor FusionButtonColor(const QPalette& palette) {
    QColor color = palette.button().color();
    const int nGray = qGray(color.rgb());
    // Darker buttons are lightened more: gray 60 gives 120 percent, gray 240 the minimum of 101.
    color = color.lighter(100 + std::max(1, (180 - nGray) / 6));
    color.setHsv(color.hue(), int(color.saturation() * 0.75), color.value());
    return color;
}

// Bands never overlap, so a translucent colour blends once per pixel; 150 rows become 64, 64 and
// 22.
void FillSeeThrough(QPainter& painter, const QRect& rect, const QColor& color) {
    for (int y = rect.top(); y <= rect.bottom(); y += kRowsAtOnce)
        painter.fillRect(QRect(rect.left(), y, rect.width(), std::min(kRowsAtOnce, rect.bottom() + 1 - y)), color);
}
