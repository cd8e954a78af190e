// The packaging edit: normalising, committing and ending it, and the state
// behind the two packaging dialogs.
#include "build_export/Packaging.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Drives a packaging edit on a real project and checks the two dialog states that work on it.
// BuildPackageList opens an edit by filling the working list and the behaviours' working names,
// ApplyPackageList commits them and ResetPackages clears them. CPackageListState edits a list of
// names by row and hands back a rename map keyed by original index, which CPackagingState uses to
// carry its own rows along. The fixture supplies a new project with a Main behaviour, and its
// helpers give direct access to the stored and working lists.
class PackagingTest : public ::testing::Test {
protected:
    // m_boxes is built before m_bar because it is declared first, so the recorder already exists
    // when NewProject runs.
    PackagingTest() : m_boxes(), m_bar(CString(std::filesystem::temp_directory_path().string())) {
        m_bar.NewProject();
    }
    // The raw pointer is taken before the move, after which the composite holds the behaviour. The
    // flag is cleared last, so a later IsModified reflects what the edit did and not this setup.
    CBehavior* Add(const char* pszName, const char* pszPackage) {
        std::unique_ptr<CFunction> pFunction = m_bar.CreateEmptyBehavior(pszName);
        auto* pBehavior = dynamic_cast<CBehavior*>(pFunction.get());
        GetBehaviorComposite(m_bar.GetCatalog()).Add(std::move(pFunction));
        pBehavior->SetPackage(pszPackage);
        pBehavior->SetModified(false);
        return pBehavior;
    }
    CBehavior* Main() { return GetBehaviorComposite(m_bar.GetCatalog()).FindBehavior("Main"); }
    std::vector<CString>& List() { return m_bar.GetSettings().packages; }
    std::vector<CString>& Working() { return m_bar.GetSettings().workingPackages; }

    CMessageBoxRecorder m_boxes;   // the missing core files of the bare project
    CProjectBar m_bar;
};

// foo.bim takes the spelling Foo.bim from the list, zeta.bim is missing there and gets added, and
// sorting gives Bar, Foo, zeta. The names in angle brackets stay out of the list but are still
// copied as working names.
TEST_F(PackagingTest, BuildTakesTheListSpellingAddsMissingPackagesAndSortsWithoutMarkingModified) {
    Main()->SetPackage("<sim file>");
    CBehavior* pA = Add("A", "foo.bim");
    CBehavior* pB = Add("B", "zeta.bim");
    CBehavior* pC = Add("C", "<bim file>");
    List() = {"Foo.bim", "Bar.bim"};
    m_bar.SetModified(false);

    BuildPackageList(m_bar);
    EXPECT_EQ(List(), (std::vector<CString>{"Bar.bim", "Foo.bim", "zeta.bim"}));
    EXPECT_EQ(Working(), List());
    EXPECT_EQ(pA->GetPackage(), "Foo.bim");
    EXPECT_EQ(pA->GetWorkingPackage(), "Foo.bim");
    EXPECT_EQ(pB->GetWorkingPackage(), "zeta.bim");
    EXPECT_EQ(pC->GetWorkingPackage(), "<bim file>");
    EXPECT_EQ(Main()->GetWorkingPackage(), "<sim file>");
    EXPECT_FALSE(m_bar.GetModifiedFlag());
    EXPECT_FALSE(pA->IsModified());

    // Closing the edit empties the working copies, yet A keeps Foo.bim: BuildPackageList put the
    // list's spelling into the stored package as well as the working one.
    ResetPackages(m_bar);
    EXPECT_TRUE(Working().empty());
    EXPECT_TRUE(pA->GetWorkingPackage().IsEmpty());
    EXPECT_EQ(pA->GetPackage(), "Foo.bim");
}

// ApplyPackageList returns whether anything changed. The flags are separate: a changed list marks
// the project, a changed working name marks its behaviour.
TEST_F(PackagingTest, ApplyMarksOnlyWhatChanged) {
    Main()->SetPackage("<sim file>");
    CBehavior* pA = Add("A", "Foo.bim");
    CBehavior* pB = Add("B", "Foo.bim");
    List() = {"Foo.bim"};

    // No edit: nothing changes, nothing is marked.
    m_bar.SetModified(false);
    BuildPackageList(m_bar);
    EXPECT_FALSE(ApplyPackageList(m_bar));
    EXPECT_FALSE(m_bar.GetModifiedFlag());
    EXPECT_FALSE(pA->IsModified());
    ResetPackages(m_bar);

    // A working name changed: only that behaviour is marked.
    BuildPackageList(m_bar);
    // The working list still equals the stored one after this, so the project's flag stays clear
    // while B's is set.
    pB->SetWorkingPackage("<bim file>");
    EXPECT_TRUE(ApplyPackageList(m_bar));
    EXPECT_FALSE(m_bar.GetModifiedFlag());
    EXPECT_EQ(pB->GetPackage(), "<bim file>");
    EXPECT_TRUE(pB->IsModified());
    EXPECT_FALSE(pA->IsModified());
    ResetPackages(m_bar);

    // A change of case in the list counts.
    BuildPackageList(m_bar);
    // Lookups ignore case, but the commit compares the lists exactly, so Foo.bim against FOO.bim
    // is a difference.
    Working() = {"FOO.bim"};
    EXPECT_TRUE(ApplyPackageList(m_bar));
    EXPECT_TRUE(m_bar.GetModifiedFlag());
    EXPECT_EQ(List(), (std::vector<CString>{"FOO.bim"}));
}

TEST_F(PackagingTest, ComparingAndFindingIgnoreCase) {
    EXPECT_TRUE(ComparePackageNames("alpha.bim", "Beta.bim"));
    EXPECT_FALSE(ComparePackageNames("Beta.bim", "alpha.bim"));
    // Names that differ only in case count as equal, and a sort order must answer false for equal
    // names.
    EXPECT_FALSE(ComparePackageNames("A.bim", "a.bim"));
    const std::vector<CString> list{"Alpha.bim", "beta.bim"};
    EXPECT_EQ(FindPackage(list, "BETA.BIM"), 1);
    EXPECT_EQ(FindPackage(list, "gamma.bim"), -1);
}

TEST(PackageListState, EditsAreCheckedNormalisedAndKeptSorted) {
    struct Case {
        const char* pszText;
        int nRow;             // 2 is the empty last row
        bool bAccepted;
        // The trailing blanks are part of the message and are compared too. An empty message with
        // bAccepted false means the edit is dropped silently, as for empty text in the last row.
        const char* pszMessage;
    } cases[] = {
        {"my pkg", 0, false, "'my pkg.bim' is an invalid filename.          "},
        {"C:\\x\\Alpha.txt", 2, true, ""},
        {"gamma", 2, true, ""},
        {"B.BIM", 0, false, "'B.bim' is already in use.          "},
        {"", 0, false, "Please specify a filename.          "},
        {"", 2, false, ""},
        {".bim", 1, false, "Please specify a filename.          "},
        {"2x", 1, false, "'2x.bim' is an invalid filename.          "},
        {"a.bim", 0, true, ""},   // its own name in another case
    };
    // A fresh state per case keeps one edit from affecting the next. EndEdit drops folder and
    // extension and appends .bim before it checks: B.BIM becomes B.bim, which clashes with b.bim
    // in row 1, while .bim leaves no name at all. The edited row is left out of the duplicate
    // check, hence a.bim passes in row 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        CPackageListState state({"A.bim", "b.bim"});
        const CPackageListState::EditResult result = state.EndEdit(c.nRow, c.pszText);
        EXPECT_EQ(result.bAccepted, c.bAccepted);
        EXPECT_EQ(result.strMessage, c.pszMessage);
        if (!c.bAccepted) {
            EXPECT_EQ(result.nSelected, c.nRow);
            EXPECT_EQ(state.GetRows()[0].strName, "A.bim");   // the old text stays
        }
    }

    CPackageListState state({"A.bim", "b.bim"});
    CPackageListState::EditResult result = state.EndEdit(2, "C:\\x\\Alpha.txt");
    EXPECT_EQ(result.nSelected, 1);   // between A.bim and b.bim
    // Three names plus a new empty row, since the entry used up the old one.
    ASSERT_EQ(state.GetRowCount(), 4);
    EXPECT_EQ(state.GetRows()[1].strName, "Alpha.bim");
    // nData is the index in the list the state was built from; a name added later has none and
    // gets -1.
    EXPECT_EQ(state.GetRows()[1].nData, -1);
    EXPECT_TRUE(state.GetRows()[3].strName.IsEmpty());
    result = state.EndEdit(0, "zed");   // renamed: moves down with its data
    EXPECT_EQ(result.nSelected, 2);
    EXPECT_EQ(state.GetRows()[2].strName, "zed.bim");
    EXPECT_EQ(state.GetRows()[2].nData, 0);
}

// DeleteRow returns the row to select next, or -1 when it removes nothing.
TEST(PackageListState, DeleteMovesTheSelectionAndOkBuildsTheRenameMap) {
    CPackageListState state({"A.bim", "B.bim", "C.bim"});
    EXPECT_EQ(state.DeleteRow(3), -1);   // the empty row stays
    EXPECT_EQ(state.DeleteRow(2), 1);    // the last name: the row before
    // D.bim sorts behind B.bim, so B.bim is now in row 0, where the next delete takes it.
    EXPECT_EQ(state.EndEdit(0, "D").bAccepted, true);   // A.bim becomes D.bim
    EXPECT_EQ(state.DeleteRow(0), 0);    // B.bim: D.bim takes its place

    std::vector<CString> list;
    std::map<int, CString> renames;
    state.OnOK(list, renames);
    EXPECT_EQ(list, (std::vector<CString>{"D.bim"}));
    // The map tells renames from deletions: index 0 was A.bim and is now D.bim, while 1 and 2 are
    // absent because B.bim and C.bim were deleted.
    EXPECT_EQ(renames, (std::map<int, CString>{{0, "D.bim"}}));
}

TEST_F(PackagingTest, PackagingDialogRowsFollowRenamesAndDeletes) {
    Main()->SetPackage("<sim file>");
    Add("b", "A.bim");
    Add("C", "B.bim");
    Add("a", "A.bim");
    List() = {"A.bim", "B.bim"};
    BuildPackageList(m_bar);

    CPackagingState state(m_bar);
    ASSERT_EQ(state.GetRows().size(), 4u);
    // Rows are sorted by behaviour name without regard to case: added as b, C, a, they appear as
    // a, b, C, then Main.
    EXPECT_EQ(state.GetRows()[0].pBehavior->GetName(), "a");
    EXPECT_EQ(state.GetRows()[1].pBehavior->GetName(), "b");
    EXPECT_EQ(state.GetRows()[2].pBehavior->GetName(), "C");
    EXPECT_EQ(state.GetRows()[3].pBehavior->GetName(), "Main");
    EXPECT_EQ(state.GetRows()[2].nData, 1);
    // Two fixed choices come before the list, so list entry i is combo entry i + 2.
    EXPECT_EQ(state.GetComboEntries(),
              (std::vector<CString>{"<sim file>", "<bim file>", "A.bim", "B.bim"}));

    // The list dialog renames A.bim to Z.bim and deletes B.bim.
    CPackageListState list(state.GetWorkingList());
    // Z.bim sorts after B.bim, which therefore moves up to row 0 and is the row deleted next.
    ASSERT_TRUE(list.EndEdit(0, "Z").bAccepted);
    ASSERT_EQ(list.GetRows()[0].strName, "B.bim");
    list.DeleteRow(0);
    std::map<int, CString> renames;
    list.OnOK(state.GetWorkingList(), renames);
    // The map holds 0 to Z.bim. Rows a and b had index 0 and follow it; C had index 1, which is
    // absent, so it falls back to <sim file> with -1.
    state.ApplyRenameMap(renames);
    EXPECT_EQ(state.GetRows()[0].strCompileTo, "Z.bim");
    EXPECT_EQ(state.GetRows()[0].nData, 0);
    EXPECT_EQ(state.GetRows()[2].strCompileTo, "<sim file>");
    EXPECT_EQ(state.GetRows()[2].nData, -1);

    // Row 3 is Main and combo entry 1 is <bim file>.
    state.SetCompileTo(3, 1);
    // OnOK writes the rows to the working names; the stored packages follow with ApplyPackageList.
    state.OnOK();
    EXPECT_EQ(Main()->GetWorkingPackage(), "<bim file>");
    EXPECT_TRUE(ApplyPackageList(m_bar));
    EXPECT_EQ(List(), (std::vector<CString>{"Z.bim"}));
    EXPECT_EQ(GetBehaviorComposite(m_bar.GetCatalog()).FindBehavior("C")->GetPackage(), "<sim file>");
    EXPECT_EQ(GetBehaviorComposite(m_bar.GetCatalog()).FindBehavior("a")->GetPackage(), "Z.bim");

    state.AllToIndividualFiles();
    for (const CPackagingState::Row& row : state.GetRows())
        EXPECT_EQ(row.strCompileTo, "<bim file>");
}

}  // namespace
