#include "build_export/OutputFiles.h"

#include "build_export/CodeGen.h"
#include "platform/Path.h"
#include "platform/SafeWrite.h"

CString CheckOutputFiles(const std::vector<CString>& paths) {
    CString strReasons;
    std::vector<CString> named;
    for (const CString& strPath : paths) {
        // "out/" with its extension is "out/.h": a folder was given where a file
        // name belongs.
        const CString strName = PathFileName(strPath);
        if (strName.IsEmpty() || (strName[0] == '.' && strName.Find('.', 1) < 0))
            strReasons += (strReasons.IsEmpty() ? "" : "\n") +
                          ("Cannot save " + strPath + ": no file name was given, only the folder " +
                           PathDirectory(strPath) + ".");
        else
            named.push_back(strPath);
    }
    CString strRefused;
    if (!CheckSafeWriteTargets(named, &strRefused))
        strReasons += (strReasons.IsEmpty() ? "" : "\n") + strRefused;
    return strReasons;
}

std::vector<CString> GetInterfaceFiles(const CString& strPath, bool bCpp, bool bSeparateConstants,
                                       const CString& strConstantsPath) {
    std::vector<CString> files{strPath};
    if (bCpp)
        files.push_back(PathJoin(PathDirectory(strPath), PathFileTitle(strPath) + ".cpp"));
    if (bSeparateConstants)
        files.push_back(GetConstantsPath(strConstantsPath, strPath, GetModuleNameOfTitle(PathFileTitle(strPath)),
                                         bCpp ? ".h" : ".java"));
    return files;
}
