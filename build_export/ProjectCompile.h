#pragma once
// The compile of the open project: what the Compile command and a batch run call.
// It gathers what the compile reads from the project bar (catalog, types,
// hierarchies, module order, settings) and runs it.
#include "build_export/Compiler.h"
#include "platform/String.h"

class CProjectBar;

// Compiles the project the bar holds. A non-empty strSimOverride is the compiled
// file to write in place of the project's setting; the setting itself is left as
// it is, so the project is not marked modified.
CCompileResult CompileProject(CProjectBar& bar, const CString& strSimOverride = CString());
