// Batch runs: the project opens without a window, the compile writes its file
// (or the -o file) and the exit status tells whether it went well.
#include "tests/app/BatchRunFixture.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/project/ProjectBar.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

TEST_F(BatchRunTest, CompileWritesTheProjectsCompiledFileAndNothingElse) {
    EXPECT_EQ(Run({Project(), "-c"}), kBatchOk);
    EXPECT_TRUE(fs::exists(m_root / "project" / "Demo.sim"));
    EXPECT_NE(m_output.find("Compiling...\n"), std::string::npos) << m_output;
    EXPECT_NE(m_output.find("Demo.sim - 0 errors, 0 warnings"), std::string::npos) << m_output;
    // A batch run leaves the project's own files as they were.
    EXPECT_EQ(ReadBytes(Project().GetString()), m_projectBytes);
}

TEST_F(BatchRunTest, OutputFileAndLogComeFromTheProgramFolderAndLeaveTheSettingAlone) {
    EXPECT_EQ(Run({Project(), "/c", "build", "/o", "out"}), kBatchOk);
    EXPECT_TRUE(fs::exists(m_root / "program" / "out.sim"));
    EXPECT_FALSE(fs::exists(m_root / "project" / "Demo.sim"));
    const std::string log = ReadBytes(m_root / "program" / "build.txt");
    EXPECT_EQ(log.rfind("Compiling...\r\n", 0), 0u) << log;
    EXPECT_EQ(ReadBytes(Project().GetString()), m_projectBytes);

    // The next plain compile still goes to the project's own setting.
    EXPECT_EQ(Run({Project(), "-c"}), kBatchOk);
    EXPECT_TRUE(fs::exists(m_root / "project" / "Demo.sim"));
}

TEST_F(BatchRunTest, FailuresGiveANonZeroStatus) {
    // The compiled file's folder cannot be made (its parent is missing too): the
    // compile fails and nothing is written.
    const CString missingFolder((m_root / "nowhere" / "deeper" / "out").string());
    EXPECT_EQ(Run({Project(), "-c", "-o", missingFolder}), kBatchFailed);
    EXPECT_FALSE(fs::exists(m_root / "nowhere"));

    // A project that cannot be opened.
    EXPECT_EQ(Run({CString((m_root / "project" / "Missing.dqx").string()), "-c"}), kBatchFailed);

    // An export that cannot be written is reported, after the compile ran.
    EXPECT_EQ(Run({Project(), "-c", "-x", CString((m_root / "nowhere" / "export").string())}), kBatchFailed);
    EXPECT_TRUE(fs::exists(m_root / "project" / "Demo.sim"));
}

TEST_F(BatchRunTest, ARelativeCompiledFileWithAFolderIsTakenFromTheProjectsFolder) {
    {
        CProjectBar bar(Program());
        ASSERT_TRUE(bar.OpenProject(Project()));
        bar.GetSettings().strSimPath = "sub/deep.sim";
        bar.GetSettings().nPackagingMode = 1;   // a .bim per behaviour, beside the .sim
        ASSERT_TRUE(bar.SaveProject(Project(), CString()));
    }
    // Started from another folder.
    const fs::path saved = fs::current_path();
    fs::current_path(m_root / "program");
    const int nExit = Run({Project(), "-c"});
    fs::current_path(saved);
    EXPECT_EQ(nExit, kBatchOk) << m_output;
    EXPECT_TRUE(fs::exists(m_root / "project" / "sub" / "deep.sim"));
    EXPECT_TRUE(fs::exists(m_root / "project" / "sub" / "Main.bim"));
    EXPECT_FALSE(fs::exists(m_root / "program" / "sub"));
}

TEST_F(BatchRunTest, CompileFailuresAreReportedOnStandardError) {
    {
        // The main rectangle calls what the project does not declare.
        CProjectBar bar(Program());
        ASSERT_TRUE(bar.OpenProject(Project()));
        CBehavior* pMain = GetBehaviorComposite(bar.GetCatalog()).FindBehavior("Main");
        pMain->GetPolymorphism(0)->Elements().GetElements().front()->SetExpression("Nowhere(1)");
        pMain->SetModified(true);
        ASSERT_TRUE(bar.SaveProject(Project(), CString()));
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run({Project(), "-c"}), kBatchFailed);
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.rfind("ERROR: ", 0), 0u) << errors;
    EXPECT_NE(errors.find("\nDemo.sim - "), std::string::npos) << errors;
    EXPECT_NE(errors.find(" (compile aborted)\n"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Compiling..."), std::string::npos) << "the Build page itself goes to standard output";
    EXPECT_NE(m_output.find("Compiling...\n"), std::string::npos) << m_output;

    // A read-only compiled file.
    std::ofstream(m_root / "project" / "Demo.sim") << "Sim-Format 13\n";
    fs::permissions(m_root / "project" / "Demo.sim", fs::perms::owner_write | fs::perms::group_write |
                                                          fs::perms::others_write, fs::perm_options::remove);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run({Project(), "-c"}), kBatchFailed);
    errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("' is read-only.\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Demo.sim - 1 error, 0 warnings (compile aborted)\n"), std::string::npos) << errors;
}

TEST_F(BatchRunTest, HtmlDocumentationWithPicturesNeedsNoDisplay) {
    const fs::path doc = m_root / "project" / "doc";
    EXPECT_EQ(Run({Project(), "/d", CString(doc.string())}), kBatchOk);
    EXPECT_TRUE(fs::exists(m_root / "project" / "doc.html"));
    EXPECT_TRUE(fs::exists(m_root / "project" / "1Main.html"));
    EXPECT_EQ(ReadBytes(m_root / "project" / "1Main.jpg").rfind("\xFF\xD8\xFF", 0), 0u);   // a JPEG
    EXPECT_NE(ReadBytes(m_root / "project" / "doc.html").find("<TITLE>Demo Project</TITLE>\r\n"), std::string::npos);
    // A relative name lands in the program's folder.
    EXPECT_EQ(Run({Project(), "/d", "report"}), kBatchOk);
    EXPECT_TRUE(fs::exists(m_root / "program" / "report.html"));
    EXPECT_TRUE(fs::exists(m_root / "program" / "1Main.jpg"));
    // A folder that does not exist: reported, non-zero status.
    EXPECT_EQ(Run({Project(), "/d", CString((m_root / "nowhere" / "doc").string())}), kBatchFailed);

    // The program itself, with no display and no platform chosen.
    fs::remove(m_root / "project" / "1Main.jpg");
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + std::string(ORVALENT_EXE) +
                                "' '" + Project().str() + "' /d '" + doc.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_TRUE(fs::exists(m_root / "project" / "1Main.jpg")) << output;
}

// project_info.txt is written to the current folder; the test moves there.
class CurrentFolderScope {
public:
    explicit CurrentFolderScope(const fs::path& folder) : m_saved(fs::current_path()) {
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    ~CurrentFolderScope() { fs::current_path(m_saved); }

private:
    fs::path m_saved;
};

TEST_F(BatchRunTest, XmlExportAndProjectInformation) {
    const CurrentFolderScope cwd(m_root / "cwd");
    const fs::path xml = m_root / "project" / "proj";
    EXPECT_EQ(Run({Project(), "/x", CString(xml.string() + ".txt"), "/pd"}), kBatchOk);
    // The extension is replaced by .xml.
    const std::string text = ReadBytes(m_root / "project" / "proj.xml");
    EXPECT_EQ(text.rfind("<project>\r\n\t<apd>\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("\t\t<main>Main</main>\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(m_root / "cwd" / "project_info.txt"), "Main\r\n");
    EXPECT_EQ(ReadBytes(Project().GetString()), m_projectBytes);
}

TEST_F(BatchRunTest, SkeletonCodeInEitherLanguage) {
    const fs::path dir = m_root / "project";
    // C++: the Project module's interface, its constants in consts.h (gc came first).
    EXPECT_EQ(Run({Project(), "/gc", CString((dir / "iface").string()), "/eu", CString((dir / "consts").string())}),
              kBatchOk);
    const std::string header = ReadBytes(dir / "iface.h");
    EXPECT_EQ(header.rfind("// iface.h : behavior editor generated header file\r\n\r\n#include \"consts.h\"\r\n", 0),
              0u)
        << header;
    EXPECT_TRUE(fs::exists(dir / "iface.cpp"));
    EXPECT_EQ(ReadBytes(dir / "consts.h").rfind("// consts.h : behavior editor generated constants\r\n", 0), 0u);

    // Java without a class file but with a constants file: only the constants
    // class, ids included.
    EXPECT_EQ(Run({Project(), "/gj", "/e", CString((dir / "JConsts").string())}), kBatchOk);
    const std::string constants = ReadBytes(dir / "JConsts.java");
    EXPECT_NE(constants.find("public class JConsts\r\n{// actions\r\n"), std::string::npos) << constants;
    EXPECT_FALSE(fs::exists(dir / "Project_Interface.java"));

    // Both languages: neither runs, and that is no failure.
    EXPECT_EQ(Run({Project(), "/gc", CString((dir / "both").string()), "/gj", CString((dir / "both").string())}),
              kBatchOk);
    EXPECT_FALSE(fs::exists(dir / "both.h"));
    EXPECT_FALSE(fs::exists(dir / "both.java"));

    // A folder that is not there fails the run.
    EXPECT_EQ(Run({Project(), "/gj", CString((m_root / "nowhere" / "I").string())}), kBatchFailed);

    // Asked for skeleton code without saying where: the run says what is missing.
    for (const char* flag : {"/gc", "-gj"}) {
        SCOPED_TRACE(flag);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Run({Project(), flag}), kBatchFailed);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("no file name"), std::string::npos) << errors;
    }
}

}  // namespace
