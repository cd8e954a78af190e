// The behaviours of a compile are compiled side by side on the thread pool and
// the classes it publishes are marked there too: what a compile on several
// threads writes (the .sim and .bim bytes, the Build page's lines with their
// colours and links, the message boxes, in their order) is what it writes on one
// thread (ORVALENT_THREADS=1).
#include "CompileFixture.h"
#include "CompileOutcome.h"

#include "tests/model/ThreadsScope.h"

namespace {

constexpr int kBehaviors = 14;
constexpr int kStrangeType = -7;   // a registry entry no file should carry

class CompileOnThreadsTest : public CompileFixture {
protected:
    void SetUp() override {
        CompileFixture::SetUp();
        AddHierarchy("Role", {"Guard", "Scout"});
        const int point = m_types.AddClassType("Point", "geo.Point", false);
        auto pPoint = std::make_unique<CClass>();
        pPoint->SetName("Point");
        pPoint->SetJavaName("geo.Point");
        pPoint->m_nTypeId = point;
        for (const char* pszMember : {"x", "y"}) {
            auto pMember = std::make_unique<CMemberVariable>();
            pMember->SetName(pszMember);
            pMember->SetType(kTypeFloat);
            pPoint->GetMembers().Add(std::move(pMember));
        }
        auto pUnused = std::make_unique<CClass>();
        pUnused->SetName("Unused");
        pUnused->m_nTypeId = m_types.AddClassType("Unused", "geo.Unused", false);
        m_catalog.AddType(std::move(pPoint));
        m_catalog.AddType(std::move(pUnused));
        m_types.AddTypeRecord("strange", kStrangeType, 14, 0, CString());
        AddGlobal("home", point);
        AddAction("Move", 130, {{"n", kTypeInteger, CParam::in}});
        AddAction("Say", 131, {{"s", kTypeString, CParam::in}});
        AddPredicate("Near", 140, kTypeBoolean);
        m_options.bEnableClasses = true;
    }

    // Behaviours calling the next one, with bindings, conditions, compound
    // actions and frames, a few with unreachable rectangles and locals of a type
    // no file should carry; with bErrors a few call what does not exist.
    void AddBehaviors(bool bErrors) {
        for (int k = 0; k < kBehaviors; ++k) {
            CBehavior* pBehavior =
                AddBehavior(Name(k).c_str(), kExecMultiTick, kInterruptible, {{"n", kTypeInteger, CParam::in}});
            for (const char* pszIndex : {"Guard", "Scout"}) {
                if (k % 2 && pszIndex[0] == 'S')
                    continue;
                CNetwork* pNet = AddPoly(pBehavior, {pszIndex});
                AddLocal(pNet, "pt", m_catalog.FindClass("Point")->GetTypeId());
                AddLocal(pNet, "c", kTypeInteger);
                if (k % 4 == 1)
                    AddLocal(pNet, "odd", kStrangeType);
                CNode* pFirst = AddNode(pNet, bErrors && k % 5 == 2 ? "Nowhere(1)" : "Move(c + n)");
                Bind(pFirst->m_bindings, "c", "c + 1");
                Bind(pFirst->m_bindings, "pt", "home.x * 2", "y");
                CCondition* pNear = AddCondition(pNet, "Near() && home.x > 1.5");
                CNode* pCall = AddNode(pNet, (Name((k + 1) % kBehaviors) + "(c)").c_str());
                CNode* pEnd = AddNode(pNet, "");
                pEnd->m_bFinal = 1;
                Connect(pNet, pFirst, pNear);
                Bind(Connect(pNet, pNear, pCall)->m_bindings, "c", "n * 2");
                Connect(pNet, pCall, pEnd);
                if (k % 3 == 0)
                    AddCompound(pNet, {"c = 2", "Move(c)", "Say(\"half\")"});
                if (k % 5 == 3)
                    AddNode(pNet, "Say(\"never\")");
            }
        }
    }

    static std::string Name(int k) { return "Behavior" + std::to_string(k); }

    CCompileOutcome CompileWith(const char* pszThreads, const std::string& folder) {
        const CThreadsScope threads(pszThreads);
        m_boxes.Clear();
        const CCompileResult result = Run(folder + "/Demo.sim");
        return CaptureOutcome(m_dir + "/" + folder, GetBuildPage(), m_boxes, result);
    }

    // Compiles on one thread and on four and expects the same outcome.
    CCompileOutcome ExpectSameOnOneAndFourThreads(const std::string& label) {
        const CCompileOutcome single = CompileWith("1", label + "-single");
        const CCompileOutcome pool = CompileWith("4", label + "-pool");
        EXPECT_EQ(pool.files, single.files);
        EXPECT_EQ(pool.lines, single.lines);
        EXPECT_EQ(pool.boxes, single.boxes);
        EXPECT_EQ(pool, single);
        return single;
    }
};

TEST_F(CompileOnThreadsTest, ManyThreadsWriteWhatOneThreadWrites) {
    AddBehaviors(false);
    for (int32_t nMode : {kPackageAllInSim, kPackageAllInBim}) {
        for (bool bSuppress : {false, true}) {
            SCOPED_TRACE(std::to_string(nMode) + (bSuppress ? " suppressed" : ""));
            m_nPackagingMode = nMode;
            m_options.bSuppressWarnings = bSuppress;
            const std::string label = "m" + std::to_string(nMode) + (bSuppress ? "s" : "");
            const CCompileOutcome outcome = ExpectSameOnOneAndFourThreads(label);
            EXPECT_EQ(outcome.nErrors, 0);
            EXPECT_GT(outcome.nWarnings, 0);
            EXPECT_FALSE(outcome.boxes.empty());   // the strange type, published
            EXPECT_EQ(outcome.files.size(), nMode == kPackageAllInSim ? 1u : 1u + kBehaviors);
            const std::string& sim = outcome.files.at("Demo.sim");
            EXPECT_NE(sim.find("Classes 1\r\n"), std::string::npos);   // Point, not Unused
        }
    }
}

// Packages of their own, shared ones and one whose name sorts before the
// compiled file's: each file gets its behaviours, and the page its lines and
// summaries, in the files' order.
TEST_F(CompileOnThreadsTest, UserPackagesComeOutInTheirFilesOrderOnManyThreads) {
    AddBehaviors(false);
    const char* const packages[] = {"A.bim", "1first.bim", "<sim file>", "zeta.bim", "<bim file>"};
    CBehaviorComposite& list = GetBehaviorComposite(m_catalog);
    for (int i = 0; i < list.GetBehaviorCount(); ++i)
        list.GetBehavior(i)->SetPackage(packages[i % 5]);
    m_nPackagingMode = kPackageUserSpecified;
    const CCompileOutcome outcome = ExpectSameOnOneAndFourThreads("user");
    EXPECT_EQ(outcome.nErrors, 0);
    EXPECT_EQ(outcome.files.count("Demo.sim"), 1u);
    EXPECT_EQ(outcome.files.count("A.bim"), 1u);
    EXPECT_EQ(outcome.files.count("1first.bim"), 1u);
    EXPECT_EQ(outcome.files.count("Behavior4.bim"), 1u);
    EXPECT_EQ(outcome.files.count("zeta.bim"), 1u);
    size_t nFirst = 0;
    size_t nZeta = 0;
    for (size_t i = 0; i < outcome.lines.size(); ++i) {
        if (outcome.lines[i].find("1first.bim - ") != std::string::npos)
            nFirst = i;
        if (outcome.lines[i].find("zeta.bim - 0 errors") != std::string::npos)
            nZeta = i;
    }
    EXPECT_GT(nFirst, 0u);
    EXPECT_GT(nZeta, nFirst);
}

TEST_F(CompileOnThreadsTest, ErrorsAndTheirLinesComeOutInOrderOnManyThreads) {
    AddBehaviors(true);
    for (bool bOnlyErrors : {false, true}) {
        SCOPED_TRACE(bOnlyErrors);
        m_options.bDisplayOnlyErrors = bOnlyErrors;
        const CCompileOutcome outcome = ExpectSameOnOneAndFourThreads(bOnlyErrors ? "errors-only" : "errors");
        EXPECT_GT(outcome.nErrors, 2);
        EXPECT_TRUE(outcome.files.empty());   // aborted: nothing is left behind
        EXPECT_NE(outcome.nFirstError, outcome.nLastError);
    }
}

}  // namespace
