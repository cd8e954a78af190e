#pragma once
// The started editor on a project with something on every canvas to reach by
// keyboard: Main holds the locals bArrived (boolean), eTarget (entity) and
// nSteps (integer) and a rectangle; its second tab "Alt" holds the local
// aHidden (entity) and a rectangle; Patrol has the entity parameter pGoal, the
// local nLaps and a rectangle. The running catalog also has the predicate
// IsNear(to : entity).
#include "StartedFrameTest.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/canvas/ViewState.h"
#include "model/decl/Catalog.h"
#include "model/decl/Function.h"
#include "model/decl/Module.h"
#include "model/decl/TypeManager.h"
#include "model/decl/Variable.h"
#include "model/project/DescriptorHierarchies.h"
#include "model/project/DescriptorTree.h"
#include "model/project/ProjectBar.h"
#include "ui/canvas/GraphContainer.h"
#include "ui/canvas/GraphView.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <memory>

class KeyboardProjectTest : public StartedFrameTest {
protected:
    void SetUp() override {
        SavedProjectTest::SetUp();
        {
            CProjectBar bar(Program());
            ASSERT_TRUE(bar.OpenProject(Project()));
            CDescriptorHierarchies& hierarchies = bar.GetDescriptorTree().GetHierarchies();
            hierarchies.InsertDescriptor(*hierarchies.GetHierarchy(0), "Alt");
            hierarchies.SetModified(true);
            CBehaviorComposite& behaviors = GetBehaviorComposite(bar.GetCatalog());
            CBehavior* pMain = behaviors.FindBehavior("Main");
            CNetwork& main = *pMain->GetPolymorphism(0);
            AddLocal(main, "bArrived", kTypeBoolean);
            AddLocal(main, "eTarget", kTypeEntity);
            AddLocal(main, "nSteps", kTypeInteger);
            main.Elements().GetElements().front()->m_rect = CRect(100, 100, 180, 140);
            auto alt = std::make_unique<CNetwork>();
            CStringArray indices;
            indices.Add("Alt");
            alt->SetIndices(indices);
            CNetwork* pAlt = pMain->AddPolymorphism(std::move(alt));
            AddLocal(*pAlt, "aHidden", kTypeEntity);
            AddNode(*pAlt, CRect(100, 100, 180, 140));
            pMain->SetModified(true);

            CBehavior* pPatrol = behaviors.FindBehavior("Patrol");
            auto goal = std::make_unique<CParam>();
            goal->SetName("pGoal");
            goal->SetType(kTypeEntity);
            pPatrol->GetParams().Add(std::move(goal));
            CNetwork& patrol = *pPatrol->GetPolymorphism(0);
            AddLocal(patrol, "nLaps", kTypeInteger);
            patrol.Elements().GetElements().front()->m_rect = CRect(100, 100, 180, 140);
            pPatrol->SetModified(true);
            bar.SetModified(true);
            ASSERT_TRUE(bar.SaveProject(Project(), Project()));
        }
        StartFrame(true);
        auto isNear = std::make_unique<CFunction>();
        isNear->SetName("IsNear");
        isNear->SetReturnType(kTypeBoolean);
        auto to = std::make_unique<CParam>();
        to->SetName("to");
        to->SetType(kTypeEntity);
        isNear->GetParams().Add(std::move(to));
        m_frame->GetProjectBar().GetCatalog().GetModules().GetProject().GetPredicates().Add(std::move(isNear));
    }

    static void AddLocal(CNetwork& network, const char* pszName, int nType) {
        auto local = std::make_unique<CVariable>();
        local->SetName(pszName);
        local->SetType(nType);
        network.m_locals.Add(std::move(local));
    }
    static void AddNode(CNetwork& network, const CRect& rect) {
        auto node = std::make_unique<CNode>();
        node->m_rect = rect;
        network.AddElement(std::move(node));
    }

    CGraphView& View() { return *m_frame->GetActiveGraphView(); }
    // A click on the shown canvas's rectangle, as the user selects it.
    void ClickRectangle() {
        CGraphView& view = View();
        const CPoint scroll = view.GetScrollPosition();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(140 - scroll.x, 120 - scroll.y));
        ASSERT_NE(CanvasViewState().pCurrent, nullptr);
    }
    void ClickTab(int nTab) {
        QTabBar* pBar = m_frame->GetCanvasTabs()->tabBar();
        QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, pBar->tabRect(nTab).center());
        ASSERT_EQ(m_frame->GetCanvasTabs()->currentIndex(), nTab);
    }
    // A key as the user presses it: to whatever has the keyboard focus.
    void Press(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* pTarget = QApplication::activePopupWidget();
        if (pTarget && pTarget->focusWidget())
            pTarget = pTarget->focusWidget();   // a combo's list inside its popup
        if (!pTarget)
            pTarget = QApplication::focusWidget();
        if (!pTarget)
            pTarget = QApplication::activeWindow();
        if (!pTarget)
            pTarget = m_frame.get();
        ASSERT_NE(pTarget, nullptr);
        QTest::keyClick(pTarget, Qt::Key(nKey), modifiers);
    }
};
