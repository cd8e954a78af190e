// Two projects compiled in one process, each with its own catalog, registry,
// hierarchies and Build page, while the editor has a third project current:
// every name resolves in the project being compiled and every line lands on
// that project's page.
#include "CompileFixture.h"

#include "model/decl/CheckingContext.h"

namespace {

// Adds CSmallProject, which owns everything a compile needs, so that several projects can exist
// next to each other and apart from the fixture's own catalog. From CompileFixture it uses the
// temporary folder and the static builders AddPoly, AddNode and Connect, which work on whatever
// network they are given.
class CompileSideBySideTest : public CompileFixture {
protected:
    // One small project: a hierarchy, an action with a parameter, a global whose
    // initial value uses a constant, and Main calling the action with the global.
    struct CSmallProject {
        // Declared before types, which keeps its address, and so destroyed after it. For the same
        // reason a project has to stay where it was constructed.
        CCatalog catalog;
        CTypeManager types;
        CDescriptorHierarchies descriptors;
        COutputPage page{"Build"};
        std::vector<CString> packages;

        // Builds the same shape of project from three names. "Mood", "Walk" and "Steps" give the
        // polymorphic global gMood, the constant kSteps with value 4, the global Steps with
        // initial value "kSteps * 2", and a behaviour Main that calls Walk(Steps) and ends in a
        // final rectangle.
        CSmallProject(const char* hierarchy, const char* action, const char* global) {
            types.AddBuiltInTypes();
            types.SetCatalog(&catalog);
            descriptors.Reset("Demo");
            descriptors.InsertHierarchy(hierarchy, true);
            auto poly = std::make_unique<CGlobal>();
            poly->SetName(CString("g") + hierarchy);
            poly->SetType(kTypeString);
            catalog.GetPolymorphicGlobals().Add(std::move(poly));

            auto constant = std::make_unique<CConstant>();
            constant->SetName(CString("k") + global);
            constant->SetType(kTypeInteger);
            constant->SetInitialValue("4");
            catalog.GetConstants().Add(std::move(constant));
            auto pGlobal = std::make_unique<CGlobal>();
            pGlobal->SetName(global);
            pGlobal->SetType(kTypeInteger);
            pGlobal->SetInitialValue(CString("k") + global + " * 2");
            catalog.GetGlobals().Add(std::move(pGlobal));

            auto decl = std::make_unique<CFunction>();
            decl->SetName(action);
            // Both projects use the same id, so only the names can tell their actions apart in the
            // output.
            decl->SetId(130);
            AddTestParams(decl->GetParams(), {{"n", kTypeInteger, CParam::in}});
            catalog.GetModules().GetProject().AddAction(std::move(decl));

            auto behavior = std::make_unique<CBehavior>();
            behavior->SetName("Main");
            behavior->SetFileTitle("Main");
            CBehavior* pMain = GetBehaviorComposite(catalog).AddBehavior(std::move(behavior));
            // No descriptors are inserted below the hierarchy, so the network is indexed by the
            // hierarchy's own name.
            CNetwork* pNet = AddPoly(pMain, {hierarchy});
            CNode* pCall = AddNode(pNet, (std::string(action) + "(" + global + ")").c_str());
            CNode* pEnd = AddNode(pNet, "");
            pEnd->m_bFinal = 1;
            Connect(pNet, pCall, pEnd);
        }

        CCompileResult Compile(const std::string& simPath) {
            CCompileProject project(catalog, types, descriptors, page);
            project.strSimSetting = CString(simPath);
            project.strProjectPath = CString(simPath + ".dqx");
            project.pPackageList = &packages;
            project.moduleOrder = {"Project"};
            // The :: is required: inside this struct a plain Compile finds the member function,
            // which takes a path and not a project.
            return ::Compile(project);
        }
        std::vector<std::string> Lines() const {
            std::vector<std::string> lines;
            for (int i = 0; i < page.GetLineCount(); ++i)
                lines.push_back(page.GetLine(i).strText.str());
            return lines;
        }
    };
};


}  // namespace

TEST_F(CompileSideBySideTest, TwoProjectsCompileInOneProcessEachOnItsOwnPage) {
    // The editor's current project knows none of the names.
    CCatalog editorCatalog;
    CTypeManager editorTypes;
    editorTypes.AddBuiltInTypes();
    editorTypes.SetCatalog(&editorCatalog);
    // Keeps the editor's project current for the rest of the test. A lookup that went there
    // instead of to the compiled project would not find Walk or kSteps, and the error counts below
    // would show it.
    CCheckingContextScope editor(&editorCatalog, &editorTypes, nullptr);
    GetBuildPage().Clear();

    CSmallProject walker("Mood", "Walk", "Steps");
    CSmallProject talker("Tone", "Talk", "Words");
    const CCompileResult first = walker.Compile(Path("walker.sim"));
    const CCompileResult second = talker.Compile(Path("talker.sim"));
    // Repeats the first compile after the other project has been compiled in between, so the "no
    // change" result also shows that talker left walker's state and file alone.
    const CCompileResult again = walker.Compile(Path("walker.sim"));

    EXPECT_EQ(first.nErrors, 0);
    EXPECT_EQ(second.nErrors, 0);
    EXPECT_FALSE(first.bAborted);
    EXPECT_FALSE(second.bAborted);
    EXPECT_TRUE(again.bUnchanged);
    const std::vector<std::string> walkerLines = walker.Lines();
    const std::vector<std::string> talkerLines = talker.Lines();
    ASSERT_FALSE(walkerLines.empty());
    ASSERT_FALSE(talkerLines.empty());
    EXPECT_EQ(talkerLines.back(), "talker.sim - 0 errors, 0 warnings");
    EXPECT_EQ(walkerLines.back(), "walker.sim - 0 errors, 0 warnings (no change)");
    for (const std::string& line : walkerLines)
        EXPECT_EQ(line.find("talker"), std::string::npos) << line;
    // The shared page was cleared above, so a single line here would mean that a compile wrote to
    // it instead of to its project's page.
    EXPECT_EQ(GetBuildPage().GetLineCount(), 0);

    const std::string walkerSim = ReadFile(Path("walker.sim"));
    const std::string talkerSim = ReadFile(Path("talker.sim"));
    // The number in front of each name is its length: "Mood" has 4 characters, "Steps" has 5.
    for (const char* own : {"4 Mood", "4 Walk", "5 Steps"})
        EXPECT_NE(walkerSim.find(own), std::string::npos) << own;
    for (const char* own : {"4 Tone", "4 Talk", "5 Words"})
        EXPECT_NE(talkerSim.find(own), std::string::npos) << own;
    EXPECT_EQ(walkerSim.find("Talk"), std::string::npos);
    EXPECT_EQ(talkerSim.find("Walk"), std::string::npos);
    // The constant was substituted from each project's own catalog.
    EXPECT_NE(walkerSim.find("5 Steps 6 5 4 * 2"), std::string::npos) << walkerSim;
}
