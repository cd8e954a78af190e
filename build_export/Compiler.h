#pragma once
// The compile: turns the open project into the compiled file (.sim) that the
// simulation engine loads, plus one package file (.bim) per behaviour package,
// and reports every check on the Build page, closing with a summary line.
//
// Everything a compile reads and the page it reports on are passed in a
// CCompileProject; nothing is taken from what the editor has current, so a
// compile runs on its own and two projects compile one after the other in one
// process, each on its own page:
//
//   CCompileProject project(catalog, types, descriptors, buildPage);
//   project.strSimSetting = m_strSimPath;
//   project.strProjectPath = document path;
//   project.pPackageList = &m_packages;
//   ...
//   CCompileResult result = Compile(project);
//
// The compiled file is only ever replaced as a whole by a fully written,
// error-free file: a compile with errors, or one whose file could not be written,
// leaves the previous file as it was, and its summary ends " (compile aborted)".
// A compile the window waits for may be cancelled between behaviours; it then
// leaves the compiled file and every package file as they were.
#include "build_export/CompileContext.h"
#include "build_export/SimPaths.h"
#include "platform/String.h"
#include "platform/StringArray.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

class CBehavior;
class CCatalog;
class CDescriptorHierarchies;
class CTypeManager;

// Packaging modes.
enum : int32_t {
    kPackageAllInSim = 0,        // "All behaviors in sim file"
    kPackageAllInBim = 1,        // "All behaviors in individual bim files"
    kPackageUserSpecified = 2,   // "User-specified behavior packaging"
};

// "<bim file>": a behaviour's own package, its name + ".bim".
extern const char* const kOwnBimPackage;

// Told of the behaviours written so far; may ask the compile to stop.
class CCompileProgress {
public:
    virtual ~CCompileProgress() = default;
    // On the thread that called Compile, after each behaviour is written
    // (nDone of nTotal). False: the compile stops as cancelled.
    virtual bool Continue(size_t nDone, size_t nTotal) = 0;
};

struct CCompileProject {
    CCompileProject(CCatalog& rCatalog, CTypeManager& rTypes, const CDescriptorHierarchies& rDescriptors,
                    COutputPage& rPage)
        : catalog(rCatalog), types(rTypes), descriptors(rDescriptors), page(rPage) {}

    CCatalog& catalog;
    CTypeManager& types;
    const CDescriptorHierarchies& descriptors;
    COutputPage& page;                 // the Build page: every message and the summary
    // Names of the module items under the catalog tree's Actions item, in tree order.
    std::vector<CString> moduleOrder;
    CString strSimSetting;             // "Path for compiled project (SIM) file:"; may be empty
    CString strProjectPath;            // the project file; empty for a new project
    int32_t nPackagingMode = kPackageAllInSim;
    // The project's package list: brought up to date (written forms, missing
    // entries added, sorted) as every packaging edit does; null for none.
    std::vector<CString>* pPackageList = nullptr;
    CCompileOptions options;
    CCompileProgress* pProgress = nullptr;   // null: the compile runs to its end
};

struct CCompileResult {
    int nErrors = 0;
    int nWarnings = 0;
    bool bAborted = false;      // errors: the previous compiled file stays
    bool bUnchanged = false;    // equal to the previous file, which stays with its File-Version
    bool bCancelled = false;    // stopped by its progress: aborted, no file replaced
    CString strSimPath;
};

// The whole compile. Lines go to the project's page.
CCompileResult Compile(CCompileProject& project);

// File-Version of the existing compiled file of the project, 0 when there is none.
int GetSimFileVersion(const CString& strSimSetting, const CString& strProjectPath);

