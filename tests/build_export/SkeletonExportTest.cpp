// The skeleton dialog's rules without the dialog: the tree, tick propagation,
// the proposed file name, what OK writes, and what is remembered.
#include "ExportFixture.h"

#include "build_export/SkeletonExport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class SkeletonExportTest : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        GetSkeletonChoices() = CSkeletonChoices();
        // Added in this order so that catalogue order, byte order and the tree's order can be told
        // apart: bytes put "Walk" before "attack", while the tree must ignore case and list attack
        // first.
        AddAction("Walk", 1);
        AddAction("attack", 2);
        AddPredicate("IsNear", 3, kTypeBoolean);
        m_pNav = AddModule("Nav");
        AddPredicate("Lost", 4, kTypeBoolean, {}, "", m_pNav);
        AddModule("Empty");
        m_pProject = std::make_unique<CCodeProject>(MakeCodeProject(*m_pBar));
    }
    void TearDown() override {
        GetSkeletonChoices() = CSkeletonChoices();
        ExportFixture::TearDown();
    }
    std::vector<std::string> Children(const CSkeletonDlgState& state, HTREEITEM hParent) {
        std::vector<std::string> texts;
        // Follows first child and next sibling, so only direct children are listed; a childless
        // item gives an empty vector.
        for (HTREEITEM h = state.GetTree().GetChildItem(hParent); h; h = state.GetTree().GetNextSiblingItem(h))
            texts.push_back(state.GetTree().GetItemText(h).str());
        return texts;
    }
    // A save dialog that answers with the path and records what it was offered.
    CSkeletonDlgState::CFileDialogFunc Choose(const std::string& answer) {
        // The answer is captured by copy, because the callback runs after Choose has returned. An
        // empty answer plays the part of a cancelled save dialog.
        return [this, answer](const CString& strDefault, const CString& strExtension, const CString& strFilter,
                              const CString& strTitle) {
            m_offered = strDefault.str();
            // The filter itself ends in two bars, so three bars stand before the title in the
            // expected strings.
            m_dialog = strExtension.str() + "|" + strFilter.str() + "|" + strTitle.str();
            return CString(answer);
        };
    }

    CModule* m_pNav = nullptr;
    std::unique_ptr<CCodeProject> m_pProject;
    std::string m_offered;
    std::string m_dialog;
};

TEST_F(SkeletonExportTest, TreeHoldsTheModulesButCoreWithSortedDeclarations) {
    CSkeletonDlgState state(*m_pProject, CString(Path("Robots.dqx")));
    state.OnInitDialog();
    EXPECT_EQ(Children(state, TVI_ROOT), (std::vector<std::string>{"Actions", "Predicates"}));
    // In the catalog tree's order (module items are kept sorted there).
    const std::vector<std::string> modules{"Empty", "Nav", "Project"};
    EXPECT_EQ(Children(state, state.GetActionsRoot()), modules);
    EXPECT_EQ(Children(state, state.GetPredicatesRoot()), modules);
    EXPECT_EQ(Children(state, state.FindItem(state.GetActionsRoot(), "Project")),
              (std::vector<std::string>{"attack", "Walk"}));
    EXPECT_EQ(Children(state, state.FindItem(state.GetPredicatesRoot(), "Nav")),
              (std::vector<std::string>{"Lost : boolean"}));
    // The catalog's own order is left alone.
    EXPECT_EQ(Catalog().GetModules().GetProject().GetActions().GetAt(0)->GetName(), "Walk");
    EXPECT_TRUE(state.m_bCpp);
    EXPECT_FALSE(state.IsUserClassesEnabled());
}

TEST_F(SkeletonExportTest, TickingAnItemTicksEverythingBelowIt) {
    CSkeletonDlgState state(*m_pProject, CString());
    state.OnInitDialog();
    // One toggle on the root has to reach two levels down: Project and then its actions.
    state.ToggleItem(state.GetActionsRoot());
    const HTREEITEM hProject = state.FindItem(state.GetActionsRoot(), "Project");
    EXPECT_TRUE(state.IsItemChecked(hProject));
    CFunctionList list;
    state.CollectCheckedFunctions(list, hProject);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->GetName(), "attack");
    // Nothing above or beside is touched; unticking goes down again.
    EXPECT_FALSE(state.IsItemChecked(state.GetPredicatesRoot()));
    // Project must stay ticked when one of its children is cleared. The later toggle of Project
    // relies on this: had the untick spread upwards, that toggle would tick the children again.
    state.ToggleItem(state.FindItem(hProject, "Walk"));
    list.clear();
    state.CollectCheckedFunctions(list, hProject);
    EXPECT_EQ(list.size(), 1u);
    state.ToggleItem(hProject);   // ticked: becomes unticked with its children
    EXPECT_FALSE(state.IsItemChecked(state.FindItem(hProject, "attack")));
    EXPECT_TRUE(state.IsItemChecked(state.GetActionsRoot()));
}

TEST_F(SkeletonExportTest, ProposedFileNames) {
    CSkeletonDlgState state(*m_pProject, CString(Path("Robots.dqx")));
    state.OnInitDialog();
    EXPECT_EQ(state.GetDefaultFileName(), Path("Robots_Interface.h"));
    state.OnJavaCode();
    EXPECT_EQ(state.GetDefaultFileName(), Path("Robots_Interface.java"));
    // The Java choice above lives in the first state and was not exported, so this new state
    // starts with C++ and proposes a .h name. Without a project path there is neither a folder nor
    // the _Interface suffix.
    CSkeletonDlgState untitled(*m_pProject, CString());
    untitled.OnInitDialog();
    EXPECT_EQ(untitled.GetDefaultFileName(), "Untitled.h");
    // After an export the chosen path is proposed unchanged.
    GetSkeletonChoices().strLastPath = Path("out/Mine.h");
    EXPECT_EQ(untitled.GetDefaultFileName(), Path("out/Mine.h"));
}

TEST_F(SkeletonExportTest, ExportWritesTheModulesWithTickedDeclarations) {
    CSkeletonDlgState state(*m_pProject, CString(Path("Robots.dqx")));
    state.OnInitDialog();
    state.m_bOpenFiles = 0;
    // Only a predicate of Nav and nothing of Project: Nav's file alone.
    state.ToggleItem(state.FindItem(state.GetPredicatesRoot(), "Nav"));
    std::vector<CString> opened;
    CString reason;
    // The chosen path is the file of the Project module. Nothing of Project is ticked, so that
    // path is not written, and Nav gets a file of its own in the same folder.
    ASSERT_TRUE(state.OnOK(Choose(Path("Robots_Interface.h")), &reason)) << reason.str();
    EXPECT_EQ(m_offered, Path("Robots_Interface.h"));
    EXPECT_EQ(m_dialog, "h|C/C++ Header File (*.h)|*.h|||Export C++ Header");
    EXPECT_TRUE(Exists(Path("Nav_Interface.h")));
    // The 4 is the id that SetUp gave Lost. The text is compared after CR LF is turned into LF.
    EXPECT_NE(Unix(ReadFile(Path("Nav_Interface.h"))).find("// actions\n\n// predicates\n#define NAV_PRED_Lost 4\n"),
              std::string::npos);
    EXPECT_FALSE(Exists(Path("Robots_Interface.h")));
    EXPECT_FALSE(Exists(Path("Empty_Interface.h")));
    EXPECT_FALSE(Exists(Path("Nav_constants.h")));
    // Remembered for the next time.
    EXPECT_EQ(GetSkeletonChoices().strLastPath, Path("Robots_Interface.h"));
    EXPECT_EQ(GetSkeletonChoices().bOpenFiles, 0);
}

TEST_F(SkeletonExportTest, TheProjectModuleTakesTheChosenFileAndOptions) {
    CSkeletonDlgState state(*m_pProject, CString(Path("Robots.dqx")));
    state.OnInitDialog();
    state.OnJavaCode();
    state.m_bOpenFiles = 0;
    // Set after OnJavaCode on purpose: the classes option belongs to Java, and choosing C++ clears
    // it.
    state.m_bUserClasses = 1;
    auto pClass = std::make_unique<CClass>();
    pClass->SetName("Robot");
    // The class joins the catalogue after the code project and the dialog state were made, and
    // still has to be exported.
    Catalog().AddType(std::move(pClass));
    state.ToggleItem(state.FindItem(state.GetActionsRoot(), "Project"));
    ASSERT_TRUE(state.OnOK(Choose(Path("Bots.java"))));
    EXPECT_EQ(m_dialog, "java|Java File (*.java)|*.java|||Export Java Class");
    EXPECT_NE(Unix(ReadFile(Path("Bots.java"))).find("\tpublic static final int ACTION_attack = 2;\n"), std::string::npos);
    // The constants file takes its stem from the chosen file, Bots, while the class file is named
    // after the class, Robot.
    EXPECT_TRUE(Exists(Path("Bots_constants.java")));
    EXPECT_TRUE(Exists(Path("Robot.java")));
    EXPECT_FALSE(GetSkeletonChoices().bCpp);
}

// A header and its implementation belong together: when the chosen header is
// read-only, neither the implementation nor the other modules' files are written.
TEST_F(SkeletonExportTest, AFileThatCannotBeWrittenStopsTheExportBeforeAnyIs) {
    CSkeletonDlgState state(*m_pProject, CString(Path("Robots.dqx")));
    state.OnInitDialog();
    state.m_bOpenFiles = 0;
    // Both roots are ticked so that Project and Nav would each have something to write if the
    // export went on.
    state.ToggleItem(state.GetActionsRoot());
    state.ToggleItem(state.GetPredicatesRoot());
    WriteFile(Path("Bots.h"), "mine");
    ASSERT_EQ(::chmod(Path("Bots.h").c_str(), 0444), 0);
    CString reason;
    // A refused write still returns true, unlike a cancelled save dialog; the failure is told
    // through the reason text.
    EXPECT_TRUE(state.OnOK(Choose(Path("Bots.h")), &reason));
    EXPECT_EQ(reason, CString("Cannot save " + Path("Bots.h") + ": the file is read-only."));
    // The listing would show an implementation file or a file for Nav if either had been written
    // before the check. The program entry is not made by this test.
    EXPECT_EQ(FilesIn(m_dir), (std::vector<std::string>{"Bots.h", "program"}));
    EXPECT_EQ(ReadFile(Path("Bots.h")), "mine");
}

TEST_F(SkeletonExportTest, CancelKeepsTheDialogAndRemembersNothing) {
    CSkeletonDlgState state(*m_pProject, CString(Path("Robots.dqx")));
    state.OnInitDialog();
    state.OnJavaCode();
    state.m_bUserConstants = 0;
    EXPECT_FALSE(state.OnOK(Choose("")));
    EXPECT_EQ(state.m_strPath, Path("Robots.dqx"));
    EXPECT_FALSE(state.m_bCpp);
    EXPECT_EQ(state.m_bUserConstants, 0);
    // The state keeps its edits after a cancel, but the shared choices still hold their defaults,
    // as they are not updated on this path.
    EXPECT_TRUE(GetSkeletonChoices().bCpp);
    EXPECT_TRUE(GetSkeletonChoices().strLastPath.IsEmpty());
    // C++ turns the classes option off again.
    state.m_bUserClasses = 1;
    state.OnCppCode();
    EXPECT_EQ(state.m_bUserClasses, 0);
}

}  // namespace
