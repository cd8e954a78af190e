#include "build_export/SimPaths.h"

#include "model/project/StreamHelpers.h"
#include "platform/Path.h"

CString CSimPaths::GetPackagePath(const CString& strPackage) const { return PathJoin(strDirectory, strPackage); }

CSimPaths MakeSimPaths(const CString& strSimSetting, const CString& strProjectPath) {
    CSimPaths paths;
    const CString strProjectDir = PathToSlashes(PathDirectory(strProjectPath));
    if (!strSimSetting.IsEmpty()) {
        paths.strTitle = PathTitle(strSimSetting);
        paths.strDirectory = PathToSlashes(PathDirectory(strSimSetting));
        // A relative setting (a bare name or "sub/deep.sim") is taken from the
        // project's folder, never from whatever folder the program was started
        // from (or, on the original platform, the drive's root).
        if (paths.strDirectory.IsEmpty())
            paths.strDirectory = strProjectDir;
        else if (!PathIsAbsolute(paths.strDirectory) && !strProjectDir.IsEmpty())
            paths.strDirectory = PathJoin(strProjectDir, paths.strDirectory);
    } else if (!strProjectPath.IsEmpty()) {
        paths.strTitle = PathTitle(strProjectPath);
        paths.strDirectory = strProjectDir;
    } else {
        paths.strTitle = "Untitled";
    }
    paths.strSimPath = PathJoin(paths.strDirectory, paths.strTitle + ".sim");
    paths.strTmpPath = PathJoin(paths.strDirectory, paths.strTitle + ".tmp");
    return paths;
}
