// Reads arbitrary text as an array value text (rows, then each row's elements,
// then the values) and as an array expression. Damaged texts give what can be
// read; none may crash or hang, and every piece read lies within the text.
#include "expr/AI_Param.h"
#include "expr/Parser.h"
#include "model/ArrayValueText.h"
#include "model/ParserEditorInterface.h"
#include "platform/MessageBox.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMessageBoxRecorder* s_pMessages = new CMessageBoxRecorder();
    static QX_Parser* s_pParser = new QX_Parser(std::make_unique<QX_ParserEditorInterface>(nullptr));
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
