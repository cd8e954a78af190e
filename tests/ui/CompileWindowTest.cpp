// F7 in the started frame on a generated project, its progress box asked for at
// once (ORVALENT_PROGRESS_AFTER_MS=0): the box counts the behaviours; Cancel
// leaves every file of the project's folder as it was and says so on the Build
// page; run to its end the compile writes what the batch compile writes.
#include "LongWorkTestSupport.h"

#include "build_export/ProjectCompile.h"
#include "model/decl/Catalog.h"
#include "model/decl/Variable.h"

namespace {

TEST_F(LongWorkWindowTest, ACancelledCompileLeavesTheCompiledFileAndThePackagesAsTheyWere) {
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
    StartLongWork([&] { QTest::keyClick(m_frame.get(), Qt::Key_F7); });
    ASSERT_TRUE(watch.m_bSeen);
    EXPECT_EQ(watch.m_strTitle, "Compile");
    EXPECT_EQ(watch.m_nMaximum, kLongWorkBehaviors);
    EXPECT_LT(watch.m_nValue, kLongWorkBehaviors);
    EXPECT_EQ(Folder(), before);   // no temporary file either
    EXPECT_EQ(LastBuildLines(3), (std::vector<std::string>{
                                     "Compile cancelled.", "", "Demo.sim - 0 errors, 0 warnings (compile aborted)"}));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(LongWorkWindowTest, ACompileRunToItsEndWritesWhatTheBatchCompileWrites) {
    WriteLargeProject(kPackageAllInSim);
    StartFrame(true);
    CMessageBoxRecorder messages;
    CBoxWatch watch(false);
    StartLongWork([&] { QTest::keyClick(m_frame.get(), Qt::Key_F7); });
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
