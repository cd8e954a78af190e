#pragma once
// CJpegWriter: the canvas picture of a polymorphism page. The canvas is drawn
// through the drawing context on an offscreen image of its bounds (white, the
// bounds' top-left at the image's origin, the canvas font, nothing selected) and
// written as a JPEG file at quality 100 (COffscreenImage, platform/qt).
#include "build_export/HtmlExport.h"
#include "platform/DrawContext.h"
#include "platform/String.h"

class CNetwork;
class COffscreenImage;

class CJpegWriter : public CCanvasPictureWriter {
public:
    CJpegWriter() = default;

    // Lays the canvas out, draws it and writes it, with the objects' default
    // environment. Creates the offscreen application object for the call when
    // the process has none.
    bool CanvasToJpeg(const CString& strPath, CNetwork& network, CString& strError) override;
    // The same drawn with pEnvironment (null: the defaults), as the window the
    // export runs for shows the canvas.
    bool CanvasToJpeg(const CString& strPath, CNetwork& network, const CDrawEnvironment* pEnvironment,
                      CString& strError);

    // The canvas as it is printed on the picture, drawn with pEnvironment; false
    // when no image of that size can be made (the reason in strError).
    static bool DrawCanvas(CNetwork& network, COffscreenImage& image, const CDrawEnvironment* pEnvironment,
                           CString& strError);
};

// The pictures of one export, all drawn with its environment. Each canvas is
// drawn on an image of its own, so several may be drawn at once; the process
// must have its application object before they are.
class CEnvironmentPictures final : public CCanvasPictureWriter {
public:
    explicit CEnvironmentPictures(const CDrawEnvironment& environment) : m_environment(environment) {}
    bool CanvasToJpeg(const CString& strPath, CNetwork& network, CString& strError) override;
    bool CanDrawSideBySide() const override { return true; }

private:
    const CDrawEnvironment& m_environment;
    CJpegWriter m_writer;
};

// The canvas font the editor draws canvases with.
CFont GetCanvasFont();

// The whole HTML documentation of the open project with its pictures, for the
// batch run and the export command; the pictures are drawn with environment (the
// exporting frame's, or the batch run's). Holds an offscreen application object
// for the export's duration when the process has none.
CHtmlExportResult ExportHtmlWithPictures(CProjectBar& bar, const CString& strPath, const CString& strName,
                                         const CDrawEnvironment& environment);
