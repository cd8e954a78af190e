/*
 * Checks variables, parameters, globals, constants and members alone and in lists: their texts,
 * stored bytes, copies, sorting, HTML and link to a breakpoint row. Most tests build objects with
 * Make, run them through Store or Load, and compare the result with bytes spelled out by hand in
 * CBytes. Because those bytes are written out field by field, a change of field order or width
 * fails here even when storing and loading still agree with each other. The last test is a plain
 * table for TypeFitsRequested and needs no fixture.
 */
#include "DeclTestSupport.h"

#include "model/decl/Variable.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

class VariableTest : public ::testing::Test, public CDeclFixtureBase {};

// Fills just the fields the variable classes share. Direction, initial value and static flag keep
// their defaults until a test sets them, and the caller owns the object.
template <class T>
std::unique_ptr<T> Make(const char* name, int type, const char* description = "") {
    auto p = std::make_unique<T>();
    p->m_strName = name;
    p->m_nType = type;
    p->m_strDescription = description;
    return p;
}

TEST_F(VariableTest, DisplayTexts) {
    auto local = Make<CVariable>("speed", kTypeFloat);
    EXPECT_EQ(local->GetDisplayText(), "speed : float");
    // Without a name the whole text is empty, not " : float".
    local->m_strName.Empty();
    EXPECT_EQ(local->GetDisplayText(), "");

    auto param = Make<CParam>("count", kTypeInteger);
    // The position in this array is the direction value: 0 is in, 1 is out, 2 is in/out.
    const char* words[] = {"in", "out", "in/out"};
    for (int d = 0; d < 3; ++d) {
        param->m_nDirection = d;
        EXPECT_EQ(param->GetDisplayText(), CString("count : integer [") + words[d] + "]");
    }
    // An id with no type name still yields the name and the separator, so the text ends in a
    // space.
    auto unknown = Make<CGlobal>("g", 999);
    EXPECT_EQ(unknown->GetDisplayText(), "g : ");
}

TEST_F(VariableTest, RecordsAtTheCurrentVersions) {
    auto global = Make<CGlobal>("g", kTypeInteger, "d");
    global->m_strInitialValue = "3";
    // The description is set so that the expected bytes can show it being left out: the row holds
    // the name, type 7 and direction 2, nothing else.
    auto param = Make<CParam>("p", kTypeBoolean, "never stored");
    param->m_nDirection = 2;
    auto member = Make<CMemberVariable>("m", kTypeFloat, "x");
    member->m_bStatic = 1;

    // Each class has its own layout after name and type: a global adds description and initial
    // value, a parameter its direction, a member description and static flag. The type ids appear
    // as stored, so integer is 6, boolean 7 and float 0.
    const struct {
        const char* what;
        CVariable* pVariable;
        std::vector<uint8_t> bytes;
    } rows[] = {
        {"global", global.get(), CBytes().Str("g").I32(6).Str("d").Str("3").bytes()},
        {"param", param.get(), CBytes().Str("p").I32(7).I32(2).bytes()},
        {"member", member.get(), CBytes().Str("m").I32(0).Str("x").I32(1).bytes()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(Store([&](CArchive& ar) { r.pVariable->Serialize(ar); }), r.bytes);
    }

    CGlobal g2;
    Load(rows[0].bytes, [&](CArchive& ar) { g2.Serialize(ar); });
    EXPECT_TRUE(g2.IsEqual(*global));
    // Checked field by field because the description does not survive the trip: "never stored"
    // comes back empty.
    CParam p2;
    Load(rows[1].bytes, [&](CArchive& ar) { p2.Serialize(ar); });
    EXPECT_EQ(p2.m_strName, "p");
    EXPECT_EQ(p2.m_nDirection, 2);
    EXPECT_EQ(p2.m_strDescription, "");
    CMemberVariable m2;
    Load(rows[2].bytes, [&](CArchive& ar) { m2.Serialize(ar); });
    EXPECT_TRUE(m2.IsEqual(*member));
}

TEST_F(VariableTest, OldRecordsFollowTheirFilesVersion) {
    // Globals and constants follow the project file's version, locals, parameters
    // and members the behaviour file's; type ids before the renumbering convert
    // (old 5 is integer), descriptions exist from version 7.
    struct Case {
        // Rows set the two versions against each other to show which one governs. In "global dqx
        // 18" the old btn 6 is ignored and type 5 stays 5, while "local btn 6" converts 7 to 5 in
        // spite of dqx 20. The parameter at btn 15 still converts (10 becomes -2), but the local
        // at btn 16 keeps its 7, so the behaviour file's ids change at 16.
        const char* what;
        int dqx, btn;
        std::vector<uint8_t> bytes;
        // Builds the concrete class for the row, since the virtual Serialize decides which fields
        // are read.
        std::function<std::unique_ptr<CVariable>()> make;
        int type;
        const char* description;
        // Null for classes without an initial value; the check below then skips the cast to
        // CGlobal.
        const char* initial;
    };
    const Case cases[] = {
        {"global dqx 6", 6, 16, CBytes().Str("g").I32(5).Str("1").bytes(), [] { return std::make_unique<CGlobal>(); }, 6, "", "1"},
        {"global dqx 7", 7, 16, CBytes().Str("g").I32(5).Str("d").Str("1").bytes(), [] { return std::make_unique<CGlobal>(); }, 6, "d", "1"},
        {"global dqx 18", 18, 6, CBytes().Str("g").I32(5).Str("d").Str("1").bytes(), [] { return std::make_unique<CGlobal>(); }, 5, "d", "1"},
        {"constant dqx -1", -1, 16, CBytes().Str("c").I32(6).Str("1").bytes(), [] { return std::make_unique<CConstant>(); }, 7, "", "1"},
        {"local btn 6", 20, 6, CBytes().Str("l").I32(7).bytes(), [] { return std::make_unique<CVariable>(); }, 5, "", nullptr},
        {"local btn 7", 20, 7, CBytes().Str("l").I32(7).Str("d").bytes(), [] { return std::make_unique<CVariable>(); }, 5, "d", nullptr},
        {"local btn 16", 6, 16, CBytes().Str("l").I32(7).Str("d").bytes(), [] { return std::make_unique<CVariable>(); }, 7, "d", nullptr},
        {"param btn 15", 20, 15, CBytes().Str("p").I32(10).I32(1).bytes(), [] { return std::make_unique<CParam>(); }, -2, "", nullptr},
        {"member btn 6", 20, 6, CBytes().Str("m").I32(6).I32(1).bytes(), [] { return std::make_unique<CMemberVariable>(); }, 7, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFileVersions versions = CFileVersions::Current();
        versions.nDqx = c.dqx;
        versions.nBtn = c.btn;
        std::unique_ptr<CVariable> v = c.make();
        Load(
            c.bytes,
            [&](CArchive& ar) {
                v->Serialize(ar);
                // Catches a version branch that reads too few fields: a description left unread at
                // version 7 would leave its bytes behind.
                EXPECT_EQ(ar.Remaining(), 0u);
            },
            versions);
        EXPECT_EQ(v->m_nType, c.type);
        EXPECT_EQ(v->m_strDescription, c.description);
        if (c.initial) {
            EXPECT_EQ(static_cast<CGlobal*>(v.get())->m_strInitialValue, c.initial);
        }
    }
}

TEST_F(VariableTest, CopiesLeaveTheDebuggerStateBehind) {
    CGlobal g;
    g.m_strName = "Speed";
    g.m_nType = kTypeFloat;
    g.m_strDescription = "d";
    g.m_strInitialValue = "1.5";
    g.m_strValue = "2.0";
    g.m_bChanged = 1;
    CGlobal copy(g);
    // Equality holds although the value and the changed flag differ, so IsEqual looks at the
    // declaration alone.
    EXPECT_TRUE(copy.IsEqual(g));
    EXPECT_EQ(copy.m_strValue, "");
    EXPECT_EQ(copy.m_bChanged, 0);

    CGlobal target;
    target.m_strValue = "kept";
    // Assignment differs from copy construction here: the target keeps its own value, neither
    // taking "2.0" nor being cleared.
    target = g;
    EXPECT_TRUE(target.IsEqual(g));
    EXPECT_EQ(target.m_strValue, "kept");

    CParam a, b;
    a.m_strName = b.m_strName = "p";
    b.m_nDirection = 1;
    EXPECT_FALSE(a.IsEqual(b));
    b.m_nDirection = 0;
    b.m_strValue = "5";
    EXPECT_TRUE(a.IsEqual(b));   // the value never takes part
}

TEST_F(VariableTest, ListsFindCopyAndSort) {
    CVariables<CParam> list;
    list.Add(Make<CParam>("Speed", kTypeFloat));
    list.Add(Make<CParam>("count", kTypeInteger));
    EXPECT_NE(list.FindByName("Speed"), nullptr);
    // Lookup by name is case-sensitive, unlike the main order used by SortByName.
    EXPECT_EQ(list.FindByName("speed"), nullptr);
    EXPECT_EQ(list.FindByDisplayText("count : integer [in]"), list.GetAt(1));

    CVariables<CParam> copy;
    copy.Add(Make<CParam>("old", kTypeInteger));
    // Assign replaces the contents, so "old" is gone and the size is 2, not 3. It clones the
    // elements; the direction changed below therefore reaches the copy alone.
    copy.Assign(list);
    ASSERT_EQ(copy.GetSize(), 2);
    EXPECT_NE(copy.GetAt(0), list.GetAt(0));
    EXPECT_TRUE(copy.IsEqual(list));
    copy.GetAt(1)->m_nDirection = 1;
    EXPECT_FALSE(copy.IsEqual(list));

    list.GetAt(0)->m_strValue = "1";
    list.ClearValues();
    EXPECT_EQ(list.GetAt(0)->m_strValue, "");

    CVariables<CVariable> locals;
    for (const char* name : {"b", "B", "a", "b", "A"})
        locals.Add(Make<CVariable>(name, kTypeInteger));
    // Taken before the sort to follow one object. Sorting moves the owning pointers, not the
    // variables, so this address stays valid while its index goes from 0 to 3.
    CVariable* firstLowerB = locals.GetAt(0);
    // Names compare without case first, and capitals go first among names that differ in case
    // only: b, B, a, b, A becomes A, a, B, b, b.
    locals.SortByName();
    std::vector<std::string> order;
    for (const auto& p : locals)
        order.push_back(p->m_strName.str());
    EXPECT_EQ(order, (std::vector<std::string>{"A", "a", "B", "b", "b"}));
    EXPECT_EQ(locals.GetAt(3), firstLowerB);   // equal names keep their order
}

TEST_F(VariableTest, ListRecordRoundTripAndDamage) {
    CVariables<CGlobal> globals;
    globals.Add(Make<CGlobal>("a", kTypeString, "first"));
    globals.Add(Make<CGlobal>("b", kTypeVector));
    globals.GetAt(1)->m_strInitialValue = "[1,2,3]";
    const auto bytes = Store([&](CArchive& ar) { globals.Serialize(ar); });
    CVariables<CGlobal> reread;
    Load(bytes, [&](CArchive& ar) { reread.Serialize(ar); });
    EXPECT_TRUE(reread.IsEqual(globals));

    // Each row breaks a different read. The string length 200 has six bytes behind it, and the
    // type has two bytes where four are needed. In the last row 0xFF and then 0xFFFF announce a
    // 32-bit length, which claims almost 2 GB with two bytes present. Expecting CArchiveException
    // means the read must be refused, not end in a failed allocation.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } damaged[] = {
        {"count beyond the data", CBytes().I32(1000000).Str("a").I32(1).bytes()},
        {"negative count", CBytes().I32(-5).bytes()},
        {"truncated string", CBytes().I32(1).Byte(200).Raw("abcdef").bytes()},
        {"truncated type", CBytes().I32(1).Str("a").Word(6).bytes()},
        {"32-bit string length", CBytes().I32(1).Byte(0xFF).Word(0xFFFF).I32(0x7FFFFFF0).Raw("xx").bytes()},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        CVariables<CGlobal> list;
        EXPECT_THROW(Load(d.bytes, [&](CArchive& ar) { list.Serialize(ar); }), CArchiveException);
    }
}

TEST_F(VariableTest, HtmlTableSortsAllButParameters) {
    CVariables<CConstant> constants;
    // Added out of order and with a "<" in the description, to show both the sorting and the
    // escaping to "&lt;". The empty initial value of alpha becomes a cell with a single space in
    // PRE.
    constants.Add(Make<CConstant>("Zeta", kTypeInteger, "a<b"));
    constants.Add(Make<CConstant>("alpha", kTypeString));
    constants.GetAt(0)->m_strInitialValue = "1";
    std::ostringstream out;
    constants.WriteHtml(out);
    EXPECT_EQ(out.str(),
              "<TABLE border cellspacing=0 cellpadding=2>\n"
              "<TR valign=top>\n\t<TD bgcolor=#E0E0FF>alpha</TD>\n\t<TD>string</TD>\n\t<TD><PRE> </PRE></TD>\n"
              "\t<TD><EM>No description.</EM></TD>\n</TR>\n"
              "<TR valign=top>\n\t<TD bgcolor=#E0E0FF>Zeta</TD>\n\t<TD>integer</TD>\n\t<TD>1</TD>\n"
              "\t<TD><EM>a&lt;b</EM></TD>\n</TR>\n"
              "</TABLE>\n");
    EXPECT_EQ(constants.GetAt(0)->m_strName, "alpha");   // the list stays sorted

    CVariables<CParam> params;
    // Parameters keep the order they were added, so z stays before a. Their rows have three cells,
    // with the direction in the type cell and no initial value.
    params.Add(Make<CParam>("z", kTypeInteger));
    params.Add(Make<CParam>("a", kTypeInteger));
    params.GetAt(0)->m_nDirection = 1;
    std::ostringstream pout;
    params.WriteHtml(pout);
    EXPECT_EQ(pout.str(),
              "<TABLE border cellspacing=0 cellpadding=2>\n"
              "<TR valign=top>\n\t<TD bgcolor=#E0E0FF>z</TD>\n\t<TD>integer [out]</TD>\n"
              "\t<TD><EM>No description.</EM></TD>\n</TR>\n"
              "<TR valign=top>\n\t<TD bgcolor=#E0E0FF>a</TD>\n\t<TD>integer [in]</TD>\n"
              "\t<TD><EM>No description.</EM></TD>\n</TR>\n"
              "</TABLE>\n");
}

// A breakpoint row as the variable sees it: told when the variable goes.
struct CWatchRow : CEntry {
    void FillRow(CEntryList&, int) override {}
    void OnTargetGone() override { ++nGone; }
    // A count rather than a flag, so that a second notice for the same variable would show.
    int nGone = 0;
};

TEST_F(VariableTest, GoingVariableTellsItsWatchRowAndAGoneRowReadsNull) {
    CWatchRow row;
    {
        CVariable watched;
        watched.m_pWatchBreakpoint = &row;
        // Both variables end at the closing brace. The single notice counted afterwards shows that
        // the copy's destruction did not reach the row.
        CVariable copy(watched);
        EXPECT_EQ(copy.m_pWatchBreakpoint, nullptr);   // the row stays with the original
        EXPECT_EQ(row.nGone, 0);
    }
    EXPECT_EQ(row.nGone, 1);

    // A row deleted first leaves nothing to follow.
    CVariable watched;
    {
        CWatchRow gone;
        watched.SetWatchBreakpoint(&gone);
        ASSERT_EQ(watched.GetWatchBreakpoint(), &gone);
    }
    EXPECT_EQ(watched.GetWatchBreakpoint(), nullptr);
}

TEST(TypeFitsRequested, Table) {
    // Equal ids are not enough for a fit: 64 and -2 fail against themselves, while 128 passes.
    // Integer and float (6 and 0) fit each other only with conversion, but conversion does not
    // help 7 from 6 or 300 from 301. A request for 5 takes 300 and -2 without it.
    const struct {
        int requested, actual;
        bool conversion, fits;
    } rows[] = {
        {300, 300, false, true}, {300, 301, true, false}, {0, 0, false, true},   {0, 6, false, false},
        {0, 6, true, true},      {6, 0, true, true},      {6, 0, false, false},  {5, 300, false, true},
        {5, -2, false, true},    {1, 1, false, true},     {7, 6, true, false},   {9, 8, true, false},
        {64, 64, false, false},  {-2, -2, false, false},  {128, 128, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.requested << " " << r.actual << " " << r.conversion);
        EXPECT_EQ(TypeFitsRequested(r.requested, r.actual, r.conversion), r.fits);
    }
}

}  // namespace
