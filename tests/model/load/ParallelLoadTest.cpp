// Behaviour files are read side by side, each read with a load context of its
// own: what a load on many threads makes of a project saves to the same bytes
// as a load on one thread (ORVALENT_THREADS=1), two projects read on two threads
// at once do not disturb each other, and a damaged file is reported as a read
// in order would have met it.
#include "bench/generator/ProjectGenerator.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/OutputWindow.h"
#include "model/project/FileVersions.h"
#include "model/project/LoadThreads.h"
#include "model/project/ProjectBar.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "tests/model/ProjectTestSupport.h"
#include "tests/model/ThreadsScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using projtest::CTempDir;
using Folder = std::map<std::string, std::string>;   // file name -> bytes

Folder FolderBytes(const CString& dir, const char* pszExtension = nullptr) {
    Folder files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.GetString()))
        if (entry.is_regular_file() && (!pszExtension || entry.path().extension() == pszExtension))
            files[entry.path().filename().string()] = projtest::ReadFile(CString(entry.path().string().c_str()));
    return files;
}

class ParallelLoad : public ::testing::Test {
protected:
    // A generated project of nBehaviors in its own folder; the path of its DQX file.
    CString Generate(const std::string& folder, int nBehaviors, uint32_t nSeed) {
        CGeneratedShape shape;
        shape.nBehaviors = nBehaviors;
        shape.nElementsEach = 40;
        shape.nDeclarations = 10;
        shape.nGlobals = 8;
        shape.nSeed = nSeed;
        CProjectBar bar(m_program);
        GenerateProject(bar, shape);
        const CString path = PathJoin(m_temp.MakeDir(folder), "Gen.dqx");
        bar.RenameProject(path);
        EXPECT_TRUE(bar.SaveProject(path, CString()));
        return path;
    }

    // Opens the project with the thread count given and saves it to a new folder.
    Folder OpenAndSave(const CString& path, const char* pszThreads, const std::string& folder) {
        const CThreadsScope threads(pszThreads);
        CProjectBar bar(m_program);
        EXPECT_TRUE(bar.OpenProject(path));
        const CString copy = PathJoin(m_temp.MakeDir(folder), "Gen.dqx");
        EXPECT_TRUE(bar.SaveProject(copy, path));
        return FolderBytes(PathDirectory(copy));
    }

    CMessageBoxRecorder m_messages;
    CTempDir m_temp;
    CString m_program = m_temp.MakeDir("program");
};

TEST_F(ParallelLoad, ManyThreadsSaveWhatOneThreadSaves) {
    const CString path = Generate("src", 24, 11);
    const Folder single = OpenAndSave(path, "1", "single");
    EXPECT_EQ(OpenAndSave(path, "4", "four"), single);
    EXPECT_EQ(OpenAndSave(path, nullptr, "cores"), single);
    EXPECT_EQ(single.size(), 24u + 3u);   // the BTN files, the DQX, APD and TPD files
}

// Two projects' behaviour files, read on two threads at the same time, store
// to the bytes a single-threaded load and save of each project writes.
TEST_F(ParallelLoad, TwoProjectsReadOnTwoThreadsAtOnce) {
    const CString paths[2] = {Generate("a", 12, 21), Generate("b", 12, 22)};
    Folder expected[2];
    for (int k = 0; k < 2; ++k) {
        Folder saved = OpenAndSave(paths[k], "1", k ? "b1" : "a1");
        for (auto& [name, bytes] : saved)
            if (name.size() > 4 && name.substr(name.size() - 4) == ".btn")
                expected[k][name] = bytes;
    }
    Folder read[2];
    std::string failure[2];
    auto readProject = [&](int k) {
        try {
            for (const auto& [name, bytes] : FolderBytes(PathDirectory(paths[k]), ".btn")) {
                const CString file = PathJoin(PathDirectory(paths[k]), CString(name.c_str()));
                std::unique_ptr<CBehavior> pBehavior =
                    CBehaviorComposite::ReadBehaviorImageFile(file, PathFileTitle(file));
                CMemFile out;
                CArchive ar(&out, CArchive::store, 4096);
                ar.WriteObject(pBehavior.get());
                ar.Close();
                const std::vector<uint8_t>& data = out.GetData();
                read[k][name] = std::string(data.begin(), data.end());
            }
        } catch (const CException& e) {
            failure[k] = e.GetErrorMessage().GetString();
        }
    };
    std::thread first(readProject, 0);
    std::thread second(readProject, 1);
    first.join();
    second.join();
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(failure[k], "");
        EXPECT_EQ(read[k].size(), 12u);
        EXPECT_EQ(read[k], expected[k]);
    }
}

// Two damaged files among many: the open fails on the first the project lists,
// as a read in order would, and the project that was open stays open.
TEST_F(ParallelLoad, FirstDamagedFileInListOrderIsReported) {
    const CString path = Generate("src", 12, 31);
    const CString dir = PathDirectory(path);
    for (const char* pszName : {"Behavior3.btn", "Behavior8.btn"}) {
        const CString file = PathJoin(dir, pszName);
        std::string bytes = projtest::ReadFile(file);
        projtest::WriteFile(file, bytes.substr(0, bytes.size() / 2));
    }
    const CThreadsScope threads("4");
    CProjectBar bar(m_program);
    bar.NewProject();
    EXPECT_FALSE(bar.OpenProject(path));
    EXPECT_TRUE(bar.KeptOpenProject());
    ASSERT_FALSE(m_messages.Messages().empty());
    const std::string text = m_messages.Messages().back().text.GetString();
    EXPECT_EQ(text.rfind("Format error in 'Behavior3.btn' file.", 0), 0u) << text;
}

namespace {

// Counts what the Build page tells its view, and the lines it had each time.
class CCountingView : public COutputPageView {
public:
    void OnPageChanged() override { seen.push_back(GetBuildPage().GetLineCount()); }
    void EnsureLineVisible(int) override {}
    std::vector<int> seen;
};

}  // namespace

// The files are found and read ahead on the pool; the open then takes them in
// list order: each behaviour with its file's time and protection, the Build
// page's lines in list order, and a missing file reported where the list names
// it, with the lines before it already shown.
TEST_F(ParallelLoad, ReadAheadFilesKeepTheirTimesProtectionAndOrder) {
    const CString path = Generate("src", 12, 41);
    const CString dir = PathDirectory(path);
    std::filesystem::permissions(PathJoin(dir, "Behavior4.btn").str(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    std::filesystem::remove(PathJoin(dir, "Behavior7.btn").str());
    const CThreadsScope threads("4");
    CCountingView view;
    GetBuildPage().Clear();
    GetBuildPage().SetView(&view);
    std::vector<int> shownAtMessage;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const CString& text, const CString&, UINT) {
        if (text.Left(12) == "Cannot find " && text.Find("Behavior7.btn") >= 0)
            shownAtMessage.push_back(view.seen.empty() ? 0 : view.seen.back());
        return IDOK;
    });
    CProjectBar bar(m_program);
    const bool bOpened = bar.OpenProject(path);
    SetMessageBoxHandler(previous);
    GetBuildPage().SetView(nullptr);
    ASSERT_TRUE(bOpened);

    CBehaviorComposite& list = GetBehaviorComposite(bar.GetCatalog());
    ASSERT_EQ(list.GetBehaviorCount(), 11);
    std::vector<CString> loaded;
    for (int i = 0; i < GetBuildPage().GetLineCount(); ++i)
        if (GetBuildPage().GetLine(i).strText.Left(15) == "Loaded BTN file")
            loaded.push_back(GetBuildPage().GetLine(i).strText);
    ASSERT_EQ(loaded.size(), 11u);
    for (int i = 0; i < list.GetBehaviorCount(); ++i) {
        const CBehavior& behavior = *list.GetBehavior(i);
        const CString file = list.GetBehaviorPath(behavior.GetName());
        SCOPED_TRACE(file.str());
        EXPECT_EQ(loaded[size_t(i)], CBehavior::MakeLoadLine(kCurrentBtnVersion, file));
        EXPECT_EQ(behavior.GetFileTime(), GetFileModificationTime(file));
        EXPECT_EQ(behavior.IsReadOnly(), behavior.GetName() == "Behavior4");
    }
    // Behavior7 comes after seven loaded files (and the project file's two lines).
    ASSERT_EQ(shownAtMessage.size(), 1u);
    EXPECT_EQ(shownAtMessage[0], 2 + 7);
    EXPECT_TRUE(bar.GetModifiedFlag());   // the next save writes a list without it
}

TEST(LoadThreads, SwitchSetsTheCount) {
    {
        const CThreadsScope threads("1");
        EXPECT_EQ(LoadThreadCount(), 1);
    }
    {
        const CThreadsScope threads("3");
        EXPECT_EQ(LoadThreadCount(), 3);
    }
    const CThreadsScope threads("none");   // not a count: one per core
    EXPECT_EQ(LoadThreadCount(), int(std::max(1u, std::thread::hardware_concurrency())));
}

}  // namespace
