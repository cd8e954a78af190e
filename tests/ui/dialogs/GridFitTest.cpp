// The grid dialogs at the size they open with: every column, the last one
// included, lies inside the grid's frame and holds its whole header, and the
// row buttons are greyed while there is no row to act on.
#include "ui/dialogs/ClassDlg.h"
#include "ui/dialogs/EnumTypeDlg.h"
#include "ui/dialogs/ParamsDlg.h"

#include "DialogTestSupport.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <string>

namespace {

class GridFitTest : public ::testing::Test {
protected:
    void SetUp() override { DialogApp(); }

    // The right edge of each column, in the viewport's coordinates, against
    // the viewport's width; and the widths follow their shares of it.
    static void ExpectColumnsFit(QDialog& dlg, const QTableWidget* pGrid) {
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        const int nSpace = pGrid->viewport()->width();
        ASSERT_GT(nSpace, 100);
        const int nLast = pGrid->columnCount() - 1;
        EXPECT_LE(pGrid->columnViewportPosition(nLast) + pGrid->columnWidth(nLast), nSpace)
            << pGrid->objectName().toStdString();
        // No header is cut.
        for (int j = 0; j <= nLast; ++j)
            EXPECT_GE(pGrid->columnWidth(j), pGrid->horizontalHeader()->sectionSizeHint(j))
                << pGrid->horizontalHeaderItem(j)->text().toStdString();
    }

    CDialogProject project;
    CMessageBoxRecorder boxes;
};

}  // namespace

TEST_F(GridFitTest, ClassGridsShowTheirStaticColumn) {
    CClassDlg dlg(project.pPoint, &project.types);
    dlg.m_pCatalog = &project.catalog;
    dlg.InitDialog();
    ExpectColumnsFit(dlg, dlg.m_pMembers);
    ExpectColumnsFit(dlg, dlg.m_pMethods);
    const int nSpace = dlg.m_pMembers->viewport()->width();
    EXPECT_EQ(dlg.m_pMembers->columnWidth(0), nSpace * 65 / 100 - 21);
    EXPECT_EQ(dlg.m_pMembers->columnWidth(1), nSpace * 35 / 100 - 21);
    EXPECT_EQ(dlg.m_pMembers->columnWidth(2), 22);
    // A wider dialog gives the columns their shares of the new width.
    dlg.resize(dlg.width() + 200, dlg.height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.m_pMembers->columnWidth(0) == dlg.m_pMembers->viewport()->width() * 65 / 100 - 21; }));
}

TEST_F(GridFitTest, ParameterAndEnumeratorGridsFit) {
    auto method = std::make_unique<CMethod>();
    method->SetName("reset");
    CMethod* pMethod = project.pPoint->AddMethod(std::move(method));
    CParamsDlg params(project.pPoint, pMethod, &pMethod->GetParams(), &project.types);
    params.InitDialog();
    ExpectColumnsFit(params, params.m_pGrid);
    CEnumTypeDlg enums(project.pColor);
    enums.m_pCatalog = &project.catalog;
    enums.m_pTypes = &project.types;
    enums.InitDialog();
    ExpectColumnsFit(enums, enums.m_pGrid);
}

TEST_F(GridFitTest, UpAndDownNeedASelectedParameterRow) {
    auto method = std::make_unique<CMethod>();
    method->SetName("reset");
    CMethod* pMethod = project.pPoint->AddMethod(std::move(method));
    CParamsDlg dlg(project.pPoint, pMethod, &pMethod->GetParams(), &project.types);
    dlg.InitDialog();
    for (QPushButton* p : {dlg.m_pUp, dlg.m_pDown, dlg.m_pDelete})
        EXPECT_FALSE(p->isEnabled()) << p->text().toStdString();
    dlg.OnInsert();
    for (QPushButton* p : {dlg.m_pUp, dlg.m_pDown, dlg.m_pDelete})
        EXPECT_TRUE(p->isEnabled()) << p->text().toStdString();
    dlg.OnDelete();
    for (QPushButton* p : {dlg.m_pUp, dlg.m_pDown, dlg.m_pDelete})
        EXPECT_FALSE(p->isEnabled()) << p->text().toStdString();
}
