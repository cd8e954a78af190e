#pragma once
// COffscreenImage: a picture drawn offscreen through the drawing context and
// written as a JPEG file, for the canvas pictures of the HTML documentation.
// The image is white until drawn on; drawing runs through a painter context with
// antialiasing off, as the screen draws.
//
// The file goes through libjpeg: stdio destination, RGB input, default
// parameters with the quality, baseline, one scanline at a time. libjpeg's own
// error handler ends the process; ours jumps back, so a failed write (a full
// disk, an image past libjpeg's size limit) gives false and libjpeg's text while
// the editor keeps running. The file is written under a temporary name and
// renamed, so a failed write keeps the previous picture.
#include "platform/String.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <vector>

class CDC;

class COffscreenImage {
public:
    // The largest side libjpeg writes.
    static int GetMaxJpegDimension();

    // A white image of that size; false (the reason in strError) when none can be made.
    bool Create(int nWidth, int nHeight, CString& strError);
    bool IsNull() const { return m_image.isNull(); }
    const QImage& GetImage() const { return m_image; }

    // Runs draw on the image.
    void Draw(const std::function<void(CDC& dc)>& draw);
    // Runs draw on a scratch surface of one pixel: a drawing that only measures.
    static void DrawScratch(const std::function<void(CDC& dc)>& draw);

    bool WriteJpeg(int nQuality, const CString& strPath, CString& strError) const {
        return WriteJpeg(m_image, nQuality, strPath, strError);
    }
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

private:
    QImage m_image;
};
