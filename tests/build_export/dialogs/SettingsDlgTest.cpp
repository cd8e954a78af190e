// The project settings dialog on the offscreen platform.
#include "DialogsTestSupport.h"

#include "build_export/dialogs/SettingsDlg.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Drives CSettingsDlg by setting its widgets and calling accept() directly, so no modal loop has
// to run. Some tests build the dialog over a local CSettingsDlgState and look only at the widgets.
// Others go through RunProjectSettings, where the callback plays the user and its bool result says
// whether OK was accepted; they then check what reached the project. The fixture starts each test
// with an unmodified project and an empty list of message boxes.
class SettingsDlgTest : public ::testing::Test {
protected:
    SettingsDlgTest() : m_bar(CString(std::filesystem::temp_directory_path().string())) {
        EnsureApplication();
        m_bar.NewProject();
        // Cleared after NewProject, so that a flag found set later comes from the test's own
        // steps.
        m_bar.SetModified(false);
        m_boxes.Clear();
    }
    // Declared before the bar, so the recorder is already there while the bar is constructed and
    // is destroyed after it.
    CMessageBoxRecorder m_boxes;
    CProjectBar m_bar;
};

TEST_F(SettingsDlgTest, LoopbackOpensTickedAndUntickingKeepsTheAddress) {
    CSettingsDlgState state;
    state.m_strServerAddress = "127.0.0.1";
    CSettingsDlg dialog(state);
    EXPECT_EQ(dialog.m_pTabs->tabText(0), "Build");
    EXPECT_EQ(dialog.m_pTabs->tabText(1), "Debug");
    EXPECT_TRUE(dialog.m_pLoopback->isChecked());
    EXPECT_FALSE(dialog.m_pIpAddress->isEnabled());
    // Unticking only unlocks the field; the loopback address stays as the text to edit.
    dialog.m_pLoopback->click();
    EXPECT_TRUE(dialog.m_pIpAddress->isEnabled());
    EXPECT_EQ(dialog.m_pIpAddress->text(), "127.0.0.1");
    dialog.m_pIpAddress->setText("10.9.8.7");
    dialog.m_pLoopback->click();
    EXPECT_EQ(dialog.m_pIpAddress->text(), "127.0.0.1");
    EXPECT_FALSE(dialog.m_pIpAddress->isEnabled());
}

TEST_F(SettingsDlgTest, PackagingButtonFollowsTheMode) {
    CSettingsDlgState state;
    state.m_nPackagingMode = 0;
    CSettingsDlg dialog(state);
    ASSERT_EQ(dialog.m_pPackagingMode->count(), 3);
    EXPECT_EQ(dialog.m_pPackagingMode->itemText(2), "User-specified behavior packaging");
    EXPECT_FALSE(dialog.m_pPackaging->isEnabled());
    // Of the modes 0, 1 and 2, only 2 enables the button; going on to 1 shows that it is disabled
    // again, not just initially.
    dialog.m_pPackagingMode->setCurrentIndex(2);
    EXPECT_TRUE(dialog.m_pPackaging->isEnabled());
    dialog.m_pPackagingMode->setCurrentIndex(1);
    EXPECT_FALSE(dialog.m_pPackaging->isEnabled());
}

TEST_F(SettingsDlgTest, BadTimeOutKeepsTheDialogOpen) {
    CSettingsDlgState state;
    state.m_nTimeout = 30;
    CSettingsDlg dialog(state);
    // Zero lies just below the accepted range of 1 to 1000.
    dialog.m_pTimeout->setText("0");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(m_boxes.Messages().size(), 1u);
    EXPECT_EQ(m_boxes.Messages()[0].text, "Please enter an integer between 1 and 1000.");
    // The refusal also leaves the Debug page, index 1, in front.
    EXPECT_EQ(dialog.m_pTabs->currentIndex(), 1);
    // The state still holds 30, so a refused value is not written back.
    EXPECT_EQ(state.m_nTimeout, 30);
}

TEST_F(SettingsDlgTest, FilledAndAcceptedChangesTheProject) {
    m_bar.GetSettings().strServerAddress = "10.1.2.3";
    const bool bOk = RunProjectSettings(m_bar, [](CSettingsDlgState& state) {
        CSettingsDlg dialog(state);
        EXPECT_EQ(dialog.m_pIpAddress->text(), "10.1.2.3");
        EXPECT_FALSE(dialog.m_pLoopback->isChecked());
        dialog.m_pExecutable->setText("/opt/sim/engine");
        // The quotes and the inner space must arrive in the settings as typed, neither split nor
        // stripped.
        dialog.m_pArguments->setText("-f \"a b.sim\"");
        dialog.m_pTimeout->setText("45");
        dialog.m_pEnableClasses->setChecked(true);
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    });
    EXPECT_TRUE(bOk);
    const CProjectSettings& settings = m_bar.GetSettings();
    EXPECT_EQ(settings.strServerAddress, "10.1.2.3");
    EXPECT_EQ(settings.strExecutable, "/opt/sim/engine");
    EXPECT_EQ(settings.strArguments, "-f \"a b.sim\"");
    EXPECT_EQ(settings.nTimeout, 45);
    EXPECT_EQ(settings.bEnableClasses, 1);
    EXPECT_TRUE(m_bar.GetModifiedFlag());
}

TEST_F(SettingsDlgTest, AcceptedUnchangedLeavesTheProjectUnmodified) {
    // A copy, since a reference would follow the live settings and the comparisons below could not
    // fail.
    const CProjectSettings before = m_bar.GetSettings();
    RunProjectSettings(m_bar, [](CSettingsDlgState& state) {
        CSettingsDlg dialog(state);
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    });
    EXPECT_FALSE(m_bar.GetModifiedFlag());
    EXPECT_EQ(m_bar.GetSettings().strServerAddress, before.strServerAddress);
    EXPECT_EQ(m_bar.GetSettings().nTimeout, before.nTimeout);
}

TEST_F(SettingsDlgTest, AddressThatIsNoneIsStoredAsZeros) {
    m_bar.GetSettings().strServerAddress = "abc";
    RunProjectSettings(m_bar, [](CSettingsDlgState& state) {
        CSettingsDlg dialog(state);
        EXPECT_EQ(dialog.m_pIpAddress->text(), "0.0.0.0");
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    });
    EXPECT_EQ(m_bar.GetSettings().strServerAddress, "0.0.0.0");
}

TEST_F(SettingsDlgTest, ReadOnlySaysSoAndRefusesOk) {
    CSettingsDlgState state;
    CSettingsDlg dialog(state);
    dialog.SetReadOnly(true);
    EXPECT_TRUE(dialog.windowTitle().endsWith(" (Read-Only)"));
    EXPECT_FALSE(dialog.m_pOk->isEnabled());
    EXPECT_FALSE(dialog.m_pExecutable->isEnabled());
}

}  // namespace
