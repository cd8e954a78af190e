// The catalog's dialogs as the started main frame opens them.
#include "ui/frame/MainFrame.h"

#include "ModalDriver.h"
#include "UiTestSupport.h"
#include "model/decl/ArrayValueText.h"
#include "model/decl/Catalog.h"
#include "model/project/CatalogTree.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "ui/dialogs/ArrayValuesDlg.h"
#include "ui/dialogs/VariableDlg.h"
#include "ui/trees/CatalogTreeCommands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <fstream>

namespace {

class CatalogDialogsWiringTest : public SavedProjectTest {
protected:
    std::unique_ptr<CMainFrame> OpenFrame() {
        auto frame = std::make_unique<CMainFrame>(Program(), m_profile);
        EXPECT_TRUE(frame->StartWith(Project()));
        return frame;
    }
    static std::vector<std::string> Texts(const CMessageBoxRecorder& boxes) {
        std::vector<std::string> texts;
        for (const auto& m : boxes.Messages())
            texts.push_back(m.text.str());
        return texts;
    }
    CMemoryProfile m_profile;
};

// Types a cell's text into its in-place editor and ends the edit with Enter.
void TypeIntoCell(QTableWidget* pGrid, int nRow, const char* pszText) {
    pGrid->setCurrentCell(nRow, 0);
    pGrid->setFocus();
    QTest::keyClick(pGrid, Qt::Key_F2);
    QPointer<QLineEdit> pEditor = pGrid->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(pEditor && pEditor->isVisible());
    QTest::keyClicks(pEditor, pszText);
    QTest::keyClick(pEditor, Qt::Key_Return);
    QTRY_VERIFY(!pEditor || !pEditor->isVisible());
}

}  // namespace

TEST_F(CatalogDialogsWiringTest, ArrayCellsAreCheckedAgainstTheProjectAndOnlyBadOnesReported) {
    auto frame = OpenFrame();
    CMessageBoxRecorder boxes;
    std::vector<std::string> cellMessages;
    bool bArrayDone = false;
    CModalDriver driver([&](QWidget* pModal) {
        if (auto* pVar = dynamic_cast<CVariableDlg*>(pModal)) {
            CModalDriver::QueueAfter(pVar, [&, pVar] {
                if (bArrayDone) {   // back from the values: OK
                    QTest::mouseClick(pVar->m_pOk, Qt::LeftButton);
                    return;
                }
                QTest::keyClicks(pVar->m_pName, "Cells");
                pVar->m_pType->setCurrentIndex(pVar->m_pType->findText("array"));
                ASSERT_TRUE(pVar->m_pSetInitial->isVisible());
                QTest::mouseClick(pVar->m_pSetInitial, Qt::LeftButton);
            });
        } else if (auto* pArray = dynamic_cast<CDlgInitialArrayValues*>(pModal)) {
            CModalDriver::QueueAfter(pArray, [&, pArray] {
                TypeIntoCell(pArray->m_pGrid, 0, "Speed + 1");
                TypeIntoCell(pArray->m_pGrid, 1, "3");
                TypeIntoCell(pArray->m_pGrid, 2, "Sped");
                cellMessages = Texts(boxes);
                bArrayDone = true;
                QTest::mouseClick(pArray->m_pOk, Qt::LeftButton);
            });
        }
    });
    CCatTreeCtrl& tree = frame->GetProjectBar().GetCatalogTree();
    frame->GetCatalogCommands().Run(kCatCmdInsertGlobal, tree.m_hGlobals);
    // The global Speed is known, the misspelt name is not: one message, the
    // parser's own.
    EXPECT_EQ(cellMessages, (std::vector<std::string>{"Unknown variable 'Sped'."}));
    const CGlobal* pCells = frame->GetProjectBar().GetCatalog().GetGlobals().FindByName("Cells");
    ASSERT_NE(pCells, nullptr);
    // Stored as typed, the bad cell too.
    const CStringArray rows = SplitArrayRows(pCells->GetInitialValue());
    ASSERT_EQ(rows.GetSize(), 10);
    EXPECT_EQ(SplitArrayElements(rows.GetAt(0)).GetAt(0), CString("Speed + 1"));
    EXPECT_EQ(SplitArrayElements(rows.GetAt(2)).GetAt(0), CString("Sped"));
}
