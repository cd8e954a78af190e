#pragma once
// The project as one XML text for other tools: the declarations with their
// folder trees, the constants, the descriptor hierarchies, the globals, the .sim
// setting and every behaviour with all its canvases. Also the batch run's list of
// behaviour names (project_info.txt).
//
// Files are UTF-8 text files with CR LF line ends (the stored Windows-1252 texts
// transcoded; control bytes XML cannot hold become U+FFFD), written through a
// temporary file.
// Every free text (values, expressions, names of folders and descriptors, and
// descriptions and the .sim setting too) goes out with "&" and "<" escaped, so a
// description can never break the document or add elements to it.
#include "platform/String.h"
#include "platform/TreeCtrl.h"

#include <cstddef>
#include <functional>
#include <ostream>

class CBETreeCtrl;
class CBehavior;
class CBindings;
class CCatTreeCtrl;
class CCatalog;
class CConnector;
class CElement;
class CFunction;
class CNetwork;
class CProjectBar;

// Told after each behaviour written (done, of total); false stops the export,
// which then fails the stream and leaves the file as it was.
using XmlExportProgress = std::function<bool(size_t nDone, size_t nTotal)>;

// The whole document.
void WriteProjectXml(std::ostream& out, CProjectBar& bar, const XmlExportProgress& progress = {});
// Writes the document to strPath; false (and why) when it could not be written
// or progress stopped it.
bool ExportXml(CProjectBar& bar, const CString& strPath, CString* pReason = nullptr,
               const XmlExportProgress& progress = {});

// The default file the "Export XML" dialog proposes: the project's title, or
// "Untitled", with ".xml".
CString GetDefaultXmlFileName(const CString& strProjectPath);

// The pieces, each at the indentation the document gives it.
void WriteFolderXml(std::ostream& out, const CCatTreeCtrl& tree, HTREEITEM hItem);
void WriteDeclarationXml(std::ostream& out, const CFunction& function, int nIndent);
void WriteDescriptorsXml(std::ostream& out, const CBETreeCtrl& tree);
void WriteBehaviorXml(std::ostream& out, const CBehavior& behavior);
void WriteNetworkXml(std::ostream& out, const CNetwork& network);

// project_info.txt in strDirectory (empty: the current folder): the name of
// every behaviour, one a line, in the catalog's order. False when it could not
// be written; nothing is reported.
bool WriteProjectInfo(CProjectBar& bar, const CString& strDirectory = CString(), CString* pReason = nullptr);
