/*
 * Draws a network's canvas offscreen and writes it as a JPEG, either singly or as the picture
 * writer of a whole HTML export. Both CanvasToJpeg overloads and CEnvironmentPictures end in the
 * same path: ensure an application object, DrawCanvas, then WriteJpeg. Failures return false with
 * the reason in strError.
 */
#include "build_export/picture/JpegWriter.h"

#include "model/canvas/Connector.h"
#include "model/canvas/Network.h"
#include "platform/DrawContext.h"
#include "platform/qt/OffscreenGui.h"
#include "platform/qt/OffscreenImage.h"

#include <vector>

CFont GetCanvasFont() { return CFont("Arial", 14); }

bool CJpegWriter::DrawCanvas(CNetwork& network, COffscreenImage& image, const CDrawEnvironment* pEnvironment,
                             CString& strError) {
    const CFont font = GetCanvasFont();
    // One drawing lays out the labels whose layout is due; the bounds follow it.
    COffscreenImage::DrawScratch([&](CDC& dc) {
        dc.SetEnvironment(pEnvironment);
        dc.SelectObject(font);
        network.Draw(&dc);
    });
    // Valid only after the scratch drawing, which uses the same font and environment as the final
    // one so that the label sizes agree.
    const CRect bounds = GetPictureBounds(network);
    const int nMax = COffscreenImage::GetMaxJpegDimension();
    if (bounds.Width() > nMax || bounds.Height() > nMax) {
        strError.Format("Maximum supported image dimension is %d pixels", nMax);
        return false;
    }
    if (!image.Create(bounds.Width(), bounds.Height(), strError))
        return false;

    // The picture shows the canvas, not the editing state.
    std::vector<CDrawable*> selected;
    // Collected before Select(false) clears the selection, so that it can be put back after
    // drawing.
    network.CollectSelected(selected);
    network.Select(false);
    image.Draw([&](CDC& dc) {
        dc.SetEnvironment(pEnvironment);
        dc.SelectObject(font);
        // Moves the bounds' corner to the image's origin: with bounds starting at (200, 100), that
        // canvas point lands on pixel (0, 0).
        dc.SetWindowOrg(bounds.left, bounds.top);
        network.Draw(&dc);
    });
    for (CDrawable* pDrawable : selected)
        pDrawable->Select(true);
    return true;
}

bool CJpegWriter::CanvasToJpeg(const CString& strPath, CNetwork& network, CString& strError) {
    return CanvasToJpeg(strPath, network, nullptr, strError);
}

bool CJpegWriter::CanvasToJpeg(const CString& strPath, CNetwork& network, const CDrawEnvironment* pEnvironment,
                               CString& strError) {
    COffscreenGuiScope gui;
    if (!gui.IsReady()) {
        strError = "Cannot draw the picture " + strPath + ": no graphical application object.";
        return false;
    }
    COffscreenImage image;
    if (!DrawCanvas(network, image, pEnvironment, strError))
        return false;
    return image.WriteJpeg(100, strPath, strError);
}

bool CEnvironmentPictures::CanvasToJpeg(const CString& strPath, CNetwork& network, CString& strError) {
    return m_writer.CanvasToJpeg(strPath, network, &m_environment, strError);
}

CHtmlExportResult ExportHtmlWithPictures(CProjectBar& bar, const CString& strPath, const CString& strName,
                                         const CDrawEnvironment& environment) {
    // Held across the whole export, so the application object outlasts every picture. Readiness is
    // checked by each CanvasToJpeg call, not here.
    COffscreenGuiScope gui;
    CEnvironmentPictures pictures(environment);
    return ExportHtml(bar, strPath, strName, pictures);
}
