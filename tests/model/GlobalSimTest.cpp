/*
 * Checks how the globals and constants of a catalog are validated and written as sim records. The
 * fixture sets up an enum Level with the value Low and a constant Top, which the test values refer
 * to by name. Global() puts a global into the catalog, Record() writes it to a string, and Lines()
 * reads back the messages this left on the build page. That page is shared between tests, so the
 * fixture clears it on the way in and on the way out.
 */
#include "DeclTestSupport.h"

#include "model/decl/ArrayValueText.h"
#include "model/OutputWindow.h"
#include "model/decl/UserType.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class GlobalSimTest : public ::testing::Test, public CDeclFixtureBase {
protected:
    GlobalSimTest() {
        auto level = std::make_unique<CEnumType>();
        level->m_strName = "Level";
        level->m_nTypeId = types.AddType("Level", false);
        level->m_names.Add("Low");
        // Records show Low as 7, so the leading zeros check that the number is written and not
        // this text.
        level->m_values.Add("007");
        // The id must be copied before std::move hands the enum to the catalog.
        nLevel = level->m_nTypeId;
        catalog.AddType(std::move(level));
        auto top = std::make_unique<CConstant>();
        top->m_strName = "Top";
        top->m_strInitialValue = "100";
        catalog.GetConstants().Add(std::move(top));
        GetBuildPage().Clear();
    }
    ~GlobalSimTest() override { GetBuildPage().Clear(); }

    CGlobal* Global(const char* name, int type, const char* value) {
        auto g = std::make_unique<CGlobal>();
        g->m_strName = name;
        g->m_nType = type;
        g->m_strInitialValue = value;
        return catalog.GetGlobals().Add(std::move(g));
    }
    // An error does not have to suppress the record. The text is returned as written, while
    // nErrors keeps growing from one call to the next.
    std::string Record(const CGlobal& g) {
        std::ostringstream out;
        g.WriteSimRecord(out, Env(), nErrors);
        return out.str();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> v;
        for (int i = 0; i < GetBuildPage().GetLineCount(); ++i)
            v.push_back(GetBuildPage().GetLine(i).strText.str());
        return v;
    }

    int nLevel = -1;
    int nErrors = 0;
};

TEST_F(GlobalSimTest, ValuesByType) {
    CStringArray vec;
    vec.Add("1");
    vec.Add("Low");
    CClass* point = static_cast<CClass*>(catalog.AddType(std::make_unique<CClass>()));
    point->m_strName = "Point";
    point->m_nTypeId = types.AddClassType("Point", "geo.Point", false);
    // The class entered the catalog before it had a name or an id, so it is indexed again now that
    // both are set.
    catalog.ReindexType(point, -1);
    const struct {
        const char* name;
        int type;
        CString value;
        // A plain record is name length, name, type number, value length, value. "Top + 0.5"
        // becomes "100 + 0.5", nine characters, hence "1 f 0 9 100 + 0.5": names are replaced, but
        // the sum is not worked out. An enum global is written with the integer type number 6. A
        // vector has no length, and an array has its element count there.
        const char* record;
    } rows[] = {
        {"f", kTypeFloat, "Top + 0.5", "1 f 0 9 100 + 0.5"},
        {"s", kTypeString, "\"a b\"", "1 s 1 5 \"a b\""},
        {"i", kTypeInteger, "Top + Low", "1 i 6 7 100 + 7"},
        {"b", kTypeBoolean, "true", "1 b 7 4 true"},
        {"l", nLevel, "Low", "1 l 6 1 7"},
        {"e", kTypeEntity, "", "1 e 2 0"},
        {"d", kTypeData, "", "1 d 4 0"},
        {"v", kTypeVector, "[1, 2, 3]", "1 v 3 [1, 2, 3]"},
        {"a", kTypeAny, "", "1 a 5 "},
        {"p", point->m_nTypeId, "", "1 p 257 "},
        {"c", kTypeChar, "", "1 c 66 "},
        {"empty", kTypeArray, "", "5 empty 8 0"},
        {"arr", kTypeArray, MakeArrayValueText(vec), "3 arr 8 2\n\t\t6 arr[0] 6 1 1\n\t\t6 arr[1] 6 1 7"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Record(*Global(r.name, r.type, r.value)), r.record);
    }
    // All rows share one counter and one build page, so these two checks cover the whole loop.
    EXPECT_EQ(nErrors, 0);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(GlobalSimTest, TableRowsListTheirElements) {
    CStringArray row;
    row.Add("1");
    row.Add("2");
    CGlobal* t = Global("t", kTypeTable, MakeTableValueText({row}));
    // Row count 1, then an arrayValue record with its element count 2, then the elements, named by
    // row and column and indented one tab deeper.
    EXPECT_EQ(Record(*t),
              "1 t 8 1\n"
              "\t\t10 arrayValue 8 2\n"
              "\t\t\t6 t[0,0] 6 1 1\n"
              "\t\t\t6 t[0,1] 6 1 2");
    // Elements that do not parse are strings (and reported on the global).
    CStringArray words;
    words.Add("");
    words.Add("nosuch");
    CGlobal* w = Global("w", kTypeArray, MakeArrayValueText(words));
    // The empty element becomes a pair of quotes, length 2, without a message; nosuch keeps its
    // six characters unquoted.
    EXPECT_EQ(Record(*w), "1 w 8 2\n\t\t4 w[0] 1 2 \"\"\n\t\t4 w[1] 1 6 nosuch");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ERROR: global variable 'w[1]': Unknown variable 'nosuch'."}));
    // The message names the element w[1], but the link leads to the global that holds it.
    EXPECT_EQ(GetBuildPage().GetLineLink(0)->strObject, "w");
    EXPECT_EQ(GetBuildPage().GetLineLink(0)->nKind, 1);
}

TEST_F(GlobalSimTest, ChecksOfTypesAndValues) {
    Record(*Global("g1", 999, ""));
    // An unknown name gives one message; no second one about a wrong type follows.
    Record(*Global("g2", kTypeInteger, "nosuch + 1"));
    Record(*Global("g3", kTypeString, "5"));
    Record(*Global("g4", kTypeFloat, "2"));       // integers are accepted for floats
    Record(*Global("g5", kTypeInteger, "1.5"));   // but floats are not for integers
    Record(*Global("g6", kTypeInteger, "Top"));   // a constant stands for its value
    Record(*Global("g7", kTypeBoolean, "1"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "ERROR: Global 'g1' has unknown user-defined type.",
                           "ERROR: global variable 'g2': Unknown variable 'nosuch'.",
                           "ERROR: initial value for global variable 'g3' has wrong type.",
                           "ERROR: initial value for global variable 'g5' has wrong type.",
                           "ERROR: initial value for global variable 'g7' has wrong type.",
                       }));
    EXPECT_EQ(nErrors, 5);
}

TEST_F(GlobalSimTest, SectionWritesPolymorphicGlobalsFirst) {
    // Added first but written last, after both polymorphic globals.
    Global("Speed", kTypeFloat, "1.5");
    auto role = std::make_unique<CGlobal>();
    role->m_strName = "gRole";
    // No initial value is set. The writer takes the name without its first character and quotes
    // it, so gRole gives "Role", six characters with the quotes.
    role->m_nType = kTypeString;
    catalog.GetPolymorphicGlobals().Add(std::move(role));
    auto bad = std::make_unique<CGlobal>();
    bad->m_strName = "g.x";
    bad->m_nType = kTypeString;
    catalog.GetPolymorphicGlobals().Add(std::move(bad));

    std::ostringstream bytes;
    {
        CCrLfOStream out(bytes);   // the .sim file is a text-mode stream
        catalog.WriteSimGlobals(out, Env(), nErrors);
    }
    // The leading 3 counts both lists together. The invalid name g.x is reported below but still
    // gets its record.
    EXPECT_EQ(bytes.str(), "3\r\n\t5 gRole 1 6 \"Role\"\r\n\t3 g.x 1 4 \".x\"\r\n\t5 Speed 0 3 1.5\r\n");
    // The derived value goes to the output only; the global itself is unchanged.
    EXPECT_EQ(catalog.GetPolymorphicGlobals().GetAt(0)->m_strInitialValue, "");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ERROR: 'g.x' is an invalid global polymorphic variable name."}));
}

TEST_F(GlobalSimTest, ConstantChecks) {
    auto add = [&](const char* name, int type, const char* value) {
        auto c = std::make_unique<CConstant>();
        c->m_strName = name;
        c->m_nType = type;
        c->m_strInitialValue = value;
        catalog.GetConstants().Add(std::move(c));
    };
    add("Fine", kTypeInteger, "Top * 2");
    add("Odd", 999, "1");
    add("Broken", kTypeString, "nosuch");
    // An array constant is not evaluated, so the same unknown name that fails in Broken passes
    // here.
    add("Unchecked", kTypeArray, "nosuch");
    catalog.CheckConstants(Env(), nErrors);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "ERROR: Constant 'Odd' has unknown user-defined type.",
                           "ERROR: 'Broken' constant: Unknown variable 'nosuch'.",
                       }));
    // Links to constants have kind 2, where those to globals have kind 1.
    EXPECT_EQ(GetBuildPage().GetLineLink(1)->nKind, 2);
    EXPECT_EQ(nErrors, 2);
}

}  // namespace
