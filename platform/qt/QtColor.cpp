/*
 * Copies the three channels; alpha is dropped towards COLORREF, and the way back gives opaque
 * colours.
 */
#include "platform/qt/QtColor.h"

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF FromQColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return RGB(uint8_t(rgb.red()), uint8_t(rgb.green()), uint8_t(rgb.blue()));
}
