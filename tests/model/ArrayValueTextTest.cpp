/*
 * Checks the stored text form of arrays and tables, its conversion to values, and the grid of
 * cells that edits it. The Make functions write each cell with its length in front, and
 * SplitArrayRows followed by SplitArrayElements takes the text apart again. Where a cell or a
 * whole text has to be understood as an expression, the callback from TestParse is passed in,
 * which runs a parser over CConstantsFactory. CMessageBoxRecorder catches message boxes, so the
 * tests can tell a reported failure from a silent one.
 */
#include "model/decl/ArrayValueText.h"

#include "expr/AI_Param.h"
#include "expr/ParseNode.h"
#include "expr/Parser.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Constants, arrays and "+" only; every name is unknown. Enough for the array
// helpers, which only look at constants and errors.
class CConstantsFactory : public QX_ParserAppInterface {
public:
    QX_NodePtr MakeErrorNode(const std::string& m, const std::string& t) override {
        return std::make_unique<QX_ErrorNode>(m, t);
    }
    QX_NodePtr MakeVectorConstant(float x, float y, float z) override {
        return std::make_unique<QX_VectorConstantNode>(x, y, z);
    }
    QX_NodePtr MakeStringConstant(const char* t, bool bare) override {
        return std::make_unique<QX_StringConstantNode>(t, bare);
    }
    QX_NodePtr MakeBooleanConstant(bool v) override { return std::make_unique<QX_BooleanConstantNode>(v); }
    QX_NodePtr MakeIntegerConstant(int v) override { return std::make_unique<QX_IntegerConstantNode>(v); }
    QX_NodePtr MakeFloatConstant(float v) override { return std::make_unique<QX_FloatConstantNode>(v); }
    // An error node instead of null lets the parse finish and carry the message, which
    // CheckArrayCell later hands out as its result.
    QX_NodePtr MakeIdentifier(const std::string& name) override {
        return MakeErrorNode("Unknown variable '" + name + "'.", name);
    }
    QX_NodePtr MakeFunctionCall(const std::string& name) override {
        return MakeErrorNode("Unknown function '" + name + "'.", name);
    }
    // MakeFunctionCall gives nothing but error nodes, so there is no call that could hold the
    // argument, and it is dropped.
    void AddArgument(QX_ExpressionNode&, QX_NodePtr) override {}
    int EndFunctionCall(QX_NodePtr&) override { return 2; }
    QX_NodePtr MakeTernaryOp(QX_NodePtr, QX_NodePtr, QX_NodePtr, int) override {
        return MakeErrorNode("No ternary here.", "");
    }
    QX_NodePtr MakeBinaryOp(QX_NodePtr left, QX_NodePtr right, int op) override {
        QX_ParseNodePtr l = QX_AsParseNode(std::move(left));
        QX_ParseNodePtr r = QX_AsParseNode(std::move(right));
        // Read before the next line moves l away. The left operand alone decides the type, and a
        // null one gives the error type.
        const int type = l ? l->GetType() : kNodeTypeError;
        return std::make_unique<QX_BinaryOpNode>(std::move(l), std::move(r), op, type);
    }
    // The operator is ignored, so a sign has no effect in this factory: "-3" would come out as 3.
    QX_NodePtr MakeUnaryOp(QX_NodePtr operand, int) override { return operand; }
    QX_NodePtr MakeArray(std::vector<QX_NodePtr> elements) override {
        std::vector<QX_ParseNodePtr> nodes;
        // Each element is moved out of the vector, so the new array node becomes the owner.
        for (QX_NodePtr& e : elements)
            nodes.push_back(QX_AsParseNode(std::move(e)));
        return std::make_unique<QX_ArrayNode>(std::move(nodes));
    }
    QX_NodePtr MakeClassReference(const std::string&) override { return nullptr; }
    QX_NodePtr MakeMethodCall(QX_ExpressionNode&, const std::string& name) override {
        return MakeErrorNode("Unknown method '" + name + "'.", name);
    }
};

CArrayExpressionParse TestParse() {
    // Shared ownership keeps the parser alive after this function returns, and copies of the
    // callback all use the same parser, one text after the other.
    auto parser = std::make_shared<QX_Parser>(std::make_unique<CConstantsFactory>());
    return [parser](const std::string& text) { return QX_AsParseNode(parser->Parse(text, 0)); };
}

CStringArray Strings(std::initializer_list<const char*> items) {
    CStringArray out;
    for (const char* s : items)
        out.Add(s);
    return out;
}

// A cell is its length, a blank and its characters, so "abc" becomes "3 abc". The array form gives
// each cell a line, the list form puts all cells on one line, and a table is an array whose lines
// are lists.
TEST(ArrayValueText, WritesTheStoredForm) {
    EXPECT_EQ(MakeArrayValueText(Strings({"abc", "12"})), "5 array 2 {\n 3 abc\n 2 12\n}");
    EXPECT_EQ(MakeArrayValueList(Strings({"a", "bc"})), "5 array 2 { 1 a 2 bc }");
    EXPECT_EQ(MakeTableValueText({Strings({"1", "2"}), Strings({"3"})}),
              "5 array 2 {\n5 array 2 { 1 1 1 2 }\n5 array 1 { 1 3 }\n}");
    EXPECT_EQ(MakeArrayValueText(CStringArray()), "5 array 0 {\n}");
    // A line break would split the row; it is stored as a blank.
    EXPECT_EQ(MakeArrayValueEntry("a\r\nb"), " 4 a  b");
}

// Cells are taken by their length and not by looking for separators. That is why a cell may hold
// braces, commas, quotes or even the text "5 array 3 {" and still come back whole.
TEST(ArrayValueText, ReadsBackWhatItWrote) {
    struct Case {
        const char* name;
        std::vector<CStringArray> rows;
    } cases[] = {
        {"plain", {Strings({"1", "2", "3"})}},
        {"blanks, braces and commas", {Strings({" a b ", "{1, 2}", ",", "\"x y\""})}},
        {"empty cells", {Strings({"", "", ""})}},
        {"a cell reading array", {Strings({"array", "5 array 3 {"})}},
        {"table", {Strings({"1", "2", "3"}), Strings({"4", "", "{ 6 }"})}},
        {"table of empty rows", {CStringArray(), CStringArray()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case with a single row is written as a plain array, where each line holds one cell;
        // more rows make a table, where each line holds a list.
        const bool table = c.rows.size() > 1;
        const CString text = table ? MakeTableValueText(c.rows) : MakeArrayValueText(c.rows[0]);
        const CStringArray rows = SplitArrayRows(text);
        if (!table) {
            ASSERT_EQ(rows.GetSize(), c.rows[0].GetSize());
            // Splitting a line of a plain array must give exactly one cell, also when that cell is
            // empty or contains blanks.
            for (int i = 0; i < rows.GetSize(); ++i)
                EXPECT_EQ(SplitArrayElements(rows[i]), Strings({c.rows[0][i]}));
        } else {
            ASSERT_EQ(rows.GetSize(), int(c.rows.size()));
            for (int i = 0; i < rows.GetSize(); ++i)
                EXPECT_EQ(SplitArrayElements(rows[i]), c.rows[size_t(i)]);
        }
    }
}

// The stated count is only an upper limit. With 2147483647 stated and two lines present the result
// is two rows, and a negative count gives none although a line follows.
TEST(ArrayValueText, DamagedTextsGiveBoundedResults) {
    struct Case {
        const char* name;
        const char* text;
        int rows;
    } cases[] = {
        {"empty", "", 0},
        {"huge count", "5 array 2147483647 {\n 1 a\n 1 b\n}", 2},
        {"negative count", "5 array -3 {\n 1 a\n}", 0},
        {"no line break", "5 array 4 {", 0},
        {"cut short", "5 array 3 {\n 1 a\n 1 b", 2},
        {"count overflowing", "5 array 99999999999999999999 {\n 1 a\n}", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitArrayRows(c.text).GetSize(), c.rows);
    }
    // Lengths past the end, negative, or missing take what is there.
    EXPECT_EQ(SplitArrayElements(" 99 abc"), Strings({"abc"}));
    // A negative length gives an empty cell.
    EXPECT_EQ(SplitArrayElements(" -4 abc"), Strings({""}));
    // An empty text still counts as one empty cell, while a list header with nothing behind it,
    // two lines below, gives no cell at all.
    EXPECT_EQ(SplitArrayElements(""), Strings({""}));
    // Both numbers overstate: the list ends after two cells instead of 1000000, and the second
    // cell claims 50 characters but takes the one that is left.
    EXPECT_EQ(SplitArrayElements("5 array 1000000 { 1 a 50 b"), Strings({"a", "b"}));
    EXPECT_EQ(SplitArrayElements("5 array 2 {"), CStringArray());
}

TEST(ArrayValueText, ParsesArrayExpressions) {
    const CArrayExpressionParse parse = TestParse();
    CMessageBoxRecorder boxes;
    // Elements come back as expression text: a float with six decimals, a string with its quotes.
    EXPECT_EQ(ParseArrayExpression("{1, 2.5, \"a\"}", false, true, parse), Strings({"1", "2.500000", "\"a\""}));
    const CStringArray rows = ParseArrayExpression("{{1, 2}, {3, 4}}", false, true, parse);
    ASSERT_EQ(rows, Strings({"{1, 2}", "{3, 4}"}));
    // A nested array also comes back as text, so a second call on "{3, 4}" opens the inner level.
    EXPECT_EQ(ParseArrayExpression(rows[1], true, true, parse), Strings({"3", "4"}));
    EXPECT_TRUE(boxes.Messages().empty());

    // The first flag accepts a single value as an array of one; with it off the same "7" gives an
    // empty result and a message.
    EXPECT_EQ(ParseArrayExpression("7", true, true, parse), Strings({"7"}));
    EXPECT_TRUE(ParseArrayExpression("7", false, true, parse).IsEmpty());
    EXPECT_TRUE(ParseArrayExpression("{1, ", false, true, parse).IsEmpty());
    // The second flag is off here, so this failure stays silent. Of the three failing calls only
    // the two before it leave a message box.
    EXPECT_TRUE(ParseArrayExpression("nope", false, false, parse).IsEmpty());
    ASSERT_EQ(boxes.Messages().size(), 2u);
    EXPECT_EQ(boxes.Messages()[0].text, "Expression is not an array.   ");
    EXPECT_EQ(boxes.Messages()[1].text, "Syntax error in array expression.   ");
}

TEST(ArrayValueText, ConvertsToAndFromValues) {
    const CArrayExpressionParse parse = TestParse();
    // Each cell is parsed for itself, and its constant decides the type of the element: 3 becomes
    // an integer, "{1, true}" an array within the array.
    const AI_Param array = ArrayValueTextToParam(MakeArrayValueText(Strings({"3", "\"ab\"", "", "x + 1", "{1, true}"})), parse);
    ASSERT_EQ(array.GetType(), AI_Param::kArray);
    const AI_ParamVec& v = *array.GetArray().GetVector();
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0].GetType(), AI_Param::kInteger);
    EXPECT_EQ(v[0].GetInteger(), 3);
    EXPECT_STREQ(v[1].GetString(), "ab");
    EXPECT_EQ(v[2].GetType(), AI_Param::kString);   // an empty cell is the empty string
    EXPECT_STREQ(v[2].GetString(), "");
    EXPECT_STREQ(v[3].GetString(), "x + 1");          // no constant: kept as its text
    ASSERT_EQ(v[4].GetType(), AI_Param::kArray);
    EXPECT_EQ(v[4].GetArray().GetVector()->size(), 2u);
    // One element is an array, so the result is a table and each plain value gets a row of its
    // own. Strings are written with quotes, so the text x + 1 returns as a quoted string and the
    // output differs from the input.
    EXPECT_EQ(ParamToArrayValueText(array),
              MakeTableValueText({Strings({"3"}), Strings({"\"ab\""}), Strings({"\"\""}), Strings({"\"x + 1\""}),
                                  Strings({"1", "true"})}));

    // The row with the single cell [1 2 3] stays an array of one element, and that element is a
    // vector.
    const AI_Param table = ArrayValueTextToParam(MakeTableValueText({Strings({"1.5", "2"}), Strings({"[1 2 3]"})}), parse);
    const AI_ParamVec& rows = *table.GetArray().GetVector();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ((*rows[0].GetArray().GetVector())[0].GetFloat(), 1.5f);
    EXPECT_EQ((*rows[1].GetArray().GetVector())[0].GetType(), AI_Param::kVector);
    const CStringArray back = SplitArrayElements(SplitArrayRows(ParamToArrayValueText(table))[0]);
    EXPECT_EQ(back, Strings({"1.500000", "2"}));

    // A value that is no array is written as an array of one.
    AI_Param scalar;
    scalar.SetInteger(4);
    EXPECT_EQ(ParamToArrayValueText(scalar), "5 array 1 {\n 1 4\n}");
}

TEST(ArrayValueDialog, ChecksCountsAndCells) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"3", true, 3}, {" 10000 ", true, 10000}, {"0", true, 0}, {"10001", false, 0},
        {"-1", false, 0}, {"abc", false, 0}, {"", false, 0}, {"99999999999", false, 0}, {"1 2", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -7, so an accepted count that was not stored would be noticed.
        int value = -7;
        // Accepted counts run from 0 to 10000, both included. Blanks around the number are
        // ignored, but "1 2" is refused, as is a number too large for an int.
        const CString message = CheckArrayCount(c.text, value);
        EXPECT_EQ(message.IsEmpty(), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
    const CArrayExpressionParse parse = TestParse();
    EXPECT_EQ(CheckArrayCell("1 + 2", parse), "");
    EXPECT_EQ(CheckArrayCell("speed", parse), "Unknown variable 'speed'.");
    // Quotes are added without looking for existing ones, so a second call adds a second pair.
    EXPECT_EQ(EnquoteCell(EnquoteCell("abc")), "\"\"abc\"\"");
}

TEST(ArrayValueDialog, NewValueHasTenEmptyEntries) {
    CArrayValueCells cells;
    // An empty text stands for a new value and gives the default grid of ten rows and one column.
    cells.Load("", TestParse());
    EXPECT_EQ(cells.GetRows(), 10);
    EXPECT_EQ(cells.GetColumns(), 1);
    // An empty cell is written as length 0 with a blank behind it, so each line ends in a blank.
    CString expected = "5 array 10 {";
    for (int i = 0; i < 10; ++i)
        expected += "\n 0 ";
    expected += "\n}";
    EXPECT_EQ(cells.GetValueText(false), expected);
}

TEST(ArrayValueDialog, TableSurvivesOkAndReopening) {
    CArrayValueCells cells;
    cells.Resize(2, 3);
    const char* texts[2][3] = {{"1", "\"a b\"", ""}, {"{1, 2}", "x", "4.5"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            cells.SetCell(r, c, texts[r][c]);
    // The argument true asks for the table form. Writing the reopened grid must give the same text
    // again, which covers the empty cell and the cell with braces.
    const CString stored = cells.GetValueText(true);

    CArrayValueCells reopened;
    reopened.Load(stored, TestParse());
    EXPECT_EQ(reopened.GetRows(), 2);
    EXPECT_EQ(reopened.GetColumns(), 3);
    EXPECT_EQ(reopened.GetValueText(true), stored);
    // Cells are joined as they were typed and not checked: the empty one leaves two blanks before
    // the brace, and x stays bare.
    EXPECT_EQ(reopened.GetExpressionText(true), "{ { 1, \"a b\",  }, { {1, 2}, x, 4.5 } }");
}

TEST(ArrayValueDialog, LoadsArrayExpressions) {
    const CArrayExpressionParse parse = TestParse();
    CMessageBoxRecorder boxes;
    CArrayValueCells three;
    // A flat array fills one column downwards; a nested one becomes rows and columns.
    three.Load("{1, 2, 3}", parse);
    EXPECT_EQ(three.GetRows(), 3);
    EXPECT_EQ(three.GetColumns(), 1);
    EXPECT_EQ(three.GetCell(2, 0), "3");

    CArrayValueCells square;
    square.Load("{{1, 2}, {3, 4}}", parse);
    EXPECT_EQ(square.GetRows(), 2);
    EXPECT_EQ(square.GetColumns(), 2);
    EXPECT_EQ(square.GetCell(1, 1), "4");
    EXPECT_EQ(square.GetExpressionText(true), "{ { 1, 2 }, { 3, 4 } }");
    EXPECT_TRUE(boxes.Messages().empty());

    CArrayValueCells scalar;
    scalar.Load("{5} + 1", parse);   // starts with a brace but is no array constant
    // A failed load leaves no rows, unlike the empty text, which gives ten.
    EXPECT_EQ(scalar.GetRows(), 0);
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, "Expression is not an array.   ");
}

TEST(ArrayValueDialog, ResizeKeepsTheCellsThatFitAndEnquoteWrapsARange) {
    CArrayValueCells cells;
    // The grid is filled without Load or Resize, so it relies on the rows a new object already
    // has.
    for (int r = 0; r < 10; ++r)
        cells.SetCell(r, 0, CString(std::to_string(r)));
    cells.Resize(3, 1);
    EXPECT_EQ(cells.GetValueText(false), "5 array 3 {\n 1 0\n 1 1\n 1 2\n}");
    cells.Resize(4, 2);
    // Row 3 was cut off by the resize to three rows. Growing again gives an empty cell, not the
    // old "3".
    EXPECT_EQ(cells.GetCell(3, 0), "");
    cells.SetCell(0, 1, "abc");
    // The corners are given in reverse, from (1, 1) to (0, 0). The range still covers rows 0 and
    // 1, and row 2 stays as it was.
    cells.Enquote(1, 1, 0, 0);
    EXPECT_EQ(cells.GetCell(0, 1), "\"abc\"");
    EXPECT_EQ(cells.GetCell(1, 0), "\"1\"");
    EXPECT_EQ(cells.GetCell(2, 0), "2");
    // A line break becomes a blank as soon as the cell is set, so it cannot split a line of the
    // stored text later.
    cells.SetCell(2, 0, "two\nlines");
    EXPECT_EQ(cells.GetCell(2, 0), "two lines");
}

}  // namespace
