// Opening a project whose files are damaged: the open fails before anything of
// the open project is replaced, and no file of the damaged project is written.
#include "model/project/ProjectBar.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/StringArray.h"

#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using projtest::CTempDir;
using projtest::ReadFile;
using projtest::WriteFile;

namespace {

class CCloseCounter : public CProjectBarHost {
public:
    void RequestClose() override { ++m_nCloseRequests; }
    int m_nCloseRequests = 0;
};

class ProjectOpenFaults : public ::testing::Test {
protected:
    void SetUp() override {
        GetBuildPage().Clear();
        const CString program = m_dir.MakeDir("program");
        WriteFile(PathJoin(program, "base.dat"), ReadFile(CString(ORVALENT_TEST_DATA_DIR) + "/../../res/base.dat"));
        WriteFile(PathJoin(program, "base.tpd"), ReadFile(CString(ORVALENT_TEST_DATA_DIR) + "/../../res/base.tpd"));
        m_bar = std::make_unique<CProjectBar>(program);
        m_bar->SetHost(&m_host);
    }

    // folder/Demo.dqx with the behaviours Main and Flee.
    CString SaveTwoBehaviours(const std::string& folder) {
        m_bar->NewProject();
        GetBehaviorComposite(m_bar->GetCatalog()).AddBehavior(
            std::unique_ptr<CBehavior>(static_cast<CBehavior*>(m_bar->CreateEmptyBehavior("Flee").release())));
        const CString path = PathJoin(m_dir.MakeDir(folder), "Demo.dqx");
        EXPECT_TRUE(m_bar->SaveProject(path, CString()));
        return path;
    }

    std::map<std::string, std::string> FilesOf(const CString& dir) {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.GetString()))
            files[entry.path().filename().string()] = ReadFile(CString(entry.path().string().c_str()));
        return files;
    }

    CTempDir m_dir;
    CMessageBoxRecorder m_messages;
    CCloseCounter m_host;
    std::unique_ptr<CProjectBar> m_bar;
};

}  // namespace

TEST_F(ProjectOpenFaults, DamagedBehaviourFileFailsTheOpenAndKeepsTheOpenProject) {
    for (const char* damaged : {"Flee", "Main"}) {
        SCOPED_TRACE(damaged);
        const CString target = SaveTwoBehaviours(std::string("t") + damaged);
        const CString btn = PathJoin(PathDirectory(target), CString(damaged) + ".btn");
        const std::string whole = ReadFile(btn);
        WriteFile(btn, whole.substr(0, whole.size() / 2));
        const auto before = FilesOf(PathDirectory(target));

        const CString open = SaveTwoBehaviours(std::string("o") + damaged);
        m_messages.Clear();
        EXPECT_FALSE(m_bar->OpenProject(target));
        EXPECT_TRUE(m_bar->KeptOpenProject());
        ASSERT_FALSE(m_messages.Messages().empty());
        const std::string text = m_messages.Messages().back().text.GetString();
        EXPECT_EQ(text.rfind("Format error in '" + std::string(damaged) + ".btn' file.   \n", 0), 0u) << text;
        EXPECT_GT(text.size(), std::string("Format error in '.btn' file.   \n").size() + strlen(damaged)) << text;
        EXPECT_EQ(m_host.m_nCloseRequests, 0);

        // The project that was open is still the one open, unchanged.
        EXPECT_EQ(m_bar->GetProjectPath(), open);
        EXPECT_EQ(GetBehaviorComposite(m_bar->GetCatalog()).GetBehaviorCount(), 2);
        EXPECT_FALSE(m_bar->GetModifiedFlag());
        EXPECT_TRUE(m_bar->SaveProject(open, open));
        // And the damaged project's files are as they were.
        EXPECT_EQ(FilesOf(PathDirectory(target)), before);
    }
}

TEST_F(ProjectOpenFaults, BehaviourNamedTwiceIsAFormatError) {
    const CString path = SaveTwoBehaviours("twice");
    // Rewrite the name list as Main, Flee, Flee.
    const std::string dqx = ReadFile(path);
    const std::string list = std::string("\x02\x00", 2) + "\x04Main" + "\x04" "Flee";
    const size_t at = dqx.find(list);
    ASSERT_NE(at, std::string::npos);
    const std::string patched =
        dqx.substr(0, at) + std::string("\x03\x00", 2) + "\x04Main\x04" "Flee\x04" "Flee" + dqx.substr(at + list.size());
    WriteFile(path, patched);
    const auto before = FilesOf(PathDirectory(path));

    CProjectBar bar(m_dir.Path("program"));
    m_messages.Clear();
    EXPECT_FALSE(bar.OpenProject(path));
    ASSERT_FALSE(m_messages.Messages().empty());
    EXPECT_EQ(m_messages.Messages().back().text, "Format error in " + path);
    EXPECT_EQ(FilesOf(PathDirectory(path)), before);
}
