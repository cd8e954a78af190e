// Help opens the manual beside the program in the desktop's browser, and says
// so when it is missing.
#include "ui/frame/MainFrame.h"

#include "UiTestSupport.h"
#include "UrlRecorder.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <sstream>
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
        QDesktopServices::setUrlHandler("file", &m_browser, "open");
        m_frame = CreateMainFrame(Program(), m_profile);
        ASSERT_TRUE(m_frame->StartWith(Project()));
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    void TearDown() override {
        m_frame.reset();
        QDesktopServices::unsetUrlHandler("file");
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

    CMemoryProfile m_profile;
    CUrlRecorder m_browser;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(HelpCommandTest, OpensTheManualBesideTheProgramInTheBrowser) {
    std::filesystem::copy_file(SourceManual(), ProgramManual());
    CMessageBoxRecorder messages;
    ChooseHelp();
    EXPECT_TRUE(messages.Messages().empty());
    ASSERT_EQ(m_browser.urls.size(), 1);
    EXPECT_EQ(m_browser.urls[0], QUrl::fromLocalFile(QString::fromStdString(ProgramManual().string())));
}

TEST_F(HelpCommandTest, AMissingManualIsNamedInTheMessage) {
    CMessageBoxRecorder messages;
    ChooseHelp();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, CString("Cannot find " + ProgramManual().string() + "     "));
    EXPECT_TRUE(m_browser.urls.isEmpty());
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
