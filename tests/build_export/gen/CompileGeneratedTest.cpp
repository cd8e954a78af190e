// A generated project shaped like users' own compiles to the same .sim and .bim
// bytes, Build page lines and message boxes on one thread (ORVALENT_THREADS=1),
// on three and on one per core; also once some of its expressions are broken.
#include "bench/generator/ProjectGenerator.h"
#include "build_export/ProjectCompile.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Condition.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/decl/Catalog.h"
#include "model/project/ProjectBar.h"
#include "platform/Path.h"
#include "tests/build_export/CompileOutcome.h"
#include "tests/model/ProjectTestSupport.h"
#include "tests/model/ThreadsScope.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class CompileGenerated : public ::testing::Test {
protected:
    CompileGenerated() {
        CGeneratedShape shape;
        shape.nBehaviors = 48;
        shape.nElementsEach = 40;
        shape.nDeclarations = 20;
        shape.nGlobals = 12;
        GenerateProject(m_bar, shape);
    }

    CCompileOutcome CompileWith(const char* pszThreads, const std::string& label) {
        const CThreadsScope threads(pszThreads);
        m_boxes.Clear();
        COutputPage page("Build");
        const CString folder = m_temp.MakeDir(label);
        const CCompileResult result = CompileProject(m_bar, page, PathJoin(folder, "Gen.sim"));
        return CaptureOutcome(folder.str(), page, m_boxes, result);
    }

    // Compiles on one thread, on three and on one per core.
    CCompileOutcome ExpectTheSameOnEveryCount(const std::string& label) {
        const CCompileOutcome single = CompileWith("1", label + "-1");
        EXPECT_EQ(CompileWith("3", label + "-3"), single);
        EXPECT_EQ(CompileWith(nullptr, label + "-cores"), single);
        return single;
    }

    // Every seventh behaviour calls what does not exist, fails to parse and
    // tests an unknown name.
    void Break() {
        CBehaviorComposite& list = GetBehaviorComposite(m_bar.GetCatalog());
        for (int i = 0; i < list.GetBehaviorCount(); i += 7) {
            bool bCall = true;
            for (const auto& pChild : list.GetBehavior(i)->GetPolymorphism(0)->Elements().m_children) {
                if (auto* pNode = dynamic_cast<CNode*>(pChild.get())) {
                    pNode->m_strExpression = bCall ? "NoSuch(1, 2)" : "1 + (";
                    bCall = !bCall;
                } else if (auto* pCondition = dynamic_cast<CCondition*>(pChild.get())) {
                    pCondition->m_strExpression = "bogus && ";
                }
            }
        }
    }

    CMessageBoxRecorder m_boxes;
    projtest::CTempDir m_temp;
    CProjectBar m_bar{m_temp.MakeDir("program")};
};

TEST_F(CompileGenerated, ManyThreadsWriteWhatOneThreadWrites) {
    CProjectSettings& settings = m_bar.GetSettings();
    for (int32_t nMode : {kPackageAllInSim, kPackageAllInBim}) {
        SCOPED_TRACE(nMode);
        settings.nPackagingMode = nMode;
        const CCompileOutcome outcome = ExpectTheSameOnEveryCount("mode" + std::to_string(nMode));
        EXPECT_EQ(outcome.nErrors, 0);
        EXPECT_EQ(outcome.files.size(), nMode == kPackageAllInSim ? 1u : 49u);
        EXPECT_GT(outcome.lines.size(), 48u);
    }
}

TEST_F(CompileGenerated, BrokenExpressionsAreReportedInOrderOnManyThreads) {
    Break();
    const CCompileOutcome outcome = ExpectTheSameOnEveryCount("broken");
    EXPECT_GT(outcome.nErrors, 7);
    EXPECT_TRUE(outcome.files.empty());
}

// F7 on a copy of the project's folder writes the copy's .sim, never the
// original's: the generated project stores the .sim setting relative to it.
TEST_F(CompileGenerated, ACopyOfItsFolderCompilesIntoTheCopy) {
    const CString original = m_temp.MakeDir("original");
    ASSERT_TRUE(SaveGeneratedProject(m_bar, PathJoin(original, "Gen.dqx")));
    const CString copy = m_temp.Path("copy");
    std::filesystem::copy(original.GetString(), copy.GetString());

    CProjectBar bar(m_temp.Path("program"));
    ASSERT_TRUE(bar.OpenProject(PathJoin(copy, "Gen.dqx")));
    EXPECT_EQ(GetProjectSimPath(bar), PathJoin(copy, "Gen.sim"));
    COutputPage page("Build");
    const CCompileResult result = CompileProject(bar, page);
    EXPECT_EQ(result.nErrors, 0);
    EXPECT_TRUE(std::filesystem::exists(PathJoin(copy, "Gen.sim").GetString()));
    EXPECT_FALSE(std::filesystem::exists(PathJoin(original, "Gen.sim").GetString()));
}

}  // namespace
