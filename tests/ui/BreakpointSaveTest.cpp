// Breakpoints that the started frame writes to brkpts.dat: those of elements
// deleted or cut and brought back by Undo, and a breakpoint set on a project
// that has nothing else to save. The file is read back record by record.
#include "StartedFrameTest.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Breakpoint.h"
#include "model/canvas/BreakpointList.h"
#include "model/canvas/Condition.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/decl/Catalog.h"
#include "model/project/ProjectBar.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "ui/canvas/GraphView.h"

#include <QAction>
#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class BreakpointSaveTest : public StartedFrameTest {
protected:
    // Main's canvas: its rectangle "Go()", a compound action and a condition,
    // saved; then the editor started on it.
    void SetUp() override {
        SavedProjectTest::SetUp();
        {
            CProjectBar bar(Program());
            ASSERT_TRUE(bar.OpenProject(Project()));
            CNetwork* pMain = GetBehaviorComposite(bar.GetCatalog()).FindBehavior("Main")->GetPolymorphism(0);
            auto* pNode = dynamic_cast<CNode*>(pMain->Elements().GetElements().front());
            pNode->SetExpression("Go()");
            pNode->m_rect = CRect(100, 100, 200, 175);
            auto pMulti = std::make_unique<CMultiNode>();
            pMulti->m_entries.Add(std::make_unique<CMultiEntry>("Wait()"));
            pMulti->m_rect = CRect(100, 300, 200, 375);
            pMain->AddElement(std::move(pMulti));
            CElement* pCondition = pMain->AddElement(std::make_unique<CCondition>());
            pCondition->SetExpression("Near()");
            pCondition->m_rect = CRect(400, 110, 500, 160);
            pMain->m_pBehavior->SetModified(true);
            ASSERT_TRUE(bar.SaveProject(Project(), CString()));
        }
        SetDebugModeFlag(false);
        StartFrame(true, QSize(1200, 900));
        ASSERT_NE(View(), nullptr);
        View()->setFocus();
    }

    CGraphView* View() const { return m_frame->GetActiveGraphView(); }
    CNetwork& Net() const { return *View()->GetNetwork(); }
    CBreakpointList& List() const { return m_frame->GetBreakpoints(); }
    // The element of the canvas as it is now (an undo rebuilds the objects).
    CElement* Element(int nKind) const {
        for (CElement* p : Net().Elements().GetElements())
            if (Kind(*p) == nKind)
                return p;
        return nullptr;
    }
    static int Kind(const CElement& element) {
        if (element.IsKindOf(RUNTIME_CLASS(CMultiNode)))
            return 5;
        return element.IsKindOf(RUNTIME_CLASS(CCondition)) ? 1 : 0;
    }
    void Click(const CElement& element) {
        const CPoint scroll = View()->GetScrollPosition();
        const CPoint at = element.m_rect.CenterPoint();
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(at.x - scroll.x, at.y - scroll.y));
    }
    void Key(int nKey, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        m_frame->UpdateCommandUI();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : View(), Qt::Key(nKey), keys);
    }

    // brkpts.dat as written, record by record: the kind of the element of Main
    // that each names (-1 when none) and its iterations, sorted.
    std::vector<std::pair<int, int>> ReadBack() {
        std::vector<std::pair<int, int>> out;
        CFile file;
        if (!file.Open(BreakpointFile().c_str(), CFile::modeRead)) {
            ADD_FAILURE() << "no brkpts.dat";
            return out;
        }
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(ar.ReadInt32(), 1);   // version
        ar.ReadInt32();                 // sort column
        const int32_t nCount = ar.ReadInt32();
        for (int32_t i = 0; i < nCount; ++i) {
            EXPECT_EQ(ar.ReadCString(), "Main");
            CStringArray indices;
            ar.ReadStringArray(indices);
            EXPECT_EQ(ar.ReadInt32(), 1);   // an element
            const int32_t bRectangle = ar.ReadInt32();
            const int32_t nId = ar.ReadInt32();
            ar.ReadInt32();   // entity
            const int32_t nIterations = ar.ReadInt32();
            ar.ReadCString();   // constraint
            ar.ReadInt32();     // id
            ar.ReadInt32();     // enabled
            const auto* pElement = dynamic_cast<const CElement*>(
                Net().Elements().FindById(nId, bRectangle ? RUNTIME_CLASS(CNode) : RUNTIME_CLASS(CCondition)));
            out.emplace_back(pElement ? Kind(*pElement) : -1, nIterations);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::filesystem::path BreakpointFile() const { return m_root / "project" / "brkpts.dat"; }
};

}  // namespace

// Each kind of element that can stop an entity: F9, then Delete or Cut (one
// element, then all at once), Ctrl+Z, Ctrl+S. The Breakpoint List has the rows
// again and the saved file holds every breakpoint with what was set on it.
TEST_F(BreakpointSaveTest, UndoneDeletesAndCutsBringTheBreakpointsBackIntoTheSavedFile) {
    const int kinds[] = {0, 5, 1};   // rectangle, compound action, condition
    for (int nKind : kinds) {
        Click(*Element(nKind));
        Key(Qt::Key_F9);
        ASSERT_NE(Element(nKind)->m_pBreakpoint, nullptr) << nKind;
        Element(nKind)->m_pBreakpoint->m_nIterations = 10 + nKind;
    }
    ASSERT_EQ(List().GetCount(), 3);

    struct Case {
        const char* what;
        int nKind;   // -1: everything selected
        int nKey;
    } cases[] = {
        {"rectangle deleted", 0, Qt::Key_Delete},  {"compound action deleted", 5, Qt::Key_Delete},
        {"condition deleted", 1, Qt::Key_Delete},  {"condition cut", 1, Qt::Key_X},
        {"all deleted", -1, Qt::Key_Delete},       {"all cut", -1, Qt::Key_X},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.nKind >= 0) {
            Click(*Element(c.nKind));
        } else {
            View()->setFocus();
            Key(Qt::Key_A, Qt::ControlModifier);
        }
        Key(c.nKey, c.nKey == Qt::Key_X ? Qt::ControlModifier : Qt::NoModifier);
        ASSERT_EQ(List().GetCount(), c.nKind >= 0 ? 2 : 0);
        Key(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(Net().Elements().GetChildCount(), 3);
        ASSERT_EQ(List().GetCount(), 3);
        for (int nKind : kinds) {
            CElement* pElement = Element(nKind);
            ASSERT_TRUE(pElement && List().Contains(pElement->m_pBreakpoint)) << nKind;
            EXPECT_EQ(pElement->m_pBreakpoint->GetElement(), pElement);
        }
    }

    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(m_frame->GetDocument().IsModified());
    EXPECT_EQ(ReadBack(), (std::vector<std::pair<int, int>>{{0, 10}, {1, 11}, {5, 15}}));
}

// Nothing of the project changed but a breakpoint: Save is offered, and
// Ctrl+S writes brkpts.dat, then has nothing left to do.
TEST_F(BreakpointSaveTest, ABreakpointAloneIsSavedByCtrlS) {
    ASSERT_FALSE(m_frame->GetDocument().IsModified());
    ASSERT_FALSE(std::filesystem::exists(BreakpointFile()));
    Click(*Element(1));
    Key(Qt::Key_F9);
    ASSERT_EQ(List().GetCount(), 1);
    EXPECT_FALSE(m_frame->GetDocument().IsModified());   // breakpoints are no part of the canvas
    m_frame->UpdateCommandUI();
    EXPECT_TRUE(m_frame->GetAction(ID_FILE_SAVE)->isEnabled());

    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(std::filesystem::exists(BreakpointFile()));
    EXPECT_EQ(ReadBack(), (std::vector<std::pair<int, int>>{{1, 0}}));
    m_frame->UpdateCommandUI();
    EXPECT_FALSE(m_frame->GetAction(ID_FILE_SAVE)->isEnabled());

    // Removed with F9 again: the file is written without it.
    Click(*Element(1));
    Key(Qt::Key_F9);
    ASSERT_EQ(List().GetCount(), 0);
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ReadBack().empty());
}

// A breakpoint set on a pasted or a newly inserted element: Undo takes the
// element away with its row, Redo brings both back, and Ctrl+S writes them.
TEST_F(BreakpointSaveTest, RedonePastesAndInsertsBringTheirBreakpointsBack) {
    const auto paste = [this](int nKind) {
        return [this, nKind] {
            Click(*Element(nKind));
            Key(Qt::Key_C, Qt::ControlModifier);
            Key(Qt::Key_V, Qt::ControlModifier);
        };
    };
    const auto insert = [this](int nKey) { return [this, nKey] { Key(nKey, Qt::ControlModifier); }; };
    struct Case {
        const char* what;
        int nKind;
        std::function<void()> create;
    } cases[] = {
        {"condition pasted", 1, paste(1)},
        {"compound action pasted", 5, paste(5)},
        {"rectangle inserted", 0, insert(Qt::Key_R)},
        {"compound action inserted", 5, insert(Qt::Key_M)},
    };
    std::vector<std::pair<int, int>> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int nBefore = Net().Elements().GetChildCount();
        View()->setFocus();
        c.create();
        ASSERT_EQ(Net().Elements().GetChildCount(), nBefore + 1);
        View()->setFocus();
        Click(*Net().Elements().GetElements().back());
        Key(Qt::Key_F9);
        CElement* pNew = Net().Elements().GetElements().back();
        ASSERT_EQ(Kind(*pNew), c.nKind);
        ASSERT_NE(pNew->m_pBreakpoint, nullptr);
        const int nIterations = 20 + int(expected.size());
        pNew->m_pBreakpoint->m_nIterations = nIterations;
        expected.emplace_back(c.nKind, nIterations);
        const int nRows = List().GetCount();

        Key(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(Net().Elements().GetChildCount(), nBefore);
        EXPECT_EQ(List().GetCount(), nRows - 1);
        List().SetDirty(false);   // the redo itself marks the list to be written
        Key(Qt::Key_Y, Qt::ControlModifier);
        ASSERT_EQ(Net().Elements().GetChildCount(), nBefore + 1);
        ASSERT_EQ(List().GetCount(), nRows);
        EXPECT_TRUE(List().IsDirty());
        CElement* pBack = Net().Elements().GetElements().back();
        ASSERT_TRUE(List().Contains(pBack->m_pBreakpoint));
        EXPECT_EQ(pBack->m_pBreakpoint->GetElement(), pBack);
        EXPECT_EQ(pBack->m_pBreakpoint->m_nIterations, nIterations);
    }

    Key(Qt::Key_S, Qt::ControlModifier);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ReadBack(), expected);
}
