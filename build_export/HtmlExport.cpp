#include "build_export/HtmlExport.h"

#include "build_export/HtmlImageMap.h"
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
#include "model/project/ProjectBar.h"
#include "model/project/StreamHelpers.h"
#include "model/decl/Variable.h"
#include "platform/Path.h"
#include "platform/TextFile.h"
#include "platform/TreeCtrl.h"
#include "platform/TreeIterator.h"

#include <functional>
#include <vector>

namespace {

// The page of the behaviour's polymorphism i, "<n><behaviour>.html" with n from 1.
CString PolymorphismPageName(const CBehavior& behavior, int i) {
    CString strFile;
    strFile.Format("%d%s.html", i + 1, behavior.m_strName.GetString());
    return strFile;
}

CString NotInFolderError(const CString& strFile, const CString& strDirectory) {
    return "Cannot write '" + strFile + "': not a file name of the folder " +
           (strDirectory.IsEmpty() ? CString(".") : strDirectory) + ".";
}

void Put(std::ostream& out, const CString& text) { out.write(text.GetString(), text.GetLength()); }

// The pages are text files with CR LF line ends.
bool WriteTextPage(const CString& strPath, const std::function<void(std::ostream&)>& write,
                   CHtmlExportResult& result) {
    CString strReason;
    const bool bOk = WriteCrLfTextFile(strPath, write, &strReason);
    if (!bOk) {
        result.bPagesWritten = false;
        // The reason names the file.
        result.errors.push_back(strReason.IsEmpty() ? "Cannot write '" + strPath + "'." : strReason);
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

void WriteCatalogHtml(std::ostream& out, CCatalog& catalog, const CString& strDirectory,
                      CCanvasPictureWriter& pictures, CHtmlExportResult& result) {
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
    behaviors.SortByName();
    for (int i = 0; i < behaviors.GetCount(); ++i) {
        if (auto* pBehavior = dynamic_cast<CBehavior*>(behaviors.GetAt(i))) {
            WriteBehaviorHtml(out, *pBehavior, catalog, strDirectory, pictures, result);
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
    const CString strTitle = PathFileTitle(strProjectPath);
    return (strTitle.IsEmpty() ? CString("Untitled") : strTitle) + ".html";
}

void WriteHtmlPageStart(std::ostream& out, const CString& strTitle, const CString& strHeading) {
    out << "<HTML>\n<HEAD>\n<TITLE>";
    Put(out, strTitle);
    out << "</TITLE>\n</HEAD>\n";
    out << "<STYLE type=\"text/css\">\n\tPRE { margin:0; padding:0 }\n</STYLE>\n";
    out << "<BODY bgcolor=#FFFFFF>\n<CENTER>\n<TABLE width=775><TR><TD>\n<H2>";
    Put(out, strHeading);
    out << "</H2>\n<HR size=1>\n";
}

void WriteHtmlPageEnd(std::ostream& out) { out << "</TD></TR></TABLE>\n</CENTER>\n</BODY>\n</HTML>\n"; }

CRect GetPictureBounds(CNetwork& network) {
    CRect bounds = network.UnionBounds(CRect(), false);
    bounds = network.Connectors().UnionHandleBounds(bounds, false);
    if (bounds.IsRectEmpty())
        bounds.InflateRect(1, 1);
    return bounds;
}

void WriteBehaviorHtml(std::ostream& out, CBehavior& behavior, CCatalog& catalog, const CString& strDirectory,
                       CCanvasPictureWriter& pictures, CHtmlExportResult& result) {
    behavior.CFunction::WriteHtml(out);
    out << "<TABLE>\n<TR valign=top>\n\t<TD>Polymorphisms:</TD>\n\t<TD>\n";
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
        if (!IsBareFileName(strFile)) {
            result.bPagesWritten = false;
            result.errors.push_back(NotInFolderError(strFile, strDirectory));
            continue;
        }
        WriteNetworkHtml(*pNetwork, catalog, PathJoin(strDirectory, strFile), pictures, result);
    }
    out << "\t</TD>\n</TR>\n</TABLE>\n";
}

bool WriteNetworkHtml(CNetwork& network, CCatalog& catalog, const CString& strPath, CCanvasPictureWriter& pictures,
                      CHtmlExportResult& result) {
    const CString strIndices = HtmlEscapeLess(network.GetIndicesText());
    const CString strName = network.m_pBehavior ? network.m_pBehavior->m_strName : CString();
    const CString strText = strName + ": " + strIndices;
    const CString strPicture = PathFileTitle(strPath) + ".jpg";

    // The picture first: drawing lays the canvas out, and the map follows that layout.
    network.RelinkNodes(catalog);
    network.Connectors().UpdateTwins();
    CString strError;
    if (!pictures.CanvasToJpeg(PathJoin(PathDirectory(strPath), strPicture), network, strError)) {
        ++result.nPictureFailures;
        result.errors.push_back(strError);
    }
    const CRect bounds = GetPictureBounds(network);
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
            out << "<MAP name=\"poly_map\">\n";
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
    std::vector<CString> files{strPath};
    CBehaviorComposite& behaviors = GetBehaviorComposite(catalog);
    for (int i = 0; i < behaviors.GetCount(); ++i) {
        const auto* pBehavior = dynamic_cast<const CBehavior*>(behaviors.GetAt(i));
        for (int n = 0; pBehavior && n < pBehavior->GetPolymorphismCount(); ++n) {
            const CString strFile = PolymorphismPageName(*pBehavior, n);
            if (!IsBareFileName(strFile))
                return NotInFolderError(strFile, strDirectory);
            files.push_back(PathJoin(strDirectory, strFile));
            files.push_back(PathJoin(strDirectory, PathFileTitle(strFile) + ".jpg"));
        }
    }
    return CheckOutputFiles(files);
}

}  // namespace

CHtmlExportResult ExportHtmlDocumentation(CCatalog& catalog, const CDescriptorHierarchies& descriptors, const CString& strPath,
                                          const CString& strName, CCanvasPictureWriter& pictures) {
    CHtmlExportResult result;
    if (const CString strRefusal = HtmlExportRefusal(catalog, strPath); !strRefusal.IsEmpty()) {
        result.bPagesWritten = false;
        result.errors.push_back(strRefusal);
        return result;
    }
    // The project name comes from a file name: "<" would start markup.
    const CString strProject = HtmlEscapeLess(strName) + " Project";
    WriteTextPage(
        strPath,
        [&](std::ostream& out) {
            WriteHtmlPageStart(out, strProject, strProject);
            out << "<H3>Contents</H3>\n";
            out << "<A href=\"#actions\">Actions</A><BR>\n";
            out << "<A href=\"#predicates\">Predicates</A><BR>\n";
            out << "<A href=\"#behaviors\">Behaviors</A><BR>\n";
            out << "<A href=\"#globals\">Globals</A><BR>\n";
            out << "<A href=\"#constants\">Constants</A><BR>\n";
            out << "<A href=\"#descriptors\">Descriptors</A><BR>\n";
            out << "<P>\n<HR size=1>\n";
            WriteCatalogHtml(out, catalog, PathDirectory(strPath), pictures, result);
            descriptors.ExportHtml(out);
            WriteHtmlPageEnd(out);
        },
        result);
    return result;
}

CHtmlExportResult ExportHtml(CProjectBar& bar, const CString& strPath, const CString& strName,
                             CCanvasPictureWriter& pictures) {
    bar.GetSettings().strHtmlPath = strPath;
    SetCurrentTypeManager(&bar.GetTypeManager());   // the type texts of the tables
    return ExportHtmlDocumentation(bar.GetCatalog(), bar.GetDescriptors(), strPath, strName, pictures);
}
