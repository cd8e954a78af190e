// Help opens the manual beside the program through the desktop's opener, and
// says so when the manual is missing or the opener cannot show it. The tests put
// a stand-in opener first on the PATH.
#include "ui/frame/MainFrame.h"

#include "UiTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const char* const kManual = "Orvalent Help.html";

std::filesystem::path SourceManual() {
    return std::filesystem::path(ORVALENT_TEST_DATA_DIR) / ".." / ".." / "res" / kManual;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class HelpCommandTest : public SavedProjectTest {
protected:
    void SetUp() override {
        SavedProjectTest::SetUp();
        m_strOldPath = qgetenv("PATH");
        std::filesystem::create_directories(OpenerDir());
        qputenv("PATH", QByteArray(OpenerDir().c_str()) + ":" + m_strOldPath);
        m_frame = CreateMainFrame(Program(), m_profile);
        ASSERT_TRUE(m_frame->StartWith(Project()));
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    void TearDown() override {
        m_frame.reset();
        qputenv("PATH", m_strOldPath);
        SavedProjectTest::TearDown();
    }
    // Help > Orvalent Help, chosen from the menu with the keyboard.
    void ChooseHelp() {
        QMenu* pHelp = nullptr;
        for (QAction* pAction : m_frame->menuBar()->actions())
            if (pAction->menu() && pAction->text() == "&Help")
                pHelp = pAction->menu();
        ASSERT_NE(pHelp, nullptr);
        m_frame->menuBar()->setActiveAction(pHelp->menuAction());
        ASSERT_TRUE(QTest::qWaitFor([&] { return pHelp->isVisible(); }));
        pHelp->setActiveAction(m_frame->GetAction(ID_HELP));
        QTest::keyClick(pHelp, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pHelp->isVisible(); }));
    }
    std::filesystem::path ProgramManual() const { return m_root / "program" / kManual; }
    std::filesystem::path OpenerDir() const { return m_root / "opener"; }
    std::filesystem::path OpenedList() const { return m_root / "opened.txt"; }
    // A stand-in xdg-open: notes its argument, then ends with the status given.
    void InstallOpener(int nExitStatus) {
        const std::filesystem::path script = OpenerDir() / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << OpenedList().string() << "'\nexit "
                              << nExitStatus << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    CMemoryProfile m_profile;
    QByteArray m_strOldPath;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(HelpCommandTest, OpensTheManualBesideTheProgramThroughTheOpener) {
    std::filesystem::copy_file(SourceManual(), ProgramManual());
    InstallOpener(0);
    CMessageBoxRecorder messages;
    ChooseHelp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadAll(OpenedList()) == ProgramManual().string() + "\n"; }));
    // The opener has ended well: nothing to tell.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_frame->findChildren<QProcess*>().isEmpty(); }));
    EXPECT_TRUE(messages.Messages().empty());
}

// An opener that finds no browser ends with a non-zero status; a desktop without
// any opener cannot start one. Either way the manual did not open.
TEST_F(HelpCommandTest, AnOpenerThatFailsOrIsMissingSaysCannotOpen) {
    std::filesystem::copy_file(SourceManual(), ProgramManual());
    for (const bool bInstalled : {true, false}) {
        SCOPED_TRACE(bInstalled ? "opener fails" : "no opener");
        if (bInstalled)
            InstallOpener(3);
        else
            qputenv("PATH", QByteArray(OpenerDir().c_str()) + "-none");
        CMessageBoxRecorder messages;
        ChooseHelp();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.Messages().empty(); }));
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, CString("Cannot open " + ProgramManual().string() + "     "));
    }
}

TEST_F(HelpCommandTest, AMissingManualIsNamedInTheMessage) {
    InstallOpener(0);
    CMessageBoxRecorder messages;
    ChooseHelp();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, CString("Cannot find " + ProgramManual().string() + "     "));
    EXPECT_FALSE(std::filesystem::exists(OpenedList()));
}

TEST(HelpManual, IsBuiltBesideTheProgramAndCoversTheUsersQuestions) {
    // The build puts the manual next to the programs it builds, this test among them.
    const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string text = ReadAll(here / kManual);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text, ReadAll(SourceManual()));
    for (const char* pszTopic : {"id=\"window\"", "id=\"declaring\"", "id=\"drawing\"", "id=\"expressions\"",
                                 "id=\"compiling\"", "id=\"exports\"", "id=\"debugger\"", "id=\"batch\"",
                                 "Exit status", "program's folder"})
        EXPECT_NE(text.find(pszTopic), std::string::npos) << pszTopic;
}

}  // namespace
