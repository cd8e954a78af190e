#pragma once
// A saved project in a folder of its own beside a program folder (base.dat and
// base.tpd), and batch runs of it as the command line starts them: the exit
// status, what went to standard output and, when asked, to standard error.
#include "app/BatchRun.h"

#include "app/CommandLineInfo.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/OutputWindow.h"
#include "model/project/ProjectBar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every file below the folder (relative name -> bytes).
inline std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
    return files;
}

class BatchRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() /
                 ("orvalent-batch-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "program");
        fs::create_directories(m_root / "project");
        const fs::path res = fs::path(ORVALENT_TEST_DATA_DIR) / ".." / ".." / "res";
        fs::copy_file(res / "base.dat", m_root / "program" / "base.dat");
        fs::copy_file(res / "base.tpd", m_root / "program" / "base.tpd");

        CProjectBar bar(Program());
        bar.NewProject();
        // The new project's main behaviour gets the one rectangle a canvas needs
        // to compile: where it starts and ends.
        CBehavior* pMain = GetBehaviorComposite(bar.GetCatalog()).FindBehavior("Main");
        ASSERT_TRUE(pMain && pMain->GetPolymorphismCount() == 1);
        AddStartAndEnd(*pMain);
        ASSERT_TRUE(bar.SaveProject(Project(), CString()));
        m_projectBytes = ReadBytes(Project().GetString());
    }
    void TearDown() override {
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add);
        for (const auto& entry : fs::recursive_directory_iterator(m_root))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_root);
    }

    CString Program() const { return CString((m_root / "program").string()); }
    CString Project() const { return CString((m_root / "project" / "Demo.dqx").string()); }

    static void AddStartAndEnd(CBehavior& behavior) {
        auto node = std::make_unique<CNode>();
        node->m_bInitial = 1;
        node->m_bFinal = 1;
        behavior.GetPolymorphism(0)->AddElement(std::move(node));
    }
    // Opens the saved project, lets edit change it, and saves it again.
    void EditProject(const std::function<void(CProjectBar&)>& edit) {
        CProjectBar bar(Program());
        ASSERT_TRUE(bar.OpenProject(Project()));
        edit(bar);
        ASSERT_TRUE(bar.SaveProject(Project(), CString()));
    }
    // A new behaviour of the project, with its own file, that compiles.
    static CBehavior& AddBehavior(CProjectBar& bar, const CString& strName) {
        CBehavior* pBehavior = GetBehaviorComposite(bar.GetCatalog())
                                   .AddBehavior(std::unique_ptr<CBehavior>(
                                       static_cast<CBehavior*>(bar.CreateEmptyBehavior(strName).release())));
        AddStartAndEnd(*pBehavior);
        pBehavior->SetModified(true);
        return *pBehavior;
    }

    // Runs the command line (after the program name); the printed lines land in m_output.
    int Run(const std::vector<CString>& arguments) {
        CVLCommandLineInfo info;
        info.m_strProgramDir = Program();
        ParseCommandLine(info, arguments);
        EXPECT_TRUE(info.IsBatchRun());
        GetBuildPage().Clear();
        ::testing::internal::CaptureStdout();
        const int nExit = RunBatch(info, Program());
        m_output = ::testing::internal::GetCapturedStdout();
        return nExit;
    }
    // The same, with standard error in m_errors (without Qt's own notes on
    // the environment, which are not the run's).
    int RunCapturingErrors(const std::vector<CString>& arguments) {
        ::testing::internal::CaptureStderr();
        const int nExit = Run(arguments);
        std::istringstream errors(::testing::internal::GetCapturedStderr());
        m_errors.clear();
        for (std::string line; std::getline(errors, line);)
            if (line.rfind("QStandardPaths: ", 0) != 0)
                m_errors += line + "\n";
        return nExit;
    }

    fs::path m_root;
    std::string m_projectBytes;
    std::string m_output;
    std::string m_errors;
};
