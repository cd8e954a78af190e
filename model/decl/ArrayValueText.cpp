/*
 * Converts array values between the stored text, expression text such as {1, 2}, AI_Param values
 * and a grid of cells for editing. The stored text opens with "5 array", a count and a brace, and
 * each value follows its own length, so blanks and braces inside a value do no harm. Line breaks
 * separate the entries and are therefore replaced on writing. MakeArrayValueText and
 * MakeTableValueText write what SplitArrayRows and SplitArrayElements take apart again.
 * Expressions go through the parse function handed in, and a missing one is treated like a failed
 * parse.
 */
#include "model/decl/ArrayValueText.h"

#include "expr/AI_Param.h"
#include "model/decl/CheckingContext.h"
#include "model/decl/ExprCheck.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <climits>

const char* const kNotAnArrayMessage = "Expression is not an array.   ";
const char* const kArraySyntaxMessage = "Syntax error in array expression.   ";

// The scope object lasts for exactly one parse. The pointer is captured as it is, so the canvas
// must outlive the returned function.
CArrayExpressionParse ProjectArrayParse(CCanvasContext* pCanvas) {
    return [pCanvas](const std::string& text) {
        const CCurrentCanvasScope scope(pCanvas);
        return ParseExpression(CString(text), 0);
    };
}

namespace {

const char kListWord[] = "array";

// atoi over the start of a text: blanks, a sign, digits; saturates instead of
// overflowing, 0 when there is no number.
int LeadingInt(const CString& text) {
    const std::string& s = text.str();
    size_t i = 0;
    while (i < s.size() && IsAsciiSpace(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && IsAsciiDigit(s[i]); ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > INT_MAX)
            value = INT_MAX + 1LL;   // stays put from here on
    }
    // INT_MAX + 1 stands for any overflow and is also the magnitude of INT_MIN, so "-2147483648"
    // comes out exact and "-9999999999" is held at INT_MIN.
    if (negative)
        return value > INT_MAX ? INT_MIN : int(-value);
    return value > INT_MAX ? INT_MAX : int(value);
}

CString WithoutLineBreaks(const CString& text) {
    CString out = text;
    out.Replace('\r', ' ');
    out.Replace('\n', ' ');
    return out;
}

// Drops "<number> " from the front of text and returns the number; the text after
// the first blank remains (all of it is used up when there is no blank).
int TakeLength(CString& text) {
    // "3 a b" gives 3 and leaves "a b". Only one blank is used up, so a value that itself starts
    // with blanks keeps them.
    const int blank = text.Find(' ');
    const int n = LeadingInt(blank >= 0 ? text.Left(blank) : text);
    text = blank >= 0 ? text.Mid(blank + 1) : CString();
    return n;
}

// Takes the first n bytes, clamped to what is there.
CString TakeValue(CString& text, int n) {
    // The length was read from the text and can be negative or past the end.
    n = std::clamp(n, 0, text.GetLength());
    CString value = text.Left(n);
    text = text.Mid(n);
    return value;
}

// After the length-prefixed word "array": blanks, a count, blanks and "{". A plain
// value that happens to read "array" does not have them.
bool StartsListBody(const CString& rest) {
    const std::string& s = rest.str();
    size_t i = 0;
    while (i < s.size() && IsAsciiSpace(s[i]))
        ++i;
    const size_t digits = i;
    while (i < s.size() && IsAsciiDigit(s[i]))
        ++i;
    if (i == digits)
        return false;
    while (i < s.size() && s[i] == ' ')
        ++i;
    return i < s.size() && s[i] == '{';
}

// The entry with its leading length read: true when it is a list. value gets
// the single value, or the rest after "array" for a list.
bool ReadEntryHead(const CString& strEntry, CString& value, CString& rest) {
    // MakeArrayValueEntry puts a blank before the length; TakeLength would stop at it and read 0.
    CString text = strEntry;
    text.TrimLeft();
    const int length = TakeLength(text);
    value = TakeValue(text, length);
    rest = text;
    // "5 array 2 { 1 a 2 bc }" is a list and leaves " 2 { 1 a 2 bc }" in rest, while " 5 array"
    // alone is the plain word.
    return value == kListWord && StartsListBody(rest);
}

AI_Param StringParam(const CString& text) {
    AI_Param p;
    p.SetType(AI_Param::kString);
    p.SetString(text.str());
    return p;
}

AI_Param EmptyArray() {
    AI_Param p;
    p.SetType(AI_Param::kArray);
    return p;
}

void Append(AI_Param& array, const AI_Param& element) {
    if (AI_ParamVec* vec = array.GetArray().GetVector())
        vec->push_back(element);
}

// The value of a tree made of constants; false for anything else.
bool ConstantValue(const QX_ParseNode* node, AI_Param& value) {
    if (!node)
        return false;
    if (auto* s = dynamic_cast<const QX_StringConstantNode*>(node)) {
        value = StringParam(CString(s->GetText()));
    } else if (auto* f = dynamic_cast<const QX_FloatConstantNode*>(node)) {
        value.SetFloat(f->GetFloat());
    } else if (auto* i = dynamic_cast<const QX_IntegerConstantNode*>(node)) {
        value.SetInteger(i->GetInteger());
    } else if (auto* b = dynamic_cast<const QX_BooleanConstantNode*>(node)) {
        value.SetBoolean(b->GetBoolean());
    } else if (auto* v = dynamic_cast<const QX_VectorConstantNode*>(node)) {
        const QX_VectorValue xyz = v->GetVector();
        value.SetVector(float(xyz.x), float(xyz.y), float(xyz.z));
    } else if (auto* a = dynamic_cast<const QX_ArrayNode*>(node)) {
        // The elements are gathered aside and value is set only at the end, so one element that is
        // not constant fails the whole array and leaves value untouched.
        AI_Param array = EmptyArray();
        for (size_t k = 0; k < a->GetElementCount(); ++k) {
            AI_Param element;
            if (!ConstantValue(a->GetElement(k), element))
                return false;
            Append(array, element);
        }
        value = array;
    } else {
        return false;
    }
    return true;
}

// A blank cell becomes the empty string. Other text takes the type of the constant it parses to,
// and text that does not parse to constants stays a string with its blanks.
AI_Param CellValue(const CString& cell, const CArrayExpressionParse& parse) {
    CString trimmed = cell;
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return StringParam(CString());
    QX_ParseNodePtr tree = parse ? parse(cell.str()) : nullptr;
    AI_Param value;
    if (tree && tree->IsValid() && ConstantValue(tree.get(), value))
        return value;
    return StringParam(cell);
}

}  // namespace

CString MakeArrayValueEntry(const CString& strValue) {
    // Line breaks go before the length is taken, and SplitArrayRows would cut a value at them. A
    // value of a, line break, b is written as " 3 a b".
    const CString value = WithoutLineBreaks(strValue);
    CString entry;
    entry.Format(" %d ", value.GetLength());
    return entry + value;
}

CString MakeArrayValueList(const CStringArray& values) {
    // Kept on a single line so that it can serve as one row of a table. The values 1 and ab give
    // "5 array 2 { 1 1 2 ab }".
    CString list;
    list.Format("5 array %d {", values.GetSize());
    for (const CString& value : values)
        list += MakeArrayValueEntry(value);
    return list + " }";
}

CString MakeArrayValueText(const CStringArray& values) {
    // Here each entry gets its own line: the values 1 and ab fill the four lines "5 array 2 {", "
    // 1 1", " 2 ab" and "}".
    CString text;
    text.Format("5 array %d {", values.GetSize());
    for (const CString& value : values)
        text += "\n" + MakeArrayValueEntry(value);
    return text + "\n}";
}

CString MakeTableValueText(const std::vector<CStringArray>& rows) {
    CString text;
    text.Format("5 array %d {", int(rows.size()));
    for (const CStringArray& row : rows)
        text += "\n" + MakeArrayValueList(row);
    return text + "\n}";
}

// Returns the entries as stored, with their lengths. The first 8 characters are skipped unread, so
// the caller must pass array text. With a count of 2 the two lines after the first are taken and
// the closing brace is not reached; a count that is too high ends at that brace.
CStringArray SplitArrayRows(const CString& strText) {
    CStringArray rows;
    CString text = strText.Mid(8);   // "5 array "
    const int blank = text.Find(' ');
    const int count = LeadingInt(blank >= 0 ? text.Left(blank) : text);
    const int firstBreak = text.Find('\n');
    if (count <= 0 || firstBreak < 0)
        return rows;
    text = text.Mid(firstBreak + 1);
    // The count comes from a file: the text, not the count, says when to stop.
    while (rows.GetSize() < count && !text.IsEmpty()) {
        const int lineBreak = text.Find('\n');
        if (lineBreak < 0) {
            if (text != "}")   // a text cut short keeps its last entry
                rows.Add(text);
            break;
        }
        rows.Add(text.Left(lineBreak));
        text = text.Mid(lineBreak + 1);
    }
    return rows;
}

CStringArray SplitArrayElements(const CString& strEntry) {
    CStringArray elements;
    CString value, text;
    if (!ReadEntryHead(strEntry, value, text)) {
        elements.Add(value);
        return elements;
    }
    text.TrimLeft();
    const int count = TakeLength(text);
    // From " 2 { 1 1 2 ab }" the count 2 is taken and the brace dropped, leaving "1 1 2 ab }".
    // Each round then reads a length and that many bytes, giving 1 and then ab.
    text.TrimLeft(" {");
    while (elements.GetSize() < count && !text.IsEmpty()) {
        const int length = TakeLength(text);
        elements.Add(TakeValue(text, length));
        text.TrimLeft();
    }
    return elements;
}

CStringArray ParseArrayExpression(const CString& strText, bool bAllowScalar, bool bShowErrors,
                                  const CArrayExpressionParse& parse) {
    CStringArray elements;
    // No parse function, no tree and an invalid tree all end as a syntax error with an empty
    // result.
    QX_ParseNodePtr tree = parse ? parse(strText.str()) : nullptr;
    if (!tree || !tree->IsValid()) {
        if (bShowErrors)
            AfxMessageBox(kArraySyntaxMessage);
        return elements;
    }
    const auto* array = dynamic_cast<const QX_ArrayNode*>(tree.get());
    if (array && tree->GetType() == kNodeTypeArray) {
        for (size_t i = 0; i < array->GetElementCount(); ++i)
            elements.Add(CString(array->GetElement(i)->ToString()));
    } else if (bAllowScalar) {
        elements.Add(CString(tree->ToString()));
    } else if (bShowErrors) {
        AfxMessageBox(kNotAnArrayMessage);
    }
    return elements;
}

AI_Param ArrayValueTextToParam(const CString& strText, const CArrayExpressionParse& parse) {
    AI_Param array = EmptyArray();
    for (const CString& entry : SplitArrayRows(strText)) {
        CString value, rest;
        // A list entry becomes a nested array even when it holds a single cell, so a table keeps
        // its shape.
        if (ReadEntryHead(entry, value, rest)) {
            AI_Param row = EmptyArray();
            for (const CString& cell : SplitArrayElements(entry))
                Append(row, CellValue(cell, parse));
            Append(array, row);
        } else {
            Append(array, CellValue(value, parse));
        }
    }
    return array;
}

CString ParamToExpressionText(const AI_Param& value) {
    switch (value.GetType()) {
    case AI_Param::kFloat:
        return CString(QX_FloatConstantNode(value.GetFloat()).ToString());
    case AI_Param::kString:
        return CString(QX_StringConstantNode(value.GetString(), false).ToString());
    // An entity is written as its plain integer, so the text no longer tells the two types apart.
    case AI_Param::kInteger:
    case AI_Param::kEntity:
        return CString(QX_IntegerConstantNode(value.GetInteger()).ToString());
    case AI_Param::kBoolean:
        return value.GetBoolean() ? "true" : "false";
    case AI_Param::kVector: {
        const AI_Vector v = value.GetVector();
        return CString(QX_VectorConstantNode(v.x, v.y, v.z).ToString());
    }
    case AI_Param::kArray: {
        CString text = "{";
        // Elements recurse, so nested arrays come out as nested braces; an array without a vector
        // gives {}.
        if (const AI_ParamVec* vec = value.GetArray().GetVector()) {
            for (size_t i = 0; i < vec->size(); ++i) {
                if (i > 0)
                    text += ", ";
                text += ParamToExpressionText((*vec)[i]);
            }
        }
        return text + "}";
    }
    default:
        return CString();   // data, any and invalid values have no constant form
    }
}

CString ParamToArrayValueText(const AI_Param& value) {
    std::vector<const AI_Param*> elements;
    const AI_ParamArrayRef ref = value.GetArray();
    if (value.GetType() == AI_Param::kArray && ref.GetVector()) {
        for (const AI_Param& element : *ref.GetVector())
            elements.push_back(&element);
    } else {
        elements.push_back(&value);
    }
    // One nested array is enough to make the whole value a table: {1, {2, 3}} becomes a row with 1
    // and a row with 2 and 3. Arrays nested deeper end up as expression text inside a cell.
    const bool table = std::any_of(elements.begin(), elements.end(),
                                   [](const AI_Param* p) { return p->GetType() == AI_Param::kArray; });
    if (!table) {
        CStringArray cells;
        for (const AI_Param* element : elements)
            cells.Add(ParamToExpressionText(*element));
        return MakeArrayValueText(cells);
    }
    std::vector<CStringArray> rows;
    for (const AI_Param* element : elements) {
        CStringArray row;
        const AI_ParamArrayRef rowRef = element->GetArray();
        if (element->GetType() == AI_Param::kArray && rowRef.GetVector()) {
            for (const AI_Param& cell : *rowRef.GetVector())
                row.Add(ParamToExpressionText(cell));
        } else {
            row.Add(ParamToExpressionText(*element));
        }
        rows.push_back(row);
    }
    return MakeTableValueText(rows);
}

CString CheckArrayCount(const CString& strText, int& nValue) {
    CString text = strText;
    text.Trim();
    const std::string& s = text.str();
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    const bool digits = i < s.size() && std::all_of(s.begin() + long(i), s.end(), IsAsciiDigit);
    if (!digits)
        return "Please enter an integer.";
    const int value = LeadingInt(text);
    // The sign is not counted in the limit of 9 digits, but leading zeros are: 0000000005 is
    // refused. nValue is written only on success.
    if (value < 0 || value > CArrayValueCells::kMaxCount || s.size() - i > 9) {
        CString message;
        message.Format("Please enter an integer between 0 and %d.", CArrayValueCells::kMaxCount);
        return message;
    }
    nValue = value;
    return CString();
}

CString CheckArrayCell(const CString& strText, const CArrayExpressionParse& parse) {
    QX_ParseNodePtr tree = parse ? parse(strText.str()) : nullptr;
    if (!tree)
        return kArraySyntaxMessage;
    // One error is reported at most; an empty result means the cell is accepted.
    const QX_ErrorNode* cursor = nullptr;
    if (const QX_ErrorNode* error = tree->GetNextError(cursor))
        return CString(error->GetMessage());
    return CString();
}

CString EnquoteCell(const CString& strText) {
    return "\"" + strText + "\"";
}

void CArrayValueCells::Resize(int nRows, int nColumns) {
    m_nRows = std::clamp(nRows, 0, kMaxCount);
    m_nColumns = std::clamp(nColumns, 0, kMaxCount);
    // Cells inside both the old and the new size keep their text, and added ones start empty.
    m_cells.resize(size_t(m_nRows));
    for (std::vector<CString>& row : m_cells)
        row.resize(size_t(m_nColumns));
}

CString CArrayValueCells::GetCell(int nRow, int nColumn) const {
    if (nRow < 0 || nRow >= m_nRows || nColumn < 0 || nColumn >= m_nColumns)
        return CString();
    return m_cells[size_t(nRow)][size_t(nColumn)];
}

void CArrayValueCells::SetCell(int nRow, int nColumn, const CString& strText) {
    if (nRow < 0 || nRow >= m_nRows || nColumn < 0 || nColumn >= m_nColumns)
        return;
    m_cells[size_t(nRow)][size_t(nColumn)] = WithoutLineBreaks(strText);
}

void CArrayValueCells::Enquote(int nRow0, int nColumn0, int nRow1, int nColumn1) {
    // The corners may come in either order and reach past the grid: rows 3 to 1 in a grid of three
    // rows cover rows 1 and 2.
    for (int r = std::max(std::min(nRow0, nRow1), 0); r <= std::min(std::max(nRow0, nRow1), m_nRows - 1); ++r) {
        for (int c = std::max(std::min(nColumn0, nColumn1), 0); c <= std::min(std::max(nColumn0, nColumn1), m_nColumns - 1); ++c)
            m_cells[size_t(r)][size_t(c)] = EnquoteCell(m_cells[size_t(r)][size_t(c)]);
    }
}

void CArrayValueCells::Load(const CString& strValue, const CArrayExpressionParse& parse) {
    if (strValue.IsEmpty())
        return;
    std::vector<CStringArray> rows;
    // An opening brace marks expression text, which is parsed in two steps: first into rows, then
    // each row into cells. A scalar row is allowed, so {{1, 2}, 3} gives one row with 1 and 2 and
    // one with 3 alone.
    if (strValue[0] == '{') {
        for (const CString& row : ParseArrayExpression(strValue, false, true, parse)) {
            CStringArray cells;
            for (CString cell : ParseArrayExpression(row, true, true, parse))
                cells.Add(cell.TrimRight());
            rows.push_back(cells);
        }
    } else {
        for (const CString& row : SplitArrayRows(strValue))
            rows.push_back(SplitArrayElements(row));
    }
    // The columns come from the first row; longer rows are cut to fit.
    const int columns = rows.empty() ? m_nColumns : rows.front().GetSize();
    Resize(int(rows.size()), columns);
    // Resize keeps old text, so the cells are cleared here; otherwise a row shorter than the first
    // would show what was there before.
    m_cells.assign(size_t(m_nRows), std::vector<CString>(size_t(m_nColumns)));
    for (int r = 0; r < m_nRows; ++r) {
        for (int c = 0; c < std::min(m_nColumns, rows[size_t(r)].GetSize()); ++c)
            SetCell(r, c, rows[size_t(r)][c]);
    }
}

CString CArrayValueCells::GetValueText(bool bTable) const {
    if (!bTable) {
        CStringArray values;
        for (int r = 0; r < m_nRows; ++r)
            values.Add(GetCell(r, 0));
        return MakeArrayValueText(values);
    }
    std::vector<CStringArray> rows;
    for (int r = 0; r < m_nRows; ++r) {
        CStringArray cells;
        for (int c = 0; c < m_nColumns; ++c)
            cells.Add(GetCell(r, c));
        rows.push_back(cells);
    }
    return MakeTableValueText(rows);
}

CString CArrayValueCells::GetExpressionText(bool bTable) const {
    // Cells go in unchanged, so each has to be an expression by itself. Two rows of two give "{ {
    // 1, 2 }, { 3, 4 } }", a form that Load takes as expression text.
    CString text = "{ ";
    for (int r = 0; r < m_nRows; ++r) {
        if (r > 0)
            text += ", ";
        if (!bTable) {
            text += GetCell(r, 0);
            continue;
        }
        text += "{ ";
        for (int c = 0; c < m_nColumns; ++c) {
            if (c > 0)
                text += ", ";
            text += GetCell(r, c);
        }
        text += " }";
    }
    return text + " }";
}
