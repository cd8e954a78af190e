// Batch outputs of several files that belong together: a refusal of any one of
// them writes none, and the run says why and fails.
#include "tests/app/BatchRunFixture.h"

namespace {

void MakeReadOnly(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

TEST_F(BatchRunTest, SkeletonCodeOntoAReadOnlyHeaderWritesNoImplementation) {
    const fs::path dir = m_root / "project";
    std::ofstream(dir / "P_Interface.h") << "// the user's own header\n";
    MakeReadOnly(dir / "P_Interface.h");
    const auto before = FilesBelow(m_root);
    EXPECT_EQ(RunCapturingErrors({Project(), "-gc", CString((dir / "P_Interface.h").string())}), kBatchFailed);
    EXPECT_EQ(m_errors, "C++ skeleton code failed: Cannot save " + (dir / "P_Interface.h").string() +
                            ": the file is read-only.\n");
    EXPECT_EQ(FilesBelow(m_root), before);
}

TEST_F(BatchRunTest, AFolderGivenForAFileNameWritesNothing) {
    const fs::path out = m_root / "project" / "out";
    fs::create_directories(out);
    const auto before = FilesBelow(m_root);
    struct Case {
        const char* flag;
        std::string error;
    } cases[] = {
        {"-gc", "C++ skeleton code failed: Cannot save " + (out / ".h").string() +
                    ": no file name was given, only the folder " + out.string() + ".\n"},
        {"-gj", "Java skeleton code failed: Cannot save " + (out / ".java").string() +
                    ": no file name was given, only the folder " + out.string() + ".\n"},
        {"-d", "Cannot save " + (out / ".html").string() + ": no file name was given, only the folder " +
                   out.string() + ".\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        EXPECT_EQ(RunCapturingErrors({Project(), c.flag, CString(out.string() + "/")}), kBatchFailed);
        EXPECT_EQ(m_errors, c.error);
        EXPECT_EQ(FilesBelow(m_root), before);
    }
}

// A picture that cannot be replaced stops the documentation before any page
// is written: no page that shows another picture than its own.
TEST_F(BatchRunTest, DocumentationWithAReadOnlyPictureWritesNoPage) {
    const fs::path dir = m_root / "project";
    std::ofstream(dir / "1Main.jpg") << "old picture";
    MakeReadOnly(dir / "1Main.jpg");
    const auto before = FilesBelow(m_root);
    EXPECT_EQ(RunCapturingErrors({Project(), "-d", CString((dir / "doc").string())}), kBatchFailed);
    EXPECT_EQ(m_errors, "Cannot save " + (dir / "1Main.jpg").string() + ": the file is read-only.\n");
    EXPECT_EQ(FilesBelow(m_root), before);

    // The main page named like a polymorphism's page would replace it.
    EXPECT_EQ(RunCapturingErrors({Project(), "-d", CString((m_root / "program" / "1Main").string())}),
              kBatchFailed);
    EXPECT_EQ(m_errors,
              "Cannot save " + (m_root / "program" / "1Main.html").string() + ": it would be written twice.\n");
    EXPECT_EQ(FilesBelow(m_root), before);
}

// One behaviour per package: a read-only package stops the compile before the
// other packages are written, so the set on disk stays one that belongs together.
TEST_F(BatchRunTest, APackageSetWithAReadOnlyMemberWritesNone) {
    EditProject([](CProjectBar& bar) {
        bar.GetSettings().nPackagingMode = 1;
        AddBehavior(bar, "Walk");
    });
    const fs::path dir = m_root / "project";
    std::ofstream(dir / "Walk.bim") << "old package";
    MakeReadOnly(dir / "Walk.bim");
    const auto before = FilesBelow(m_root);
    EXPECT_EQ(RunCapturingErrors({Project(), "-c"}), kBatchFailed);
    EXPECT_EQ(m_errors, "ERROR: '" + (dir / "Walk.bim").string() +
                            "' is read-only.\nDemo.sim - 1 error, 0 warnings (compile aborted)\n");
    EXPECT_EQ(FilesBelow(m_root), before);
    EXPECT_FALSE(fs::exists(dir / "Main.bim"));
}

}  // namespace
