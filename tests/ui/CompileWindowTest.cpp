// F7 in the started frame on a generated project, its progress box asked for at
// once (ORVALENT_PROGRESS_AFTER_MS=0): the box counts the behaviours; Cancel
// leaves every file of the project's folder as it was and says so on the Build
// page; run to its end the compile writes what the batch compile writes.
#include "StartedFrameTest.h"

#include "bench/generator/ProjectGenerator.h"
#include "build_export/ProjectCompile.h"
#include "model/OutputWindow.h"
#include "model/decl/Catalog.h"
#include "model/decl/Variable.h"
#include "model/project/ProjectBar.h"
#include "tests/model/ThreadsScope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// On one thread these compile for a quarter of a second or more, many times
// what the watch below needs to press Cancel.
constexpr int kBehaviors = 400;

// Sets ORVALENT_PROGRESS_AFTER_MS for the scope's life.
class CProgressAfterScope {
public:
    explicit CProgressAfterScope(const char* pszMs) { setenv("ORVALENT_PROGRESS_AFTER_MS", pszMs, 1); }
    ~CProgressAfterScope() { unsetenv("ORVALENT_PROGRESS_AFTER_MS"); }
    CProgressAfterScope(const CProgressAfterScope&) = delete;
    CProgressAfterScope& operator=(const CProgressAfterScope&) = delete;
};

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Looks out for the progress box while the compile runs; with bCancel it
// presses the box's Cancel.
class CBoxWatch {
public:
    explicit CBoxWatch(bool bCancel) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, bCancel] {
            auto* pBox = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!pBox || m_bSeen)
                return;
            m_bSeen = true;
            m_strTitle = pBox->windowTitle().toStdString();
            m_nValue = pBox->value();
            m_nMaximum = pBox->maximum();
            if (!bCancel)
                return;
            for (QAbstractButton* pButton : pBox->findChildren<QAbstractButton*>())
                if (pButton->text() == "Cancel")
                    QTest::mouseClick(pButton, Qt::LeftButton);
        });
        m_timer.start(10);
    }

    QTimer m_timer;
    bool m_bSeen = false;
    std::string m_strTitle;
    int m_nValue = -1;
    int m_nMaximum = -1;
};

class CompileWindowTest : public StartedFrameTest {
protected:
    // Demo becomes a generated project with its .sim beside it.
    void WriteLargeProject(int32_t nPackagingMode) {
        CProjectBar bar(Program());
        CGeneratedShape shape;
        shape.nBehaviors = kBehaviors;
        GenerateProject(bar, shape);
        bar.GetSettings().nPackagingMode = nPackagingMode;
        ASSERT_TRUE(SaveGeneratedProject(bar, Project()));
    }
    // F7 with the window active, on one thread, the box shown at once.
    void PressF7() {
        const CThreadsScope threads("1");
        const CProgressAfterScope at("0");
        QTest::keyClick(m_frame.get(), Qt::Key_F7);
    }
    // Every file of the project's folder: its bytes and its inode (a file
    // replaced by another, even with the same bytes, has a new one).
    std::map<std::string, std::pair<std::string, ino_t>> Folder() const {
        std::map<std::string, std::pair<std::string, ino_t>> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_root / "project")) {
            struct stat info {};
            ::stat(entry.path().c_str(), &info);
            files[entry.path().filename().string()] = {ReadBytes(entry.path()), info.st_ino};
        }
        return files;
    }
    static std::vector<std::string> LastBuildLines(int n) {
        const COutputPage& build = GetBuildPage();
        std::vector<std::string> lines;
        for (int i = std::max(0, build.GetLineCount() - n); i < build.GetLineCount(); ++i)
            lines.push_back(build.GetLine(i).strText.str());
        return lines;
    }
};

TEST_F(CompileWindowTest, CancelLeavesTheCompiledFileAndThePackagesAsTheyWere) {
    WriteLargeProject(kPackageAllInBim);
    StartFrame(true);
    {   // the files of an earlier compile
        COutputPage page("Build");
        ASSERT_EQ(CompileProject(m_frame->GetProjectBar(), page).nErrors, 0);
    }
    // A change, so that the compiled file would be replaced.
    CGlobal* pGlobal = m_frame->GetProjectBar().GetCatalog().GetGlobals().GetAt(0);
    ASSERT_NE(pGlobal, nullptr);
    pGlobal->SetInitialValue("7");
    const auto before = Folder();
    ASSERT_TRUE(before.count("Demo.sim"));

    CMessageBoxRecorder messages;
    CBoxWatch watch(true);
    PressF7();
    ASSERT_TRUE(watch.m_bSeen);
    EXPECT_EQ(watch.m_strTitle, "Compile");
    EXPECT_EQ(watch.m_nMaximum, kBehaviors);
    EXPECT_LT(watch.m_nValue, kBehaviors);
    EXPECT_EQ(Folder(), before);   // no temporary file either
    EXPECT_EQ(LastBuildLines(3), (std::vector<std::string>{
                                     "Compile cancelled.", "", "Demo.sim - 0 errors, 0 warnings (compile aborted)"}));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(CompileWindowTest, RunToItsEndItWritesWhatTheBatchCompileWrites) {
    WriteLargeProject(kPackageAllInSim);
    StartFrame(true);
    CMessageBoxRecorder messages;
    CBoxWatch watch(false);
    PressF7();
    EXPECT_TRUE(watch.m_bSeen);
    EXPECT_EQ(LastBuildLines(1), std::vector<std::string>{"Demo.sim - 0 errors, 0 warnings"});
    EXPECT_FALSE(std::filesystem::exists(m_root / "project" / "Demo.tmp"));
    EXPECT_TRUE(messages.Messages().empty());

    CProjectBar batch(Program());
    ASSERT_TRUE(batch.OpenProject(Project()));
    COutputPage page("Build");
    ASSERT_EQ(CompileProject(batch, page, ProjectFile("Batch.sim")).nErrors, 0);
    const std::string sim = ReadBytes(m_root / "project" / "Demo.sim");
    EXPECT_GT(sim.size(), 100000u);
    EXPECT_TRUE(sim == ReadBytes(m_root / "project" / "Batch.sim"));
}

}  // namespace
