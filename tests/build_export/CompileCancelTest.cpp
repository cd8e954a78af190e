// A compile told of its progress: cancelled between behaviours it leaves the
// compiled file and every package file as they were (the same bytes, the same
// files) and removes what it wrote; run to its end it writes what a compile
// without progress writes.
#include "CompileFixture.h"

#include "platform/SafeWrite.h"

#include <sys/stat.h>

#include <map>
#include <utility>

namespace {

// Cancels once nCancelAfter behaviours are written; counts what it was told.
class CCancelAfter : public CCompileProgress {
public:
    explicit CCancelAfter(size_t nCancelAfter) : m_nCancelAfter(nCancelAfter) {}
    bool Continue(size_t nDone, size_t nTotal) override {
        m_nCalls++;
        m_nTotal = nTotal;
        return nDone < m_nCancelAfter;
    }
    size_t m_nCancelAfter;
    size_t m_nCalls = 0;
    size_t m_nTotal = 0;
};

class CompileCancelTest : public CompileFixture {
protected:
    // Six behaviours A..F, each running Go and then ending, and the global Speed.
    void SetUp() override {
        CompileFixture::SetUp();
        AddHierarchy("Empty", {});
        AddAction("Go", 130);
        m_pSpeed = AddGlobal("Speed", kTypeInteger, "0");
        for (const char* pszName : {"A", "B", "C", "D", "E", "F"}) {
            CNetwork* pNet = AddPoly(AddBehavior(pszName), {"Empty"});
            CNode* pGo = AddNode(pNet, "Go()");
            CNode* pEnd = AddNode(pNet, "");
            pEnd->m_bFinal = 1;
            Connect(pNet, pGo, pEnd);
        }
    }
    // A fresh folder; the global's value and, with pszBroken, that behaviour
    // calling what does not exist.
    void Reset(const char* pszSpeed, const char* pszBroken = nullptr) {
        RemoveTempDir();
        CreateTempDir("compile");
        m_pSpeed->SetInitialValue(pszSpeed);
        const CBehaviorComposite& behaviors = GetBehaviorComposite(m_catalog);
        for (int i = 0; i < behaviors.GetBehaviorCount(); ++i) {
            CBehavior* pBehavior = behaviors.GetBehavior(i);
            const bool bBroken = pszBroken && pBehavior->GetName() == pszBroken;
            pBehavior->GetPolymorphism(0)->Elements().GetInitialNode()->SetExpression(bBroken ? "Nothing()" : "Go()");
        }
    }
    CCompileResult RunWith(CCompileProgress& progress) {
        GetBuildPage().Clear();
        CCompileProject project = MakeProject();
        project.pProgress = &progress;
        return Compile(project);
    }
    // Every file of the folder: its bytes and its inode (a file replaced by
    // another, even with the same bytes, has a new one).
    std::map<std::string, std::pair<std::string, ino_t>> Folder() const {
        std::map<std::string, std::pair<std::string, ino_t>> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
            struct stat info {};
            ::stat(entry.path().c_str(), &info);
            files[entry.path().filename().string()] = {ReadFile(entry.path().string()), info.st_ino};
        }
        return files;
    }

    CGlobal* m_pSpeed = nullptr;
};

TEST_F(CompileCancelTest, ACancelledCompileLeavesEveryFileAsItWas) {
    struct Case {
        const char* pszLabel;
        int32_t nMode;
        size_t nCancelAfter;
        const char* pszBroken;
    };
    const Case cases[] = {
        {"in the compiled file", kPackageAllInSim, 3, nullptr},
        {"packages done before the cancel", kPackageAllInBim, 4, nullptr},
        {"a failed package before the cancel", kPackageAllInBim, 4, "B"},
        {"at the last behaviour", kPackageAllInBim, 6, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszLabel);
        m_nPackagingMode = c.nMode;
        Reset("0");
        ASSERT_EQ(Run().nErrors, 0) << ::testing::PrintToString(Messages());   // the files of an earlier compile
        // A change, so the compiled file would be replaced.
        m_pSpeed->SetInitialValue("1");
        if (c.pszBroken)
            Reset("1", c.pszBroken);
        const auto before = Folder();

        CCancelAfter progress(c.nCancelAfter);
        const CCompileResult result = RunWith(progress);
        EXPECT_TRUE(result.bCancelled);
        EXPECT_TRUE(result.bAborted);
        EXPECT_EQ(progress.m_nCalls, c.nCancelAfter);
        EXPECT_EQ(progress.m_nTotal, 6u);
        EXPECT_EQ(Folder(), before);
        const std::vector<std::string> lines = BuildLines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 3], "Compile cancelled.");
        EXPECT_EQ(lines[lines.size() - 2], "");
        EXPECT_EQ(lines.back(), std::string("Demo.sim - ") + (c.pszBroken ? "1 error" : "0 errors") +
                                    ", 0 warnings (compile aborted)");
    }
}

// Told of its progress and never cancelled, the compile writes the same files
// and lines as one that is not; the packages replace the old ones at its end.
TEST_F(CompileCancelTest, RunToItsEndItWritesWhatACompileWithoutProgressWrites) {
    for (const char* pszBroken : {static_cast<const char*>(nullptr), "C"}) {
        SCOPED_TRACE(pszBroken ? "a failed package" : "all written");
        m_nPackagingMode = kPackageAllInBim;
        Reset("0", pszBroken);
        const CCompileResult plain = Run();
        const std::vector<std::string> plainLines = BuildLines();
        const auto plainFiles = Folder();
        RemoveTempDir();
        CreateTempDir("compile");

        CCancelAfter never(7);
        const CCompileResult result = RunWith(never);
        EXPECT_FALSE(result.bCancelled);
        EXPECT_EQ(result.bAborted, plain.bAborted);
        EXPECT_EQ(result.nErrors, plain.nErrors);
        EXPECT_EQ(never.m_nCalls, 6u);
        EXPECT_EQ(BuildLines(), plainLines);
        auto files = Folder();
        ASSERT_EQ(files.size(), plainFiles.size());
        for (auto& [name, file] : files)
            EXPECT_EQ(file.first, plainFiles.at(name).first) << name;
    }
}

// A package that cannot replace its old one at the end fails the run: the old
// compiled file stays, and so does nothing half done.
TEST_F(CompileCancelTest, APackageThatCannotBePlacedAtTheEndFailsTheRun) {
    m_nPackagingMode = kPackageAllInBim;
    ASSERT_EQ(Run().nErrors, 0);
    const std::string sim = ReadFile(Path("Demo.sim"));
    m_pSpeed->SetInitialValue("1");
    SetSafeWriteFaultForTesting(SafeWriteFault::rename);
    CCancelAfter never(7);
    const CCompileResult result = RunWith(never);
    EXPECT_TRUE(result.bAborted);
    EXPECT_FALSE(result.bCancelled);
    EXPECT_EQ(ReadFile(Path("Demo.sim")), sim);
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    ASSERT_EQ(Messages().size(), 1u) << ::testing::PrintToString(BuildLines());
    EXPECT_EQ(Messages()[0].rfind("ERROR: Cannot save ", 0), 0u);
    EXPECT_EQ(LastLine(), "Demo.sim - 1 error, 0 warnings (compile aborted)");
}

}  // namespace
