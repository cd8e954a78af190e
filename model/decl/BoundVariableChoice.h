#pragma once
// Which variable the binding editor shows as bound when it opens: the one the
// binding names, else (for a new binding) the first not bound yet.
#include "platform/String.h"

#include <vector>

class CBindings;

struct CBoundVariableChoice {
    int nIndex = -1;        // into the bindable names; -1: none
    CString strMessage;     // shown first when the named variable is gone
};

// names: the bindable variables in list order. strBound: the binding's variable
// (empty for a new binding). pOthers: the other bindings of the element, or null.
CBoundVariableChoice ChooseBoundVariable(const std::vector<CString>& names, const CString& strBound,
                                         const CBindings* pOthers);
