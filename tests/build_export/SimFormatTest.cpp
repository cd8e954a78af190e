// The compiled file, line by line, for a small project that has every section
// and every kind of record.
#include "CompileFixture.h"

namespace {

// Builds small projects in memory, compiles them and compares the text of Demo.sim and the lines
// of the build page. BuildDemo registers types, actions, predicates and globals first, then builds
// the behaviours' networks from them; Run, from the compile fixture, turns the result into the
// file. The order in which nodes, conditions and connectors are added matters, since the file
// refers to them by index. The first test compares a whole file, while the later ones start from
// an empty project and look for the few lines that matter to them.
class SimFormatTest : public CompileFixture {
protected:
    // Size (Big, Small); class Point used by a global; actions Move and Wait,
    // predicates Near and IsDone; globals of every value form; constant MAX;
    // enumeration Color; behaviours Main (every record kind) and Walk.
    void BuildDemo() {
        AddHierarchy("Size", {"Big", "Small"});

        // AddClassType reserves the type number, and m_nTypeId ties the class description to it.
        // The same number, 256 in the expected file, marks the class itself, the global origin and
        // the local pt.
        const int point = m_types.AddClassType("Point", "geo.Point", false);
        auto pPoint = std::make_unique<CClass>();
        pPoint->SetName("Point");
        pPoint->SetJavaName("geo.Point");
        pPoint->m_nTypeId = point;
        auto x = std::make_unique<CMemberVariable>();
        x->SetName("x");
        x->SetType(kTypeFloat);
        pPoint->GetMembers().Add(std::move(x));
        auto length = std::make_unique<CMethod>();
        length->SetName("Length");
        length->SetReturnType(kTypeFloat);
        pPoint->AddMethod(std::move(length));
        // The catalog takes over the class here, so its members and methods are added before.
        m_catalog.AddType(std::move(pPoint));

        const int color = m_types.AddType("Color", false);
        auto pColor = std::make_unique<CEnumType>();
        pColor->SetName("Color");
        pColor->m_nTypeId = color;
        pColor->m_bInteger = 1;
        // Names and values are matched by position, which makes Red the value 3. The file contains
        // no enumeration: shade and the local c are written with the integer type 6, and Red as 3.
        pColor->m_names.Add("Red");
        pColor->m_values.Add("3");
        m_catalog.AddType(std::move(pColor));

        AddAction("Move", 130, {{"to", kTypeInteger, 0}});
        AddAction("Wait", 131);
        // Near is added before IsDone, but the file lists the predicates by name, IsDone first.
        // The globals keep the order in which they are added.
        AddPredicate("Near", 5, kTypeBoolean);
        AddPredicate("IsDone", 6, kTypeBoolean);

        AddGlobal("speed", kTypeFloat, "1.5");
        AddGlobal("label", kTypeString, "\"abc\"");
        AddGlobal("where", kTypeVector, "[1, 2, 3]");
        AddGlobal("who", kTypeEntity);
        AddGlobal("anything", kTypeAny);
        AddGlobal("shade", color, "Red");
        // The outer array has one row and the inner one two elements. The file writes the row as
        // arrayValue and the elements as t[0,0] with 1 and t[0,1] with 2.
        AddGlobal("t", kTypeTable, "5 array 1 {\n5 array 2 { 1 1 1 2 }\n}");
        AddGlobal("origin", point);
        // A constant gets no record of its own. Its value replaces the name where it is used:
        // Move(MAX) binds 10, and the condition ends in n < 10. The 9 globals are the eight above
        // plus gSize, which comes from the hierarchy.
        AddConstant("MAX", kTypeInteger, "10");

        // Walk is added first, yet the file lists Main before it. One tick combined with
        // interruptible is written as the 4 after its name.
        CBehavior* pWalk = AddBehavior("Walk", kExecOneTick, kInterruptible, {{"pace", kTypeInteger, 0}});
        CNetwork* pWalkBig = AddPoly(pWalk, {"Big"});
        // Wait has no outgoing connector and is not final, which gives one of the expected
        // warnings.
        AddNode(pWalkBig, "Wait()")->m_bFinal = 0;
        CNetwork* pWalkSmall = AddPoly(pWalk, {"Small"});
        AddNode(pWalkSmall, "")->m_bFinal = 1;

        CBehavior* pMain = AddBehavior("Main");
        CNetwork* pNet = AddPoly(pMain, {"Big"});
        AddLocal(pNet, "n", kTypeInteger);
        AddLocal(pNet, "pt", point);
        AddLocal(pNet, "c", color);
        // Rectangles are numbered as they are added, r0 to r4 as 0 to 4, and the two conditions
        // get their own numbers, 0 and 1.
        CNode* r0 = AddNode(pNet, "Move(MAX)");
        CNode* r1 = AddNode(pNet, "Walk(n)");
        CNode* r2 = AddNode(pNet, "");
        r2->m_bFinal = 1;
        r2->m_bCatch = 1;
        // Three segments give two records. The assignment n = 1 joins the bindings of the
        // following Move(2), while c = Red has no call after it and gets a record of its own with
        // the name None.
        CMultiNode* r3 = AddCompound(pNet, {"n = 1", "Move(2)", "c = Red"});
        r3->m_bAlways = 1;
        CNode* r4 = AddNode(pNet, "pt.Length()");
        CCondition* c0 = AddCondition(pNet, "Near()");
        CCondition* c1 = AddCondition(pNet, "IsDone() && n < MAX");
        // Connectors are numbered in the order of these calls. r0 starts the first, fifth and
        // sixth, so its Trans-Indices are 0, 4 and 5. In a transition record the third number is
        // the target's index and the last is 1 when the target is a condition.
        Connect(pNet, r0, c0);
        CConnector* t1 = Connect(pNet, c0, r1);
        Bind(t1->m_bindings, "n", "2");
        Connect(pNet, r1, c1);
        CConnector* t3 = Connect(pNet, c1, r2);
        // The last argument names a member, so the record holds both pt and x before the value
        // 1.5.
        Bind(t3->m_bindings, "pt", "1.5", "x");
        // The extra true sets the second number of this transition's record, 4 1 3 0, to 1.
        Connect(pNet, r0, r3, true);
        Connect(pNet, r0, r4);
        Bind(c0->m_bindings, "speed", "2.0");
        Bind(r4->m_bindings, "c", "Red");

        // Membership is entered on both sides by hand: the frame lists r1, and r1 points back to
        // the frame. The network takes over the frame, so the returned pointer is used from then
        // on.
        auto frame = std::make_unique<CSubBehavior>();
        frame->m_nExecMode = kExecUntilBlocked;
        CSubBehavior* pFrame = pNet->AddSubBehavior(std::move(frame));
        r1->m_pOwnerFrame = pFrame;
        pFrame->m_members.push_back(r1);

        // Without this option the compiler writes Classes 0, although Point is in the catalog.
        m_options.bEnableClasses = true;
    }
};

// Checked line by line against the format: every line ends in CR LF, a method
// line ends with a blank, the conditions line has two blanks, a table global
// writes its rows and elements, a compound action writes its segments.
const char* const kDemoSim =
    "Sim-Format 13\n"
    "File-Version 1\n"
    "Hierarchies 1\n"
    "\t4 Size 2\n"
    "\t3 Big 0\n"
    "\t5 Small 0\n"
    "Classes 1\n"
    "\t256 9 geo.Point 5 Point\n"
    "\t\t1\n"
    "\t\t0 6 Length 0 \n"
    "\t\t1\n"
    "\t\t0 1 x\n"
    "Actions 2\n"
    "\t4 Move 130\n"
    "\t\tParameters 1\n"
    "\t\t\t2 to 6 0\n"
    "\t4 Wait 131\n"
    "\t\tParameters 0\n"
    "Predicates 2\n"
    "\t6 IsDone 6\n"
    "\t\tParameters 0\n"
    "\t4 Near 5\n"
    "\t\tParameters 0\n"
    "Globals 9\n"
    "\t5 gSize 1 6 \"Size\"\n"
    "\t5 speed 0 3 1.5\n"
    "\t5 label 1 5 \"abc\"\n"
    "\t5 where 3 [1, 2, 3]\n"
    "\t3 who 2 0\n"
    "\t8 anything 5 \n"
    "\t5 shade 6 1 3\n"
    "\t1 t 8 1\n"
    "\t\t10 arrayValue 8 2\n"
    "\t\t\t6 t[0,0] 6 1 1\n"
    "\t\t\t6 t[0,1] 6 1 2\n"
    "\t6 origin 256 \n"
    "Behaviors 2\n"
    "\t4 Main 0\n"
    "\t\tParameters 0\n"
    "\t\tPolys 1\n"
    "\t\t\t3 Big\n"
    "\t\t\t\tVariables 3\n"
    "\t\t\t\t\t1 n 6\n"
    "\t\t\t\t\t2 pt 256\n"
    "\t\t\t\t\t1 c 6\n"
    "\t\t\t\tNodes 0 5\n"
    "\t\t\t\t\t0 0 0 0 0\n"
    "\t\t\t\t\t\tBindings 1\n"
    "\t\t\t\t\t\t\t2 2 to 2 10\n"
    "\t\t\t\t\t\tTrans-Indices 3\n"
    "\t\t\t\t\t\t\t0\n"
    "\t\t\t\t\t\t\t4\n"
    "\t\t\t\t\t\t\t5\n"
    "\t\t\t\t\t\t4 Move\n"
    "\t\t\t\t\t1 1 257 0 0\n"
    "\t\t\t\t\t\tBindings 1\n"
    "\t\t\t\t\t\t\t1 4 pace 1 n\n"
    "\t\t\t\t\t\tTrans-Indices 1\n"
    "\t\t\t\t\t\t\t2\n"
    "\t\t\t\t\t\t4 Walk\n"
    "\t\t\t\t\t2 2 0 1 0\n"
    "\t\t\t\t\t\tBindings 0\n"
    "\t\t\t\t\t\tTrans-Indices 0\n"
    "\t\t\t\t\t3 5 0 0 1\n"
    "\t\t\t\t\t\tBindings 0\n"
    "\t\t\t\t\t\tTrans-Indices 0\n"
    "\t\t\t\t\t\t2\n"
    "\t\t\t\t\t3 0 0 0 0\n"
    "\t\t\t\t\t\tBindings 2\n"
    "\t\t\t\t\t\t\t2 2 to 1 2\n"
    "\t\t\t\t\t\t\t0 1 n 1 1\n"
    "\t\t\t\t\t\tTrans-Indices 0\n"
    "\t\t\t\t\t\t4 Move\n"
    "\t\t\t\t\t3 0 0 0 0\n"
    "\t\t\t\t\t\tBindings 1\n"
    "\t\t\t\t\t\t\t0 1 c 1 3\n"
    "\t\t\t\t\t\tTrans-Indices 0\n"
    "\t\t\t\t\t\t4 None\n"
    "\t\t\t\t\t4 0 0 0 0\n"
    "\t\t\t\t\t\tBindings 1\n"
    "\t\t\t\t\t\t\t0 1 c 1 3\n"
    "\t\t\t\t\t\tTrans-Indices 0\n"
    "\t\t\t\t\t\t9 pt.Length\n"
    "\t\t\t\tConditions  2\n"
    "\t\t\t\t\t0\n"
    "\t\t\t\t\t\tBindings 1\n"
    "\t\t\t\t\t\t\t3 5 speed 3 2.0\n"
    "\t\t\t\t\t\tTrans-Indices 1\n"
    "\t\t\t\t\t\t\t1\n"
    "\t\t\t\t\t\t6 Near()\n"
    "\t\t\t\t\t1\n"
    "\t\t\t\t\t\tBindings 0\n"
    "\t\t\t\t\t\tTrans-Indices 1\n"
    "\t\t\t\t\t\t\t3\n"
    "\t\t\t\t\t\t18 IsDone() && n < 10\n"
    "\t\t\t\tTransitions 6\n"
    "\t\t\t\t\t0 0 0 1\n"
    "\t\t\t\t\t\tBindings 0\n"
    "\t\t\t\t\t1 0 1 0\n"
    "\t\t\t\t\t\tBindings 1\n"
    "\t\t\t\t\t\t\t0 1 n 1 2\n"
    "\t\t\t\t\t2 0 1 1\n"
    "\t\t\t\t\t\tBindings 0\n"
    "\t\t\t\t\t3 0 2 0\n"
    "\t\t\t\t\t\tBindings 1\n"
    "\t\t\t\t\t\t\t128 2 pt 1 x 3 1.5\n"
    "\t\t\t\t\t4 1 3 0\n"
    "\t\t\t\t\t\tBindings 0\n"
    "\t\t\t\t\t5 0 4 0\n"
    "\t\t\t\t\t\tBindings 0\n"
    "\t4 Walk 4\n"
    "\t\tParameters 1\n"
    "\t\t\t4 pace 6 0\n"
    "\t\tPolys 2\n"
    "\t\t\t3 Big\n"
    "\t\t\t\tVariables 0\n"
    "\t\t\t\tNodes 0 1\n"
    "\t\t\t\t\t0 0 0 0 0\n"
    "\t\t\t\t\t\tBindings 0\n"
    "\t\t\t\t\t\tTrans-Indices 0\n"
    "\t\t\t\t\t\t4 Wait\n"
    "\t\t\t\tConditions  0\n"
    "\t\t\t\tTransitions 0\n"
    "\t\t\t5 Small\n"
    "\t\t\t\tVariables 0\n"
    "\t\t\t\tNodes 0 1\n"
    "\t\t\t\t\t0 2 0 0 0\n"
    "\t\t\t\t\t\tBindings 0\n"
    "\t\t\t\t\t\tTrans-Indices 0\n"
    "\t\t\t\tConditions  0\n"
    "\t\t\t\tTransitions 0\n";

// Lets the expected text be written with plain line feeds. A CR goes in front of each LF, so the
// input must not contain CR LF already, or the CR would be doubled.
std::string WithCrLf(const std::string& text) {
    std::string s;
    for (char c : text) {
        if (c == '\n')
            s += '\r';
        s += c;
    }
    return s;
}

TEST_F(SimFormatTest, WritesEverySectionAndRecordKind) {
    BuildDemo();
    const CCompileResult result = Run();
    ASSERT_EQ(result.nErrors, 0);
    // The bytes are compared without converting line ends, so a bare LF in the file would fail
    // here.
    EXPECT_EQ(ReadFile(Path("Demo.sim")), WithCrLf(kDemoSim));
    // The totals cover both behaviours: five rectangles in Main and two in Walk make 7, with a
    // compound action counted once. The 3 in the last line matches the three WARNING lines above
    // it.
    EXPECT_EQ(BuildLines(), (std::vector<std::string>{
                                "Main",
                                "Big",
                                "WARNING: End-of-interrupt should run a behavior.",
                                "WARNING: 'pt.Length' action is terminal, non-final.",
                                "Walk",
                                "Big",
                                "WARNING: 'Wait' action is terminal, non-final.",
                                "Small",
                                "",
                                "# of rectangles = 7",
                                "# of conditions = 2",
                                "# of connectors = 6",
                                "",
                                "Demo.sim - 0 errors, 3 warnings",
                            }));
    // A successful compile leaves no Demo.tmp behind.
    EXPECT_FALSE(Exists(Path("Demo.tmp")));
}

}  // namespace

namespace {

class SimFormatEdgeTest : public CompileFixture {};

// With no hierarchies there are no index names to write. The polymorphism's three tabs then get no
// line break, and the four tabs of the Variables line follow directly, which makes the seven tabs
// expected below.
TEST_F(SimFormatEdgeTest, PolymorphismWithoutIndicesRunsOnToItsVariablesLine) {
    AddAction("Go", 130);
    // One tick combined with non-interruptible is written as the 5 after Main.
    CBehavior* pMain = AddBehavior("Main", kExecOneTick, kNonInterruptible);
    CNetwork* pNet = AddPoly(pMain, {});
    AddNode(pNet, "")->m_bFinal = 1;
    const CCompileResult result = Run();
    ASSERT_EQ(result.nErrors, 0) << ::testing::PrintToString(BuildLines());
    // Unix line ends keep the searched fragments short; the CR LF itself is covered by the
    // comparison of the whole file.
    const std::string sim = Unix(ReadFile(Path("Demo.sim")));
    EXPECT_NE(sim.find("Hierarchies 0\nClasses 0\n"), std::string::npos) << sim;
    EXPECT_NE(sim.find("\t4 Main 5\n\t\tParameters 0\n\t\tPolys 1\n\t\t\t\t\t\t\tVariables 0\n\t\t\t\tNodes 0 1\n"),
              std::string::npos)
        << sim;
    EXPECT_NE(sim.find("\t\t\t\tConditions  0\n\t\t\t\tTransitions 0\n"), std::string::npos) << sim;
}

// Go and Point exist in the project, yet their sections say 0: bEnableClasses being off drops the
// class, and with bEnableModules on the actions and predicates are left out. The globals are still
// written, and 2 counts gEmpty from the hierarchy and origin.
TEST_F(SimFormatEdgeTest, OptionsLeaveClassesAndDeclarationsOut) {
    AddHierarchy("Empty", {});
    AddAction("Go", 130);
    const int point = m_types.AddClassType("Point", "geo.Point", false);
    auto pPoint = std::make_unique<CClass>();
    pPoint->SetName("Point");
    pPoint->m_nTypeId = point;
    m_catalog.AddType(std::move(pPoint));
    AddGlobal("origin", point);
    m_options.bEnableModules = true;
    m_options.bEnableClasses = false;
    const CCompileResult result = Run();
    ASSERT_EQ(result.nErrors, 0) << ::testing::PrintToString(BuildLines());
    EXPECT_NE(Unix(ReadFile(Path("Demo.sim"))).find("Classes 0\nActions 0\nPredicates 0\nGlobals 2\n"),
              std::string::npos);
}

}  // namespace

namespace {

// Every length-prefixed field "N text" from the position of the length: the
// length and the bytes that follow it.
size_t FieldLengthAt(const std::string& sim, size_t at) { return size_t(std::stoul(sim.substr(at))); }

TEST_F(SimFormatEdgeTest, LineBreaksInsideExpressionsLeaveTheLengthsExact) {
    // Expressions typed on several lines: a condition, a binding, a call argument
    // and a global's initial value.
    AddAction("Go", 130, {{"n", kTypeInteger, 0}});
    // Each CR LF must shrink to one blank, so 1 + CR LF 2 becomes 1 + 2 with length 5. A length
    // taken before that change would be 6 and would reach into the line end.
    AddGlobal("gSpeed", kTypeInteger, "1 +\r\n2");
    CBehavior* pMain = AddBehavior("Main");
    CNetwork* pNet = AddPoly(pMain, {});
    CNode* pNode = AddNode(pNet, "Go(1 +\r\n2)");
    Bind(pNode->m_bindings, "gSpeed", "3\r\n+ 4");
    CCondition* pCondition = AddCondition(pNet, "gSpeed >\r\n1");
    // The two connectors form a loop, so the rectangle has a way onward and needs no final flag.
    Connect(pNet, pNode, pCondition);
    Connect(pNet, pCondition, pNode);
    const CCompileResult result = Run();
    ASSERT_EQ(result.nErrors, 0) << ::testing::PrintToString(BuildLines());
    const std::string sim = ReadFile(Path("Demo.sim"));
    for (const char* field : {"1 + 2", "3 + 4", "gSpeed > 1"}) {
        SCOPED_TRACE(field);
        const size_t at = sim.find(field);
        ASSERT_NE(at, std::string::npos) << sim;
        // The character at at - 1 is the blank between length and text, so the search starts at at
        // - 2, the last digit of the length. It stops at the separator before the number, and + 1
        // leads to its first digit, which also works for lengths of several digits.
        const size_t lengthAt = sim.find_last_of(" \t", at - 2) + 1;
        EXPECT_EQ(FieldLengthAt(sim, lengthAt), std::string(field).size());
        // The line must end right after the text; together with the length this shows that nothing
        // of the old break is left behind it.
        EXPECT_EQ(sim.substr(at + std::string(field).size(), 2), "\r\n");
    }
    // Two CRs in a row would mean that a CR from an expression survived in front of a line end.
    EXPECT_EQ(sim.find("\r\r"), std::string::npos);
}

TEST_F(SimFormatEdgeTest, AStringWithALineBreakIsTheSameTextWhereverItIsTyped) {
    // The same string constant, typed on two lines, as the argument of a
    // rectangle and of a compound segment, in a binding, a condition and a
    // global's initial value: the engine gets one text, the line break a blank.
    AddAction("Say", 130, {{"s", kTypeString, 0}});
    AddGlobal("gText", kTypeString, "\"a\r\nbc\"");
    CBehavior* pMain = AddBehavior("Main");
    CNetwork* pNet = AddPoly(pMain, {});
    CNode* pNode = AddNode(pNet, "Say(\"a\r\nbc\")");
    Bind(pNode->m_bindings, "gText", "\"a\r\nbc\"");
    // The segments use a lone LF and a lone CR, so together with the CR LF elsewhere the three
    // kinds of line break are covered, and each gives one blank.
    CMultiNode* pCompound = AddCompound(pNet, {"Say(\"a\nbc\")", "Say(\"a\rbc\")"});
    CCondition* pCondition = AddCondition(pNet, "gText == \"a\r\nbc\"");
    Connect(pNet, pNode, pCompound);
    Connect(pNet, pCompound, pCondition);
    Connect(pNet, pCondition, pNode);
    const CCompileResult result = Run();
    ASSERT_EQ(result.nErrors, 0) << ::testing::PrintToString(BuildLines());
    const std::string sim = ReadFile(Path("Demo.sim"));
    // Counts the places where the text occurs; the search goes on one character after each hit and
    // ends at npos.
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = sim.find(text); at != std::string::npos; at = sim.find(text, at + 1))
            ++n;
        return n;
    };
    // Global, rectangle argument, binding and the two segment arguments; the condition.
    EXPECT_EQ(count(" 6 \"a bc\"\r\n"), 5u) << sim;
    // The lengths include the quotes: "a bc" has 6 characters, and gText == "a bc" has 9 more in
    // front, which makes 15.
    EXPECT_EQ(count("\t15 gText == \"a bc\"\r\n"), 1u) << sim;
    // This looks for a backslash followed by n: the break must become a blank, not an escape
    // sequence.
    EXPECT_EQ(sim.find("\\n"), std::string::npos) << sim;
}

}  // namespace
