#pragma once
// The two texts in which array (type 8) and table (type 9) values travel, and the
// cells of the initial array values dialog without its grid.
//
// Array value text, stored with variables and read by the .sim writer: every value
// is its length, a blank and the value (" 3 abc"); a list is "5 array <n> {"
// followed by its entries, each on its own line, and "\n}". A table's entry is a
// list of its own on one line: "5 array 2 { 1 a 2 bc }". Lengths count bytes, so
// values may hold blanks, braces and commas, but no line breaks.
//
// Array expression text, an array constant of the expression language: "{ 1, 2 }",
// a table "{ { 1, 2 }, { 3, 4 } }".
#include "expr/ParseNode.h"
#include "platform/String.h"
#include "platform/StringArray.h"

#include <functional>
#include <string>
#include <vector>

class AI_Param;

// Parses one expression for the array helpers. The caller decides the context:
// the editor sets the current canvas to the frame's current canvas and uses the
// process-wide parser. The result may be null (treated as a syntax error).
using CArrayExpressionParse = std::function<QX_ParseNodePtr(const std::string& text)>;

class CCanvasContext;
// The editor's parse: the process-wide parser against the open project, with
// pCanvas (may be null) as the current canvas, so that its locals resolve. The
// canvas must outlive the function.
CArrayExpressionParse ProjectArrayParse(CCanvasContext* pCanvas);

// Writing. Line breaks inside a value become blanks: the row split could not
// read them back.
CString MakeArrayValueEntry(const CString& strValue);            // " %d " + value
CString MakeArrayValueList(const CStringArray& values);           // "5 array %d {" entries " }"
CString MakeArrayValueText(const CStringArray& values);           // an array's text
CString MakeTableValueText(const std::vector<CStringArray>& rows);

// Reading. Damaged texts give what can be read: counts never run past the text.
// The entries of the outer list (for a table, each entry is a row's list).
CStringArray SplitArrayRows(const CString& strText);
// The values of one entry: one value, or the cells of a row's list.
CStringArray SplitArrayElements(const CString& strEntry);

// The elements of an array expression, each in its canonical text. A valid
// expression that is no array constant gives itself as the one element with
// bAllowScalar; otherwise (and for an invalid text) the result is empty, with
// "Expression is not an array.   " or "Syntax error in array expression.   "
// shown when bShowErrors.
CStringArray ParseArrayExpression(const CString& strText, bool bAllowScalar, bool bShowErrors,
                                  const CArrayExpressionParse& parse);

extern const char* const kNotAnArrayMessage;
extern const char* const kArraySyntaxMessage;

// Values. Each cell of a value text is parsed: a constant (also an array constant)
// gives its value, an empty cell the empty string, anything else a string holding
// the cell's text, as the compiled file treats it. Rows of a table are arrays.
AI_Param ArrayValueTextToParam(const CString& strText, const CArrayExpressionParse& parse);
// The value text of an array value: elements that are arrays make a table row
// each (their own array elements become array constants in a cell); a value that
// is no array is a one-entry array.
CString ParamToArrayValueText(const AI_Param& value);
// A value as the expression text of a cell: "1.500000", "\"a\"", "{1, 2}".
CString ParamToExpressionText(const AI_Param& value);

// The count edits of the dialog: an integer from 0 to 10000. Empty when the text
// can be used (nValue set), else the message to show.
CString CheckArrayCount(const CString& strText, int& nValue);
// The end-of-edit check of a cell: empty when it parses, else the first error's
// message. The cell keeps its text either way.
CString CheckArrayCell(const CString& strText, const CArrayExpressionParse& parse);
// Enquote: a double quote on each side.
CString EnquoteCell(const CString& strText);

// The dialog's cells: rows by columns, 0-based (the grid adds a header row and
// column). An array uses column 0 only.
class CArrayValueCells {
public:
    static constexpr int kDefaultRows = 10;
    static constexpr int kDefaultColumns = 1;
    static constexpr int kMaxCount = 10000;

    int GetRows() const { return m_nRows; }
    int GetColumns() const { return m_nColumns; }
    // Cells that still fit keep their texts; new ones are empty. Counts are clamped
    // to 0..kMaxCount.
    void Resize(int nRows, int nColumns);
    CString GetCell(int nRow, int nColumn) const;
    void SetCell(int nRow, int nColumn, const CString& strText);   // line breaks become blanks
    // Enquotes every cell of the range (inclusive, any corner order).
    void Enquote(int nRow0, int nColumn0, int nRow1, int nColumn1);

    // Loads either text form; the counts follow it. An array expression text that
    // is not an array shows its message and loads as zero entries. An empty text
    // leaves the cells as they are.
    void Load(const CString& strValue, const CArrayExpressionParse& parse);
    // The array value text of all rows (OK): column 0 of each row for an array,
    // every column for a table.
    CString GetValueText(bool bTable) const;
    CString GetExpressionText(bool bTable) const;

private:
    int m_nRows = kDefaultRows;
    int m_nColumns = kDefaultColumns;
    std::vector<std::vector<CString>> m_cells = std::vector<std::vector<CString>>(
        size_t(kDefaultRows), std::vector<CString>(size_t(kDefaultColumns)));
};
