// Reads arbitrary text as an array value text (rows, then each row's elements,
// then the values) and as an array expression. Damaged texts give what can be
// read; none may crash or hang, and every piece read lies within the text. The
// same bytes, cut into values (NUL ends a value, 0x01 a table row), must write
// and read back as the same values, line breaks turned to blanks.
#include "expr/AI_Param.h"
#include "expr/Parser.h"
#include "model/decl/ArrayValueText.h"
#include "model/decl/ParserEditorInterface.h"
#include "platform/MessageBox.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

CString Stored(std::string value) {
    for (char& ch : value)
        if (ch == '\r' || ch == '\n')
            ch = ' ';
    return CString(value);
}

void CheckRoundTrip(const uint8_t* data, size_t size) {
    std::vector<CStringArray> rows(1);
    std::string value;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 || data[i] == 1) {
            rows.back().Add(CString(value));
            value.clear();
            if (data[i] == 1)
                rows.emplace_back();
        } else {
            value += char(data[i]);
        }
    }
    if (!value.empty())
        rows.back().Add(CString(value));

    const CStringArray array = SplitArrayRows(MakeArrayValueText(rows.front()));
    if (array.GetSize() != rows.front().GetSize())
        std::abort();
    for (int i = 0; i < array.GetSize(); ++i) {
        const CStringArray cell = SplitArrayElements(array[i]);
        if (cell.GetSize() != 1 || cell[0] != Stored(rows.front()[i].str()))
            std::abort();   // an array value that does not read back
    }
    const CStringArray table = SplitArrayRows(MakeTableValueText(rows));
    if (table.GetSize() != int(rows.size()))
        std::abort();
    for (int r = 0; r < table.GetSize(); ++r) {
        const CStringArray cells = SplitArrayElements(table[r]);
        const CStringArray& want = rows[size_t(r)];
        if (cells.GetSize() != want.GetSize())
            std::abort();   // a table row that does not read back
        for (int c = 0; c < cells.GetSize(); ++c)
            if (cells[c] != Stored(want[c].str()))
                std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMessageBoxRecorder* s_pMessages = new CMessageBoxRecorder();
    static QX_Parser* s_pParser = new QX_Parser(std::make_unique<QX_ParserEditorInterface>());
    s_pMessages->Clear();
    const CArrayExpressionParse parse = [](const std::string& text) {
        return QX_AsParseNode(s_pParser->Parse(text, 0));
    };
    const CString text(std::string(reinterpret_cast<const char*>(data), size));

    const CStringArray rows = SplitArrayRows(text);
    for (int i = 0; i < rows.GetSize(); ++i) {
        if (size_t(rows[i].GetLength()) > size)
            std::abort();   // a row longer than the text
        const CStringArray cells = SplitArrayElements(rows[i]);
        for (int j = 0; j < cells.GetSize(); ++j)
            if (cells[j].GetLength() > rows[i].GetLength())
                std::abort();
    }
    CheckRoundTrip(data, size);
    ParseArrayExpression(text, true, true, parse);
    ParseArrayExpression(text, false, false, parse);
    if (size < 512) {   // the values parse every cell: keep the slow path to small inputs
        ArrayValueTextToParam(text, parse);
        CArrayValueCells cells;
        cells.Load(text, parse);
        cells.GetValueText(cells.GetColumns() > 1);
        cells.GetExpressionText(cells.GetColumns() > 1);
    }
    return 0;
}
