#pragma once
// The compile of the project the project bar holds: what the Compile command
// (F7) and batch runs call, after the frame has saved the project and cleared
// the Build page; each passes the page the compile reports on. A batch run's
// output override names the .sim file for this run only; the project's setting
// is never changed by it.
#include "build_export/Compiler.h"
#include "platform/String.h"

#include <vector>

class CCatTreeCtrl;
class COutputPage;
class CProjectBar;

// pProgress, when given, is told of each behaviour and may cancel the compile.
CCompileResult CompileProject(CProjectBar& bar, COutputPage& page, const CString& strSimOverride = CString(),
                              CCompileProgress* pProgress = nullptr);

// The names of the module items under the catalog tree's Actions item, in tree
// order (folders included): the order the compiled declarations follow.
std::vector<CString> GetModuleOrder(const CCatTreeCtrl& tree);

// The compiled file of the open project, as the compile derives it, and its
// File-Version (0 when there is none), for the debugger's handshake.
CString GetProjectSimPath(const CProjectBar& bar);
int GetProjectSimFileVersion(const CProjectBar& bar);
