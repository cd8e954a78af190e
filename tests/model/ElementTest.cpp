// Elements: label text and truncation, label layout on the recording context,
// priorities, special rectangles, reachability and search.
#include "model/canvas/Element.h"

#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Node.h"
#include "model/canvas/ViewState.h"
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The canvas font the view selects; the recording context makes each character 8 wide.
struct CCanvasDC : CRecordingDC {
    CCanvasDC() { SelectObject(CFont("Arial", 14)); }
};

// The member name is left empty, so the variable as a whole is bound, and the label shows it as
// [name] or [name=expression].
CBinding MakeBinding(const char* name, const char* expression) {
    CVariable variable;
    variable.SetName(name);
    return CBinding(variable, "", expression);
}

}  // namespace

// A piece longer than 15 characters keeps its first 12 and gets three dots: the 20 letters up to t
// end after l. A string constant counts its quotes, so 14 letters make 16 and leave a quote, 11
// letters, the dots and the closing quote. A name followed by an opening parenthesis is a called
// function and stays whole at any length. A long binding list breaks after a comma, here once 40
// characters stand on the line, and the break adds no character but the newline.
TEST(ElementLabel, TruncatesLongPiecesAndWrapsInsideBrackets) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Act()", "Act()"},
        {"[abcdefghijklmnopqrst, b]\nAct()", "[abcdefghijkl..., b]\nAct()"},
        {"Say(\"abcdefghijklmn\")", "Say(\"abcdefghijk...\")"},   // 16 with the quotes
        {"Say(\"abcdefghijklm\")", "Say(\"abcdefghijklm\")"},     // 15 stays whole
        {"AVeryLongFunctionNameIndeed(x)", "AVeryLongFunctionNameIndeed(x)"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijkl..."},
        {"f(abcdefghijklmnopqrstuvwxyz, 2)", "f(abcdefghijkl..., 2)"},
        {"[aaaaaaaaaa=1,bbbbbbbbbb=2,cccccccccc=3,dddddddddd=4]",
         "[aaaaaaaaaa=1,bbbbbbbbbb=2,cccccccccc=3,\ndddddddddd=4]"},
        {"x\"abc", "x\"abc"},   // an unclosed quote runs to the end
        {"", ""},
    };
    // The input text is attached to each failure, since the cases share one assertion.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TruncateLabel(c.text), c.shown);
    }
}

// Bindings stand in brackets on a line of their own above the expression. The flag decides whether
// their values are included. With neither part present the text is one blank rather than empty,
// which gives the layout a character to measure.
TEST(ElementLabel, TextJoinsBindingsAndExpression) {
    CNode node;
    EXPECT_EQ(node.GetLabelText(false), " ");
    node.SetExpression("Go()");
    EXPECT_EQ(node.GetLabelText(false), "Go()");
    node.m_bindings.Add(MakeBinding("a", "1"));
    EXPECT_EQ(node.GetLabelText(false), "[a]\nGo()");
    EXPECT_EQ(node.GetLabelText(true), "[a=1]\nGo()");
    // The newline belongs to the expression, so a label of bindings alone ends at the bracket.
    node.SetExpression("");
    EXPECT_EQ(node.GetLabelText(false), "[a]");
}

// Drawing a fresh node is what builds the shown text: Draw runs the layout, which stores its
// choice in m_strDisplay and clears the layout flag. The full form leaves binding values out, so
// the =1 does not appear.
TEST(ElementLabel, ModesChooseWhatIsShown) {
    struct Case {
        int32_t mode;
        const char* comment;
        const char* reminder;
        const char* shown;
    } cases[] = {
        {kLabelFull, "c", "", "[abcdefghijklmnopqrst]\nGo()"},
        {kLabelTruncated, "c", "", "[abcdefghijkl...]\nGo()"},
        {kLabelComment, "", "", "(no user comment)"},
        {kLabelComment, "note", "", "note"},
        {kLabelComment, "", "later", "later"},
        {kLabelComment, "note", "later", "note\n----------\nlater"},
        {12345, "note", "", "note"},   // any other value shows the comment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        CNode node;
        node.SetExpression("Go()");
        // Twenty characters exceed the limit of 15, so the full and the truncated form differ.
        node.m_bindings.Add(MakeBinding("abcdefghijklmnopqrst", "1"));
        node.m_nLabelMode = c.mode;
        node.m_strComment = c.comment;
        node.m_strReminder = c.reminder;
        CCanvasDC dc;
        node.Draw(&dc);
        EXPECT_EQ(node.m_strDisplay, c.shown);
        EXPECT_FALSE(node.m_bNeedsLayout);
    }
}

// The width is the longest line at 8 per character plus 30, with the text part at least 19. The
// height is 14 per line, less 7, plus 30. The box changes size about its centre, so an element
// does not wander when its label changes.
TEST(ElementLayout, FitsTheBoxAroundTheLabel) {
    CCanvasDC dc;
    CNode empty;
    // Starting at 100 by 75 makes the box shrink to 49 by 37, so keeping the centre requires
    // moving all four sides.
    empty.m_rect = CRect(100, 100, 200, 175);
    const CPoint centre = empty.GetCenter();
    empty.LayoutLabel(&dc);
    EXPECT_EQ(empty.m_rect.Width(), 19 + 30);   // one blank, widened to 19
    EXPECT_EQ(empty.m_rect.Height(), 14 - 7 + 30);
    EXPECT_EQ(empty.GetCenter(), centre);

    CNode two;
    two.SetExpression("Walk(1)\nRunFast(2)");   // Full shows it as it is
    two.m_nLabelMode = kLabelFull;
    two.LayoutLabel(&dc);
    // The longer second line decides: 10 characters give 80, plus 30 is 110. Two lines give 28 - 7
    // + 30 = 51.
    EXPECT_EQ(two.m_rect.Width(), 10 * 8 + 30);
    EXPECT_EQ(two.m_rect.Height(), 2 * 14 - 7 + 30);

    // A condition taller than 37 grows a little more.
    CCondition tall;
    tall.SetExpression("a\nb");
    tall.m_nLabelMode = kLabelFull;
    tall.LayoutLabel(&dc);
    // Two lines make the condition 51 high, which is above 37, so it gains 8 in width and 4 in
    // height: 57 by 55.
    EXPECT_EQ(tall.m_rect.Width(), 19 + 30 + 8);
    EXPECT_EQ(tall.m_rect.Height(), 2 * 14 - 7 + 30 + 4);
    CCondition flat;
    flat.LayoutLabel(&dc);
    // One line gives exactly 37, which is not above the limit, so nothing is added.
    EXPECT_EQ(flat.m_rect.Height(), 37);
}

// The first Draw lays the node out and clears the request. Moving the rectangle does not ask
// again, while SetExpression does.
TEST(ElementLayout, RunsOnlyWhenAsked) {
    CCanvasDC dc;
    CNode node;
    node.Draw(&dc);
    const CRect laidOut = node.m_rect;
    node.m_rect.OffsetRect(5, 0);
    dc.ClearCalls();
    node.Draw(&dc);
    EXPECT_EQ(node.m_rect, laidOut + CPoint(5, 0));
    // Twelve characters need 96 + 30 = 126, against 49 for the blank label.
    node.SetExpression("LongerName()");
    node.Draw(&dc);
    EXPECT_GT(node.m_rect.Width(), laidOut.Width());
}

// A connector's priority is its position in the outgoing list, counted from 1. Adding, moving and
// removing renumber the list, so there are no gaps or repeats. The list holds plain pointers and
// does not own the connectors.
TEST(ElementPriorities, FollowTheOutgoingList) {
    CNode node;
    CConnector a, b, c;
    EXPECT_TRUE(node.AddOutgoing(&a));
    EXPECT_FALSE(node.AddOutgoing(&a));
    node.AddOutgoing(&b);
    node.AddOutgoing(&c);
    EXPECT_EQ(c.m_nPriority, 3);
    // Moving c to the front turns a, b, c into c, a, b, and the two others each drop by one.
    node.SetConnectorPriority(&c, 1);
    EXPECT_EQ(c.m_nPriority, 1);
    EXPECT_EQ(a.m_nPriority, 2);
    EXPECT_EQ(b.m_nPriority, 3);
    // Both flags are cleared first, so that finding them set afterwards proves the next call did
    // it.
    b.m_bNeedsLayout = false;
    c.m_bNeedsLayout = false;
    // The order goes from c, a, b to a, b, c. Both b and c get a new number, and so both must be
    // laid out again.
    node.SetConnectorPriority(&c, 9);   // past the end: last
    EXPECT_EQ(c.m_nPriority, 3);
    EXPECT_EQ(b.m_nPriority, 2);
    EXPECT_TRUE(b.m_bNeedsLayout && c.m_bNeedsLayout);
    EXPECT_TRUE(node.RemoveOutgoing(&a));
    EXPECT_FALSE(node.RemoveOutgoing(&a));
    EXPECT_EQ(b.m_nPriority, 1);
    EXPECT_EQ(node.GetConnectorCount(), 2);
}

// The unselected connector stays and closes the gap, going from priority 2 to 1.
TEST(ElementPriorities, DetachDropsSelectedConnectors) {
    CNode node;
    CConnector a, b;
    node.AddOutgoing(&a);
    node.AddOutgoing(&b);
    a.Select(true);
    node.DetachSelected();
    EXPECT_EQ(node.m_outgoing, (std::vector<CConnector*>{&b}));
    EXPECT_EQ(b.m_nPriority, 1);
}

TEST(ElementComposite, SpecialRectanglesAreUnique) {
    CElementComposite elements;
    CConnectorComposite connectors;
    // The composite takes ownership, so the typed pointer is fetched before the move and stays
    // usable for as long as the composite lives.
    auto add = [&](auto pElement) {
        auto* p = pElement.get();
        elements.AddChild(std::move(pElement));
        return p;
    };
    CCondition* cond = add(std::make_unique<CCondition>());
    CNode* a = add(std::make_unique<CNode>());
    CNode* b = add(std::make_unique<CNode>());
    // Adding rectangles does not choose an initial one by itself.
    EXPECT_EQ(elements.GetInitialNode(), nullptr);

    // Every rectangle has an incoming connector: no initial rectangle can be chosen.
    auto toA = std::make_unique<CConnector>();
    toA->m_pEnd = a;
    auto toB = std::make_unique<CConnector>();
    toB->m_pEnd = b;
    CConnector* pToA = toA.get();
    connectors.AddChild(std::move(toA));
    connectors.AddChild(std::move(toB));
    EXPECT_FALSE(elements.EnsureInitialNode(connectors));
    // Pointing this connector at the condition leaves a without an incoming connector, while b
    // still has one. So a is chosen, although the condition comes earlier in the list.
    pToA->m_pEnd = cond;
    EXPECT_TRUE(elements.EnsureInitialNode(connectors));
    EXPECT_EQ(elements.GetInitialNode(), a);

    // Giving the role to b takes it from a. One rectangle may hold different roles: b is both
    // initial and always.
    elements.SetInitialNode(b);
    EXPECT_FALSE(a->m_bInitial);
    EXPECT_TRUE(b->m_bInitial);
    elements.SetCatchNode(a);
    elements.SetAlwaysNode(b);
    EXPECT_EQ(elements.GetCatchNode(), a);
    EXPECT_EQ(elements.GetAlwaysNode(), b);
    // Null clears the role without naming a successor.
    elements.SetCatchNode(nullptr);
    EXPECT_EQ(elements.GetCatchNode(), nullptr);
}

TEST(ElementReach, GoesThroughConditionsAndStopsAtRectangles) {
    CNode start, reached, beyond;
    CCondition c1, c2;
    CConnector k1, k2, k3, k4, k5;
    // Both ends are set and the connector is entered in the outgoing list of its start, so the
    // graph is complete in either direction of lookup.
    auto link = [](CElement& from, CConnector& k, CElement& to) {
        k.m_pStart = &from;
        k.m_pEnd = &to;
        from.AddOutgoing(&k);
    };
    link(c1, k1, c2);
    link(c2, k2, c1);        // a loop of conditions ends
    link(c2, k3, reached);
    link(reached, k4, beyond);
    link(c1, k5, start);
    std::set<CElement*> visited;
    // From c1 the walk takes k1 to c2, where k2 leads back to c1 and stops because c1 is already
    // visited, and k3 marks reached. Then k5 marks start. The visited set holds the two conditions
    // and not the rectangles.
    c1.MarkReachable(visited);
    EXPECT_TRUE(reached.m_bReached);
    EXPECT_TRUE(start.m_bReached);
    EXPECT_FALSE(beyond.m_bReached);   // rectangles do not pass it on
    EXPECT_EQ(visited.size(), 2u);
}

// The result is the zero-based position of the asterisk in the expression, or -1 without one. A
// node is labelled by its called name alone, a condition by its whole expression.
TEST(ElementText, WildcardAndLabels) {
    CNode node;
    node.SetExpression("Go(*, 2)");
    EXPECT_EQ(node.HasWildcardArgument(), 3);
    node.SetExpression("Go(1, *)");
    EXPECT_EQ(node.HasWildcardArgument(), 6);
    node.SetExpression("Go(1)");
    EXPECT_EQ(node.HasWildcardArgument(), -1);
    EXPECT_EQ(node.GetLabel(), "Node Go");
    node.SetExpression("");
    EXPECT_EQ(node.GetLabel(), "Node None");
    CCondition cond;
    EXPECT_EQ(cond.GetLabel(), "Condition None");
    cond.SetExpression("IsNear(x) && y");
    EXPECT_EQ(cond.GetLabel(), "Condition IsNear(x) && y");
}

// The text offers speed once as a word in the call, once inside speedy and once in the binding.
// Matching whole words therefore gives 2 and matching text gives 3. In capitals, kinds 7 and 9
// still find them, while kind 8 respects case and finds none. Kind 3 finds the bound variable's
// name.
TEST(ElementSearch, KindsChooseWhatMatches) {
    CNode node;
    node.SetExpression("Walk(speed, speedy)");
    node.m_bindings.Add(MakeBinding("target", "speed + 1"));
    struct Case {
        const char* name;
        int kind;
        int hits;
    } cases[] = {
        {"Walk", 0, 1},    // the called name alone, no bindings
        {"Wal", 1, 0},
        {"speed", 0, 0},
        {"speed", 4, 2},   // whole words: once in the call, once in the binding
        {"speed", 7, 3},   // text: "speedy" too
        {"SPEED", 7, 3},
        {"SPEED", 8, 0},
        {"SPEED", 9, 2},
        {"target", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.kind));
        EXPECT_EQ(node.FindOccurrences(c.name, c.kind, nullptr), c.hits);
    }
}

TEST(ElementLayout, AnUnchangedCanvasIsNotLaidOutAgain) {
    CElementComposite elements;
    CConnectorComposite connectors;
    auto a = std::make_unique<CNode>();
    auto b = std::make_unique<CCondition>();
    a->SetExpression("Go()");
    b->SetExpression("Near()");
    b->MoveCenterTo(CPoint(300, 200));
    auto k = std::make_unique<CConnector>();
    k->SetStartElement(a.get());
    k->SetEndElement(b.get());
    // The composites take ownership below, so plain pointers are kept for the later changes.
    CNode* pA = a.get();
    CConnector* pK = k.get();
    elements.AddChild(std::move(a));
    elements.AddChild(std::move(b));
    connectors.AddChild(std::move(k));

    CCanvasDC dc;
    // Elements are drawn before connectors, because drawing may resize a box and the connectors
    // should meet boxes of settled size.
    elements.Draw(&dc);
    connectors.Draw(&dc);
    EXPECT_FALSE(elements.NeedsLayout());
    EXPECT_FALSE(connectors.NeedsLayout());
    // Moved by hand: a second drawing neither lays out nor re-routes.
    const CPoint routed = pK->m_ptStart;
    // Routing would overwrite this end point, so the offset survives exactly when no routing takes
    // place.
    pK->m_ptStart.Offset(1, 1);
    elements.Draw(&dc);
    connectors.Draw(&dc);
    EXPECT_EQ(pK->m_ptStart, routed + CSize(1, 1));
    // A changed label lays out again.
    pA->SetExpression("GoFaster()");
    // With the flag set, the connector is routed afresh and the offset made by hand is lost.
    pK->m_bNeedsLayout = true;
    elements.Draw(&dc);
    connectors.Draw(&dc);
    EXPECT_NE(pK->m_ptStart, routed + CSize(1, 1));
}
