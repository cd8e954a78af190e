// The project settings dialog's rules and the settings command around it.
#include "build_export/SettingsDlgState.h"

#include "build_export/Packaging.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Checks the text rules of the settings dialog, the enabling of its controls, and the command that
// puts its values into the project. RunProjectSettings fills a CSettingsDlgState from the project,
// opens the packaging edit and calls a function that stands in for the dialog. When that returns
// true, the state is stored and the packaging edit committed; when it returns false, the project
// keeps its settings. Flags are marked for real changes, not for the mere OK.
TEST(SettingsIpAddress, FourFieldsOrAllZeros) {
    struct Case {
        const char* pszText;
        bool bOk;
        const char* pszStored;   // the text OK stores
    } cases[] = {
        {"10.1.2.3", true, "10.1.2.3"},
        {"127.0.0.1", true, "127.0.0.1"},
        {"abc", false, "0.0.0.0"},
        {"1.2.3", false, "0.0.0.0"},
        {"", false, "0.0.0.0"},
        {"300.1.1.1", false, "0.0.0.0"},   // would wrap to another address
        {"-1.2.3.4", false, "0.0.0.0"},
        {" 10 . 0.0.9", true, "10.0.0.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        CIpFields fields{9, 9, 9, 9};
        EXPECT_EQ(IpTextToFields(c.pszText, fields), c.bOk);
        EXPECT_EQ(IpFieldsToText(fields), c.pszStored);
    }
}

// Text that is not wholly a number, such as 12x, gets a different message from a number outside
// the range. Both limits, 1 and 1000, are valid.
TEST(SettingsTimeout, OnlyIntegersFromOneToAThousand) {
    struct Case {
        const char* pszText;
        const char* pszMessage;
    } cases[] = {
        {"30", ""},
        {"1", ""},
        {"1000", ""},
        {"0", "Please enter an integer between 1 and 1000."},
        {"1001", "Please enter an integer between 1 and 1000."},
        {"-5", "Please enter an integer between 1 and 1000."},
        {"", "Please enter an integer."},
        {"12x", "Please enter an integer."},
        {"abc", "Please enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        // No accepted timeout can be -7, so finding it afterwards proves that a rejected text
        // leaves the output untouched.
        int32_t nTimeout = -7;
        EXPECT_EQ(CheckTimeoutText(c.pszText, nTimeout), c.pszMessage);
        if (*c.pszMessage == '\0')
            EXPECT_EQ(nTimeout, std::atoi(c.pszText));
        else
            EXPECT_EQ(nTimeout, -7);
    }
}

// OnInitDialog derives the tick from the address, and the address control is enabled exactly when
// the tick is off. Ticking overwrites the address with 127.0.0.1.
TEST(SettingsDlgState, LoopbackAndPackagingEnabling) {
    CSettingsDlgState state;
    state.m_strServerAddress = "127.0.0.1";
    state.OnInitDialog();
    EXPECT_TRUE(state.m_bLoopback);
    EXPECT_FALSE(state.IsIpControlEnabled());
    state.OnLoopback(false);
    EXPECT_TRUE(state.IsIpControlEnabled());
    EXPECT_EQ(state.m_strServerAddress, "127.0.0.1");   // unticking keeps the address

    state.m_strServerAddress = "10.1.2.3";
    // A second call works the tick out again from the new address, so no state of the first round
    // remains.
    state.OnInitDialog();
    EXPECT_FALSE(state.m_bLoopback);
    state.OnLoopback(true);
    EXPECT_EQ(state.m_strServerAddress, "127.0.0.1");

    for (int nMode : {-1, 0, 1, 2}) {
        state.m_nPackagingMode = nMode;
        EXPECT_EQ(state.IsPackagingEnabled(), nMode == 2) << nMode;
    }
}

class SettingsCommandTest : public ::testing::Test {
protected:
    // The flag is cleared after NewProject, so a set flag later comes from the command under test.
    SettingsCommandTest() : m_bar(CString(std::filesystem::temp_directory_path().string())) {
        m_bar.NewProject();
        m_bar.SetModified(false);
    }
    CBehavior* Main() { return GetBehaviorComposite(m_bar.GetCatalog()).FindBehavior("Main"); }

    CMessageBoxRecorder m_boxes;   // the missing core files of the bare project
    CProjectBar m_bar;
};

// The package name gives the edit something to copy, so an empty working list at the end shows
// that it was cleared again.
TEST_F(SettingsCommandTest, OkWithoutChangesMarksNothing) {
    m_bar.GetSettings().packages = {"P.bim"};
    // The returned bool plays the button: true is OK, false is Cancel. The two values are those a
    // new project starts with.
    const bool bOk = RunProjectSettings(m_bar, [](CSettingsDlgState& state) {
        EXPECT_EQ(state.m_strServerAddress, "127.0.0.1");
        EXPECT_EQ(state.m_nTimeout, 30);
        return true;
    });
    EXPECT_TRUE(bOk);
    EXPECT_FALSE(m_bar.GetModifiedFlag());
    EXPECT_TRUE(m_bar.GetSettings().workingPackages.empty());   // the edit was closed
}

TEST_F(SettingsCommandTest, OkStoresChangesAndMarksTheProject) {
    RunProjectSettings(m_bar, [](CSettingsDlgState& state) {
        state.m_strSimPath = "/tmp/out/Robots.sim";
        state.m_nTimeout = 12;
        state.m_bFullBindings = 1;
        state.m_nPackagingMode = 2;
        return true;
    });
    EXPECT_TRUE(m_bar.GetModifiedFlag());
    EXPECT_EQ(m_bar.GetSettings().strSimPath, "/tmp/out/Robots.sim");
    EXPECT_EQ(m_bar.GetSettings().nTimeout, 12);
    EXPECT_EQ(m_bar.GetSettings().bFullBindings, 1);
    EXPECT_EQ(m_bar.GetSettings().nPackagingMode, 2);
    // The menu shows the file name of the compile path without its folder.
    EXPECT_EQ(m_bar.GetCompileMenuText(), "&Compile Robots.sim \tF7");
}

TEST_F(SettingsCommandTest, PackagingEditsCommitOnOkOnly) {
    Main()->SetPackage("<sim file>");
    Main()->SetModified(false);
    // Makes a dialog function that edits the working copies and then ends with the given button.
    // The inner function captures bOk by value because it outlives this call.
    auto editPackages = [this](bool bOk) {
        return [this, bOk](CSettingsDlgState&) {
            EXPECT_EQ(Main()->GetWorkingPackage(), "<sim file>");   // the edit is open
            m_bar.GetSettings().workingPackages = {"New.bim"};
            Main()->SetWorkingPackage("New.bim");
            return bOk;
        };
    };

    // Cancel runs first, so the check inside the second run also proves that the cancelled New.bim
    // did not carry over as Main's working name.
    EXPECT_FALSE(RunProjectSettings(m_bar, editPackages(false)));
    EXPECT_TRUE(m_bar.GetSettings().packages.empty());
    EXPECT_EQ(Main()->GetPackage(), "<sim file>");
    EXPECT_FALSE(m_bar.GetModifiedFlag());

    EXPECT_TRUE(RunProjectSettings(m_bar, editPackages(true)));
    EXPECT_EQ(m_bar.GetSettings().packages, (std::vector<CString>{"New.bim"}));
    EXPECT_EQ(Main()->GetPackage(), "New.bim");
    // Both flags are set, for different reasons: Main got another package, and the project's list
    // grew from empty to New.bim.
    EXPECT_TRUE(Main()->IsModified());
    EXPECT_TRUE(m_bar.GetModifiedFlag());
    EXPECT_TRUE(Main()->GetWorkingPackage().IsEmpty());
}

// The dialog changes its own state object, so a cancelled edit has nothing to undo in the project.
TEST_F(SettingsCommandTest, CancelKeepsTheSettings) {
    RunProjectSettings(m_bar, [](CSettingsDlgState& state) {
        state.m_strExecutable = "/opt/sim/engine";
        return false;
    });
    EXPECT_TRUE(m_bar.GetSettings().strExecutable.IsEmpty());
    EXPECT_FALSE(m_bar.GetModifiedFlag());
}

}  // namespace
