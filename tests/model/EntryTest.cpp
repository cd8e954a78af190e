/*
 * Checks how an entry is brought into view, by recording the calls made on a navigator instead of
 * driving a window. The fixture's behaviour has two canvases and the tests ask for the second,
 * index 1. If another behaviour is current, the canvas is chosen first and the behaviour opened;
 * if it is already current, just the tab changes. Selecting the element comes last.
 */
#include "model/canvas/Behavior.h"
#include "model/decl/Entry.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CRecordingNavigator : public CEntryNavigator {
public:
    CBehavior* GetCurrentBehavior() override { return pCurrent; }
    // The index is logged at the moment of the call, which shows whether the canvas was chosen
    // before the behaviour opened.
    void SetCurrentBehavior(CBehavior* pBehavior) override {
        pCurrent = pBehavior;
        calls.push_back("behavior " + std::to_string(pBehavior->GetCurrentPolymorphism()));
    }
    void SelectPolymorphismTab(int nIndex) override { calls.push_back("tab " + std::to_string(nIndex)); }
    void SelectElement(CDrawable*, bool bFlag) override { calls.push_back(bFlag ? "element centred" : "element"); }

    CBehavior* pCurrent = nullptr;
    std::vector<std::string> calls;
};

class EntryShowTest : public ::testing::Test {
protected:
    EntryShowTest() {
        behavior.AddPolymorphism(std::make_unique<CNetwork>());
        pSecond = behavior.AddPolymorphism(std::make_unique<CNetwork>());
    }

    CBehavior behavior;
    CNetwork* pSecond = nullptr;
    CNode node;
    CRecordingNavigator navigator;
};

TEST_F(EntryShowTest, AnotherBehaviorOpensAtTheCanvasOfTheElement) {
    EXPECT_TRUE(CEntry::ShowInCanvas(navigator, pSecond, &node, true));
    EXPECT_EQ(navigator.calls, (std::vector<std::string>{"behavior 1", "element centred"}));
}

TEST_F(EntryShowTest, TheCurrentBehaviorOnlySwitchesTabs) {
    navigator.pCurrent = &behavior;
    EXPECT_TRUE(CEntry::ShowInCanvas(navigator, pSecond, &node, false));
    EXPECT_EQ(navigator.calls, (std::vector<std::string>{"tab 1", "element"}));
    // The index stays 0 because this navigator merely logs the tab change.
    EXPECT_EQ(behavior.GetCurrentPolymorphism(), 0);
}

TEST_F(EntryShowTest, WithoutAnElementOnlyTheCanvasIsShown) {
    // The result tells whether an element was shown, so it is false although the canvas opened.
    EXPECT_FALSE(CEntry::ShowInCanvas(navigator, pSecond, nullptr, false));
    EXPECT_EQ(navigator.calls, (std::vector<std::string>{"behavior 1"}));
    // A canvas of no behaviour, or one its behaviour no longer has, shows nothing.
    CNetwork orphan;
    EXPECT_FALSE(CEntry::ShowInCanvas(navigator, &orphan, &node, false));
    CNetwork gone;
    // It names the behaviour as its owner but is not in its list, so no index can be found.
    gone.m_pBehavior = &behavior;
    EXPECT_FALSE(CEntry::ShowInCanvas(navigator, &gone, &node, false));
    EXPECT_EQ(navigator.calls.size(), 1u);
}

}  // namespace
