// The expression and binding dialogs offer the locals and parameters of the
// canvas the edited object lies on, whichever tab or behaviour shows it, and
// filter them to the type the caret's argument expects.
#include "DialogWay.h"
#include "KeyboardProjectTest.h"
#include "ui/dialogs/BindingsDlg.h"
#include "ui/dialogs/ExprDlg.h"
#include "model/canvas/ElemConnData.h"
#include "ui/frame/Commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <set>
#include <string>

namespace {

std::set<std::string> ComboNames(const QComboBox& combo) {
    std::set<std::string> names;
    for (int i = 0; i < combo.count(); ++i)
        names.insert(combo.itemText(i).toStdString());
    return names;
}

std::set<std::string> ListNames(const QListWidget& list) {
    std::set<std::string> names;
    for (int i = 0; i < list.count(); ++i)
        if (!list.item(i)->isHidden())
            names.insert(list.item(i)->text().toStdString());
    return names;
}

class ExprDlgCanvasTest : public KeyboardProjectTest {
protected:
    struct Seen {
        std::set<std::string> bindable;   // the Bound Variable list
        std::set<std::string> filtered;   // the Variable List inside IsNear( with the filter on
        std::set<std::string> unfiltered; // the same with the filter off
        int nDialogs = 0;
    };
    // Ctrl+B on the selected rectangle, then Insert in the bindings dialog: what
    // the expression dialog offers.
    Seen InsertBindingByKeyboard() {
        Seen seen;
        const CDialogWay way{"Ctrl+B, Insert",
                             [this](CMainFrame&) { Press(Qt::Key_B, Qt::ControlModifier); },
                             {Click("Insert")}};
        seen.nDialogs = FollowWay(*m_frame, way, [&seen](QDialog& dialog) {
            auto* pExpr = dynamic_cast<CExprDlg*>(&dialog);
            if (!pExpr)
                return;
            seen.bindable = ComboNames(*pExpr->GetVariableCombo());
            QTest::keyClicks(pExpr->GetExpressionEdit(), "IsNear(");
            seen.filtered = ListNames(*pExpr->GetVariableList());
            pExpr->GetFilterCheck()->setChecked(false);
            seen.unfiltered = ListNames(*pExpr->GetVariableList());
        });
        m_frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        return seen;
    }
};

}  // namespace

TEST_F(ExprDlgCanvasTest, TheBindingDialogOffersTheShownCanvasesLocalsAndParameters) {
    struct Case {
        const char* pszWhere;
        std::function<void()> show;
        std::set<std::string> bindable;     // among the Bound Variable choices
        std::set<std::string> notBindable;  // not among them
        std::set<std::string> entities;     // of those, the ones of type entity
    } cases[] = {
        {"Main's first tab", [] {}, {"bArrived", "eTarget", "nSteps", "Speed"},
         {"aHidden", "pGoal", "nLaps"}, {"eTarget"}},
        {"Main's tab Alt, hidden at the start", [this] { ClickTab(1); }, {"aHidden", "Speed"},
         {"bArrived", "eTarget", "pGoal"}, {"aHidden"}},
        {"Patrol after a behaviour switch",
         [this] { m_frame->SetCurrentBehavior(m_frame->Navigator().FindBehavior("Patrol"), true); },
         {"pGoal", "nLaps", "Speed"}, {"bArrived", "aHidden"}, {"pGoal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhere);
        c.show();
        ClickRectangle();
        const Seen seen = InsertBindingByKeyboard();
        ASSERT_EQ(seen.nDialogs, 2);
        for (const std::string& name : c.bindable)
            EXPECT_EQ(seen.bindable.count(name), 1u) << name;
        for (const std::string& name : c.notBindable)
            EXPECT_EQ(seen.bindable.count(name), 0u) << name;
        // Inside IsNear( only entities are offered; without the filter all of them.
        for (const std::string& name : c.bindable) {
            EXPECT_EQ(seen.filtered.count(name), c.entities.count(name)) << name;
            EXPECT_EQ(seen.unfiltered.count(name), 1u) << name;
        }
    }
}

// Ctrl+E on a rectangle: the expression dialog offers the canvas's locals too.
TEST_F(ExprDlgCanvasTest, TheExpressionDialogOffersTheCanvasesLocals) {
    ClickTab(1);
    ClickRectangle();
    std::set<std::string> offered;
    CModalDriver driver([&offered](QWidget* pModal) {
        auto* pExpr = dynamic_cast<CExprDlg*>(pModal);
        if (!pExpr)
            return;
        offered = ListNames(*pExpr->GetVariableList());
        CModalDriver::QueueAfter(pExpr, [pExpr] { pExpr->reject(); });
    });
    Press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(offered.count("aHidden"), 1u);
    EXPECT_EQ(offered.count("Speed"), 1u);
    EXPECT_EQ(offered.count("bArrived"), 0u);
}

// The bindings box: its arrows step through the bindings without opening
// anything; "Insert Binding..." chosen from its list writes a new binding with
// the canvas's locals at hand, and one undo takes it away.
TEST_F(ExprDlgCanvasTest, InsertBindingFromTheBindingsBoxOffersTheCanvasesLocals) {
    ClickRectangle();
    auto* pElement = dynamic_cast<CElemConnData*>(CanvasViewState().pCurrent);
    ASSERT_NE(pElement, nullptr);
    QComboBox* pCombo = m_frame->GetBindingsCombo();
    ASSERT_EQ(pCombo->itemText(pCombo->count() - 1), QString("Insert Binding..."));
    pCombo->setFocus(Qt::TabFocusReason);
    std::set<std::string> bindable;
    int nDialogs = 0;
    CModalDriver driver([&](QWidget* pModal) {
        auto* pExpr = dynamic_cast<CExprDlg*>(pModal);
        if (!pExpr)
            return;
        ++nDialogs;
        bindable = ComboNames(*pExpr->GetVariableCombo());
        CModalDriver::QueueAfter(pExpr, [pExpr] {
            QComboBox* pVariable = pExpr->GetVariableCombo();
            pVariable->setCurrentIndex(pVariable->findText("eTarget"));
            QTest::keyClicks(pExpr->GetExpressionEdit(), "Speed");
            pExpr->GetOkButton()->click();
        });
    });
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    QTest::qWait(50);
    EXPECT_EQ(nDialogs, 0);   // moving is not choosing
    EXPECT_TRUE(pElement->m_bindings.IsEmpty());

    Press(Qt::Key_Down, Qt::AltModifier);   // the list opens
    Press(Qt::Key_End);
    Press(Qt::Key_Return);
    EXPECT_EQ(nDialogs, 1);
    EXPECT_EQ(bindable.count("eTarget"), 1u);
    ASSERT_EQ(pElement->m_bindings.GetSize(), 1);
    EXPECT_EQ(pElement->m_bindings.GetAt(0)->GetText(), CString("eTarget = Speed"));
    EXPECT_EQ(pCombo->currentText(), QString("eTarget"));

    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    View().setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();   // the commands follow the focus
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(pElement->m_bindings.IsEmpty());
}
