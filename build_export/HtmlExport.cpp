/*
 * Documents a project as one main page plus a page and a JPEG picture for each polymorphism of its
 * behaviours. CHtmlExport does this in three steps that must run in order: Begin checks the file
 * names, writes the main page and collects a request for each page it links to; WritePages draws
 * and writes those pages, on several threads if the picture writer can; End merges the results and
 * commits or discards the set. Files are written under paths given by CHtmlPageSet, so error texts
 * are translated back in End. Each page keeps its own result, which spares the threads a shared
 * one.
 */
#include "build_export/HtmlExport.h"

#include "build_export/HtmlImageMap.h"
#include "build_export/HtmlPageSet.h"
#include "build_export/OutputFiles.h"
#include "build_export/TextOutput.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/canvas/Connector.h"
#include "model/project/DescriptorHierarchies.h"
#include "model/canvas/Element.h"
#include "model/decl/Module.h"
#include "model/canvas/Network.h"
#include "model/project/LoadThreads.h"
#include "model/project/ProjectBar.h"
#include "model/project/StreamHelpers.h"
#include "model/decl/Variable.h"
#include "platform/FileNameText.h"
#include "platform/Path.h"
#include "platform/TextFile.h"
#include "platform/TreeCtrl.h"
#include "platform/TreeIterator.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace {

// The page of the behaviour's polymorphism i, "<n><behaviour>.html" with n from 1.
CString PolymorphismPageName(const CBehavior& behavior, int i) {
    // The check before the export, the link on the main page and the page itself all take the name
    // from here, so they agree. Index 0 of a behaviour Attack gives 1Attack.html.
    CString strFile;
    strFile.Format("%d%s.html", i + 1, behavior.m_strName.GetString());
    return strFile;
}

CString NotInFolderError(const CString& strFile, const CString& strDirectory) {
    return "Cannot write '" + strFile + "': not a file name of the folder " +
           (strDirectory.IsEmpty() ? CString(".") : strDirectory) + ".";
}

// Writes the text as it stands, by its length. Escaping "<" is left to the caller.
void Put(std::ostream& out, const CString& text) { out.write(text.GetString(), text.GetLength()); }

// The pages are text files with CR LF line ends.
bool WriteTextPage(const CString& strPath, const std::function<void(std::ostream&)>& write,
                   CHtmlExportResult& result) {
    CString strReason;
    const bool bOk = WriteCrLfTextFile(strPath, write, &strReason);
    if (!bOk) {
        // Only ever cleared here, so one result can collect several writes without a later success
        // hiding an earlier failure.
        result.bPagesWritten = false;
        // The reason names the file.
        result.errors.push_back(strReason.IsEmpty() ? "Cannot write '" + FileNameText(strPath) + "'." : strReason);
    }
    return bOk;
}

// Globals and constants: sorted (the list stays sorted), with the initial value.
// The value is a project's text shown in a browser, so "<" is written as "&lt;"
// like the descriptions; texts without it are unchanged.
template <class T>
void WriteValueTable(std::ostream& out, CVariables<T>& variables) {
    variables.SortByName();
    out << "<TABLE border cellspacing=0 cellpadding=2>\n";
    for (const auto& p : variables) {
        out << "<TR valign=top>\n";
        out << "\t<TD bgcolor=#E0E0FF>";
        Put(out, p->m_strName);
        out << "</TD>\n\t<TD>";
        Put(out, p->GetTypeText());
        out << "</TD>\n\t<TD>";
        // A blank in a PRE keeps the cell from being empty.
        if (p->GetInitialValue().IsEmpty())
            out << "<PRE> </PRE>";
        else
            Put(out, HtmlEscapeLess(p->GetInitialValue()));
        out << "</TD>\n\t<TD><EM>";
        if (p->m_strDescription.IsEmpty())
            out << "No description.";
        else
            Put(out, HtmlEscapeLess(p->m_strDescription));
        out << "</EM></TD>\n</TR>\n";
    }
    out << "</TABLE>\n";
}

// A polymorphism page the main page links to: its canvas and file name, or
// (no canvas) why it cannot be written.
struct CPageRequest {
    // Borrowed from the behaviour, which must stay alive and keep its polymorphisms until the
    // pages are written.
    CNetwork* pNetwork = nullptr;
    CString strFile;
    CString strError;
};

// A behaviour's entry on the main page; its polymorphism pages are listed in pages.
void WriteBehaviorHtml(std::ostream& out, CBehavior& behavior, const CString& strDirectory,
                       std::vector<CPageRequest>& pages) {
    // The qualified call picks the entry of the base declaration, even where CBehavior has a
    // WriteHtml of its own.
    behavior.CFunction::WriteHtml(out);
    out << "<TABLE>\n<TR valign=top>\n\t<TD>Polymorphisms:</TD>\n\t<TD>\n";
    // Each polymorphism gets a link and a request, also when its name is refused; the request then
    // carries the error instead of a canvas. Requests therefore stand in the order of the links.
    for (int i = 0; i < behavior.GetPolymorphismCount(); ++i) {
        CNetwork* pNetwork = behavior.GetPolymorphism(i);
        const CString strFile = PolymorphismPageName(behavior, i);
        out << "<A href=\"";
        Put(out, strFile);
        out << "\">";
        Put(out, HtmlEscapeLess(pNetwork->GetIndicesText()));
        out << "</A><BR>\n";
        // Never outside the documentation's folder (the export refuses such a
        // name before it writes anything).
        if (!IsBareFileName(strFile))
            pages.push_back({nullptr, strFile, NotInFolderError(strFile, strDirectory)});
        else
            pages.push_back({pNetwork, strFile, CString()});
    }
    out << "\t</TD>\n</TR>\n</TABLE>\n";
}

// The anchor names written here are the targets of the Contents links in CHtmlExport::Begin, so a
// name must be changed in both places. The requests for polymorphism pages are gathered as a
// by-product of writing the behaviours.
void WriteCatalogHtml(std::ostream& out, CCatalog& catalog, const CString& strDirectory,
                      std::vector<CPageRequest>& pages) {
    // Only the core and the project's own declarations are documented.
    CModule& core = catalog.GetModules().GetCore();
    CModule& project = catalog.GetModules().GetProject();
    out << "<A name=\"actions\"></A>\n<H3>Actions</H3>\n";
    core.GetActions().WriteHtml(out);
    project.GetActions().WriteHtml(out);
    out << "<HR size=1>\n";
    out << "<A name=\"predicates\"></A>\n<H3>Predicates</H3>\n";
    core.GetPredicates().WriteHtml(out);
    project.GetPredicates().WriteHtml(out);
    out << "<HR size=1>\n";
    out << "<A name=\"behaviors\"></A>\n<H3>Behaviors</H3>\n";
    CBehaviorComposite& behaviors = GetBehaviorComposite(catalog);
    // Sorts the catalog's own list, not a copy, so the new order outlasts the export.
    behaviors.SortByName();
    for (int i = 0; i < behaviors.GetCount(); ++i) {
        // An entry that is not a behaviour is passed over.
        if (auto* pBehavior = dynamic_cast<CBehavior*>(behaviors.GetAt(i))) {
            WriteBehaviorHtml(out, *pBehavior, strDirectory, pages);
            out << "<P>\n";
        }
    }
    out << "<HR size=1>\n";
    out << "<A name=\"globals\"></A>\n<H3>Globals</H3>\n";
    if (catalog.GetGlobals().IsEmpty())
        out << "(no globals)\n";
    else
        WriteValueTable(out, catalog.GetGlobals());
    out << "<P>\n<HR size=1>\n";
    out << "<A name=\"constants\"></A>\n<H3>Constants</H3>\n";
    if (catalog.GetConstants().IsEmpty())
        out << "(no constants)\n";
    else
        WriteValueTable(out, catalog.GetConstants());
    out << "<P>\n<HR size=1>\n";
}

}  // namespace

const char* const kHtmlExportDialogTitle = "Export HTML Documentation";
const char* const kHtmlExportDialogFilter = "HTML File (*.html)|*.html||";

CString GetHtmlExportDefaultName(const CString& strProjectPath) {
    // A project without a path gets Untitled.html.
    const CString strTitle = PathFileTitle(strProjectPath);
    return (strTitle.IsEmpty() ? CString("Untitled") : strTitle) + ".html";
}

// Both texts go out unchanged, so a "<" has to be escaped before the call, as Begin does with the
// project name. The table cell, the table, the centring and the body stay open for
// WriteHtmlPageEnd to close.
void WriteHtmlPageStart(std::ostream& out, const CString& strTitle, const CString& strHeading) {
    out << "<HTML>\n<HEAD>\n<TITLE>";
    Put(out, strTitle);
    out << "</TITLE>\n</HEAD>\n";
    out << "<STYLE type=\"text/css\">\n\tPRE { margin:0; padding:0 }\n</STYLE>\n";
    out << "<BODY bgcolor=#FFFFFF>\n<CENTER>\n<TABLE width=775><TR><TD>\n<H2>";
    Put(out, strHeading);
    out << "</H2>\n<HR size=1>\n";
}

// Closes in reverse order what WriteHtmlPageStart left open; whatever is written in between must
// close its own tags.
void WriteHtmlPageEnd(std::ostream& out) { out << "</TD></TR></TABLE>\n</CENTER>\n</BODY>\n</HTML>\n"; }

// Joins the bounds of the elements with those of the connectors' handles. An empty result is grown
// by one on each side, so 0,0,0,0 becomes -1,-1,1,1 and the picture still has a size. The image
// map is shifted by this rectangle, so it fits only a picture drawn from the same one.
CRect GetPictureBounds(CNetwork& network) {
    CRect bounds = network.UnionBounds(CRect(), false);
    bounds = network.Connectors().UnionHandleBounds(bounds, false);
    if (bounds.IsRectEmpty())
        bounds.InflateRect(1, 1);
    return bounds;
}

bool WriteNetworkHtml(CNetwork& network, CCatalog& catalog, const CString& strPath, CCanvasPictureWriter& pictures,
                      CHtmlExportResult& result) {
    // Both steps must come before the page is written. In a full export Begin does them for all
    // canvases, and WritePage then goes straight to WriteNetworkPage.
    network.RelinkNodes(catalog);
    network.Connectors().UpdateTwins();
    return WriteNetworkPage(network, strPath, pictures, result);
}

bool WriteNetworkPage(CNetwork& network, const CString& strPath, CCanvasPictureWriter& pictures,
                      CHtmlExportResult& result) {
    const CString strIndices = HtmlEscapeLess(network.GetIndicesText());
    // A canvas need not belong to a behaviour; the name is then empty and the parameters are shown
    // as none.
    const CString strName = network.m_pBehavior ? network.m_pBehavior->m_strName : CString();
    const CString strText = strName + ": " + strIndices;
    // The page refers to its picture by bare file name, so the two can be moved together without
    // breaking the link.
    const CString strPicture = PathFileTitle(strPath) + ".jpg";

    // The picture first: drawing lays the canvas out, and the map follows that layout.
    CString strError;
    // A failed picture does not stop the page: it is counted and its reason kept, but the page is
    // still written and bPagesWritten is left alone.
    if (!pictures.CanvasToJpeg(PathJoin(PathDirectory(strPath), strPicture), network, strError)) {
        ++result.nPictureFailures;
        result.errors.push_back(strError);
    }
    const CRect bounds = GetPictureBounds(network);
    // Moves the top left corner of the canvas to the picture's origin. With bounds starting at
    // -40,25 the shift is 40,-25, so an element at -40,25 is mapped to 0,0.
    const CPoint ptShift(-bounds.left, -bounds.top);

    return WriteTextPage(
        strPath,
        [&](std::ostream& out) {
            WriteHtmlPageStart(out, "Polymorphism - " + strText, strText);
            out << "<H3>";
            Put(out, strIndices);
            out << "</H3>\n<IMG src=\"";
            Put(out, strPicture);
            out << "\" usemap=\"#poly_map\" border=0><BR><BR><BR>\n";
            out << "<HR size=1>\n<H3>Parameters</H3>\n";
            if (!network.m_pBehavior || network.m_pBehavior->GetParams().IsEmpty())
                out << "(no parameters)\n";
            else
                network.m_pBehavior->GetParams().WriteHtml(out);
            out << "<P>\n<HR size=1>\n<H3>Locals</H3>\n";
            if (network.m_locals.IsEmpty())
                out << "(no locals)\n";
            else
                network.m_locals.WriteHtml(out);
            out << "<P>\n";
            // The name must match the usemap of the image above, or the picture has no links.
            out << "<MAP name=\"poly_map\">\n";
            // Elements come before connectors because a browser takes the first area in the map
            // where two overlap, so an element wins over a connector that touches it.
            WriteHtmlImageMap(out, network.Elements(), ptShift);
            WriteConnectorsHtml(out, network.Connectors(), ptShift);
            out << "</MAP>\n";
            WriteHtmlPageEnd(out);
        },
        result);
}

namespace {

// Why the documentation cannot be written, checked before any file is: every
// page and picture must be a file of the folder (a name from a damaged or
// foreign project file must not reach outside it), named once, and writable.
CString HtmlExportRefusal(CCatalog& catalog, const CString& strPath) {
    const CString strDirectory = PathDirectory(strPath);
    // The main page is in the list too, so a polymorphism page of the same name is caught. Pages
    // can also meet each other: the eleventh polymorphism of a behaviour X and the first of a
    // behaviour 1X are both 11X.html.
    std::vector<CString> files{strPath};
    CBehaviorComposite& behaviors = GetBehaviorComposite(catalog);
    for (int i = 0; i < behaviors.GetCount(); ++i) {
        const auto* pBehavior = dynamic_cast<const CBehavior*>(behaviors.GetAt(i));
        // The null test in the condition skips entries that are not behaviours.
        for (int n = 0; pBehavior && n < pBehavior->GetPolymorphismCount(); ++n) {
            const CString strFile = PolymorphismPageName(*pBehavior, n);
            if (!IsBareFileName(strFile))
                return NotInFolderError(strFile, strDirectory);
            files.push_back(PathJoin(strDirectory, strFile));
            // The picture's name is made the same way as in WriteNetworkPage; if one changes, this
            // check looks at the wrong file.
            files.push_back(PathJoin(strDirectory, PathFileTitle(strFile) + ".jpg"));
        }
    }
    // An empty text means the export may go ahead.
    return CheckOutputFiles(files);
}

}  // namespace

// ---- the export in steps ----

struct CHtmlExport::CPage {
    CNetwork* pNetwork = nullptr;   // null: not to be written
    CString strWritePath;
    // Written by the one thread that took the page and read by End after the threads are done, so
    // it needs no lock.
    CHtmlExportResult result;
    std::atomic<bool> bTaken{false};   // a thread has begun it
};

// Writes nothing yet; the first file is touched in Begin.
CHtmlExport::CHtmlExport(CCatalog& catalog, const CDescriptorHierarchies& descriptors, const CString& strPath,
                         const CString& strName, CCanvasPictureWriter& pictures)
    : m_catalog(catalog), m_descriptors(descriptors), m_strPath(strPath), m_strName(strName), m_pictures(pictures) {}

// Also remembers the path in the project's settings, even if the export is later refused or
// cancelled, and makes the project's type manager the current one. The other constructor leaves
// both to its caller.
CHtmlExport::CHtmlExport(CProjectBar& bar, const CString& strPath, const CString& strName,
                         CCanvasPictureWriter& pictures)
    : CHtmlExport(bar.GetCatalog(), bar.GetDescriptors(), strPath, strName, pictures) {
    bar.GetSettings().strHtmlPath = strPath;
    SetCurrentTypeManager(&bar.GetTypeManager());   // the type texts of the tables
}

// Defined here, where CPage is complete: destroying the list of page pointers would not compile
// where the type is only declared.
CHtmlExport::~CHtmlExport() = default;

void CHtmlExport::Begin() {
    // After a refusal there is no page set and no page, so WritePages has nothing to do and End
    // returns before it would use the set.
    m_strRefusal = HtmlExportRefusal(m_catalog, m_strPath);
    if (!m_strRefusal.IsEmpty())
        return;   // nothing is written
    const CString strDirectory = PathDirectory(m_strPath);
    m_pSet = std::make_unique<CHtmlPageSet>(strDirectory);
    std::vector<CPageRequest> requests;
    // The project name comes from a file name: "<" would start markup.
    const CString strProject = HtmlEscapeLess(m_strName) + " Project";
    WriteTextPage(
        m_pSet->GetWritePath(PathFileName(m_strPath)),
        [&](std::ostream& out) {
            requests.clear();   // a writer may be run again
            WriteHtmlPageStart(out, strProject, strProject);
            out << "<H3>Contents</H3>\n";
            out << "<A href=\"#actions\">Actions</A><BR>\n";
            out << "<A href=\"#predicates\">Predicates</A><BR>\n";
            out << "<A href=\"#behaviors\">Behaviors</A><BR>\n";
            out << "<A href=\"#globals\">Globals</A><BR>\n";
            out << "<A href=\"#constants\">Constants</A><BR>\n";
            out << "<A href=\"#descriptors\">Descriptors</A><BR>\n";
            out << "<P>\n<HR size=1>\n";
            // Fills the requests while it writes the links, so they are known only once the main
            // page has been run through.
            WriteCatalogHtml(out, m_catalog, strDirectory, requests);
            m_descriptors.ExportHtml(out);
            WriteHtmlPageEnd(out);
        },
        m_mainPage);
    // Keeps the order of the requests, so page i is the i-th polymorphism link on the main page.
    for (CPageRequest& request : requests) {
        // Held by pointer because the atomic flag makes a CPage impossible to copy or move, which
        // a growing vector would need.
        auto pPage = std::make_unique<CPage>();
        if (request.pNetwork) {
            pPage->pNetwork = request.pNetwork;
            pPage->strWritePath = m_pSet->GetWritePath(request.strFile);
            // What reads the catalog stays on this thread.
            request.pNetwork->RelinkNodes(m_catalog);
            request.pNetwork->Connectors().UpdateTwins();
        } else {
            pPage->result.bPagesWritten = false;
            pPage->result.errors.push_back(request.strError);
            // Marked as taken from the start, so WritePage returns before it would use the null
            // canvas, while End still reports the error stored above.
            pPage->bTaken = true;
        }
        m_pages.push_back(std::move(pPage));
    }
}

// Null for a page that will not be written. The index is not checked and must be below the number
// of pages.
const CNetwork* CHtmlExport::GetPageCanvas(size_t i) const { return m_pages[i]->pNetwork; }

void CHtmlExport::WritePage(size_t i) {
    CPage& page = *m_pages[i];
    // The exchange returns the old value, so of several threads asking for the same page exactly
    // one sees false and writes it. The others return at once, perhaps before that page is
    // finished.
    if (page.bTaken.exchange(true))
        return;
    WriteNetworkPage(*page.pNetwork, page.strWritePath, m_pictures, page.result);
}

// Runs the same job for each page, either in a plain loop or shared among threads. A cancel is
// looked at before each page: a page already begun is finished and the rest are skipped without
// being counted.
void CHtmlExport::WritePages(CHtmlExportProgress* pProgress) {
    auto job = [&](size_t i) {
        if (pProgress && pProgress->bCancel)
            return;
        WritePage(i);
        if (pProgress)
            ++pProgress->nDone;
    };
    const size_t nPages = m_pages.size();
    // No more threads than pages: with 8 load threads, 3 pages use 3 and 20 pages use 8. A picture
    // writer that cannot draw side by side gets one.
    const size_t nThreads = m_pictures.CanDrawSideBySide() ? std::min(nPages, size_t(LoadThreadCount())) : 1;
    // Also covers an export without pages. An exception here goes straight to the caller and the
    // later pages are not tried, whereas the threads below carry on with theirs.
    if (nThreads <= 1) {
        for (size_t i = 0; i < nPages; ++i)
            job(i);
        return;
    }
    // Threads of the export's own, as many as the load threads: what drawing
    // keeps for each thread (text widths, the font engines' glyphs) goes with
    // them when the export ends, rather than staying with the load pool.
    std::atomic<size_t> next{0};
    // One slot for each page, set only by the thread that took that index and read after the join,
    // so no lock is needed.
    std::vector<std::exception_ptr> errors(nPages);
    auto worker = [&] {
        // Each index is handed out once, and a thread stops at the first one past the end. With 3
        // pages and 2 threads, 0 to 4 are handed out, and 3 and 4 end the two loops.
        for (size_t i; (i = next.fetch_add(1)) < nPages;) {
            try {
                // An exception that left a thread's function would end the whole program, so it is
                // kept and thrown again on the calling thread.
                job(i);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    // Counts from 1 because the calling thread works too: 4 threads mean 3 helpers.
    for (size_t k = 1; k < nThreads; ++k)
        helpers.emplace_back(worker);
    worker();
    // The helpers use the counter, the error slots and the job by reference, so they must be
    // finished before this method returns or reads the errors.
    for (std::thread& helper : helpers)
        helper.join();
    // The failure one thread would have met first.
    for (const std::exception_ptr& pError : errors)
        if (pError)
            std::rethrow_exception(pError);
}

CHtmlExportResult CHtmlExport::End(bool bCancelled) {
    CHtmlExportResult result;
    // Has to come first, since a refused export never made the page set that the lines below use.
    if (!m_strRefusal.IsEmpty()) {
        result.bPagesWritten = false;
        result.errors.push_back(m_strRefusal);
        return result;
    }
    // Drops the files written so far. The result is returned as it was constructed, so errors of
    // pages already tried are not reported.
    if (bCancelled) {
        m_pSet->Discard();
        return result;
    }
    for (const auto& pPage : m_pages) {
        result.bPagesWritten = result.bPagesWritten && pPage->result.bPagesWritten;
        result.nPictureFailures += pPage->result.nPictureFailures;
        // The pages were written under the set's own paths, so their messages are passed through
        // ToFinalText before the user sees them.
        for (const CString& strError : pPage->result.errors)
            result.errors.push_back(m_pSet->ToFinalText(strError));
    }
    result.bPagesWritten = result.bPagesWritten && m_mainPage.bPagesWritten;
    for (const CString& strError : m_mainPage.errors)
        result.errors.push_back(m_pSet->ToFinalText(strError));
    // Comes after all results are merged and runs even when a page failed. It gets the error list,
    // so what it adds follows the page errors.
    m_pSet->Commit(result.errors);
    return result;
}

// Runs the three steps in one go, with no progress and no cancel. The type manager wanted for the
// type texts of the tables must already be current, as this path does not set it; ExportHtml does.
CHtmlExportResult ExportHtmlDocumentation(CCatalog& catalog, const CDescriptorHierarchies& descriptors, const CString& strPath,
                                          const CString& strName, CCanvasPictureWriter& pictures) {
    CHtmlExport html(catalog, descriptors, strPath, strName, pictures);
    html.Begin();
    html.WritePages();
    return html.End();
}

CHtmlExportResult ExportHtml(CProjectBar& bar, const CString& strPath, const CString& strName,
                             CCanvasPictureWriter& pictures) {
    CHtmlExport html(bar, strPath, strName, pictures);
    html.Begin();
    html.WritePages();
    return html.End();
}
