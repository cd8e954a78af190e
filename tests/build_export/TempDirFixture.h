#pragma once
// The base of the export and compile fixtures: a fresh folder for what a test
// writes, and reading it back. The folder is made writable again before it is
// removed, so a test may take the write permission away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class TempDirFixture : public ::testing::Test {
protected:
    // m_dir: a new empty folder /tmp/orvalent-<pszName>-XXXXXX.
    void CreateTempDir(const char* pszName) {
        std::string pattern = std::string("/tmp/orvalent-") + pszName + "-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void RemoveTempDir() {
        std::error_code ec;
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_dir, ec);
    }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The names in the folder, sorted.
    static std::vector<std::string> FilesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The text with CR LF turned back into LF, for comparing with readable goldens.
    static std::string Unix(const std::string& text) {
        std::string s;
        for (size_t i = 0; i < text.size(); ++i)
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                s += text[i];
        return s;
    }

    std::string m_dir;
};
