#include "build_export/OutputFiles.h"

#include "build_export/CodeGen.h"
#include "platform/Path.h"
#include "platform/SafeWrite.h"

namespace {

// "out/" with its extension is "out/.h": a folder was given where a file name
// belongs.
bool NamesOnlyAFolder(const CString& strPath) {
    const CString strName = PathFileName(strPath);
    return strName.IsEmpty() || (strName[0] == '.' && strName.Find('.', 1) < 0);
}

}  // namespace

CString CheckOutputFiles(const std::vector<CString>& paths) {
    CString strReasons;
    std::vector<CString> named;
    for (const CString& strPath : paths) {
        if (NamesOnlyAFolder(strPath))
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
    // A Java file is written under the name of the class it holds; a folder
    // given for the name stays as given, to be refused.
    const CString strFile = bCpp || NamesOnlyAFolder(strPath) ? strPath : JavaFilePath(strPath);
    std::vector<CString> files{strFile};
    if (bCpp)
        files.push_back(PathJoin(PathDirectory(strFile), PathFileTitle(strFile) + ".cpp"));
    if (bSeparateConstants) {
        const CString strModule = GetModuleNameOfTitle(PathFileTitle(strPath));
        files.push_back(bCpp ? GetConstantsPath(strConstantsPath, strFile, strModule, ".h")
                             : GetJavaConstantsPath(strConstantsPath, strFile, strModule));
    }
    return files;
}
