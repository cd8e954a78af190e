// The compile of the project bar's open project.
#include "CompileFixture.h"

#include "build_export/ProjectCompile.h"
#include "model/project/ProjectBar.h"

namespace {

// Compiles the project held by a project bar into the compile fixture's folder, and checks the
// module order derived from the bar's catalog tree.
class ProjectCompileTest : public CompileFixture {};

TEST_F(ProjectCompileTest, NewProjectCompilesToTheOverrideWithoutStoringIt) {
    CProjectBar bar{CString(m_dir)};
    bar.NewProject();
    CBehavior* pMain = GetBehaviorComposite(bar.GetCatalog()).FindBehavior("Main");
    ASSERT_NE(pMain, nullptr);
    AddNode(pMain->GetPolymorphism(0), "")->m_bFinal = 1;
    // Clearing the page here leaves just this compile's output for LastLine and BuildLines.
    GetBuildPage().Clear();

    const CCompileResult result = CompileProject(bar, GetBuildPage(), CString(Path("out.sim")));
    EXPECT_EQ(result.nErrors, 0) << ::testing::PrintToString(BuildLines());
    EXPECT_EQ(LastLine(), "out.sim - 0 errors, 0 warnings");
    // The output path was passed as an argument for this one run, so the project's own setting
    // must still be empty.
    EXPECT_TRUE(bar.GetSettings().strSimPath.IsEmpty());
    const std::string sim = Unix(ReadFile(Path("out.sim")));
    EXPECT_NE(sim.find("Hierarchies 1\n\t5 Empty 0\n"), std::string::npos) << sim;
    // Numbers before names and values are lengths: gEmpty has 6 characters, and "Empty" has 7 with
    // its quotes.
    EXPECT_NE(sim.find("\t6 gEmpty 1 7 \"Empty\"\n"), std::string::npos) << sim;
    EXPECT_NE(sim.find("\t\t\t5 Empty\n\t\t\t\tVariables 0\n"), std::string::npos) << sim;
}

TEST_F(ProjectCompileTest, ModuleOrderFollowsTheCatalogTree) {
    CProjectBar bar{CString(m_dir)};
    bar.NewProject();
    const std::vector<CString> order = GetModuleOrder(bar.GetCatalogTree());
    ASSERT_FALSE(order.empty());
    EXPECT_NE(std::find(order.begin(), order.end(), CString("Project")), order.end());
}

}  // namespace
