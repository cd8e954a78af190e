#include "model/decl/ExprCheck.h"

#include "expr/Parser.h"
#include "model/decl/ParserEditorInterface.h"

#include <algorithm>
#include <memory>

namespace {

struct ExpressionParser {
    QX_ParserEditorInterface* pFactory;   // owned by the parser
    QX_Parser parser;

    ExpressionParser() : ExpressionParser(std::make_unique<QX_ParserEditorInterface>()) {}
    explicit ExpressionParser(std::unique_ptr<QX_ParserEditorInterface> pOwn)
        : pFactory(pOwn.get()), parser(std::move(pOwn)) {}
};

// One per thread: expressions are checked on the threads that read behaviours.
ExpressionParser& TheParser() {
    thread_local ExpressionParser parser;
    return parser;
}

}  // namespace

QX_Parser& GetExpressionParser() { return TheParser().parser; }

QX_ParseNodePtr ParseExpression(const CString& strText, const CCheckingContext& context, int nFlags) {
    ExpressionParser& p = TheParser();
    p.pFactory->SetContext(context);
    QX_ParseNodePtr root = QX_AsParseNode(p.parser.Parse(strText.str(), nFlags));
    if (!root)   // the factory makes parse nodes only; keep the promise of a tree anyway
        root = std::make_unique<QX_ErrorNode>("Could not parse expression.", "");
    return root;
}

QX_ParseNodePtr ParseExpression(const CString& strText, int nFlags) {
    return ParseExpression(strText, GetCurrentCheckingContext(), nFlags);
}

std::vector<std::string> GetErrorMessages(const QX_ParseNode& root) {
    std::vector<const QX_ErrorNode*> errors;
    root.CollectErrors(errors);
    std::vector<std::string> messages;
    messages.reserve(errors.size());
    for (const QX_ErrorNode* error : errors)
        messages.push_back(error->GetMessage());
    return messages;
}

CString SimExpressionText(const CString& strText) {
    const std::string& text = strText.str();
    // One pass over the bytes: find_first_of with a set looks the set up again
    // for every byte, and this runs for every expression a compile writes.
    if (std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; }))
        return strText;
    std::string out;
    out.reserve(text.size() + 8);
    bool bInString = false;   // string constants are read as the tokenizer reads them
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\r' || c == '\n') {
            if (c == '\r' && next == '\n')
                ++i;   // the LF that follows stands for both
            out += ' ';
        } else if (!bInString) {
            out += c;
            bInString = c == '"';
        } else if (c == '\\' && (next == '"' || next == '\\' || next == 'n' || next == 't')) {
            out += c;
            out += next;
            ++i;
        } else if (c == '\\') {
            // A backslash that escapes nothing stands for itself; before a tab
            // it is doubled, or the tab's escape would take it.
            out += next == '\t' ? "\\\\" : "\\";
        } else if (c == '\t') {
            out += "\\t";   // as the parser prints a tab of a string constant
        } else if (c == '"' && next == '"') {
            out += "\"\"";   // a doubled quote stands for one inside the string
            ++i;
        } else {
            out += c;
            bInString = c != '"';
        }
    }
    return CString(out);
}
