// Replays the damaged declaration, type and project files kept under
// tests/data/project_files/damaged/ (hand-made cases and what the fuzzers found):
// each is refused with its message (or read), never a crash or a huge allocation.
#include "model/decl/Catalog.h"
#include "model/project/LoadException.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"

#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using projtest::CTempDir;

namespace {

// Copies the damaged files of one extension into a temporary directory one at a time, under a
// fixed name, and opens each copy through a fresh CProjectBar. DamagedFiles supplies the sorted
// inputs, and the three tests differ in the reader they call and in how a refusal arrives. ReadApd
// and ReadTpd must throw CLoadException and leave the checked part of the catalog empty, while
// OpenProject must return false with its message last in the recorder. An empty input list fails
// the test, since the loops would otherwise pass without checking anything.
std::vector<std::filesystem::path> DamagedFiles(const std::string& extension) {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path dir = std::filesystem::path(ORVALENT_TEST_DATA_DIR) / "project_files" / "damaged";
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == extension)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

bool StartsWith(const CString& text, const char* prefix) {
    return std::string(text.GetString()).rfind(prefix, 0) == 0;
}

}  // namespace

TEST(DamagedProjectFiles, DeclarationFilesAreRefused) {
    const auto files = DamagedFiles(".apd");
    ASSERT_FALSE(files.empty());
    CTempDir dir;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const CString path = PathJoin(dir.Path(), "Project.apd");
        // The copy hides the data file's own name, because the expected message quotes
        // 'Project.apd'. One path is enough, as the loop finishes with a file before writing the
        // next.
        projtest::WriteFile(path, projtest::ReadFile(file.string().c_str()));
        CMessageBoxRecorder messages;
        CProjectBar bar(dir.MakeDir("program"));
        try {
            bar.ReadApd(path, false, true);
            ADD_FAILURE() << "read";
        } catch (const CLoadException& e) {
            // Comparing prefixes leaves the blanks after the sentence out of the check; the type
            // files' test compares whole texts instead.
            EXPECT_TRUE(StartsWith(e.GetErrorMessage(), "Format error in 'Project.apd' file.") ||
                        StartsWith(e.GetErrorMessage(), "Orvalent must be updated to open 'Project.apd' file."))
                << e.GetErrorMessage().GetString();
        }
        // The bar is new for each file, so nothing read from an earlier file can show up in this
        // count.
        EXPECT_EQ(bar.GetCatalog().GetConstants().GetSize(), 0);
    }
}

TEST(DamagedProjectFiles, TypeFilesAreRefused) {
    const auto files = DamagedFiles(".tpd");
    ASSERT_FALSE(files.empty());
    CTempDir dir;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const CString path = PathJoin(dir.Path(), "Demo.tpd");
        projtest::WriteFile(path, projtest::ReadFile(file.string().c_str()));
        CMessageBoxRecorder messages;
        CProjectBar bar(dir.MakeDir("program"));
        try {
            bar.ReadTpd(path, false);
            ADD_FAILURE() << "read";
        } catch (const CLoadException& e) {
            EXPECT_TRUE(e.GetErrorMessage() == "Format error in TPD file.   " ||
                        e.GetErrorMessage() == "Orvalent must be updated to open TPD file.   ")
                << e.GetErrorMessage().GetString();
        }
        EXPECT_TRUE(bar.GetCatalog().GetTypes().empty());
    }
}

TEST(DamagedProjectFiles, ProjectFilesAreRefused) {
    const auto files = DamagedFiles(".dqx");
    ASSERT_FALSE(files.empty());
    CTempDir dir;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const CString path = PathJoin(dir.Path(), "Demo.dqx");
        projtest::WriteFile(path, projtest::ReadFile(file.string().c_str()));
        CMessageBoxRecorder messages;
        CProjectBar bar(dir.MakeDir("program"));
        EXPECT_FALSE(bar.OpenProject(path));
        // Ends the test when nothing was reported, since back() on an empty list is undefined.
        ASSERT_FALSE(messages.Messages().empty());
        const CString& last = messages.Messages().back().text;
        EXPECT_TRUE(last == "Format error in " + path || last == "Orvalent must be updated to open DQX file.   ")
            << last.GetString();
    }
}
