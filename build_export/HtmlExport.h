#pragma once
// The HTML documentation of a project: one main page (declarations, behaviours,
// globals, constants, descriptors) and, beside it, one page per polymorphism
// ("<n><behaviour>.html", n from 1) with a JPEG picture of its canvas and an
// image map whose areas link to each rectangle, condition and connector.
//
// The pages are plain text; the pictures need a drawing surface, which the
// caller provides as a CCanvasPictureWriter (build_export/picture/ has the one
// on Qt and libjpeg). Every file goes through a temporary file, so a failed
// write leaves the previous documentation as it was. A failed picture keeps its
// IMG reference on the page; the pages are written all the same.
#include "platform/Geometry.h"
#include "platform/String.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <ostream>
#include <vector>

class CCatalog;
class CNetwork;
class CProjectBar;
class CDescriptorHierarchies;

class CCanvasPictureWriter {
public:
    virtual ~CCanvasPictureWriter() = default;
    // Lays the canvas out, draws it and writes the picture of its bounds
    // (GetPictureBounds) to strPath. The canvas is already relinked to the
    // catalog with its twins up to date. False with the reason.
    virtual bool CanvasToJpeg(const CString& strPath, CNetwork& network, CString& strError) = 0;
    // True when canvases may be drawn on several threads at once, each its own.
    virtual bool CanDrawSideBySide() const { return false; }
};

struct CHtmlExportResult {
    bool bPagesWritten = true;       // false when any page could not be written
    int nPictureFailures = 0;
    std::vector<CString> errors;     // one line per page or picture not written

    bool IsOk() const { return bPagesWritten && nPictureFailures == 0; }
};

// An export running beside the window: the pages done so far, and a request to
// stop, looked at before each page.
struct CHtmlExportProgress {
    std::atomic<size_t> nDone{0};
    std::atomic<bool> bCancel{false};
};

class CHtmlPageSet;

// One export in steps, for a caller that keeps a window answering meanwhile.
// Every file goes into a hidden folder first and is moved into place at End,
// so a cancelled export leaves the folder as it was. Each page is drawn and
// written apart from the others, on as many threads as loads use when the
// pictures allow it; the errors come in the order of a single-threaded export.
class CHtmlExport {
public:
    CHtmlExport(CCatalog& catalog, const CDescriptorHierarchies& descriptors, const CString& strPath,
                const CString& strName, CCanvasPictureWriter& pictures);
    // The project bar's export: remembers strPath as the last HTML page.
    CHtmlExport(CProjectBar& bar, const CString& strPath, const CString& strName, CCanvasPictureWriter& pictures);
    ~CHtmlExport();
    CHtmlExport(const CHtmlExport&) = delete;
    CHtmlExport& operator=(const CHtmlExport&) = delete;

    // On the calling thread: writes the main page and lists the polymorphism
    // pages, their canvases relinked to the catalog.
    void Begin();
    size_t GetPageCount() const { return m_pages.size(); }
    // The canvas of page i (null for a page that cannot be written).
    const CNetwork* GetPageCanvas(size_t i) const;
    // Writes page i and its picture now, on this thread, unless done.
    void WritePage(size_t i);
    // Writes the pages not done yet; stops taking pages once asked to.
    void WritePages(CHtmlExportProgress* pProgress = nullptr);
    // On the calling thread: moves the files into place, or, cancelled, removes them.
    CHtmlExportResult End(bool bCancelled = false);

private:
    struct CPage;

    CCatalog& m_catalog;
    const CDescriptorHierarchies& m_descriptors;
    CString m_strPath;
    CString m_strName;
    CCanvasPictureWriter& m_pictures;
    std::unique_ptr<CHtmlPageSet> m_pSet;
    std::vector<std::unique_ptr<CPage>> m_pages;
    CHtmlExportResult m_mainPage;
    CString m_strRefusal;   // why nothing may be written, checked at Begin
};

// The main page strPath and everything below it. strName is the project name of
// the title and heading.
CHtmlExportResult ExportHtmlDocumentation(CCatalog& catalog, const CDescriptorHierarchies& descriptors, const CString& strPath,
                                          const CString& strName, CCanvasPictureWriter& pictures);

// The project bar's export: remembers strPath as the last HTML page, then writes
// the documentation of the open project.
CHtmlExportResult ExportHtml(CProjectBar& bar, const CString& strPath, const CString& strName,
                             CCanvasPictureWriter& pictures);

// What the export command proposes in its save dialog: the project file's
// title, or "Untitled" for a project not saved yet, with ".html". The project
// name of the pages is this name without ".html".
CString GetHtmlExportDefaultName(const CString& strProjectPath);
// The save dialog's title and filter.
extern const char* const kHtmlExportDialogTitle;    // "Export HTML Documentation"
extern const char* const kHtmlExportDialogFilter;   // "HTML File (*.html)|*.html||"

// The area the picture shows and the image map is relative to: every drawable
// of the canvas and every connector's end handles; an empty union becomes the
// 2 x 2 square around the origin.
CRect GetPictureBounds(CNetwork& network);

// The pieces, for the tests.
// "<HTML>" ... "<HR size=1>\n" of a page with the given title and heading.
void WriteHtmlPageStart(std::ostream& out, const CString& strTitle, const CString& strHeading);
void WriteHtmlPageEnd(std::ostream& out);
// One polymorphism page (strPath) and its picture beside it: the canvas is
// relinked, then WriteNetworkPage.
bool WriteNetworkHtml(CNetwork& network, CCatalog& catalog, const CString& strPath, CCanvasPictureWriter& pictures,
                      CHtmlExportResult& result);
// The page and picture of a canvas already relinked to the catalog with its
// twins up to date; touches nothing outside the canvas.
bool WriteNetworkPage(CNetwork& network, const CString& strPath, CCanvasPictureWriter& pictures,
                      CHtmlExportResult& result);
