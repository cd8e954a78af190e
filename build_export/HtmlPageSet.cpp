/*
 * Stages the files of an export in a temporary folder and renames them into place. An empty
 * m_strStaging means that there is no such folder, and paths then lead straight to the final
 * place. Commit and Discard both end in that state, so repeating them does nothing.
 */
#include "build_export/HtmlPageSet.h"

#include "platform/Path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// A missing file counts as writable. The check is needed because a rename would replace even a
// read-only file.
bool IsReadOnlyTarget(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

CHtmlPageSet::CHtmlPageSet(const CString& strDirectory) : m_strDirectory(strDirectory) {
    const std::string folder = strDirectory.IsEmpty() ? std::string(".") : strDirectory.str();
    // The folder lies inside the target folder so that Commit can rename instead of copy.
    std::string pattern = folder + "/.html-export-XXXXXX";
    if (::mkdtemp(pattern.data()))
        m_strStaging = CString(pattern);
}

CHtmlPageSet::~CHtmlPageSet() { Discard(); }

CString CHtmlPageSet::GetWritePath(const CString& strName) const {
    const CString strFinal = PathJoin(m_strDirectory, strName);
    if (m_strStaging.IsEmpty() || IsReadOnlyTarget(strFinal.str()))
        return strFinal;
    return PathJoin(m_strStaging, strName);
}

// Call this before Commit or Discard, which forget the prefix to replace. With an empty directory,
// "./.html-export-Ab12Cd/x.html" becomes "x.html".
CString CHtmlPageSet::ToFinalText(const CString& strText) const {
    if (m_strStaging.IsEmpty())
        return strText;
    CString strFinal = strText;
    strFinal.Replace((m_strStaging + "/").GetString(),
                     m_strDirectory.IsEmpty() ? "" : (m_strDirectory + "/").GetString());
    return strFinal;
}

void CHtmlPageSet::Commit(std::vector<CString>& errors) {
    if (m_strStaging.IsEmpty())
        return;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_strStaging.str(), ec)) {
        const CString strName(entry.path().filename().string());
        const CString strFinal = PathJoin(m_strDirectory, strName);
        // A failed rename leaves the previous file, and the loop goes on with the others.
        if (std::rename(entry.path().c_str(), strFinal.GetString()) != 0)
            errors.push_back("Cannot write '" + strFinal + "': " + std::strerror(errno));
    }
    SyncFolder(m_strDirectory.IsEmpty() ? std::string(".") : m_strDirectory.str());
    Discard();
}

void CHtmlPageSet::Discard() {
    if (m_strStaging.IsEmpty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(m_strStaging.str(), ec);
    m_strStaging.Empty();
}
