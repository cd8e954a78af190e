/*
 * Picks the list index to preselect for a binding's variable. An exact match with the bound name
 * wins, then the first name that begins with it, then the first in the list. A new binding takes
 * the first name that pOthers does not use, or the first in the list if all are used. An empty
 * list gives -1.
 */
#include "model/decl/BoundVariableChoice.h"

#include "model/decl/Binding.h"

CBoundVariableChoice ChooseBoundVariable(const std::vector<CString>& names, const CString& strBound,
                                         const CBindings* pOthers) {
    CBoundVariableChoice choice;
    int nPreselected = names.empty() ? -1 : 0;
    if (strBound.IsEmpty() && pOthers) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (!pOthers->HasVariable(names[i])) {
                nPreselected = int(i);
                break;
            }
        }
    }
    choice.nIndex = nPreselected;
    if (strBound.IsEmpty())
        return choice;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == strBound) {
            choice.nIndex = int(i);
            return choice;
        }
    // The variable was renamed or deleted: a longer name that starts with it is
    // the likeliest successor.
    choice.strMessage = "Variable '" + strBound + "' is no longer in use.   ";
    // If hp is gone and hpMax is listed, hpMax is chosen; the message set above is still returned
    // with it.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].Left(strBound.GetLength()) == strBound) {
            choice.nIndex = int(i);
            return choice;
        }
    choice.nIndex = nPreselected;
    return choice;
}
