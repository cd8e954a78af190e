#pragma once
// Parsing against the project: the one expression parser with the catalog-side
// node factory, used by every check of bindings, conditions, calls, initial
// values and breakpoint constraints. Set the current canvas first
// (CheckingContext.h). The parser is not reentrant; its factory never parses.
#include "expr/ParseNode.h"
#include "platform/String.h"

#include <string>
#include <vector>

class QX_Parser;

// The process-wide parser; made on first use.
QX_Parser& GetExpressionParser();

// Parses with the process-wide parser. Never null.
QX_ParseNodePtr ParseExpression(const CString& strText, int nFlags = 0);

// The messages of a tree's errors, in text order.
std::vector<std::string> GetErrorMessages(const QX_ParseNode& root);
