#pragma once
// CJpegWriter: the canvas picture of a polymorphism page. The canvas is drawn
// through the painter context on an offscreen image of its bounds (white, the
// bounds' top-left at the image's origin, the canvas font, nothing selected) and
// written through libjpeg: stdio destination, RGB input, default parameters with
// the quality, baseline, one scanline at a time.
//
// libjpeg's own error handler ends the process; ours jumps back, so a failed
// write (a full disk, an image past libjpeg's size limit) gives false and
// libjpeg's text while the editor keeps running. The file is written under a
// temporary name and renamed, so a failed write keeps the previous picture.
#include "build_export/HtmlExport.h"
#include "platform/DrawContext.h"
#include "platform/String.h"

#include <QImage>

#include <cstdint>
#include <vector>

class CNetwork;

class CJpegWriter : public CCanvasPictureWriter {
public:
    CJpegWriter() = default;

    // Lays the canvas out, draws it and writes it at quality 100. Creates the
    // offscreen application object for the call when the process has none.
    bool CanvasToJpeg(const CString& strPath, CNetwork& network, CString& strError) override;

    // The canvas as it is printed on the picture; a null image when no image of
    // that size can be made (the reason in strError).
    static QImage DrawCanvas(CNetwork& network, CString& strError);

    static bool WriteJpeg(const QImage& image, int nQuality, const CString& strPath, CString& strError);

    // The image's rows, top first, as red, green, blue samples. 32-bit, 24-bit
    // (blue, green, red), 16-bit 5-5-5, 8-bit and 1-bit indexed images.
    static bool DibToRgbRows(const QImage& image, std::vector<uint8_t>& rows, CString& strError);

    struct CRgb {
        uint8_t r = 0, g = 0, b = 0;
        friend bool operator==(const CRgb&, const CRgb&) = default;
    };
    // A 5-5-5 pixel (red in bits 10-14, green 5-9, blue 0-4); each five-bit value
    // spans the full range: 0 stays 0, 31 becomes 255.
    static CRgb Rgb555ToRgb(uint16_t nPixel);
};

// The canvas font the editor draws canvases with.
CFont GetCanvasFont();

// The whole HTML documentation of the open project with its pictures, for the
// batch run and the export command. Holds an offscreen application object for
// the export's duration when the process has none.
CHtmlExportResult ExportHtmlWithPictures(CProjectBar& bar, const CString& strPath, const CString& strName);
