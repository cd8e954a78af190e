/*
 * Takes paths apart and joins them as plain text, accepting both slashes and a drive prefix; only
 * ResolveStoredFileName looks at the disk. File name and directory are both split at
 * LastSeparator, and title and extension build on the file name. ResolveStoredFileName first vets
 * the name, then tries its exact spelling, and only then searches the folder without regard to
 * case.
 */
#include "platform/Path.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <dirent.h>

namespace {

bool HasDrive(const CString& path) {
    return path.GetLength() >= 2 && path[1] == ':' && IsAsciiLetter(path[0]);
}

}  // namespace

bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

int LastSeparator(const CString& path) {
    for (int i = path.GetLength() - 1; i >= 0; --i)
        if (IsPathSeparator(path[i]))
            return i;
    return -1;
}

CString PathFileName(const CString& path) {
    const int sep = LastSeparator(path);
    // Without a separator the drive still has to go: "C:a.txt" gives "a.txt".
    if (sep < 0 && HasDrive(path))
        return path.Mid(2);
    return path.Mid(sep + 1);
}

CString PathFileTitle(const CString& path) {
    const CString name = PathFileName(path);
    const int dot = name.ReverseFind('.');
    // Only the last dot counts, and a leading one starts no extension: "a.tar.gz" gives "a.tar",
    // while ".profile" stays whole. PathExtension uses the same test, so title and extension
    // together make up the file name.
    return dot <= 0 ? name : name.Left(dot);
}

CString PathExtension(const CString& path) {
    const CString name = PathFileName(path);
    const int dot = name.ReverseFind('.');
    return dot <= 0 ? CString() : name.Mid(dot);
}

CString PathDirectory(const CString& path) {
    const int sep = LastSeparator(path);
    if (sep < 0)
        return HasDrive(path) ? path.Left(2) : CString();
    // Keep the separator of a root ("/", "C:\").
    if (sep == 0 || (sep == 2 && HasDrive(path)))
        return path.Left(sep + 1);
    return path.Left(sep);
}

CString PathJoin(const CString& folder, const CString& name) {
    if (folder.IsEmpty())
        return name;
    if (IsPathSeparator(folder[folder.GetLength() - 1]))
        return folder + name;
    return folder + "/" + name;
}

CString PathReplaceExtension(const CString& path, const CString& extension) {
    const CString ext = PathExtension(path);
    // The extension is cut by length from the end, so a dot in a folder name is left alone:
    // "a.b/file" with ".x" becomes "a.b/file.x".
    return path.Left(path.GetLength() - ext.GetLength()) + extension;
}

bool PathIsAbsolute(const CString& path) {
    if (path.GetLength() >= 1 && IsPathSeparator(path[0]))
        return true;
    // "C:a.txt" is not absolute, as no separator follows the drive.
    return HasDrive(path) && path.GetLength() >= 3 && IsPathSeparator(path[2]);
}

CString PathToSlashes(const CString& path) {
    CString s(path);
    s.Replace('\\', '/');
    return s;
}

bool IsBareFileName(const CString& name) {
    // Two dots are refused anywhere in the name, so "a..b" fails as well.
    if (name.IsEmpty() || name == "." || name.Find("..") >= 0)
        return false;
    for (int i = 0; i < name.GetLength(); ++i)
        if (IsPathSeparator(name[i]) || name[i] == ':' || name[i] == '\0')
            return false;
    return true;
}

StoredNameResult ResolveStoredFileName(const CString& folder, const CString& name, CString& path) {
    path.Empty();
    if (!IsBareFileName(name))
        return StoredNameResult::refused;
    const CString exact = PathJoin(folder, name);
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as not found.
    if (std::filesystem::is_regular_file(exact.GetString(), ec)) {
        path = exact;
        return StoredNameResult::found;
    }
    // The folder's entries are read as bare names: a project folder holds a file
    // per behaviour, and most are passed over by their length alone.
    std::vector<std::string> matches;
    // With an empty folder PathJoin returns the bare name, which is relative to the current
    // directory, so that is the one searched.
    DIR* pDir = opendir(folder.IsEmpty() ? "." : folder.GetString());
    if (pDir) {
        const size_t nLength = size_t(name.GetLength());
        while (const dirent* pEntry = readdir(pDir)) {
            if (std::strlen(pEntry->d_name) != nLength || name.CompareNoCase(pEntry->d_name) != 0)
                continue;
            // The entry type usually saves a file status call. It is needed only where the file
            // system reports no type, or for a link, whose target decides.
            const bool bFile = pEntry->d_type == DT_REG ||
                               ((pEntry->d_type == DT_UNKNOWN || pEntry->d_type == DT_LNK) &&
                                std::filesystem::is_regular_file(PathJoin(folder, pEntry->d_name).GetString(), ec));
            if (bFile)
                matches.emplace_back(pEntry->d_name);
        }
        closedir(pDir);
    }
    if (matches.empty()) {
        // A missing file still yields the exact path, while a refused name leaves the path empty.
        path = exact;
        return StoredNameResult::missing;
    }
    // readdir promises no order, so sorting makes the choice among several spellings repeatable:
    // "Main.txt" comes before "main.txt".
    std::sort(matches.begin(), matches.end());
    path = PathJoin(folder, CString(matches.front()));
    return StoredNameResult::found;
}
