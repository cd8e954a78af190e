#pragma once
// CMeasureDC: a drawing context that only measures, on a one-pixel image with
// the canvas font selected, for laying labels out outside a paint.
#include <QImage>

#include <memory>

class CDC;
class CDrawEnvironment;
class CPainterDC;
class QPainter;

class CMeasureDC {
public:
    CMeasureDC();
    ~CMeasureDC();
    CMeasureDC(const CMeasureDC&) = delete;
    CMeasureDC& operator=(const CMeasureDC&) = delete;

    // The context, made on first use, measuring as a paint with that
    // environment would (null: the defaults).
    CDC* Get(const CDrawEnvironment* pEnvironment);

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_pPainter;
    std::unique_ptr<CPainterDC> m_pDC;
};
