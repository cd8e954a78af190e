/*
 * Checks the rules behind the parameter and enumerated type dialogs without opening a window:
 * which parameter lists, type names and enumerators are refused, and how enumerator values are
 * compared, numbered and placed. The tests run tables of cases in a loop, with a trace that names
 * the failing row. The name checks need a CDialogProject, since a clash is looked up in its
 * catalog and types; the parameter and value checks work on plain lists.
 */
#include "ui/dialogs/ClassChecks.h"
#include "ui/dialogs/EnumTypeChecks.h"

#include "DialogTestSupport.h"

namespace {

// The caller owns the result; the type defaults to integer.
std::unique_ptr<CParam> MakeParam(const char* pszName, int nType = kTypeInteger) {
    auto p = std::make_unique<CParam>();
    p->SetName(pszName);
    p->SetType(nType);
    return p;
}

}  // namespace

TEST(ValidateParams, FirstFailureGivesItsMessageAndEntry) {
    struct Case {
        std::vector<std::pair<const char*, int>> params;
        const char* message;
        // The index counts from 0 while the message counts from 1: an empty second name reports
        // "entry 2" with index 1. For a duplicate it is the later of the two, so x, y, x gives 2.
        int index;
    } cases[] = {
        {{}, "", -1},
        {{{"a", 6}, {"b", 0}}, "", -1},
        {{{"a", 6}, {"", 6}}, "Please specify a parameter name for entry 2.     ", 1},
        {{{"a b", 6}}, "The parameter name 'a b' is invalid.       ", 0},
        {{{"a.b", 6}}, "The parameter name 'a.b' is invalid.       ", 0},
        {{{"a", 6}, {"b", kTypeUnresolved}}, "User-defined type no longer exists for entry 2.     ", 1},
        {{{"x", 6}, {"y", 6}, {"x", 0}}, "The parameter name 'x' is a duplicate.       ", 2},
        {{{"x", 6}, {"X", 6}}, "", -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        // ValidateParams takes raw pointers, so this vector keeps the parameters alive until the
        // row is done.
        std::vector<std::unique_ptr<CParam>> owned;
        std::vector<const CParam*> params;
        for (const auto& [pszName, nType] : c.params) {
            owned.push_back(MakeParam(pszName, nType));
            params.push_back(owned.back().get());
        }
        CString message;
        int nIndex = -1;
        EXPECT_EQ(ValidateParams(params, message, nIndex), *c.message == 0);
        EXPECT_EQ(message, CString(c.message));
        // The index is compared only for a refusal; a valid list leaves it out of the contract.
        if (*c.message) {
            EXPECT_EQ(nIndex, c.index);
        }
    }
}

// Leading digits make a value an integer, so "3abc" equals "3" and "2" comes before "10". Texts
// compare without regard to case. An empty first operand gives a positive sign whatever the second
// one is, even when that is empty too.
TEST(EnumValues, IntegersFirstThenTextsEmptyLast) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"2", "10", -1}, {"10", "2", 1}, {"3abc", "3", 0}, {" -4", "1", -1}, {"5", "abc", -1},
        {"abc", "5", 1}, {"abc", "ABD", -1}, {"Abc", "abc", 0}, {"", "zzz", 1}, {"zzz", "", -1}, {"", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int n = CompareEnumValues(c.a, c.b);
        // Reduces the result to -1, 0 or 1, because only its sign matters.
        EXPECT_EQ((n > 0) - (n < 0), c.sign);
    }
}

// The next value is the largest integer plus one, with other texts passed over: 1, 2, x gives 3,
// and a list with no integer gives 1. At 2147483647 the value stays put instead of overflowing.
TEST(EnumValues, NextValueAndPlacement) {
    EXPECT_EQ(NextIntegerValue({"1", "2", "x"}), CString("3"));
    EXPECT_EQ(NextIntegerValue({"x", ""}), CString("1"));
    EXPECT_EQ(NextIntegerValue({}), CString("1"));
    EXPECT_EQ(NextIntegerValue({"2147483647"}), CString("2147483647"));

    struct Case {
        std::vector<CString> values;
        // The row just edited; place is its index once the others close up. For 11, 10, 12 and row
        // 0, the rest is 10, 12, and 11 goes between them at index 1.
        int row;
        int place;
    } cases[] = {
        {{"5", "9", "10", "12"}, 1, 1},     // 9 after 5 stays
        {{"11", "10", "12"}, 0, 1},         // 5 edited to 11 goes between 10 and 12
        {{"1", "3abc", "2"}, 2, 1},         // "3abc" counts as 3
        {{"", "a", "b"}, 0, 2},             // an empty value goes to the end
        {{"a", "", "b"}, 1, 2},
        {{"b", "a"}, 0, 1},
        {{"1"}, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        EXPECT_EQ(PlaceRow(c.values, c.row), c.place);
    }
}

TEST(EnumChecks, TypeNameRefusals) {
    CDialogProject project;
    // Not in the catalog, so a name that is taken there counts as a clash. The comparison is
    // case-sensitive: "color" passes beside "Color".
    CEnumType fresh;
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"", "Please specify a type name.     "},
        {"1x", "'1x' is an invalid type name.       "},
        {"a.b", "'a.b' is an invalid type name.       "},
        {"Color", "Type name 'Color' is already in use.       "},
        {"Point", "'Point' is a class name.       "},
        {"integer", "'integer' is a built-in type name.       "},
        {"color", ""},
        {"Shade", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckEnumTypeName(c.name, fresh, project.catalog, project.types), CString(c.message));
    }
    // Its own name passes.
    EXPECT_EQ(CheckEnumTypeName("Color", *project.pColor, project.catalog, project.types), CString());
}

TEST(EnumChecks, EnumeratorRefusalsNameTheEntry) {
    CDialogProject project;
    CEnumType fresh;
    struct Case {
        std::vector<CString> names;
        std::vector<CString> values;
        bool bInteger;
        const char* message;
        // Zero-based row to select, or -1 when the entries pass. A duplicate reports its first row
        // here: Blue, X, Blue gives 0, where ValidateParams gives the later one.
        int row;
    } cases[] = {
        {{"A", ""}, {"1", "2"}, true, "Please specify a name for entry 2.     ", 1},
        {{"a-b"}, {"1"}, true, "The name 'a-b' is invalid.       ", 0},
        {{"Speed"}, {"1"}, true, "The name 'Speed' is already in use by a global.       ", 0},
        {{"MaxSpeed"}, {"1"}, true, "The name 'MaxSpeed' is already in use by a constant.       ", 0},
        {{"B", "Red"}, {"1", "2"}, true, "The name 'Red' is already in use       \nby enumerated type 'Color'.       ", 1},
        {{"Blue", "X", "Blue"}, {"1", "2", "3"}, true, "The name 'Blue' in entry 1 is duplicated in entry 3.       ", 0},
        {{"Blue", "blue"}, {"1", "2"}, true, "", -1},
        {{"Blue"}, {"x"}, true, "The value 'x' is not an integer.       ", 0},
        {{"Blue"}, {"3abc"}, true, "", -1},
        {{"Blue"}, {"x"}, false, "", -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        // Starts at a value the check does not return, so a passing case proves that -1 was really
        // written.
        int nRow = -2;
        EXPECT_EQ(CheckEnumerators(c.names, c.values, c.bInteger, fresh, project.catalog, nRow), CString(c.message));
        EXPECT_EQ(nRow, c.row);
    }
    // The type's own enumerators are no clash.
    int nRow = -2;
    EXPECT_EQ(CheckEnumerators({"Red", "Green"}, {"1", "2"}, true, *project.pColor, project.catalog, nRow), CString());
}
