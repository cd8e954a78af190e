/*
 * Exercises lists of bindings, each assigning an expression to a variable or to one of its
 * members, through their texts, editing, storage, searching, export and name resolution. The first
 * tests build lists with MakeBinding and MakeList and need no project; Store and Load pass them
 * through an archive held in memory. The later ones run against the small project of
 * BindingCheckTest, where names resolve to parameters, locals, globals and class members. Search
 * hits and check messages land on pages reached through global functions, so the fixtures empty
 * these around each test and loops over cases empty them again.
 */
#include "model/decl/Binding.h"

#include "model/project/LoadContext.h"
#include "model/OutputWindow.h"
#include "platform/Archive.h"
#include "platform/File.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Sets only the variable's name and leaves its type at the default. Since equality includes the
// type, bindings made here equal each other but not one whose variable was given type 0.
CBinding MakeBinding(const char* variable, const char* member, const char* expression) {
    CVariable v;
    v.SetName(variable);
    return CBinding(v, member, expression);
}

CBindings MakeList(std::initializer_list<CBinding> bindings) {
    CBindings list;
    for (const CBinding& b : bindings)
        list.Add(b);
    return list;
}

// Empties the Find page around each test.
class BindingTest : public ::testing::Test {
protected:
    void SetUp() override { GetFindPage().Clear(); }
    void TearDown() override { GetFindPage().Clear(); }
};

// The list is not const because Serialize works in both directions, chosen by the archive's mode.
// The archive is closed and gone before the file's bytes are taken, so nothing is still waiting in
// its buffer.
std::vector<uint8_t> Store(CBindings& list) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar);
        ar.Close();
    }
    return file.GetData();
}

// The bytes carry no version of their own; Serialize learns the record layout from the context's
// nBtn. An exception passes straight through to the caller, whose list was the direct target, so a
// test can look at what a failed load left in it.
void Load(const std::vector<uint8_t>& bytes, CBindings& list, int32_t nBtnVersion = kCurrentBtnVersion) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CLoadContext context;
    context.versions.nBtn = nBtnVersion;
    ar.SetContext(&context);
    list.Serialize(ar);
}

}  // namespace

// The short summary names the targets only and stays on one line; GetSummary(true) adds the
// expressions and breaks the line after each comma. An empty list gives an empty text, not "[]".
TEST_F(BindingTest, SummariesWithAndWithoutExpressions) {
    struct Case {
        CBindings list;
        const char* without;
        const char* with;
    };
    const Case cases[] = {
        {CBindings(), "", ""},
        {MakeList({MakeBinding("x", "", "5")}), "[x]", "[x=5]"},
        {MakeList({MakeBinding("a", "", "1"), MakeBinding("b", "x", "f(2)"), MakeBinding("c", "", "a + 1")}),
         "[a, b.x, c]", "[a=1,\nb.x=f(2),\nc=a + 1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.without);
        EXPECT_EQ(c.list.GetShortSummary(), c.without);
        EXPECT_EQ(c.list.GetSummary(true), c.with);
    }
}

// GetText keeps the blanks around "=" even when the expression is empty. Search positions are
// counted in this text, so a change of its spacing moves the highlights too.
TEST_F(BindingTest, TextsOfOneBinding) {
    const CBinding b = MakeBinding("pos", "x", "1.5");
    EXPECT_EQ(b.GetVariableText(false), "pos");
    EXPECT_EQ(b.GetVariableText(true), "pos.x");
    EXPECT_EQ(b.GetText(), "pos.x = 1.5");
    EXPECT_EQ(MakeBinding("n", "", "").GetText(), "n = ");
}

TEST_F(BindingTest, EqualityComparesVariableMemberAndExpressionExactly) {
    const CBindings a = MakeList({MakeBinding("x", "", "5"), MakeBinding("y", "m", "1")});
    CBindings b = a;   // deep copy
    EXPECT_FALSE(a != b);
    // Compares the two pointers, not the bindings: the copy must hold objects of its own, or the
    // SetMember below would change both lists and they would still be equal.
    EXPECT_NE(a.GetAt(0), b.GetAt(0));
    b.GetAt(1)->SetMember("M");
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a != MakeList({MakeBinding("x", "", "5")}));
    CVariable typed;
    typed.SetName("x");
    typed.SetType(0);   // same name, other type: another variable
    EXPECT_NE(MakeBinding("x", "", "5"), CBinding(typed, "", "5"));
}

// A large project holds a few hundred thousand bindings: each keeps its three
// texts and the variable's type, not a copy of the whole variable.
TEST_F(BindingTest, KeepsTheVariablesNameAndTypeOnly) {
    // Three strings plus eight bytes leave room for the type and its padding, so a further string
    // member stops the build.
    static_assert(sizeof(CBinding) <= 3 * sizeof(CString) + sizeof(int64_t));
    CVariable speed;
    speed.SetName("speed");
    speed.SetType(0);
    speed.SetDescription("how fast");
    speed.SetValueText("12");
    CBinding binding(speed, "x", "1");
    EXPECT_EQ(binding.GetVariableName(), "speed");
    EXPECT_EQ(binding.GetVariable().GetType(), 0);
    // The variable handed out carries the name and type that were kept, so the value text "12"
    // given to the original is gone.
    EXPECT_TRUE(binding.GetVariable().GetValueText().IsEmpty());
    CVariable other;
    other.SetName("other");
    // Replaces name and type together and leaves member and expression alone. The comparison after
    // it fails if the old type 0 stays behind, because MakeBinding uses the default type.
    binding.SetVariable(other);
    EXPECT_EQ(binding, MakeBinding("other", "x", "1"));
    binding.SetVariableName("n");
    EXPECT_EQ(binding.GetText(), "n.x = 1");
}

TEST_F(BindingTest, ListOperations) {
    CBindings list = MakeList({MakeBinding("a", "", "1"), MakeBinding("b", "x", "2"), MakeBinding("c", "", "3")});
    EXPECT_TRUE(list.HasVariable("b"));
    // HasVariable matches the whole variable name with exact case and takes no account of the
    // member, so "b.x" is not found although b is bound through x.
    EXPECT_FALSE(list.HasVariable("b.x"));
    EXPECT_FALSE(list.HasVariable("B"));
    EXPECT_EQ(list.IndexOf(list.GetAt(2)), 2);
    list.Swap(0, 2);
    // Stops the test here if the entry is missing, since the next line dereferences it.
    ASSERT_NE(list.GetAt(0), nullptr);
    EXPECT_EQ(list.GetAt(0)->GetVariable().GetName(), "c");
    EXPECT_EQ(list.GetShortSummary(), "[c, b.x, a]");
    list.RemoveAt(1);
    EXPECT_EQ(list.GetShortSummary(), "[c, a]");
    list.RemoveAt(5);   // out of range: nothing
    // One index is valid and the other is not: the valid entry must stay where it is.
    list.Swap(0, 7);
    EXPECT_EQ(list.GetShortSummary(), "[c, a]");
    EXPECT_EQ(list.IndexOf(nullptr), -1);
}

// Pins the exact bytes, since stored projects depend on them. The count takes four bytes, low byte
// first, and each text is a length byte followed by its characters: "speed", the empty member and
// "3 + 4" make 6 + 1 + 6 = 13 bytes.
TEST_F(BindingTest, RecordRoundTripsAtTheCurrentVersion) {
    CBindings list = MakeList({MakeBinding("speed", "", "3 + 4"), MakeBinding("p", "x", "1.5")});
    const std::vector<uint8_t> bytes = Store(list);
    // count, then name, member, expression as archive strings
    const std::vector<uint8_t> expected = {
        2, 0, 0, 0,
        5, 's', 'p', 'e', 'e', 'd', 0, 5, '3', ' ', '+', ' ', '4',
        1, 'p', 1, 'x', 3, '1', '.', '5',
    };
    EXPECT_EQ(bytes, expected);
    CBindings read;
    Load(bytes, read);
    // The variable's type is not in the record. The lists compare equal because both sides have
    // the default type; a binding with a type set would not come back equal.
    EXPECT_FALSE(read != list);
}

TEST_F(BindingTest, VersionFourteenFilesHaveNoMembers) {
    // Version 14 records: name and expression only.
    const std::vector<uint8_t> bytes = {1, 0, 0, 0, 1, 'n', 2, '4', '2'};
    CBindings read;
    // The version decides how the same bytes are split. Read at the current version, "42" would be
    // taken as the member and the data would end before the expression.
    Load(bytes, read, 14);
    ASSERT_EQ(read.GetSize(), 1);
    EXPECT_EQ(read.GetAt(0)->GetVariable().GetName(), "n");
    EXPECT_EQ(read.GetAt(0)->GetMember(), "");
    EXPECT_EQ(read.GetAt(0)->GetExpression(), "42");
}

// The counts are stored low byte first, so the second case asks for 0x40000000 records. In the
// third, the binding a=1 is complete and the next name promises three characters that are not
// there. Loading therefore has to finish the new list before it replaces the old one, or "keep"
// would be lost or "a" would appear.
TEST_F(BindingTest, DamagedListsAreRefusedAndLeaveTheOldList) {
    CBindings list = MakeList({MakeBinding("keep", "", "1")});
    const std::vector<std::vector<uint8_t>> damaged = {
        {0xFF, 0xFF, 0xFF, 0xFF},              // negative count
        {0x00, 0x00, 0x00, 0x40},              // a count far beyond the data
        {2, 0, 0, 0, 1, 'a', 0, 1, '1', 3},    // the second record cut short
    };
    for (const auto& bytes : damaged) {
        EXPECT_THROW(Load(bytes, list), CArchiveException);
        EXPECT_EQ(list.GetShortSummary(), "[keep]");
    }
}

TEST_F(BindingTest, SearchScopesByKind) {
    // The third expression holds "=speed" without a blank. It tells a search of the expression
    // apart from one of the whole text, where "speed = speed + 1" would also match "= speed".
    const CBindings list = MakeList({MakeBinding("speed", "", "speed + 1"), MakeBinding("done", "", "IsDone(speed)"),
                                     MakeBinding("t", "", "x=speed")});
    CBindingOwner owner;
    owner.strPrefix = "Walk: A: ";
    owner.link.nElementKind = 0;
    owner.link.nElementId = 3;

    struct Case {
        const char* name;
        int kind;
        int hits;
    };
    // The kind selects both what is searched and how names are matched. For "speed" with kind 5
    // the four hits are the bound name and one use in each of the three expressions. "done" with
    // kind 5 finds only the bound name, because IsDone is another identifier.
    const Case cases[] = {
        {"speed", 5, 4},      // local: the bound name and three uses
        {"IsDone", 2, 1},     // predicate: expressions only
        {"done", 2, 0},       // the bound variable "done" is not searched for predicates
        {"done", 5, 1},
        {"done", 7, 2},       // text ignoring case: the bound name and inside IsDone
        {"done", 8, 1},       // matching case: the bound name only
        {"Done", 8, 1},       // matching case: inside IsDone only
        {"Done", 9, 1},       // whole words ignoring case: the bound name only
        {"Done", 10, 0},
        {"= speed", 7, 0},    // with a blank or "=": the expression part only
        {"=speed", 7, 1},
        {"", 7, 0},
        {"speed", 1, 0},      // calls are searched by the element, not here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
        // The record count is compared with the hits of this case alone, so the records of the
        // case before must go first.
        GetFindPage().Clear();
        EXPECT_EQ(list.FindOccurrences(c.name, c.kind, owner), c.hits);
        EXPECT_EQ(GetFindPage().GetRecordCount(), c.hits);
    }
}

// The prefix "Walk: A: " is 9 characters long, so the binding's text starts at 9 in the output
// line. The use in the expression follows "speed = ", 8 characters further on, at 17. Each hit
// gets a line and a record of its own, even when both lie in the same binding.
TEST_F(BindingTest, SearchHitsAreLinkedToTheBindingAndItsPosition) {
    const CBindings list = MakeList({MakeBinding("a", "", "1"), MakeBinding("speed", "", "speed*2")});
    CBindingOwner owner;
    owner.strPrefix = "Walk: A: ";
    owner.link.nElementKind = 2;
    owner.link.nElementId = 0;
    ASSERT_EQ(list.FindOccurrences("speed", 5, owner), 2);
    COutputPage& page = GetFindPage();
    ASSERT_EQ(page.GetLineCount(), 2);
    EXPECT_EQ(page.GetLine(0).strText, "Walk: A: speed = speed*2");
    const COutputLink& first = page.GetRecord(0);
    const COutputLink& second = page.GetRecord(1);
    // The index of the binding in the list, added by the search; the element's kind and id are
    // taken over from the owner's link.
    EXPECT_EQ(first.nBinding, 1);
    EXPECT_EQ(first.nElementKind, 2);
    EXPECT_EQ(first.nHighlightStart, 9);
    EXPECT_EQ(first.nHighlightPos, 9);        // the bound name at 0
    EXPECT_EQ(second.nHighlightPos, 9 + 8);   // after "speed = "
}

TEST_F(BindingTest, XmlAndHtmlForms) {
    const CBindings list = MakeList({MakeBinding("a", "m", "b < c & d")});
    std::ostringstream xml;
    // The second argument is the number of tabs before the outer element; each inner level adds
    // one more.
    list.WriteXml(xml, 2);
    EXPECT_EQ(xml.str(),
              "\t\t<bindings>\n"
              "\t\t\t<binding>\n"
              "\t\t\t\t<var>a</var>\n"
              "\t\t\t\t<expr>b &lt; c &amp; d</expr>\n"
              "\t\t\t</binding>\n"
              "\t\t</bindings>\n");
    // An empty list still writes its enclosing element in XML, while the HTML form further down
    // writes a line of text in place of the table.
    std::ostringstream emptyXml;
    CBindings().WriteXml(emptyXml, 0);
    EXPECT_EQ(emptyXml.str(), "<bindings>\n</bindings>\n");

    std::ostringstream html;
    list.WriteHtml(html);
    EXPECT_EQ(html.str(),
              "<TABLE border cellspacing=0 cellpadding=2>\n"
              "<TR valign=top>\n"
              "\t<TD bgcolor=#E0E0FF>a</TD>\n"
              "\t<TD>b &lt; c & d</TD>\n"
              "</TABLE>\n");
    std::ostringstream emptyHtml;
    CBindings().WriteHtml(emptyHtml);
    EXPECT_EQ(emptyHtml.str(), "(no bindings)<BR>\n");
}

// ---- The walks that resolve names, against a small project

#include "ResolveFixture.h"

namespace {

class BindingCheckTest : public ::testing::Test {
protected:
    void SetUp() override { GetBuildPage().Clear(); }
    void TearDown() override { GetBuildPage().Clear(); }

    // Declared before m_context, which takes the addresses of its parts: members are built in this
    // order and destroyed in reverse, so the project outlives the scope that points into it.
    CResolveProject m_project;
    // Set up without a canvas. The canvas goes in through Context() instead, and tests can then
    // see from a null GetCurrentCanvas() that a walk put the former state back.
    CCheckingContextScope m_context{&m_project.m_catalog, &m_project.m_types, nullptr};
    CCheckingContext Context() {
        return CCheckingContext{&m_project.m_catalog, &m_project.m_types, &m_project.m_canvas};
    }
};

std::vector<std::string> BuildLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < GetBuildPage().GetLineCount(); ++i)
        lines.push_back(GetBuildPage().GetLine(i).strText.str());
    return lines;
}

}  // namespace

// In a compiled line each text follows its length: in "0 5 speed 6 10 + 1" the 5 counts "speed"
// and the 6 counts "10 + 1", where MAX has already become 10. A binding with errors still writes
// its line, so the number of lines does not depend on the messages. The blanks that end some
// messages are part of the comparison.
TEST_F(BindingCheckTest, ChecksReportAndWriteTheCompiledLine) {
    struct Case {
        const char* variable;
        const char* member;
        const char* expression;
        std::vector<std::string> messages;
        const char* line;
    };
    const Case cases[] = {
        {"speed", "", "MAX + 1", {}, "0 5 speed 6 10 + 1"},          // constants before parsing
        {"g", "", "2", {}, "3 1 g 1 2"},                              // a global
        {"g2", "", "pos", {}, "3 2 g2 3 pos"},                        // a polymorphic global
        {"n", "", "count", {}, "0 1 n 5 count"},                      // a parameter
        {"col", "", "Green", {}, "0 3 col 1 7"},                      // enumerators written as values
        {"s", "", "Happy + \"!\"", {}, "0 1 s 9 \"h\" + \"!\""},
        {"pt", "x", "1.5", {}, "128 2 pt 1 x 3 1.5"},                // a member: its type counts
        {"pt", "x", "s", {"ERROR: Binding expression for variable 'pt' returns wrong type (string instead of float)      "},
         "128 2 pt 1 x 1 s"},
        {"pt", "z", "1", {"ERROR: Unknown member variable 'z'."}, "128 2 pt 1 z 1 1"},
        // Only a class has members: never a whole-variable assignment in disguise.
        {"speed", "x", "1", {"ERROR: Unknown member variable 'x'."}, "0 5 speed 1 1"},
        {"col", "x", "Green", {"ERROR: Unknown member variable 'x'."}, "128 3 col 1 x 1 7"},
        {"speed", "", "\"a\"", {"ERROR: Binding expression for variable 'speed' returns wrong type (string instead of integer)      "},
         "0 5 speed 3 \"a\""},
        {"speed", "", "1.5", {}, "0 5 speed 3 1.5"},                  // float fits integer
        {"col", "", "1", {"ERROR: Binding expression for variable 'col' returns wrong type (integer instead of Color)      "},
         "0 3 col 1 1"},
        {"nothing", "", "1", {"ERROR: Unknown variable 'nothing'."}, "0 7 nothing 1 1"},
        {"speed", "", "foo(1) + bar", {"ERROR: Unknown function 'foo'."}, "0 5 speed 12 foo(1) + bar"},
        {"speed", "", "Move + pt.z", {"ERROR: Action/behavior 'Move' is missing parentheses.",
                                      "ERROR: 'pt' does not have a member variable 'z'."},
         "0 5 speed 11 Move + pt.z"},
        // An enumerator is found as a variable of its enumerated type.
        {"Red", "", "1", {"ERROR: Binding expression for variable 'Red' returns wrong type (integer instead of Color)      "},
         "0 3 Red 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "." + c.member + " = " + c.expression);
        GetBuildPage().Clear();
        CBindings list = MakeList({MakeBinding("keep", "", "1"), MakeBinding(c.variable, c.member, c.expression)});
        list.RemoveAt(0);   // the binding under test at position 0 of a list that had others
        // A second binding without errors: its line must follow even when the one before it was
        // reported.
        list.Add(MakeBinding("g", "", "1"));
        CBindingOwner owner;
        owner.link.nElementKind = 1;
        owner.link.nElementId = 4;
        std::ostringstream out;
        int nErrors = 0;
        list.Check(out, CCheckEnvironment{Context(), GetBuildPage()}, owner, nErrors);
        EXPECT_EQ(out.str(), "\t\t\t\t\t\t\t" + std::string(c.line) + "\n\t\t\t\t\t\t\t3 1 g 1 1\n");
        EXPECT_EQ(BuildLines(), c.messages);
        // Each message counts as one error, so "Move + pt.z" with its two messages gives 2.
        EXPECT_EQ(nErrors, int(c.messages.size()));
        for (int i = 0; i < GetBuildPage().GetRecordCount(); ++i) {
            // Links hold the binding's position at the time of the check. It is 0 here because the
            // entry in front was removed.
            EXPECT_EQ(GetBuildPage().GetRecord(i).nBinding, 0);
            EXPECT_EQ(GetBuildPage().GetRecord(i).nElementId, 4);
        }
    }
    EXPECT_EQ(GetCurrentCanvas(), nullptr);   // the check's canvas does not stay current
}

// Each binding adds its bound variable first, then those its expression uses, and a variable
// already present is not added again: the later uses of speed leave no trace. Within one
// expression the order is not that of the text, as "speed + n + g" adds n before speed. The
// constant MAX is left out, and s is collected as a bound variable although its expression does
// not parse.
TEST_F(BindingCheckTest, CollectsBoundAndUsedParametersAndLocals) {
    const CBindings list = MakeList({MakeBinding("count", "", "speed + n + g"), MakeBinding("pos", "", "pt.x + MAX"),
                                     MakeBinding("g", "", "speed"), MakeBinding("s", "", "nothing +")});
    CVariableCollection variables;
    list.CollectVariables(variables, Context());
    std::vector<std::string> names;
    for (const CVariable* p : variables.GetItems())
        names.push_back(p->GetName().str());
    // Globals are not collected; an expression that does not parse adds nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"count", "n", "speed", "pos", "pt", "s"}));
    EXPECT_TRUE(variables.Contains(m_project.m_canvas.FindParameter("count")));
    EXPECT_EQ(GetCurrentCanvas(), nullptr);
}

TEST_F(BindingCheckTest, MarksTheClassesMembersAndMethodsItReaches) {
    // The marks sit on the catalog's own classes, so they are cleared first; one left over would
    // let the checks below pass without the walk.
    m_project.m_catalog.ClearClassUsage(false);
    CClass& point = *m_project.m_pPoint;
    const CBindings list = MakeList({MakeBinding("pt", "y", "1"), MakeBinding("speed", "", "pt.Scale(\"a\")")});
    // The canvas is needed to find pt and, through its type, the class. Binding pt.y marks the
    // class and y but not x, and the call with one argument marks only the Scale that takes one.
    list.MarkUsedTypes(m_project.m_catalog, &m_project.m_canvas);
    EXPECT_TRUE(point.IsUsed());
    EXPECT_TRUE(point.FindMemberVariable("y")->IsUsed());
    EXPECT_FALSE(point.FindMemberVariable("x")->IsUsed());
    EXPECT_TRUE(point.FindMethod("Scale", 1)->IsUsed());
    EXPECT_FALSE(point.FindMethod("Scale", 0)->IsUsed());
    EXPECT_EQ(GetCurrentCanvas(), nullptr);
}
