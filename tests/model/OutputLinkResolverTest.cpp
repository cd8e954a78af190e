// From a Find or Build line to its object: compound actions are searched in
// their entries' text and in their binding entries, each name once; links
// reach their object after ids were renumbered and never reach one of another
// project or one that went; a replacement names exactly the part it changes.
#include "model/canvas/OutputLinkResolver.h"

#include "model/OutputWindow.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/decl/Catalog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

CBinding Bind(const char* pszName, const char* pszMember, const char* pszExpression) {
    CVariable variable;
    variable.SetName(pszName);
    return CBinding(variable, pszMember, pszExpression);
}

class OutputLinkResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto pBehavior = std::make_unique<CBehavior>();
        pBehavior->SetName("Patrol");
        auto pNetwork = std::make_unique<CNetwork>();
        CStringArray indices;
        indices.Add("Default");
        pNetwork->SetIndices(indices);
        pNet = pNetwork.get();
        pBehavior->AddPolymorphism(std::move(pNetwork));
        GetBehaviorComposite(catalog).AddBehavior(std::move(pBehavior));
        page.SetCollect(false);
        page.Clear();
    }
    void TearDown() override { page.Clear(); }

    CNode* AddNode(const char* pszExpression) {
        auto pNode = std::make_unique<CNode>();
        pNode->SetExpression(pszExpression);
        return static_cast<CNode*>(pNet->AddElement(std::move(pNode)));
    }
    // Two binding entries, then two calls: "[n, p]\nAim(p.x + gTarget.y)\nSay(\"gTarget\")".
    CMultiNode* AddCompound() {
        auto pMulti = std::make_unique<CMultiNode>();
        CMultiEntries entries;
        entries.Add(std::make_unique<CMultiEntry>(Bind("n", "", "n + gTarget")));
        entries.Add(std::make_unique<CMultiEntry>(Bind("p", "y", "gTarget.x")));
        entries.Add(std::make_unique<CMultiEntry>(CString("Aim(p.x + gTarget.y)")));
        entries.Add(std::make_unique<CMultiEntry>(CString("Say(\"gTarget\")")));
        pMulti->SetEntries(entries);
        return static_cast<CMultiNode*>(pNet->AddElement(std::move(pMulti)));
    }
    std::vector<std::string> Search(const char* pszName, int nKind) {
        page.Clear();
        pNet->FindOccurrences(pszName, nKind);
        std::vector<std::string> lines;
        for (int i = 0; i < page.GetLineCount(); ++i)
            lines.push_back(page.GetLine(i).strText.str());
        return lines;
    }
    COutputLink LinkOfLine(int nLine) { return *page.GetLineLink(nLine); }
    int OffsetOf(const COutputLink& link) const { return link.nHighlightPos - link.nHighlightStart; }

    CCatalog catalog;
    CNetwork* pNet = nullptr;
    COutputLinkResolver resolver{[this] { return &catalog; }};
    COutputPage& page = GetFindPage();
};

TEST_F(OutputLinkResolverTest, ACompoundActionReportsEachNameOnceWithItsEntry) {
    AddCompound();
    // The calls from the text, the binding entries with their members and expressions.
    EXPECT_EQ(Search("gTarget", 10), (std::vector<std::string>{
                                         "Patrol: Default: [n, p]\nAim(p.x + gTarget.y)\nSay(\"gTarget\")",
                                         "Patrol: Default: [n, p]\nAim(p.x + gTarget.y)\nSay(\"gTarget\")",
                                         "Patrol: Default: n = n + gTarget",
                                         "Patrol: Default: p.y = gTarget.x",
                                     }));
    EXPECT_EQ(LinkOfLine(0).nEntry, -1);
    EXPECT_EQ(LinkOfLine(3).nEntry, 1);
    // A bound name is in the text too, but only its entry reports it.
    EXPECT_EQ(Search("n", 10), (std::vector<std::string>{"Patrol: Default: n = n + gTarget",
                                                         "Patrol: Default: n = n + gTarget"}));
    EXPECT_EQ(Search("y", 10).size(), 2u);   // the member and the call's p.x + gTarget.y
    // An action is found by the called name of each call entry.
    ASSERT_EQ(Search("Aim", 0).size(), 1u);
    EXPECT_EQ(OffsetOf(LinkOfLine(0)), 7);
}

TEST_F(OutputLinkResolverTest, TheTextFollowsTheEntriesAndFindsWhatChangedInPlace) {
    CMultiNode* pMulti = AddCompound();
    pMulti->m_entries.GetAt(3)->m_strName = "Say(gGoal)";   // changed without SetEntries
    EXPECT_EQ(Search("gGoal", 10).size(), 1u);
    EXPECT_EQ(pMulti->GetExpression(), "[n, p]\nAim(p.x + gTarget.y)\nSay(gGoal)");
    EXPECT_EQ(pMulti->GetLabel(), "Node [n, p]\nAim");
}

TEST_F(OutputLinkResolverTest, ALinkFollowsItsObjectThroughRenumberingAndNeverReachesAnother) {
    CNode* pFirst = AddNode("Walk()");
    CNode* pSecond = AddNode("Chase(gTarget)");
    ASSERT_EQ(Search("gTarget", 10).size(), 1u);
    const COutputLink link = LinkOfLine(0);
    EXPECT_EQ(link.nElementId, 1);

    // The first goes: the second is renumbered 0, and the line still names it.
    pFirst->Select(true);
    pNet->DetachSelected();
    pNet->DeleteSelected();
    pNet->ResetIds();
    ASSERT_EQ(pSecond->m_nId, 0);
    CLinkedObject linked;
    ASSERT_TRUE(resolver.Resolve(link, linked));
    EXPECT_EQ(linked.pObject, pSecond);

    // A new element that took the old id is not it.
    AddNode("Flee()");
    pSecond->Select(true);
    pNet->DetachSelected();
    pNet->DeleteSelected();
    pNet->ResetIds();
    EXPECT_FALSE(resolver.Resolve(link, linked));

    // A line of another project reaches nothing here, whatever it names.
    COutputLink other;
    other.network.strBehavior = "Patrol";
    other.network.indices = pNet->GetIndices();
    other.nProject = catalog.GetSerial() + 1000;
    EXPECT_FALSE(resolver.IsOpenProject(other));
    EXPECT_FALSE(resolver.Resolve(other, linked));
    other.nProject = catalog.GetSerial();
    EXPECT_TRUE(resolver.Resolve(other, linked));
    EXPECT_EQ(linked.pNetwork, pNet);
}

TEST_F(OutputLinkResolverTest, APolymorphismIsFoundByItsSerialAfterARenameAndNotOnceGone) {
    AddNode("Chase(gTarget)");
    ASSERT_EQ(Search("gTarget", 10).size(), 1u);
    const COutputLink link = LinkOfLine(0);
    CBehavior* pPatrol = GetBehaviorComposite(catalog).FindBehavior("Patrol");
    pPatrol->SetName("Guard");
    CLinkedObject linked;
    ASSERT_TRUE(resolver.Resolve(link, linked));
    EXPECT_EQ(linked.pBehavior, pPatrol);
    pPatrol->DeletePolymorphism(0);
    EXPECT_FALSE(resolver.Resolve(link, linked));
}

// Each case: the link's part of the compound action (entry or text), the
// characters replaced and what the entries read afterwards; empty when refused.
TEST_F(OutputLinkResolverTest, AReplacementChangesTheOnePartThatHoldsTheMatch) {
    AddCompound();
    ASSERT_EQ(Search("gTarget", 10).size(), 4u);
    const COutputLink textLink = LinkOfLine(0);
    struct Case {
        const char* what;
        int nEntry;   // -1: the text
        int nOffset;
        int nLength;
        const char* after;
    } cases[] = {
        {"a call", -1, 17, 7, "[n, p]\nAim(p.x + gGoal.y)\nSay(\"gTarget\")"},
        {"a bound name in the text", -1, 4, 1, "[n, gGoal]\nAim(p.x + gTarget.y)\nSay(\"gTarget\")"},
        {"over two entries", -1, 5, 3, ""},
        {"an entry's expression", 0, 8, 7, "[n, p]\nAim(p.x + gTarget.y)\nSay(\"gTarget\")"},
        {"an entry's member", 1, 2, 1, "[n, p]\nAim(p.x + gTarget.y)\nSay(\"gTarget\")"},
        {"across an entry's \" = \"", 1, 2, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COutputLink link = textLink;
        link.nEntry = c.nEntry;
        CLinkedObject linked;
        CLinkReplacement plan;
        const bool bPlanned = resolver.PlanReplacement(link, c.nOffset, c.nLength, "gGoal", linked, plan);
        EXPECT_EQ(bPlanned, *c.after != 0);
        if (!bPlanned)
            continue;
        EXPECT_EQ(plan.eKind, CLinkReplacement::EKind::entries);
        EXPECT_EQ(plan.entries.GetText().str(), c.after);
    }
    CLinkedObject linked;
    CLinkReplacement plan;
    COutputLink entry = textLink;
    entry.nEntry = 1;
    ASSERT_TRUE(resolver.PlanReplacement(entry, 2, 1, "z", linked, plan));
    EXPECT_EQ(plan.entries.GetAt(1)->m_pBinding->GetText(), "p.z = gTarget.x");
    entry.nEntry = 0;
    ASSERT_TRUE(resolver.PlanReplacement(entry, 8, 7, "gGoal", linked, plan));
    EXPECT_EQ(plan.entries.GetAt(0)->m_pBinding->GetText(), "n = n + gGoal");
}

}  // namespace
