/*
 * Builds a one-pixel image, a painter on it and a context on that painter at the first Get, and
 * reuses all three afterwards.
 */
#include "ui/canvas/MeasureDC.h"

#include "platform/qt/PainterDC.h"

#include <QPainter>

CMeasureDC::CMeasureDC() = default;

CMeasureDC::~CMeasureDC() {
    // The painter must end before its image goes.
    m_pDC.reset();
    m_pPainter.reset();
}

CDC* CMeasureDC::Get(const CDrawEnvironment* pEnvironment) {
    if (!m_pDC) {
        m_image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        m_pPainter = std::make_unique<QPainter>(&m_image);
        m_pDC = std::make_unique<CPainterDC>(*m_pPainter);
        m_pDC->SelectObject(CFont("Arial", 14));
    }
    // Set on every call, since callers share one context.
    m_pDC->SetEnvironment(pEnvironment);
    return m_pDC.get();
}
