// A project read ahead on a thread of its own while the windows are built: the
// open that follows takes what was read and comes out as a plain open does, the
// read's message boxes wait for the open and are shown on its thread, and a
// read of another project is dropped.
#include "model/project/ProjectBar.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/OutputWindow.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"

#include "ProjectTestSupport.h"
#include "ThreadsScope.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using projtest::CTempDir;
using projtest::ReadFile;
using projtest::WriteFile;

namespace {

using Folder = std::map<std::string, std::string>;   // file name -> bytes

class ProjectReadAhead : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(PathJoin(m_program, "base.dat"), ReadFile(CString(ORVALENT_TEST_DATA_DIR) + "/../../res/base.dat"));
        WriteFile(PathJoin(m_program, "base.tpd"), ReadFile(CString(ORVALENT_TEST_DATA_DIR) + "/../../res/base.tpd"));
    }

    // folder/Demo.dqx with Main and six more behaviours: enough for the pool.
    CString SaveProject(const std::string& folder) {
        CProjectBar bar(m_program);
        bar.NewProject();
        for (int i = 1; i <= 6; ++i) {
            const CString strName = "Step" + CString(std::to_string(i).c_str());
            GetBehaviorComposite(bar.GetCatalog())
                .AddBehavior(std::unique_ptr<CBehavior>(
                    static_cast<CBehavior*>(bar.CreateEmptyBehavior(strName).release())));
        }
        const CString path = PathJoin(m_temp.MakeDir(folder), "Demo.dqx");
        EXPECT_TRUE(bar.SaveProject(path, CString()));
        return path;
    }

    static void Damage(const CString& btn) {
        const std::string whole = ReadFile(btn);
        WriteFile(btn, whole.substr(0, whole.size() / 2));
    }

    static Folder FilesOf(const CString& dir) {
        Folder files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.GetString()))
            files[entry.path().filename().string()] = ReadFile(CString(entry.path().string().c_str()));
        return files;
    }

    // Opens the project (read ahead first when asked), then saves it to a new
    // folder; the Build page's lines of the open and the saved files.
    std::pair<std::vector<CString>, Folder> OpenAndSave(const CString& path, bool bReadAhead,
                                                         const std::string& folder) {
        GetBuildPage().Clear();
        CProjectBar bar(m_program);
        if (bReadAhead) {
            bar.ReadAhead(path);
            EXPECT_TRUE(bar.IsReadingAhead(path));
        }
        EXPECT_TRUE(bar.OpenProject(path));
        EXPECT_FALSE(bar.IsReadingAhead(path));
        std::vector<CString> lines;
        for (int i = 0; i < GetBuildPage().GetLineCount(); ++i)
            lines.push_back(GetBuildPage().GetLine(i).strText);
        const CString copy = PathJoin(m_temp.MakeDir(folder), "Demo.dqx");
        EXPECT_TRUE(bar.SaveProject(copy, path));
        return {lines, FilesOf(PathDirectory(copy))};
    }

    CTempDir m_temp;
    CString m_program = m_temp.MakeDir("program");
    CMessageBoxRecorder m_messages;
};

}  // namespace

TEST_F(ProjectReadAhead, AnOpenOfWhatWasReadAheadIsAPlainOpen) {
    const CThreadsScope threads("4");
    const CString path = SaveProject("src");
    const auto plain = OpenAndSave(path, false, "plain");
    const auto ahead = OpenAndSave(path, true, "ahead");
    EXPECT_EQ(ahead.first, plain.first);
    EXPECT_EQ(ahead.second, plain.second);
    EXPECT_EQ(plain.second.size(), 7u + 3u);   // the BTN files, the DQX, APD and TPD files
    EXPECT_TRUE(m_messages.Messages().empty());
}

// The damaged file's box waits for the open, which shows it on its own thread
// and keeps the project that was open; one load thread reads nothing ahead.
TEST_F(ProjectReadAhead, TheReadsBoxesAreShownByTheOpen) {
    const CString open = SaveProject("open");
    const CString damaged = SaveProject("damaged");
    Damage(PathJoin(PathDirectory(damaged), "Step4.btn"));
    for (const char* pszThreads : {"4", "1"}) {
        SCOPED_TRACE(pszThreads);
        const CThreadsScope threads(pszThreads);
        CProjectBar bar(m_program);
        ASSERT_TRUE(bar.OpenProject(open));
        const std::thread::id opener = std::this_thread::get_id();
        std::vector<std::string> shown;
        bool bOnOpener = true;
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const CString& text, const CString&, UINT) {
            bOnOpener = bOnOpener && std::this_thread::get_id() == opener;
            shown.push_back(text.str());
            return IDOK;
        });
        bar.ReadAhead(damaged);
        EXPECT_EQ(bar.IsReadingAhead(damaged), std::string(pszThreads) != "1");
        EXPECT_TRUE(shown.empty());
        EXPECT_FALSE(bar.OpenProject(damaged));
        SetMessageBoxHandler(previous);
        EXPECT_TRUE(bar.KeptOpenProject());
        EXPECT_EQ(bar.GetProjectPath(), open);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rfind("Format error in 'Step4.btn' file.   \n", 0), 0u) << shown[0];
        EXPECT_TRUE(bOnOpener);
    }
}

// Reading one project ahead and opening another opens the other, and none of
// the first read's boxes is shown; a read nobody takes ends with its bar.
TEST_F(ProjectReadAhead, AReadOfAnotherProjectIsDropped) {
    const CString damaged = SaveProject("damaged");
    Damage(PathJoin(PathDirectory(damaged), "Main.btn"));
    const CString good = SaveProject("good");
    const CThreadsScope threads("4");
    {
        CProjectBar bar(m_program);
        bar.ReadAhead(damaged);
        EXPECT_FALSE(bar.IsReadingAhead(good));
        EXPECT_TRUE(bar.OpenProject(good));
        EXPECT_EQ(GetBehaviorComposite(bar.GetCatalog()).GetBehaviorCount(), 7);
        EXPECT_TRUE(m_messages.Messages().empty());
        // The open took the read: the damaged project, opened now, is read again.
        EXPECT_FALSE(bar.OpenProject(damaged));
        ASSERT_EQ(m_messages.Messages().size(), 1u);
        EXPECT_EQ(m_messages.Messages()[0].text.Left(33), "Format error in 'Main.btn' file. ");
    }
    m_messages.Clear();
    {
        CProjectBar bar(m_program);
        bar.ReadAhead(damaged);
    }
    EXPECT_TRUE(m_messages.Messages().empty());
}

// What waits for the read hears once that it is over: later from the reading
// thread, or at once when it is over already or none was started.
TEST_F(ProjectReadAhead, WhenDoneIsToldOnceTheReadIsOver) {
    const CString path = SaveProject("src");
    const CThreadsScope threads("4");
    CProjectBar bar(m_program);
    int nToldNow = 0;
    bar.WhenReadAheadDone([&] { ++nToldNow; });
    EXPECT_EQ(nToldNow, 1);

    std::mutex mutex;
    std::condition_variable told;
    int nTold = 0;
    bar.ReadAhead(path);
    bar.WhenReadAheadDone([&] {
        const std::lock_guard<std::mutex> lock(mutex);
        ++nTold;
        told.notify_all();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(10), [&] { return nTold > 0; }));
    }
    bar.WhenReadAheadDone([&] { ++nToldNow; });
    EXPECT_EQ(nToldNow, 2);
    EXPECT_TRUE(bar.OpenProject(path));
    EXPECT_EQ(nTold, 1);
}
