// The Export Skeleton Code dialog on the offscreen platform: ticks propagate
// through its state, the language radios, and a cancelled file dialog.
#include "DialogsTestSupport.h"

#include "tests/build_export/ExportFixture.h"

#include "build_export/dialogs/SkeletonDlg.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Exercises CSkeletonDlg over a small project: two actions without a module and one predicate in
// the module Nav. The dialog keeps its ticks in a CSkeletonDlgState tree that its tree widget
// mirrors, so the tests change one side and read both. The file dialog is replaced through
// m_chooseFile, which lets accept() run to its end. The remembered choices are shared by the whole
// process, so they are reset before and after each test.
class SkeletonDlgTest : public ExportFixture {
protected:
    void SetUp() override {
        EnsureApplication();
        ExportFixture::SetUp();
        GetSkeletonChoices() = CSkeletonChoices();
        AddAction("Walk", 1);
        AddAction("attack", 2);
        CModule* pNav = AddModule("Nav");
        AddPredicate("Lost", 4, kTypeBoolean, {}, "", pNav);
        // Made last, so that the declarations added above are part of it.
        m_pProject = std::make_unique<CCodeProject>(MakeCodeProject(*m_pBar));
    }
    void TearDown() override {
        GetSkeletonChoices() = CSkeletonChoices();
        ExportFixture::TearDown();
    }
    std::unique_ptr<CCodeProject> m_pProject;
};

TEST_F(SkeletonDlgTest, TickingARootTicksEverythingBelowIt) {
    CSkeletonDlg dialog(*m_pProject, CString(Path("Robots.dqx")));
    CSkeletonDlgState& state = dialog.GetState();
    ASSERT_EQ(dialog.m_pTree->topLevelItemCount(), 2);
    QTreeWidgetItem* pActions = dialog.m_pTree->topLevelItem(0);
    EXPECT_EQ(pActions->text(0), "Actions");
    EXPECT_TRUE(pActions->isExpanded());
    EXPECT_EQ(pActions->checkState(0), Qt::Unchecked);

    pActions->setCheckState(0, Qt::Checked);   // as a click on its box does
    // Actions added without a module hang under a node called Project.
    const HTREEITEM hProject = state.FindItem(state.GetActionsRoot(), "Project");
    ASSERT_NE(hProject, nullptr);
    EXPECT_TRUE(state.IsItemChecked(state.GetActionsRoot()));
    EXPECT_TRUE(state.IsItemChecked(hProject));
    EXPECT_TRUE(state.IsItemChecked(state.FindItem(hProject, "Walk")));
    // ItemOf leads from a state handle back to its widget item, so this checks that the tick also
    // reached the visible tree.
    EXPECT_EQ(dialog.ItemOf(state.FindItem(hProject, "attack"))->checkState(0), Qt::Checked);
    EXPECT_FALSE(state.IsItemChecked(state.GetPredicatesRoot()));

    // Unticking a module unticks its declarations only.
    dialog.ItemOf(hProject)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(state.IsItemChecked(state.FindItem(hProject, "Walk")));
    // Ticks travel downwards only: the root stays ticked although its child was just unticked.
    EXPECT_TRUE(state.IsItemChecked(state.GetActionsRoot()));
    EXPECT_EQ(dialog.ItemOf(state.FindItem(hProject, "Walk"))->checkState(0), Qt::Unchecked);
}

TEST_F(SkeletonDlgTest, CppDisablesUserClassesAndJavaEnablesThem) {
    CSkeletonDlg dialog(*m_pProject, CString(Path("Robots.dqx")));
    EXPECT_TRUE(dialog.m_pCpp->isChecked());
    EXPECT_FALSE(dialog.m_pUserClasses->isEnabled());
    dialog.m_pJava->click();
    EXPECT_TRUE(dialog.m_pUserClasses->isEnabled());
    // Ticked while Java allows it, so that switching back to C++ has a tick to clear as well as a
    // box to disable.
    dialog.m_pUserClasses->setChecked(true);
    dialog.m_pCpp->click();
    EXPECT_FALSE(dialog.m_pUserClasses->isEnabled());
    EXPECT_FALSE(dialog.m_pUserClasses->isChecked());
}

TEST_F(SkeletonDlgTest, CancelledFileDialogKeepsTheDialogOpen) {
    CSkeletonDlg dialog(*m_pProject, CString(Path("Robots.dqx")));
    std::string offered;
    // Stands in for the file dialog: the first argument is the path offered, here Robots.dqx
    // turned into Robots_Interface.h, and an empty result means cancelled.
    dialog.m_chooseFile = [&](const CString& strDefault, const CString&, const CString&, const CString&) {
        offered = strDefault.str();
        return CString();
    };
    dialog.m_pOpenFiles->setChecked(false);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(offered, Path("Robots_Interface.h"));
    EXPECT_FALSE(dialog.m_pOpenFiles->isChecked());
    // The box is unticked but the stored choice is still 1, because a cancelled accept() stores
    // nothing.
    EXPECT_EQ(GetSkeletonChoices().bOpenFiles, 1);   // nothing remembered

    // Ticks Lost through its root, so that the second accept() has something to export; its module
    // gives Nav_Interface.h beside the chosen file.
    dialog.ItemOf(dialog.GetState().GetPredicatesRoot())->setCheckState(0, Qt::Checked);
    dialog.m_chooseFile = [&](const CString&, const CString&, const CString&, const CString&) {
        return CString(Path("Robots_Interface.h"));
    };
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Exists(Path("Nav_Interface.h")));
    EXPECT_EQ(GetSkeletonChoices().bOpenFiles, 0);
    EXPECT_EQ(GetSkeletonChoices().strLastPath, Path("Robots_Interface.h"));
}

}  // namespace
