#pragma once
// The HTML documentation exported from the window. The pages are drawn and
// written on other threads while the window keeps painting and takes no input;
// after half a second a modal progress box counts the pages and offers Cancel,
// which stops the export and leaves the folder as it was.
#include "build_export/HtmlExport.h"

class CMainFrame;

// The documentation of the frame's project at strPath; strName is the project
// name of its pages. A cancelled export gives bCancelled and writes nothing.
struct CWindowHtmlExport {
    CHtmlExportResult result;
    bool bCancelled = false;
};
CWindowHtmlExport RunWindowHtmlExport(CMainFrame& frame, const CString& strPath, const CString& strName);
