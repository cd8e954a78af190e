// The binding editor's first bound variable: the named one, a successor when
// it is gone, or the first variable no other binding uses yet.
#include "model/decl/BoundVariableChoice.h"

#include "model/decl/Binding.h"
#include "model/decl/Variable.h"

#include <gtest/gtest.h>

TEST(ChooseBoundVariable, NamedFreeOrSuccessorVariable) {
    const std::vector<CString> names{"alpha", "beta", "betaMax", "gamma"};
    CBindings others;
    CVariable alpha;
    alpha.SetName("alpha");
    others.Add(CBinding(alpha, "", "1"));
    struct Case {
        const char* bound;
        bool bOthers;
        int nIndex;
        const char* message;
    } cases[] = {
        {"", false, 0, ""},         // a new binding without others: the first
        {"", true, 1, ""},          // the first that no other binding uses
        {"gamma", true, 3, ""},     // the named one, even when others exist
        {"alpha", true, 0, ""},     // named variables are never skipped
        {"bet", false, 1, "Variable 'bet' is no longer in use.   "},
        {"delta", false, 0, "Variable 'delta' is no longer in use.   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bound);
        const CBoundVariableChoice choice = ChooseBoundVariable(names, c.bound, c.bOthers ? &others : nullptr);
        EXPECT_EQ(choice.nIndex, c.nIndex);
        EXPECT_EQ(choice.strMessage, CString(c.message));
    }
    EXPECT_EQ(ChooseBoundVariable({}, "x", nullptr).nIndex, -1);
}
