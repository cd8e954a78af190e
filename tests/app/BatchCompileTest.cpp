// Batch compiles beside the common path: what reaches standard error of a long
// compile, when the previous compiled file is replaced, and package names that
// would overwrite the compiled file or each other.
#include "tests/app/BatchRunFixture.h"

#include "model/canvas/Connector.h"
#include "model/decl/Binding.h"
#include "model/decl/TypeManager.h"
#include "model/decl/Variable.h"

namespace {

// The main rectangle sets a string local of its polymorphism to the value given.
void SetMainText(CProjectBar& bar, const char* pszValue) {
    CBehavior* pMain = GetBehaviorComposite(bar.GetCatalog()).FindBehavior("Main");
    CNetwork* pNetwork = pMain->GetPolymorphism(0);
    CElement* pStart = pNetwork->Elements().GetElements().front();
    if (!pNetwork->m_locals.FindByName("sText")) {
        auto local = std::make_unique<CVariable>();
        local->SetName("sText");
        local->SetType(kTypeString);
        pNetwork->m_locals.Add(std::move(local));
        // A final rectangle takes no bindings: the run ends in one of its own.
        static_cast<CNode*>(pStart)->m_bFinal = 0;
        auto end = std::make_unique<CNode>();
        end->m_bFinal = 1;
        CElement* pEnd = pNetwork->AddElement(std::move(end));
        CConnector* pConnector = pNetwork->AddConnector(std::make_unique<CConnector>());
        pConnector->SetStartElement(pStart);
        pConnector->SetEndElement(pEnd);
    }
    CVariable variable;
    variable.SetName("sText");
    CBindings& bindings = pStart->m_bindings;
    bindings = CBindings();
    bindings.Add(CBinding(variable, "", pszValue));
    pMain->SetModified(true);
}

TEST_F(BatchRunTest, AChangeOfWhiteSpaceInsideAStringReplacesTheCompiledFile) {
    EditProject([](CProjectBar& bar) { SetMainText(bar, "\"left right\""); });
    ASSERT_EQ(Run({Project(), "-c"}), kBatchOk) << m_output;
    const std::string first = ReadBytes(m_root / "project" / "Demo.sim");
    ASSERT_NE(first.find("\"left right\""), std::string::npos) << first;

    // A second blank: the only difference is white space inside the string.
    EditProject([](CProjectBar& bar) { SetMainText(bar, "\"left  right\""); });
    EXPECT_EQ(RunCapturingErrors({Project(), "-c"}), kBatchOk) << m_errors;
    EXPECT_EQ(m_errors, "");
    EXPECT_NE(m_output.find("Demo.sim - 0 errors, 0 warnings\n"), std::string::npos) << m_output;
    EXPECT_EQ(m_output.find("(no change)"), std::string::npos) << m_output;
    const std::string second = ReadBytes(m_root / "project" / "Demo.sim");
    EXPECT_EQ(second.rfind("Sim-Format 13\r\nFile-Version 2\r\n", 0), 0u);
    EXPECT_NE(second.find("\"left  right\""), std::string::npos) << second;
    EXPECT_FALSE(fs::exists(m_root / "project" / "Demo.tmp"));

    // Nothing changed since: the file and its File-Version stay.
    EXPECT_EQ(Run({Project(), "-c"}), kBatchOk);
    EXPECT_NE(m_output.find("Demo.sim - 0 errors, 0 warnings (no change)\n"), std::string::npos) << m_output;
    EXPECT_EQ(ReadBytes(m_root / "project" / "Demo.sim"), second);
}

// Far more lines than the Build page keeps: the error of the first behaviour
// still reaches standard error, before the summary.
TEST_F(BatchRunTest, EveryErrorAndWarningReachesStandardErrorHoweverLongTheBuildPage) {
    EditProject([](CProjectBar& bar) {
        for (int i = 0; i < 250; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "B%03d", i);
            CBehavior& behavior = AddBehavior(bar, name);
            if (i == 0)   // calls what the project does not declare
                behavior.GetPolymorphism(0)->Elements().GetElements().front()->SetExpression("Nowhere(1)");
            if (i == 249) {   // a rectangle nothing reaches: a warning
                auto node = std::make_unique<CNode>();
                behavior.GetPolymorphism(0)->AddElement(std::move(node));
            }
        }
    });
    EXPECT_EQ(RunCapturingErrors({Project(), "-c"}), kBatchFailed);
    EXPECT_LT(GetBuildPage().GetLineCount(), 520) << "the page keeps only its last lines";
    const size_t nError = m_errors.find("ERROR: ");
    const size_t nWarning = m_errors.find("WARNING: ");
    const size_t nSummary = m_errors.find("Demo.sim - 1 error, 1 warning (compile aborted)\n");
    ASSERT_NE(nError, std::string::npos) << m_errors;
    ASSERT_NE(nWarning, std::string::npos) << m_errors;
    ASSERT_NE(nSummary, std::string::npos) << m_errors;
    EXPECT_EQ(nError, 0u) << m_errors;
    EXPECT_LT(nWarning, nSummary);
    // Each line once, and only those lines besides the summary.
    std::istringstream lines(m_errors);
    int nLines = 0;
    for (std::string line; std::getline(lines, line); ++nLines)
        EXPECT_TRUE(line.rfind("ERROR: ", 0) == 0 || line.rfind("WARNING: ", 0) == 0 ||
                    line == "Demo.sim - 1 error, 1 warning (compile aborted)")
            << line;
    EXPECT_EQ(nLines, 3) << m_errors;
    EXPECT_FALSE(fs::exists(m_root / "project" / "Demo.sim"));
}

// A package name read from a behaviour file that names the compiled file or
// the compile's temporary file: the run fails, says which package and which
// behaviours, and every file stays as it was.
TEST_F(BatchRunTest, PackagesNamedLikeTheCompiledFileFailAndWriteNothing) {
    ASSERT_EQ(Run({Project(), "-c"}), kBatchOk);   // a compiled file to keep
    for (const char* pszPackage : {"Demo.sim", "Demo.tmp"}) {
        SCOPED_TRACE(pszPackage);
        EditProject([&](CProjectBar& bar) {
            bar.GetSettings().nPackagingMode = 2;
            CBehaviorComposite& behaviors = GetBehaviorComposite(bar.GetCatalog());
            CBehavior* pWalk = behaviors.FindBehavior("Walk");
            for (CBehavior* p : {behaviors.FindBehavior("Main"), pWalk ? pWalk : &AddBehavior(bar, "Walk")}) {
                p->SetPackage(pszPackage);
                p->SetModified(true);
            }
        });
        const std::map<std::string, std::string> before = FilesBelow(m_root);
        EXPECT_EQ(RunCapturingErrors({Project(), "-c"}), kBatchFailed);
        const std::string target = (m_root / "project" / pszPackage).string();
        const std::string what = std::string(pszPackage) == "Demo.sim" ? "the compiled file '"
                                                                        : "the compile's temporary file '";
        EXPECT_EQ(m_errors, "ERROR: Package '" + std::string(pszPackage) + "' of Main, Walk would overwrite " +
                                what + target + "'.\nDemo.sim - 1 error, 0 warnings (compile aborted)\n");
        EXPECT_EQ(FilesBelow(m_root), before);
    }
}

}  // namespace
