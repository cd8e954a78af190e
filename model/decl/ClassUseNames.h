#pragma once
// The names through which an expression can reach a class: the class names and
// the globals whose type is a class, plus, per canvas, the locals and parameters
// whose type is a class. Parsing an expression marks a class, member or method
// used only where one of its identifiers is such a name (a class reference, a
// class-typed variable, or a member or method behind one), so marking the used
// classes can skip the parse of every expression that holds none of them.
// Built for one marking walk; the catalog must not change while it is kept.
#include "platform/String.h"

#include <string>
#include <unordered_set>

class CCanvasContext;
class CCatalog;

class CClassUseNames {
public:
    explicit CClassUseNames(CCatalog& catalog);

    // False only when no identifier of the text can reach a class; true when in
    // doubt. Looks at every run that the tokenizer could read as an identifier,
    // inside string constants too.
    bool MayReachClass(const CString& strText, const CCanvasContext* pCanvas) const;

private:
    bool IsClassName(const std::string& name, const CCanvasContext* pCanvas) const;

    const CCatalog& m_catalog;
    std::unordered_set<std::string> m_names;   // class names and class-typed globals
};
