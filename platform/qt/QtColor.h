#pragma once
// COLORREF (0x00BBGGRR) to and from Qt colours: 0x0000FF is red, 0xFFFF00 cyan.
#include "platform/Color.h"

#include <QColor>

QColor ToQColor(COLORREF color);
COLORREF FromQColor(const QColor& color);
