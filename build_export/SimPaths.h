#pragma once
// Where a compile writes: the one place that derives the compiled file's path
// from the project's setting, so the compile, the version read for the debugger's
// handshake, batch runs and the compile menu always name the same file.
//
// The setting "/p/out/proj.sim" gives the title "proj" in the folder "/p/out"; a
// relative setting, with a folder ("out/proj.sim") or without one, is taken
// from the project's folder (from the current folder only while the project
// has no path); an empty setting means
// the project's folder and title, and "Untitled" in the current folder while the
// project has no path. Stored settings may use "\" (written on Windows).
#include "platform/String.h"

struct CSimPaths {
    CString strTitle;        // "proj"; "Untitled" without setting and project path
    CString strDirectory;    // "/" separators; empty: the current folder
    CString strSimPath;      // directory + title + ".sim"
    CString strTmpPath;      // directory + title + ".tmp"

    // The compiled file's name without folder ("proj.sim"), as summaries and
    // packages name it.
    CString GetSimFileName() const { return strTitle + ".sim"; }
    // A package file in the compiled file's folder.
    CString GetPackagePath(const CString& strPackage) const;
};

CSimPaths MakeSimPaths(const CString& strSimSetting, const CString& strProjectPath);
