/*
 * Gives each test a scratch folder of its own and plain helpers to read, write, lock and look up
 * files in it. The folder object makes the directory when it is built and removes it with all its
 * contents when it goes, so paths taken from it are good only while it lives. The last helper
 * filters the shared Build page, which keeps its lines until something clears it.
 */
#pragma once
// Shared by the project-file tests: a fresh folder per test (with a program
// folder holding copies of the core files when wanted), file helpers, and the
// Build page's lines.
#include "model/OutputWindow.h"
#include "platform/File.h"
#include "platform/String.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace projtest {

class CTempDir {
public:
    // The process id keeps test programs running side by side apart, and the atomic counter keeps
    // objects within one process apart: the first two in process 4321 end in 4321-0 and 4321-1.
    CTempDir() {
        static std::atomic<int> s_counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("orvalent-files-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++));
        // A process that had the same id earlier may have left its folder behind, so the new one
        // starts out empty.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~CTempDir() {
        // The calls given ec record a failure there instead of throwing out of the destructor.
        std::error_code ec;
        // Read-only files a test left behind must not stop the clean-up.
        for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ec))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would name the same folder, and the first of the two to go would delete it under the
    // other.
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    // Only builds the path and creates nothing; without a name it is the folder itself.
    CString Path(const std::string& name = {}) const {
        return CString((name.empty() ? m_path : m_path / name).string().c_str());
    }
    CString MakeDir(const std::string& name) const {
        std::filesystem::create_directories(m_path / name);
        return Path(name);
    }

private:
    std::filesystem::path m_path;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string ReadFile(const CString& path) {
    std::ifstream in(path.GetString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content. Binary mode keeps the bytes as given, and the parent folder must
// exist already.
inline void WriteFile(const CString& path, const std::string& bytes) {
    std::ofstream out(path.GetString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline void WriteFile(const CString& path, const std::vector<uint8_t>& bytes) {
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// Touches the owner's write bit alone, so false undoes what true did.
inline void SetReadOnly(const CString& path, bool bReadOnly) {
    std::filesystem::permissions(path.GetString(), std::filesystem::perms::owner_write,
                                 bReadOnly ? std::filesystem::perm_options::remove
                                           : std::filesystem::perm_options::add);
}

inline bool Exists(const CString& path) { return std::filesystem::exists(path.GetString()); }

// The Build page's lines that start with the prefix.
inline std::vector<std::string> BuildLines(const std::string& prefix) {
    std::vector<std::string> lines;
    COutputPage& page = GetBuildPage();
    for (int i = 0; i < page.GetLineCount(); ++i) {
        const std::string text = page.GetLine(i).strText.GetString();
        // Searching backwards from position 0 can only match at the start; an empty prefix keeps
        // every line.
        if (text.rfind(prefix, 0) == 0)
            lines.push_back(text);
    }
    return lines;
}

}  // namespace projtest
