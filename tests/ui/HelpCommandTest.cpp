// Help opens the manual beside the program through the desktop's opener, and
// says so when the manual is missing or the opener cannot show it; the skeleton
// export opens what it wrote the same way. The tests put a stand-in opener first
// on the PATH.
#include "ui/frame/MainFrame.h"

#include "ui/frame/Commands.h"

#include "ModalDriver.h"
#include "UiTestSupport.h"
#include "build_export/SkeletonExport.h"
#include "build_export/dialogs/SkeletonDlg.h"
#include "model/decl/Module.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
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
    std::vector<std::string> ProjectFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_root / "project"))
            files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }
    std::vector<std::string> OpenedFiles() const {
        std::ifstream in(OpenedList());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    }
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

// The user ticks every action, keeps "Open files after export" and exports C++
// into the project's folder: each file written goes to the opener, and each one
// it cannot show is named in a message.
TEST_F(HelpCommandTest, ExportedSkeletonFilesGoToTheOpenerWhichMayFail) {
    auto walk = std::make_unique<CFunction>();
    walk->SetName("Walk");
    walk->SetId(1);
    m_frame->GetProjectBar().GetCatalog().GetModules().GetProject().AddAction(std::move(walk));
    const std::string header = (m_root / "project" / "Demo_Interface.h").string();
    const std::vector<std::string> before = ProjectFiles();
    for (const int nExitStatus : {0, 3}) {
        SCOPED_TRACE(nExitStatus);
        std::filesystem::remove(OpenedList());
        for (const std::string& path : ProjectFiles())   // what the last round wrote: no overwrite prompt
            if (std::count(before.begin(), before.end(), path) == 0)
                std::filesystem::remove(path);
        InstallOpener(nExitStatus);
        GetSkeletonChoices() = CSkeletonChoices();   // the first export of the run
        CMessageBoxRecorder messages;
        {
            CModalDriver driver([&](QWidget* pModal) {
                if (auto* pDialog = dynamic_cast<CSkeletonDlg*>(pModal)) {
                    CModalDriver::QueueAfter(pDialog, [pDialog] {
                        ASSERT_TRUE(pDialog->m_pOpenFiles->isChecked());
                        pDialog->m_pTree->topLevelItem(0)->setCheckState(0, Qt::Checked);   // "Actions"
                        pDialog->accept();
                    });
                } else if (auto* pFiles = qobject_cast<QFileDialog*>(pModal)) {
                    CModalDriver::QueueAfter(pFiles, [pFiles, header] {
                        pFiles->selectFile(QString::fromStdString(header));
                        static_cast<QDialog*>(pFiles)->accept();   // the Save button's way
                    });
                }
            });
            m_frame->ExecuteCommand(ID_EXPORT_SKELETON);
        }
        ASSERT_TRUE(std::filesystem::exists(header));
        std::vector<std::string> written = ProjectFiles();
        written.erase(std::remove_if(written.begin(), written.end(),
                                     [&](const std::string& path) {
                                         return std::count(before.begin(), before.end(), path) != 0;
                                     }),
                      written.end());
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_frame->findChildren<QProcess*>().isEmpty(); }));
        EXPECT_EQ(OpenedFiles(), written);
        std::vector<std::string> expected;
        if (nExitStatus != 0)
            for (const std::string& path : written)
                expected.push_back("Cannot open " + path + "     ");
        std::vector<std::string> shown;
        for (const auto& m : messages.Messages())
            shown.push_back(m.text.str());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected);
    }
    GetSkeletonChoices() = CSkeletonChoices();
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

// The About box's link goes to the same opener; a desktop without a browser says so.
TEST_F(HelpCommandTest, TheAboutLinkSaysWhenNoBrowserOpensIt) {
    InstallOpener(3);
    CMessageBoxRecorder messages;
    CModalDriver driver([](QWidget* pModal) {
        CModalDriver::QueueAfter(pModal, [pModal] {
            auto* pLink = pModal->findChild<QLabel*>("AboutLink");
            ASSERT_NE(pLink, nullptr);
            emit pLink->linkActivated("https://orvalent.org/");
            QTimer::singleShot(0, pModal, [pModal] { static_cast<QDialog*>(pModal)->accept(); });
        });
    });
    m_frame->GetAction(ID_APP_ABOUT)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.Messages().empty(); }));
    EXPECT_EQ(messages.Messages()[0].text, CString("Cannot open https://orvalent.org/     "));
    EXPECT_EQ(ReadAll(OpenedList()), "https://orvalent.org/\n");
}

// The manual names every command of the menu bar and of the Debug menu in the
// program's own words, and the topics a new user asks about.
TEST(HelpManual, CoversEveryMenuCommand) {
    std::string text = ReadAll(SourceManual());
    // What a reader sees: no tags, and entities and runs of white space as one character each.
    text = QString::fromStdString(text).remove(QRegularExpression("<[^>]*>")).toStdString();
    text = QTextDocumentFragment::fromHtml(QString::fromStdString(text)).toPlainText().simplified().toStdString();
    std::vector<std::string> missing;
    std::function<void(const CMenuDesc&)> walk = [&](const CMenuDesc& item) {
        for (const CMenuDesc& child : item.items)
            walk(child);
        const CCommandInfo* pCommand = item.nId != 0 ? FindCommand(item.nId) : nullptr;
        if (!pCommand || item.nId == ID_FILE_MRU_FILE1)
            return;
        QString name = QString::fromLatin1(pCommand->pszText).remove('&').remove("...").trimmed();
        if (text.find(name.toStdString()) == std::string::npos)
            missing.push_back(name.toStdString());
    };
    for (const CMenuDesc& menu : GetMainMenu())
        walk(menu);
    walk(GetDebugMenu());
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    for (const char* pszTopic : {"Enable classes", "Create Sub-Behavior", "Extract Behavior", "Insert Polymorphism",
                                 "Duplicate Polymorphism", "Ctrl+B", "Insert Binding", "then connects"})
        EXPECT_NE(text.find(pszTopic), std::string::npos) << pszTopic;
}

}  // namespace
