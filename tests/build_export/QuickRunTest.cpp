// Quick-Run: the argument split and the start of the simulation executable.
#include "build_export/QuickRun.h"

#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Checks how an argument text is split into words and how RunSimulation uses the result to start a
// program. RunSimulation finds the executable, makes its folder current and hands path and words
// to a CProcessLauncher, and it reports a failure in a message box. A recording launcher and a
// message box recorder take the place of the real ones, so no process starts. The current folder
// belongs to the whole process, so the fixture saves and restores it.
TEST(SplitCommandLine, QuotedArgumentsKeepTheirBlanks) {
    struct Case {
        const char* pszText;
        std::vector<CString> arguments;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"-port 5000", {"-port", "5000"}},
        {"  a\t b  ", {"a", "b"}},
        {"-f \"My Files/x.sim\"", {"-f", "My Files/x.sim"}},
        {"-name=\"a b\"c", {"-name=a bc"}},
        {"\"\" x", {"", "x"}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"a;rm -rf /", {"a;rm", "-rf", "/"}},   // no shell: just words
        {"$(id) `id` > out", {"$(id)", "`id`", ">", "out"}},
        {"C:\\sim\\x.sim", {"C:\\sim\\x.sim"}},
        {"\"open", {"open"}},
    };
    // Quotes group blanks but do not end a word, so -name="a b"c is the single word -name=a bc. An
    // empty pair of quotes still yields an empty word, and an unclosed quote runs to the end of
    // the text. A backslash is an escape before a quote and an ordinary character in C:\sim\x.sim.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        EXPECT_EQ(SplitCommandLine(c.pszText), c.arguments);
    }
}

// Keeps the arguments of the latest call; a further call overwrites them.
class RecordingLauncher : public CProcessLauncher {
public:
    bool StartDetached(const CString& strProgram, const std::vector<CString>& arguments,
                       const CString& strWorkingDirectory) override {
        ++nCalls;
        program = strProgram;
        args = arguments;
        dir = strWorkingDirectory;
        return bStarts;
    }
    // Set to false to play a program that is found but fails to start.
    bool bStarts = true;
    int nCalls = 0;
    CString program;
    std::vector<CString> args;
    CString dir;
};

class QuickRunTest : public ::testing::Test {
protected:
    // The seed and the test name in the folder name keep tests of this fixture apart. The
    // temporary stream closes at the end of its statement, so the engine file is complete before a
    // test looks for it.
    QuickRunTest() : m_oldDir(fs::current_path()) {
        m_dir = fs::temp_directory_path() / ("quickrun-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir / "bin");
        std::ofstream(m_dir / "bin" / "engine") << "#!/bin/sh\n";
    }
    // The old folder comes first: a successful run leaves the current folder inside the tree that
    // is about to be deleted.
    ~QuickRunTest() override {
        fs::current_path(m_oldDir);
        fs::remove_all(m_dir);
    }
    fs::path m_oldDir;
    fs::path m_dir;
    CMessageBoxRecorder m_boxes;
    RecordingLauncher m_launcher;
};

TEST_F(QuickRunTest, StartsTheProgramWithItsArgumentsInItsFolder) {
    CProjectSettings settings;
    settings.strExecutable = CString((m_dir / "bin" / "engine").string());
    settings.strArguments = "-f \"my project.sim\" -v";
    EXPECT_TRUE(RunSimulation(settings, m_launcher));
    EXPECT_EQ(m_launcher.program, settings.strExecutable);
    EXPECT_EQ(m_launcher.args, (std::vector<CString>{"-f", "my project.sim", "-v"}));
    EXPECT_EQ(fs::current_path(), m_dir / "bin");   // stays current afterwards
    EXPECT_TRUE(m_boxes.Messages().empty());
}

// The path must become absolute before the change of folder; resolved afterwards, it would point
// to bin/bin/engine. The backslash is turned into a separator on the way.
TEST_F(QuickRunTest, RelativePathIsFoundBeforeTheFolderChanges) {
    fs::current_path(m_dir);
    CProjectSettings settings;
    settings.strExecutable = "bin\\engine";   // a setting written on Windows
    EXPECT_TRUE(RunSimulation(settings, m_launcher));
    EXPECT_EQ(m_launcher.program, CString((m_dir / "bin" / "engine").string()));
    EXPECT_EQ(fs::current_path(), m_dir / "bin");
}

// The message is the name between a blank and five trailing blanks, so an empty name leaves six in
// a row. A folder such as bin exists but still counts as not found.
TEST_F(QuickRunTest, FailuresAreReportedWithTheirMessages) {
    struct Case {
        const char* pszExecutable;   // relative to the test folder; "" stays empty
        bool bStarts;
        const char* pszMessage;
    } cases[] = {
        {"", true, "Cannot find      "},
        {"bin/missing", true, "Cannot find bin/missing     "},
        {"bin", true, "Cannot find bin     "},
        {"bin/engine", false, "Cannot run bin/engine     "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszExecutable);
        // A run may change the current folder, and the relative paths of the next case depend on
        // it.
        fs::current_path(m_dir);
        m_boxes.Clear();
        m_launcher.bStarts = c.bStarts;
        CProjectSettings settings;
        settings.strExecutable = c.pszExecutable;
        EXPECT_FALSE(RunSimulation(settings, m_launcher));
        ASSERT_EQ(m_boxes.Messages().size(), 1u);
        EXPECT_EQ(m_boxes.Messages()[0].text, c.pszMessage);
    }
}

}  // namespace
