/*
 * Tests the tip of the day, first the state that reads tips.txt, then the dialog on top of it. The
 * usual test writes a tips file into a folder of its own, opens one state or dialog after another
 * on the same in-memory profile, and checks the tips shown and the values stored. The profile
 * carries the read position, the file's time stamp and the start-up option from one to the next.
 * Message boxes are caught by a handler and collected as text.
 */
#include "DialogTestSupport.h"

#include "platform/Profile.h"
#include "ui/dialogs/TipDialog.h"
#include "ui/dialogs/TipDialogLogic.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class TipStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Named after the running test, so tests do not share a folder; removing it first clears
        // what an interrupted run left behind.
        dir = fs::temp_directory_path() /
              ("orv-tips-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The handler captures this, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        m_previous = SetMessageBoxHandler([this](const CString& text, const CString&, UINT) {
            boxes.push_back(text.GetString());
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(m_previous);
        fs::remove_all(dir);
    }
    // Binary mode keeps \n and \r\n as written, since stored positions count bytes. The temporary
    // stream closes at the end of the statement, before a state opens the file.
    void WriteTips(const std::string& text) { std::ofstream(dir / "tips.txt", std::ios::binary) << text; }
    CString Dir() const { return CString(dir.string()); }
    // The tips one dialog shows: its first and then n - 1 more.
    std::vector<std::string> Show(int n) {
        CTipState state(profile, Dir());
        std::vector<std::string> tips{state.m_strTip.GetString()};
        for (int i = 1; i < n; ++i) {
            state.NextTip();
            tips.push_back(state.m_strTip.GetString());
        }
        return tips;
    }

    fs::path dir;
    CMemoryProfile profile;
    std::vector<std::string> boxes;

private:
    MessageBoxHandler m_previous;
};

TEST_F(TipStateTest, TheNextDialogGoesOnAfterTheLastTipShown) {
    WriteTips("One\nTwo\nThree\nFour\nFive\n");
    EXPECT_EQ(Show(3), (std::vector<std::string>{"One", "Two", "Three"}));
    // The lines One, Two and Three take 4 + 4 + 6 = 14 bytes, so the position is the start of
    // Four. The next dialog reads Four and Five, then wraps to One.
    EXPECT_EQ(profile.GetProfileInt("Tip", "FilePos", -1), 14);
    EXPECT_EQ(Show(3), (std::vector<std::string>{"Four", "Five", "One"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TipStateTest, CommentsAndEmptyLinesAreSkippedInEitherLineEnd) {
    // A line that starts with a semicolon, a space or a tab is no tip. The last comment has no
    // line end and must still be passed over before reading wraps.
    WriteTips("; heading\r\n\r\n indented\r\n\tindented\r\nFirst tip\r\n\nSecond tip\n;last");
    EXPECT_EQ(Show(3), (std::vector<std::string>{"First tip", "Second tip", "First tip"}));
}

TEST_F(TipStateTest, ANewerFileStartsAtItsFirstTip) {
    WriteTips("One\nTwo\nThree\n");
    Show(2);
    const CString stamp = profile.GetProfileString("Tip", "TimeStamp");
    // The C library's form of the file's time, without its newline.
    const auto mtime = fs::last_write_time(dir / "tips.txt");
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(mtime));
    std::string expected = std::ctime(&t);
    expected.pop_back();
    EXPECT_EQ(stamp, expected.c_str());

    WriteTips("New one\nNew two\nNew three\n");
    // The stamp counts whole seconds and both writes may fall in the same one, so the time is
    // moved on by 5. The old position, 8, must then be ignored.
    fs::last_write_time(dir / "tips.txt", mtime + std::chrono::seconds(5));
    EXPECT_EQ(Show(1), (std::vector<std::string>{"New one"}));
    EXPECT_NE(profile.GetProfileString("Tip", "TimeStamp"), stamp);
}

TEST_F(TipStateTest, AFileWithoutTipsEndsReadingAndDisablesNext) {
    for (const char* text : {"", "; only\n\n  comments\r\n"}) {
        SCOPED_TRACE(text);
        WriteTips(text);
        CTipState state(profile, Dir());
        EXPECT_TRUE(state.IsFileOpen());
        EXPECT_EQ(state.m_strTip, "");
        EXPECT_FALSE(state.CanShowNext());
        CString tip;
        EXPECT_FALSE(state.GetNextTipString(tip));
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TipStateTest, AMissingFileSaysSoAndStoresNothing) {
    CTipState state(profile, Dir());
    EXPECT_FALSE(state.IsFileOpen());
    EXPECT_FALSE(state.CanShowNext());
    EXPECT_EQ(state.m_strTip, "Tips file does not exist in the prescribed directory");
    EXPECT_EQ(profile.GetProfileString("Tip", "TimeStamp", "none"), "none");
}

TEST_F(TipStateTest, AnUnreadablePositionIsReportedOnce) {
    WriteTips("One\nTwo\n");
    // Stores the file's stamp first, so the position written next is taken to belong to this file,
    // not reset as for a newer one.
    Show(1);
    profile.WriteProfileInt("Tip", "FilePos", -5);
    {
        CTipState state(profile, Dir());
        EXPECT_EQ(boxes, (std::vector<std::string>{"Trouble reading the tips file"}));
        // The dialog still opens, and "&Next Tip" starts from the top.
        state.NextTip();
        EXPECT_EQ(state.m_strTip, "One");
    }
    // A position past the end wraps around.
    profile.WriteProfileInt("Tip", "FilePos", 1000000);
    EXPECT_EQ(Show(1), (std::vector<std::string>{"One"}));
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(TipStateTest, ALongLineComesOutInPieces) {
    // 1 + 1200 = 1201 characters: the first tip takes 999 and the next the remaining 202, without
    // the line end.
    WriteTips("T" + std::string(1200, 'x') + "\n");
    const std::vector<std::string> tips = Show(2);
    EXPECT_EQ(tips[0].size(), 999u);
    EXPECT_EQ(tips[1], std::string(202, 'x'));
}

TEST_F(TipStateTest, TheStartUpOptionIsStoredInverted) {
    EXPECT_TRUE(ShowTipsAtStartup(profile));
    WriteTips("One\n");
    {
        CTipState state(profile, Dir());
        EXPECT_TRUE(state.m_bStartup);
        state.StoreStartup(false);
    }
    // A stored 1 turns the tips off; with no value stored they show.
    EXPECT_EQ(profile.GetProfileInt("Tip", "StartUp", -1), 1);
    EXPECT_FALSE(ShowTipsAtStartup(profile));
    EXPECT_FALSE(CTipState(profile, Dir()).m_bStartup);
}

class TipDialogTest : public TipStateTest {
protected:
    void SetUp() override {
        DialogApp();
        TipStateTest::SetUp();
    }
};

TEST_F(TipDialogTest, ShowsTipsAndClosingStoresTheOption) {
    WriteTips("One\nTwo\n");
    {
        CTipDlg dlg(profile, Dir());
        EXPECT_EQ(dlg.windowTitle(), "Tip of the Day");
        EXPECT_EQ(dlg.m_pStartup->text(), "&Show Tips on Startup");
        EXPECT_EQ(dlg.m_pNext->text(), "&Next Tip");
        EXPECT_EQ(dlg.m_pClose->text(), "&Close");
        EXPECT_TRUE(dlg.m_pStartup->isChecked());
        EXPECT_EQ(dlg.m_pTip->text(), "One");
        QTest::mouseClick(dlg.m_pNext, Qt::LeftButton);
        EXPECT_EQ(dlg.m_pTip->text(), "Two");
        QTest::mouseClick(dlg.m_pNext, Qt::LeftButton);
        EXPECT_EQ(dlg.m_pTip->text(), "One");
        dlg.m_pStartup->setChecked(false);
        QTest::mouseClick(dlg.m_pClose, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(profile.GetProfileInt("Tip", "StartUp", -1), 1);
    // One was read again after the wrap, so the position is 4, just past its line, and not 8.
    EXPECT_EQ(profile.GetProfileInt("Tip", "FilePos", -1), 4);
}

TEST_F(TipDialogTest, EscapeKeepsTheStoredOptionAndAMissingFileDisablesNext) {
    {
        CTipDlg dlg(profile, Dir());
        EXPECT_FALSE(dlg.m_pNext->isEnabled());
        EXPECT_EQ(dlg.m_pTip->text(), "Tips file does not exist in the prescribed directory");
        dlg.m_pStartup->setChecked(false);
        dlg.reject();
    }
    // -1 is the default passed in: reject() left the option unwritten although the box had been
    // unchecked.
    EXPECT_EQ(profile.GetProfileInt("Tip", "StartUp", -1), -1);
    EXPECT_TRUE(ShowTipsAtStartup(profile));
}

}  // namespace
