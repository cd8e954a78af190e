// Every check of the compile, each on a small project that differs from a clean
// one in one place, with the messages it must give, word for word ("*" at the
// end: the parser's own wording follows).
#include "CompileFixture.h"

#include <functional>

namespace {

// Compiles a small project built in memory with something wrong in it, then compares the messages,
// the error count and the warning count with what a table row expects. The fixture builds a
// project that compiles without messages, a row's callback alters it, and one parameterised test
// compiles it and compares. The callbacks are not members of the fixture, so they get it as an
// argument and use what it makes public. The last two tests put several faults in one project and
// read the output page instead, checking which object each message line links to.
class CompileChecksTest;

// One row of the table. The counts are held apart from the messages because a suppressed warning
// is still counted: EndOfInterruptWarningStaysWhenSuppressed expects one message but two warnings.
struct CheckCase {
    // Becomes the last part of the test's name, so GoogleTest needs it unique within the table and
    // made of letters, digits and underscores.
    const char* name;
    // Runs after SetUp and before the compile, so it starts from the clean project and can also
    // change the options.
    std::function<void(CompileChecksTest&)> setup;
    // Compared one by one in the order the compile gives them; an extra, missing or reordered
    // message fails the row.
    std::vector<std::string> messages;
    int nErrors;
    int nWarnings;
};

// Serves both TEST_P and TEST_F. GetParam may be called only from the TEST_P body, since a plain
// TEST_F has no row behind it. The using-declarations below make the helpers public, so that the
// table's lambdas can call them.
class CompileChecksTest : public CompileFixture, public ::testing::WithParamInterface<CheckCase> {
public:
    // Hierarchy "Empty"; action Go; predicates Near and IsDone; global speed;
    // Main: local n, r0 Go() -> r1 final.
    void SetUp() override {
        CompileFixture::SetUp();
        // Main's polymorphism uses this name as its index; an index naming no declared hierarchy
        // is an error, as the InvalidIndex row shows.
        AddHierarchy("Empty", {});
        AddAction("Go", 130);
        AddPredicate("Near", 1, kTypeBoolean);
        // The check on transitions that leave an interruptible behaviour through conditions looks
        // for a call of this predicate.
        AddPredicate("IsDone", 2, kTypeBoolean);
        AddGlobal("speed", kTypeFloat, "1.0");
        CBehavior* pMain = AddBehavior("Main");
        m_pNet = AddPoly(pMain, {"Empty"});
        // An integer, so that BindingWrongType can bind a string to it and get the type error.
        AddLocal(m_pNet, "n", kTypeInteger);
        // Added first and thereby the initial node: no flag is set here, and the
        // MissingInitialNode row has to clear it.
        m_r0 = AddNode(m_pNet, "Go()");
        m_r1 = AddNode(m_pNet, "");
        // An empty expression is what messages call the 'None' action, the one kind that may be
        // final. Without the flag this node would be warned about as terminal, non-final.
        m_r1->m_bFinal = 1;
        // Kept because some rows put their bindings on the transition rather than on a node. It
        // stays in place in the rows, so r0 has this direct way to r1 beside whatever a row
        // connects.
        m_t0 = Connect(m_pNet, m_r0, m_r1);
    }
    // An interruptible behaviour Walk that compiles cleanly.
    CBehavior* AddWalk(int interruptMode = kInterruptible) {
        CBehavior* pWalk = AddBehavior("Walk", kExecMultiTick, interruptMode);
        // The lone node is both initial and final, so Walk adds no message of its own to a row's
        // expected list.
        AddNode(AddPoly(pWalk, {"Empty"}), "")->m_bFinal = 1;
        return pWalk;
    }

    using CompileFixture::AddAction;
    using CompileFixture::AddBehavior;
    using CompileFixture::AddCompound;
    using CompileFixture::AddCondition;
    using CompileFixture::AddConstant;
    using CompileFixture::AddGlobal;
    using CompileFixture::AddLocal;
    using CompileFixture::AddNode;
    using CompileFixture::AddPoly;
    using CompileFixture::AddPredicate;
    using CompileFixture::Bind;
    using CompileFixture::Connect;
    using CompileFixture::m_catalog;
    using CompileFixture::m_options;
    using CompileFixture::m_types;

    // These pointers are set by SetUp and used by the rows to alter the project. GoogleTest makes
    // a new fixture object for each test, so one row's changes do not reach the next.
    CNetwork* m_pNet = nullptr;
    CNode* m_r0 = nullptr;
    CNode* m_r1 = nullptr;
    CConnector* m_t0 = nullptr;
};

// An id that must stay outside those of the built-in types and those AddClassType hands out; if a
// type ever took it, the rows expecting an unknown type would fail.
constexpr int kUnknownType = 999;

// Compares in order, treating a trailing "*" as "any text from here on". The ASSERT leaves only
// this function, so the caller still goes on to compare the counts.
void ExpectMessages(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    // Checked first, because the loop indexes expected by actual's size and would read past its
    // end if fewer messages were expected.
    ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
    for (size_t i = 0; i < actual.size(); ++i) {
        const std::string& e = expected[i];
        // back() is undefined on an empty string, hence the first test. For "ERROR: *" the size is
        // 8, so the first 7 characters, "ERROR: ", are compared; an actual message shorter than
        // the prefix simply differs, as substr stops at its end.
        if (!e.empty() && e.back() == '*')
            EXPECT_EQ(actual[i].substr(0, e.size() - 1), e.substr(0, e.size() - 1)) << actual[i];
        else
            EXPECT_EQ(actual[i], e);
    }
}

TEST_P(CompileChecksTest, GivesItsMessages) {
    const CheckCase& c = GetParam();
    // Has to come before Run, which compiles the project as it stands at that moment.
    c.setup(*this);
    const CCompileResult result = Run();
    ExpectMessages(Messages(), c.messages);
    EXPECT_EQ(result.nErrors, c.nErrors);
    EXPECT_EQ(result.nWarnings, c.nWarnings);
}

// The baseline for the table: if the untouched project gave a message, that message would turn up
// in the rows too and their expected lists would not hold.
TEST_F(CompileChecksTest, CleanProjectGivesNoMessages) {
    const CCompileResult result = Run();
    EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
    EXPECT_EQ(result.nErrors + result.nWarnings, 0);
}

// Each row names the whole output, so its setup must avoid side effects such as an unreachable
// node or a missing final, or list the messages they cause.
const CheckCase kCases[] = {
    {"PredicateReturnType",
     [](CompileChecksTest& t) { t.AddPredicate("Odd", 3, kUnknownType); },
     {"ERROR: predicate 'Odd' has an unknown user-defined type as a return value."}, 1, 0},
    {"PredicateReturnTypeWithModules",
     [](CompileChecksTest& t) {
         t.AddPredicate("Odd", 3, kUnknownType);
         // Turning modules on does not silence the return type check: the expected message is that
         // of the row before.
         t.m_options.bEnableModules = true;
     },
     {"ERROR: predicate 'Odd' has an unknown user-defined type as a return value."}, 1, 0},
    {"DeclarationParameterType",
     [](CompileChecksTest& t) { t.AddAction("Odd", 131, {{"what", kUnknownType, 0}}); },
     {"ERROR: Parameter 'what' has unknown user-defined type."}, 1, 0},
    {"DeclarationParameterNotCheckedWithModules",
     [](CompileChecksTest& t) {
         t.AddAction("Odd", 131, {{"what", kUnknownType, 0}});
         // The action is the same as in the row before; with modules on, its unknown parameter
         // type gives no message.
         t.m_options.bEnableModules = true;
     },
     {}, 0, 0},
    {"PolymorphicGlobalName",
     [](CompileChecksTest& t) {
         auto global = std::make_unique<CGlobal>();
         global->SetName("gA.b");
         // A known type, so that the name is the only thing wrong.
         global->SetType(kTypeString);
         t.m_catalog.GetPolymorphicGlobals().Add(std::move(global));
     },
     {"ERROR: 'gA.b' is an invalid global polymorphic variable name."}, 1, 0},
    {"GlobalType",
     [](CompileChecksTest& t) { t.AddGlobal("odd", kUnknownType); },
     {"ERROR: Global 'odd' has unknown user-defined type."}, 1, 0},
    {"GlobalValueDoesNotParse",
     [](CompileChecksTest& t) { t.AddGlobal("pace", kTypeFloat, "1 +"); },
     {"ERROR: global variable 'pace': *"}, 1, 0},
    {"GlobalValueOfWrongType",
     [](CompileChecksTest& t) { t.AddGlobal("count", kTypeInteger, "\"abc\""); },
     {"ERROR: initial value for global variable 'count' has wrong type."}, 1, 0},
    {"ArrayElementDoesNotParse",
     [](CompileChecksTest& t) { t.AddGlobal("list", kTypeArray, "5 array 2 {\n 1 1\n 3 1 +\n}"); },
     {"ERROR: global variable 'list[1]': *"}, 1, 0},
    {"ConstantType",
     [](CompileChecksTest& t) { t.AddConstant("K", kUnknownType, "1"); },
     {"ERROR: Constant 'K' has unknown user-defined type."}, 1, 0},
    {"ConstantValueDoesNotParse",
     [](CompileChecksTest& t) { t.AddConstant("K", kTypeInteger, "1 +"); },
     {"ERROR: 'K' constant: *"}, 1, 0},
    {"BehaviourParameterType",
     [](CompileChecksTest& t) {
         GetBehaviorComposite(t.m_catalog).FindBehavior("Main")->GetParams().Add(std::make_unique<CParam>());
         // Main starts with no parameters, so the one just added is at index 0.
         GetBehaviorComposite(t.m_catalog).FindBehavior("Main")->GetParams().GetAt(0)->SetName("p");
         GetBehaviorComposite(t.m_catalog).FindBehavior("Main")->GetParams().GetAt(0)->SetType(kUnknownType);
     },
     {"ERROR: Parameter 'p' has unknown user-defined type."}, 1, 0},
    {"RepeatedIndex",
     [](CompileChecksTest& t) {
         CNetwork* pNet = t.AddPoly(GetBehaviorComposite(t.m_catalog).FindBehavior("Main"), {"Empty"});
         // Makes the second polymorphism complete, leaving the index it shares with the first as
         // the only fault.
         t.AddNode(pNet, "")->m_bFinal = 1;
     },
     {"ERROR: Repeated hierarchy index 'Empty'."}, 1, 0},
    {"InvalidIndex",
     [](CompileChecksTest& t) {
         CStringArray values;
         values.Add("Nope");
         t.m_pNet->SetIndices(values);
     },
     {"ERROR: Invalid hierarchy index 'Nope'."}, 1, 0},
    {"InvalidIndexCount",
     [](CompileChecksTest& t) { t.m_pNet->SetIndices(CStringArray()); },
     {"ERROR: Invalid hierarchy index ''."}, 1, 0},
    {"LocalType",
     [](CompileChecksTest& t) { t.AddLocal(t.m_pNet, "l", kUnknownType); },
     {"ERROR: Local 'l' has unknown user-defined type."}, 1, 0},
    {"MissingInitialNode",
     [](CompileChecksTest& t) { t.m_r0->m_bInitial = 0; },
     {"ERROR: Missing initial node.", "WARNING: 'Go' action is unreachable."}, 1, 1},
    {"FinalWithCall",
     [](CompileChecksTest& t) { t.m_r1->SetExpression("Go()"); },
     {"ERROR: Final can only be specified on 'None' action."}, 1, 0},
    {"FinalWithBindings",
     [](CompileChecksTest& t) { t.Bind(t.m_r1->m_bindings, "n", "1"); },
     {"ERROR: No bindings allowed on final."}, 1, 0},
    {"CallDoesNotParse",
     [](CompileChecksTest& t) { t.m_r0->SetExpression("Go("); },
     {"ERROR: *"}, 1, 0},
    {"CallOfAPredicate",
     [](CompileChecksTest& t) { t.m_r0->SetExpression("Near()"); },
     {"ERROR: 'Near' is not an action, behavior, or class method."}, 1, 0},
    {"UnreachableOnly",
     [](CompileChecksTest& t) { t.AddNode(t.m_pNet, "Go()"); },
     {"WARNING: 'Go' action is unreachable."}, 0, 1},
    {"TerminalNonFinal",
     [](CompileChecksTest& t) { t.Connect(t.m_pNet, t.m_r0, t.AddNode(t.m_pNet, "")); },
     {"WARNING: 'None' action is terminal, non-final."}, 0, 1},
    {"NonTerminalFinal",
     [](CompileChecksTest& t) {
         // The target is final and has no way out, so it draws no warning; r1, final but now with
         // a transition leaving it, draws the one expected.
         CNode* pEnd = t.AddNode(t.m_pNet, "");
         pEnd->m_bFinal = 1;
         t.Connect(t.m_pNet, t.m_r1, pEnd);
     },
     {"WARNING: 'None' action is non-terminal, final."}, 0, 1},
    {"BehaviourKindText",
     [](CompileChecksTest& t) {
         t.AddWalk(kNonInterruptible);
         // Left unconnected, so it is unreachable; the row is about the word "behavior" standing
         // where an action's message says "action".
         t.AddNode(t.m_pNet, "Walk()");
     },
     {"WARNING: 'Walk' behavior is unreachable."}, 0, 1},
    {"EndOfInterruptRunsAnAction",
     [](CompileChecksTest& t) { t.Connect(t.m_pNet, t.m_r0, t.AddNode(t.m_pNet, "Go()"), true); },
     {"WARNING: End-of-interrupt should run a behavior."}, 0, 1},
    {"EndOfInterruptWarningStaysWhenSuppressed",
     [](CompileChecksTest& t) {
         t.Connect(t.m_pNet, t.m_r0, t.AddNode(t.m_pNet, "Go()"), true);
         // An unreachable node whose warning is suppressed but still counted. The end-of-interrupt
         // warning is printed regardless, which gives one message and a count of 2.
         t.AddNode(t.m_pNet, "Go()");
         t.m_options.bSuppressWarnings = true;
     },
     {"WARNING: End-of-interrupt should run a behavior."}, 0, 2},
    {"EndOfInterruptMustBeTerminal",
     [](CompileChecksTest& t) {
         t.AddWalk(kNonInterruptible);
         // Runs a behaviour, so the "should run a behavior" warning stays away and only the
         // transition leaving it is wrong.
         CNode* pTarget = t.AddNode(t.m_pNet, "Walk()");
         t.Connect(t.m_pNet, t.m_r0, pTarget, true);
         t.Connect(t.m_pNet, pTarget, t.m_r1);
     },
     {"ERROR: End-of-interrupt must be terminal."}, 1, 0},
    {"EndOfInterruptThroughAConditionMustNotBeFinal",
     [](CompileChecksTest& t) {
         CCondition* pCondition = t.AddCondition(t.m_pNet, "Near()");
         t.Connect(t.m_pNet, t.m_r0, pCondition, true);
         // r1 is final and runs no behaviour, so reaching it through the condition gives both the
         // error and the warning.
         t.Connect(t.m_pNet, pCondition, t.m_r1);
     },
     {"ERROR: End-of-interrupt must not be final.", "WARNING: End-of-interrupt should run a behavior."}, 1, 1},
    {"FinalEndOfInterruptWithTransitions",
     [](CompileChecksTest& t) {
         CNode* pEnd = t.AddNode(t.m_pNet, "");
         pEnd->m_bFinal = 1;
         // Here r1 is the direct target. Unlike the row before, its being final is no error; what
         // is one is the transition that leaves it.
         t.Connect(t.m_pNet, t.m_r0, t.m_r1, true);
         t.Connect(t.m_pNet, t.m_r1, pEnd);
     },
     {"WARNING: 'None' action is non-terminal, final.", "ERROR: End-of-interrupt must be terminal.",
      "WARNING: End-of-interrupt should run a behavior."},
     1, 2},
    {"CompoundKindText",
     [](CompileChecksTest& t) { t.AddCompound(t.m_pNet, {"n = 1", "Go()", "Go()"}); },
     {"WARNING: 'Go...' multi-action is unreachable."}, 0, 1},
    {"CompoundSegmentChecks",
     [](CompileChecksTest& t) {
         // Of the three entries, the first binds the unknown m and the last calls a predicate,
         // giving two errors. The node has no way out and is not final, giving the one warning.
         // Its label 'Go...' comes from the first call, not from the binding ahead of it.
         t.Connect(t.m_pNet, t.m_r0, t.AddCompound(t.m_pNet, {"m = 1", "Go()", "Near()"}));
     },
     {"WARNING: 'Go...' multi-action is terminal, non-final.", "ERROR: Unknown variable 'm'.",
      "ERROR: 'Near' is not an action, behavior, or class method."},
     2, 1},
    {"ConditionUnreachable",
     [](CompileChecksTest& t) { t.AddCondition(t.m_pNet, ""); },
     {"WARNING: 'None' condition is unreachable.", "ERROR: *"}, 1, 1},
    {"ConditionDoesNotParse",
     [](CompileChecksTest& t) { t.Connect(t.m_pNet, t.m_r0, t.AddCondition(t.m_pNet, "Near() &&")); },
     {"ERROR: *"}, 1, 0},
    {"ConditionCallsAnAction",
     [](CompileChecksTest& t) { t.Connect(t.m_pNet, t.m_r0, t.AddCondition(t.m_pNet, "Go()")); },
     {"ERROR: Incorrect use of action."}, 1, 0},
    {"TransitionWithoutIsDone",
     [](CompileChecksTest& t) {
         t.AddWalk();
         t.m_r0->SetExpression("Walk()");
         // Only the route through this condition is warned about; the direct transition from r0 to
         // r1 made by SetUp is still there and gives no message.
         CCondition* pCondition = t.AddCondition(t.m_pNet, "Near()");
         t.Connect(t.m_pNet, t.m_r0, pCondition);
         t.Connect(t.m_pNet, pCondition, t.m_r1);
     },
     {"WARNING: Transition from 'Walk' behavior does not contain IsDone."}, 0, 1},
    {"IsDoneFurtherOnOrInALoop",
     [](CompileChecksTest& t) {
         t.AddWalk();
         t.m_r0->SetExpression("Walk()");
         CCondition* c0 = t.AddCondition(t.m_pNet, "Near()");
         // IsDone stands one condition further on and inside a larger expression, and still counts
         // for the route r0, c0, c1, r1.
         CCondition* c1 = t.AddCondition(t.m_pNet, "IsDone() && Near()");
         CCondition* c2 = t.AddCondition(t.m_pNet, "Near()");
         t.Connect(t.m_pNet, t.m_r0, c0);
         t.Connect(t.m_pNet, c0, c1);
         t.Connect(t.m_pNet, c0, c2);
         // Closes a loop c0, c2, c0. The search for IsDone must end despite it, and must not warn
         // about c2, which leads nowhere but back to c0.
         t.Connect(t.m_pNet, c2, c0);
         t.Connect(t.m_pNet, c1, t.m_r1);
     },
     {}, 0, 0},
    {"IsDoneNotNeededForNonInterruptible",
     [](CompileChecksTest& t) {
         // The same graph as in TransitionWithoutIsDone; only the kind of behaviour differs, and
         // with it the warning goes.
         t.AddWalk(kNonInterruptible);
         t.m_r0->SetExpression("Walk()");
         CCondition* pCondition = t.AddCondition(t.m_pNet, "Near()");
         t.Connect(t.m_pNet, t.m_r0, pCondition);
         t.Connect(t.m_pNet, pCondition, t.m_r1);
     },
     {}, 0, 0},
    {"DisconnectedEnds",
     [](CompileChecksTest& t) {
         // One connector lacks its end and the next its start, so each gives its own error, in the
         // order they were added.
         t.Connect(t.m_pNet, t.m_r0, nullptr);
         t.Connect(t.m_pNet, nullptr, t.m_r1);
     },
     {"ERROR: Disconnected end point.", "ERROR: Disconnected start point."}, 2, 0},
    {"ClassMemberType",
     [](CompileChecksTest& t) {
         const int point = t.m_types.AddClassType("Point", "geo.Point", false);
         auto pPoint = std::make_unique<CClass>();
         pPoint->SetName("Point");
         pPoint->SetJavaName("geo.Point");
         // The type table and the catalogue's class must carry the same id, since the local below
         // is declared by that id alone.
         pPoint->m_nTypeId = point;
         auto member = std::make_unique<CMemberVariable>();
         member->SetName("bad");
         member->SetType(kUnknownType);
         pPoint->GetMembers().Add(std::move(member));
         auto method = std::make_unique<CMethod>();
         method->SetName("Odd");
         method->SetReturnType(kUnknownType);
         // The method is added after the member variable, yet its error is expected first: the
         // order follows the checks, not the setup.
         pPoint->AddMethod(std::move(method));
         t.m_catalog.AddType(std::move(pPoint));
         t.AddLocal(t.m_pNet, "pt", point);
         // Assigns the result of pt.Odd() to pt.bad, so both unknown types are in use; the binding
         // itself is expected to add no third message.
         t.Bind(t.m_t0->m_bindings, "pt", "pt.Odd()", "bad");
         t.m_options.bEnableClasses = true;
     },
     {"ERROR: Class 'Point' has method 'Odd' with unknown user-defined return type.",
      "ERROR: Class 'Point' has member variable 'bad' of unknown user-defined type."},
     2, 0},
    {"BindingUnknownMember",
     [](CompileChecksTest& t) {
         const int point = t.m_types.AddClassType("Point", "geo.Point", false);
         auto pPoint = std::make_unique<CClass>();
         pPoint->SetName("Point");
         pPoint->m_nTypeId = point;
         t.m_catalog.AddType(std::move(pPoint));
         t.AddLocal(t.m_pNet, "pt", point);
         // The class was given no members, so z cannot be found; the error names the member, not
         // the variable pt, which exists.
         t.Bind(t.m_t0->m_bindings, "pt", "1", "z");
     },
     {"ERROR: Unknown member variable 'z'."}, 1, 0},
    {"BindingUnknownVariable",
     [](CompileChecksTest& t) { t.Bind(t.m_t0->m_bindings, "nope", "1"); },
     {"ERROR: Unknown variable 'nope'."}, 1, 0},
    {"BindingWrongType",
     [](CompileChecksTest& t) { t.Bind(t.m_r0->m_bindings, "n", "\"text\""); },
     {"ERROR: Binding expression for variable 'n' returns wrong type (string instead of integer)      "}, 1, 0},
    {"BindingDoesNotParse",
     [](CompileChecksTest& t) { t.Bind(t.m_r0->m_bindings, "speed", "1 +"); },
     {"ERROR: *"}, 1, 0},
};

// The name generator makes a failure readable by its row, for instance
// Messages/CompileChecksTest.GivesItsMessages/GlobalType, where the default would be a bare index.
INSTANTIATE_TEST_SUITE_P(Messages, CompileChecksTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// What going to a message's line shows: its link kind and object.
TEST_F(CompileChecksTest, MessagesNameTheirObjects) {
    AddGlobal("odd", kUnknownType);
    AddConstant("K", kUnknownType, "1");
    CBehavior* pMain = GetBehaviorComposite(m_catalog).FindBehavior("Main");
    AddTestParams(pMain->GetParams(), {{"p", kUnknownType, 0}});
    AddLocal(m_pNet, "l", kUnknownType);
    // A second polymorphism with the index of the first; the repeat is reported on this later one,
    // hence position 1 in the last expected row.
    AddNode(AddPoly(pMain, {"Empty"}), "")->m_bFinal = 1;
    Run();
    // Rows must stand in the order the lines are output, because the page is read once from top to
    // bottom and a row passed over is not looked for again.
    struct Expect {
        const char* text;
        int32_t nKind;
        const char* object;
        int nPosition;   // of the polymorphism; -1 none
    } expected[] = {
        {"ERROR: Global 'odd' has unknown user-defined type.", kLinkGlobal, "odd", -1},
        {"ERROR: Constant 'K' has unknown user-defined type.", kLinkConstant, "K", -1},
        {"ERROR: Parameter 'p' has unknown user-defined type.", kLinkBehavior | kLinkParameter, "p", 0},
        {"ERROR: Local 'l' has unknown user-defined type.", kLinkLocal, "l", 0},
        {"ERROR: Repeated hierarchy index 'Empty'.", kLinkPolymorphism, "", 1},
    };
    const COutputPage& page = GetBuildPage();
    size_t next = 0;
    for (int i = 0; i < page.GetLineCount() && next < std::size(expected); ++i) {
        // Other lines of the page are skipped; next moves on only at a match, so each row is
        // checked against the first fitting line after the previous match.
        if (page.GetLine(i).strText != expected[next].text)
            continue;
        SCOPED_TRACE(expected[next].text);
        const COutputLink* pLink = page.GetLineLink(i);
        // An ASSERT rather than an EXPECT, as the lines below dereference the link.
        ASSERT_NE(pLink, nullptr);
        EXPECT_EQ(pLink->nKind, expected[next].nKind);
        EXPECT_EQ(pLink->strObject, expected[next].object);
        EXPECT_EQ(pLink->network.nPosition, expected[next].nPosition);
        if (expected[next].nPosition >= 0) {
            EXPECT_EQ(pLink->network.strBehavior, "Main");
        }
        EXPECT_TRUE(page.IsErrorLine(i));
        ++next;
    }
    // Catches a line that never came: the loop would then end with next short of the table's size
    // and without any failure of its own.
    EXPECT_EQ(next, std::size(expected)) << ::testing::PrintToString(Messages());
}

TEST_F(CompileChecksTest, SegmentBindingLinesNameTheEntryNotTheCompoundsBindings) {
    // The compound's own binding list and its entries are separate lists: a line
    // about the second entry must not point at the compound's first binding.
    CMultiNode* pCompound = AddCompound(m_pNet, {"Go()", "bad = 1", "Go()"});
    Bind(pCompound->m_bindings, "nope", "2");
    // Makes the compound reachable. It still has no way out and is not final, so the page may hold
    // a line about that too, which the scan below passes over.
    Connect(m_pNet, m_r0, pCompound);
    Run();
    struct Expect {
        const char* text;
        // Zero-based, with -1 for "not about this list". "bad = 1" is the second of the three
        // entries, so its line carries entry 1 and binding -1, while "nope" is binding 0 and entry
        // -1.
        int32_t nBinding;
        int32_t nEntry;
    } expected[] = {
        {"ERROR: Unknown variable 'nope'.", 0, -1},
        {"ERROR: Unknown variable 'bad'.", -1, 1},
    };
    const COutputPage& page = GetBuildPage();
    size_t next = 0;
    for (int i = 0; i < page.GetLineCount() && next < std::size(expected); ++i) {
        if (page.GetLine(i).strText != expected[next].text)
            continue;
        SCOPED_TRACE(expected[next].text);
        const COutputLink* pLink = page.GetLineLink(i);
        ASSERT_NE(pLink, nullptr);
        EXPECT_EQ(pLink->nElementKind, 0);
        // Both lines point at the same compound, so only the binding and entry numbers tell them
        // apart.
        EXPECT_EQ(pLink->nElementId, pCompound->m_nId);
        EXPECT_EQ(pLink->nBinding, expected[next].nBinding);
        EXPECT_EQ(pLink->nEntry, expected[next].nEntry);
        EXPECT_TRUE(page.IsErrorLine(i));
        ++next;
    }
    EXPECT_EQ(next, std::size(expected)) << ::testing::PrintToString(Messages());
}

}  // namespace
