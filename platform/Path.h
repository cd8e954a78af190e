#pragma once
// Path helpers. Every routine accepts "\" and "/" as separators (stored paths may
// come from Windows); paths the program builds use "/". A Windows drive prefix
// ("C:") stays with the folder part.
#include "platform/String.h"

bool IsPathSeparator(char c);
// Position of the last separator, or -1.
int LastSeparator(const CString& path);

CString PathFileName(const CString& path);       // "a/b.c.dqx" -> "b.c.dqx"
CString PathFileTitle(const CString& path);      // "a/b.c.dqx" -> "b.c"; "a/.cfg" -> ".cfg"
CString PathExtension(const CString& path);      // "a/b.c.dqx" -> ".dqx"; none -> ""
// The folder part without a trailing separator, except for a root: "/x" -> "/",
// "C:\x" -> "C:\", "x" -> "".
CString PathDirectory(const CString& path);
// Joins with "/" unless the folder is empty or already ends in a separator.
CString PathJoin(const CString& folder, const CString& name);
CString PathReplaceExtension(const CString& path, const CString& extension);   // extension with its dot
bool PathIsAbsolute(const CString& path);        // "/x" or "C:\x" / "C:/x"
CString PathToSlashes(const CString& path);      // every "\" becomes "/"

// A file name read from a stored file (a behaviour's BTN file, a module APD file)
// must name a file inside the project folder: no separator, no drive, no "..".
bool IsBareFileName(const CString& name);

enum class StoredNameResult {
    found,      // path names an existing file (exact name, else a case-insensitive match)
    missing,    // no such file; path is where it would be (folder joined with the name)
    refused,    // the name is not a bare file name; path is empty
};
// Finds a stored bare file name in a folder: the exact name first, then the one
// file whose name matches ignoring ASCII case (the first in sorted order if several).
StoredNameResult ResolveStoredFileName(const CString& folder, const CString& name, CString& path);
