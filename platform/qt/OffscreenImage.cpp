/*
 * Draws on a QImage through a painter context and saves images as JPEG. WriteJpeg first turns the
 * image into packed RGB rows with DibToRgbRows, then has SafeWriteNamedFile supply a temporary
 * name, under which Compress feeds the rows to libjpeg. Errors travel back as false plus a text in
 * strError; inside Compress they arrive by longjmp instead of a return value.
 */
#include "platform/qt/OffscreenImage.h"

#include "platform/qt/PainterDC.h"
#include "platform/SafeWrite.h"

#include <QPainter>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>

namespace {

// pub has to stay the first member: libjpeg hands back a pointer to it, and JpegErrorExit casts
// that pointer to the whole structure.
struct CJpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char szMessage[JMSG_LENGTH_MAX];
};

// libjpeg expects this handler not to return. The text is formatted before the jump, while cinfo
// still describes the error.
void JpegErrorExit(j_common_ptr cinfo) {
    auto* pErr = reinterpret_cast<CJpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, pErr->szMessage);
    std::longjmp(pErr->jump, 1);
}

// Only C objects live in this frame, so jumping back out of libjpeg skips no
// destructor. szMessage gets libjpeg's text on failure.
bool Compress(FILE* pFile, const uint8_t* pRows, int nWidth, int nHeight, int nQuality, char* szMessage) {
    jpeg_compress_struct cinfo;
    // Zeroed so that jpeg_destroy_compress finds nothing to free if jpeg_create_compress itself
    // fails.
    std::memset(&cinfo, 0, sizeof cinfo);
    CJpegErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    // Must follow jpeg_std_error, which fills in all the handlers and would put the exiting one
    // back.
    err.pub.error_exit = JpegErrorExit;
    err.szMessage[0] = '\0';
    // setjmp gives 0 on the first pass and 1 when JpegErrorExit jumps here. The message is copied
    // out because err ends with this frame.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::memcpy(szMessage, err.szMessage, JMSG_LENGTH_MAX);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, pFile);
    cinfo.image_width = JDIMENSION(nWidth);
    cinfo.image_height = JDIMENSION(nHeight);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set before them; they also set a quality of
    // their own, so the caller's comes after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, nQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t nStride = size_t(nWidth) * 3;
    // jpeg_write_scanlines advances next_scanline, which is why the loop has no counter of its
    // own.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pRows + cinfo.next_scanline * nStride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

int COffscreenImage::GetMaxJpegDimension() { return JPEG_MAX_DIMENSION; }

bool COffscreenImage::Create(int nWidth, int nHeight, CString& strError) {
    m_image = QImage(nWidth, nHeight, QImage::Format_RGB32);
    if (m_image.isNull()) {
        strError = "Invalid input data";
        return false;
    }
    m_image.fill(Qt::white);
    return true;
}

// Adds to what the image already shows. The painter is declared before dc so that dc is destroyed
// first and can restore the painter's state while it is still active.
void COffscreenImage::Draw(const std::function<void(CDC& dc)>& draw) {
    if (m_image.isNull())
        return;
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    CPainterDC dc(painter);
    draw(dc);
}

void COffscreenImage::DrawScratch(const std::function<void(CDC& dc)>& draw) {
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    CPainterDC dc(painter);
    draw(dc);
}

COffscreenImage::CRgb COffscreenImage::Rgb555ToRgb(uint16_t nPixel) {
    // The formula alone would turn 0 into 8 and 31 into 256, which wraps to 0 in a byte, so both
    // ends are set apart. In between, 1 gives 16 and 30 gives 248; the pixel 0x7C00 becomes 255,
    // 0, 0.
    auto expand = [](int v) { return uint8_t(v == 0 ? 0 : v == 31 ? 255 : 8 * v + 8); };
    return CRgb{expand((nPixel >> 10) & 0x1F), expand((nPixel >> 5) & 0x1F), expand(nPixel & 0x1F)};
}

namespace {

// Every row of the image into rows, pixel by pixel through pixel(src, x).
template <class TPixel>
void ToRgbRows(const QImage& image, std::vector<uint8_t>& rows, TPixel pixel) {
    const int w = image.width(), h = image.height();
    // The rows are packed without padding, as Compress assumes with its stride of width * 3,
    // whereas QImage pads its scan lines. The size_t casts come before the products because 30000
    // x 30000 x 3 no longer fits an int.
    rows.resize(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y) {
        const uchar* src = image.constScanLine(y);
        uint8_t* dst = rows.data() + size_t(y) * size_t(w) * 3;
        for (int x = 0; x < w; ++x, dst += 3) {
            const auto c = pixel(src, x);
            dst[0] = c.r;
            dst[1] = c.g;
            dst[2] = c.b;
        }
    }
}

}  // namespace

bool COffscreenImage::DibToRgbRows(const QImage& image, std::vector<uint8_t>& rows, CString& strError) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        strError = "Invalid input data";
        return false;
    }
    const QList<QRgb> table = image.colorTable();
    // An index past the end of the colour table gives black instead of reading outside it.
    auto fromTable = [&](int nIndex) {
        const QRgb c = nIndex < table.size() ? table[nIndex] : 0;
        return CRgb{uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))};
    };
    // The format is looked at once: the pictures are large, and each pixel
    // should cost only its own conversion.
    switch (image.format()) {
    // Alpha is dropped, so a premultiplied pixel keeps its colour as stored.
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // Native 32-bit words: blue, green, red, alpha in memory here.
        ToRgbRows(image, rows, [](const uchar* src, int x) {
            const QRgb px = reinterpret_cast<const QRgb*>(src)[x];
            return CRgb{uint8_t(qRed(px)), uint8_t(qGreen(px)), uint8_t(qBlue(px))};
        });
        return true;
    case QImage::Format_BGR888:
        ToRgbRows(image, rows, [](const uchar* src, int x) { return CRgb{src[3 * x + 2], src[3 * x + 1], src[3 * x]}; });
        return true;
    case QImage::Format_RGB555:
        ToRgbRows(image, rows,
                  [](const uchar* src, int x) { return Rgb555ToRgb(reinterpret_cast<const uint16_t*>(src)[x]); });
        return true;
    case QImage::Format_Indexed8:
        ToRgbRows(image, rows, [&](const uchar* src, int x) { return fromTable(src[x]); });
        return true;
    case QImage::Format_Mono:
        // The leftmost pixel is the highest bit of its byte: x = 10 reads bit 5 of src[1].
        ToRgbRows(image, rows, [&](const uchar* src, int x) { return fromTable((src[x / 8] >> (7 - x % 8)) & 1); });
        return true;
    default:
        strError = "Invalid bitmap bit count";
        rows.clear();
        return false;
    }
}

bool COffscreenImage::WriteJpeg(const QImage& image, int nQuality, const CString& strPath, CString& strError) {
    strError.Empty();
    if (nQuality < 0 || nQuality > 100 || image.isNull() || strPath.IsEmpty()) {
        strError = "Invalid input data";
        return false;
    }
    std::vector<uint8_t> rows;
    // Converted before any file is touched, so an unsupported format leaves the target alone.
    if (!DibToRgbRows(image, rows, strError))
        return false;

    // A temporary file beside the target, renamed over it once complete.
    bool bChecked = false;   // the target may be written: the writer ran
    CString strWriteError;
    CString strReason;
    // The writer reports through strWriteError, whose messages name strPath, not the temporary
    // file the user never chose.
    const bool bOk = SafeWriteNamedFile(strPath, [&](const CString& strTemp) {
        bChecked = true;
        FILE* pFile = std::fopen(strTemp.GetString(), "wb");
        if (!pFile) {
            strWriteError = "Cannot open " + strPath;
            return false;
        }
        char szMessage[JMSG_LENGTH_MAX] = {};
        bool bWritten = Compress(pFile, rows.data(), image.width(), image.height(), nQuality, szMessage);
        if (!bWritten)
            strWriteError = szMessage;
        // Compress can succeed while data still sits in the stdio buffer; flushing brings out a
        // full disk now, before the temporary file takes the target's place.
        if (bWritten && (std::fflush(pFile) != 0 || std::ferror(pFile))) {
            strWriteError = CString("Cannot write ") + strPath + ": " + std::strerror(errno);
            bWritten = false;
        }
        // Closed after a failure too, so the handle is not leaked; a close error is reported only
        // when no earlier one was, which keeps the first cause.
        if (std::fclose(pFile) != 0 && bWritten) {
            strWriteError = CString("Cannot write ") + strPath + ": " + std::strerror(errno);
            bWritten = false;
        }
        return bWritten;
    }, &strReason);
    // Three cases: the writer never ran, so the target could not be opened; the writer failed and
    // left its own text; or it left none, and the reason from SafeWriteNamedFile is used.
    if (!bOk)
        strError = !bChecked ? "Cannot open " + strPath : strWriteError.IsEmpty() ? strReason : strWriteError;
    return bOk;
}

