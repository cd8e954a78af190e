#pragma once
// Parsing against the project: the one expression parser with the catalog-side
// node factory, used by every check of bindings, conditions, calls, initial
// values and breakpoint constraints. Names resolve against the checking context
// given (CheckingContext.h). The parser is not reentrant; its factory never parses.
#include "expr/ParseNode.h"
#include "model/decl/CheckingContext.h"
#include "platform/String.h"

#include <string>
#include <vector>

class QX_Parser;

// The process-wide parser; made on first use.
QX_Parser& GetExpressionParser();

// Parses with the process-wide parser. Never null.
QX_ParseNodePtr ParseExpression(const CString& strText, const CCheckingContext& context, int nFlags = 0);
// The same in the editor's own context (what the window code set current).
QX_ParseNodePtr ParseExpression(const CString& strText, int nFlags = 0);

// The messages of a tree's errors, in text order.
std::vector<std::string> GetErrorMessages(const QX_ParseNode& root);

// An expression as the compiled file carries it, the same text wherever it
// stands (a call's argument printed by the parser, a binding, a condition, an
// initial value): every line break in it (CR LF, CR or LF) becomes one blank,
// and a tab inside a string constant the escape "\t" the parser prints for it.
// The parser reads a blank wherever it reads a line break, and the file is
// written with CR LF line ends, so a break kept in the text would come out as
// more bytes than the field's length says and would cut the file's line in two.
CString SimExpressionText(const CString& strText);
