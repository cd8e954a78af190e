// The Behavior Packaging and Edit Package List dialogs on the offscreen platform.
#include "DialogsTestSupport.h"

#include "build_export/dialogs/PackagingDlg.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Runs the two packaging dialogs as real widgets, with no event loop and with message boxes
// recorded instead of shown. Edits pass through two stages: accepting a dialog changes working
// data prepared by BuildPackageList, and ApplyPackageList then carries it into the settings and
// the behaviours. The tests set cells, click buttons and call accept or reject themselves, then
// look at either stage.
class PackagingDlgTest : public ::testing::Test {
protected:
    PackagingDlgTest() : m_bar(CString(std::filesystem::temp_directory_path().string())) {
        // Qt needs the application object before any widget is made; each test creates its dialog
        // after this constructor has run.
        EnsureApplication();
        m_bar.NewProject();
        Add("Walk", "A.bim");
        Add("idle", "B.bim");
        Main()->SetPackage("<sim file>");
        m_bar.GetSettings().packages = {"A.bim", "B.bim"};
        // Building the project must not count as a change, because a later test expects the flag
        // to be clear after a cancel.
        m_bar.SetModified(false);
        m_boxes.Clear();
        // Comes last, when the behaviours and the package list it works from are in place.
        BuildPackageList(m_bar);
    }
    void Add(const char* pszName, const char* pszPackage) {
        std::unique_ptr<CFunction> pFunction = m_bar.CreateEmptyBehavior(pszName);
        dynamic_cast<CBehavior*>(pFunction.get())->SetPackage(pszPackage);
        GetBehaviorComposite(m_bar.GetCatalog()).Add(std::move(pFunction));
    }
    CBehavior* Find(const char* pszName) { return GetBehaviorComposite(m_bar.GetCatalog()).FindBehavior(pszName); }
    CBehavior* Main() { return Find("Main"); }
    static QString CompileTo(const CPackagingDlg& dialog, int nRow) {
        // Column 1 holds a combo box widget and not an item. The cast is unchecked, so the row
        // must exist.
        return static_cast<QComboBox*>(dialog.m_pGrid->cellWidget(nRow, 1))->currentText();
    }

    CMessageBoxRecorder m_boxes;
    CProjectBar m_bar;
};

TEST_F(PackagingDlgTest, GridShowsSortedBehavioursAndTheComboSetsTheirFiles) {
    CPackagingDlg dialog(m_bar);
    ASSERT_EQ(dialog.m_pGrid->rowCount(), 3);
    EXPECT_EQ(dialog.m_pGrid->horizontalHeaderItem(0)->text(), "Behavior");
    EXPECT_EQ(dialog.m_pGrid->horizontalHeaderItem(1)->text(), "Compile To");
    // Sorted without regard to case; byte order would put idle after Main and Walk.
    EXPECT_EQ(dialog.m_pGrid->item(0, 0)->text(), "idle");
    EXPECT_EQ(dialog.m_pGrid->item(1, 0)->text(), "Main");
    EXPECT_EQ(dialog.m_pGrid->item(2, 0)->text(), "Walk");
    EXPECT_EQ(CompileTo(dialog, 0), "B.bim");
    EXPECT_EQ(CompileTo(dialog, 1), "<sim file>");

    auto* pCombo = static_cast<QComboBox*>(dialog.m_pGrid->cellWidget(1, 1));
    // Two fixed choices, <sim file> and <bim file>, come before the two packages, so index 2 is
    // A.bim.
    ASSERT_EQ(pCombo->count(), 4);
    pCombo->setCurrentIndex(2);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it.
    emit pCombo->activated(2);
    dialog.accept();
    EXPECT_EQ(Main()->GetWorkingPackage(), "A.bim");

    dialog.m_pAllToBim->click();
    EXPECT_EQ(CompileTo(dialog, 0), "<bim file>");
    EXPECT_EQ(CompileTo(dialog, 2), "<bim file>");
}

TEST_F(PackagingDlgTest, RenamedAndDeletedPackagesReachTheRowsAfterOk) {
    CPackagingDlg dialog(m_bar);
    // Replaces the modal run of the list dialog; returning true stands for OK.
    dialog.m_runPackageList = [](CPackageListDlg& list) {
        // Rename A.bim to C.bim, delete B.bim.
        list.m_pGrid->item(0, 0)->setText("C");
        EXPECT_EQ(list.m_pGrid->item(0, 0)->text(), "B.bim");   // C.bim sorted after B.bim
        list.m_pGrid->setCurrentCell(0, 0);
        list.m_pGrid->clearFocus();
        list.OnDelete();
        // C.bim and the empty row for a new name remain.
        EXPECT_EQ(list.m_pGrid->rowCount(), 2);
        list.accept();
        return true;
    };
    dialog.m_pPackageList->click();
    EXPECT_EQ(CompileTo(dialog, 0), "<sim file>");   // idle used B.bim
    EXPECT_EQ(CompileTo(dialog, 2), "C.bim");        // Walk used A.bim
    dialog.accept();
    // Until this call the rename and the deletion exist only in the working data.
    EXPECT_TRUE(ApplyPackageList(m_bar));
    EXPECT_EQ(m_bar.GetSettings().packages, (std::vector<CString>{"C.bim"}));
    EXPECT_EQ(Find("Walk")->GetPackage(), "C.bim");
    EXPECT_EQ(Find("idle")->GetPackage(), "<sim file>");
}

TEST_F(PackagingDlgTest, CancelledPackagingDialogKeepsTheListEdits) {
    {
        CPackagingDlg dialog(m_bar);
        dialog.m_runPackageList = [](CPackageListDlg& list) {
            // Row 2 is the empty row after the two packages, so typing there adds a package
            // instead of renaming one.
            list.m_pGrid->item(2, 0)->setText("Zed");
            list.accept();
            return true;
        };
        dialog.m_pPackageList->click();
        dialog.reject();
    }
    EXPECT_FALSE(ApplyPackageList(m_bar));
    EXPECT_EQ(m_bar.GetSettings().packages, (std::vector<CString>{"A.bim", "B.bim"}));
    EXPECT_FALSE(m_bar.GetModifiedFlag());
}

TEST_F(PackagingDlgTest, RefusedNamesShowTheirMessageAndKeepTheOldText) {
    std::vector<CString> list{"A.bim", "B.bim"};
    CPackageListDlg dialog(list);
    EXPECT_EQ(dialog.m_pInsert->toolTip(), "Insert");
    EXPECT_EQ(dialog.m_pDelete->toolTip(), "Delete");
    EXPECT_EQ(dialog.m_pGrid->currentRow(), 2);   // the empty row for a new name
    dialog.m_pGrid->item(0, 0)->setText("my pkg");
    // Becomes a.bim, which clashes with A.bim in row 0 because names are compared without case.
    // That also relies on the refused edit above having restored A.bim.
    dialog.m_pGrid->item(1, 0)->setText("a");
    dialog.m_pGrid->item(1, 0)->setText("");
    ASSERT_EQ(m_boxes.Messages().size(), 3u);
    EXPECT_EQ(m_boxes.Messages()[0].text, "'my pkg.bim' is an invalid filename.          ");
    EXPECT_EQ(m_boxes.Messages()[1].text, "'a.bim' is already in use.          ");
    EXPECT_EQ(m_boxes.Messages()[2].text, "Please specify a filename.          ");
    EXPECT_EQ(dialog.m_pGrid->item(0, 0)->text(), "A.bim");
    EXPECT_EQ(dialog.m_pGrid->item(1, 0)->text(), "B.bim");
    // The selection returns to the cell whose text was refused last.
    EXPECT_EQ(dialog.m_pGrid->currentRow(), 1);
    dialog.reject();
    EXPECT_EQ(list, (std::vector<CString>{"A.bim", "B.bim"}));
}

}  // namespace
