// Renaming a global renames it wherever a behaviour names it: the variables its
// bindings assign (member and type kept) and the words of every expression.
#include "model/canvas/ExpressionWords.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds inputs and expected values alike, so a renamed binding can be compared as a whole.
CBinding Bind(const char* pszVariable, const char* pszMember, const char* pszExpression, int nType) {
    CVariable variable;
    variable.SetName(pszVariable);
    variable.SetType(nType);
    return CBinding(variable, pszMember, pszExpression);
}

TEST(ExpressionWords, RenamesBoundVariablesOfEveryKindOfOwner) {
    CBehavior behavior;
    CNetwork& canvas = *behavior.AddPolymorphism(std::make_unique<CNetwork>());
    CElement* pNode = canvas.AddElement(std::make_unique<CNode>());
    pNode->m_bindings.Add(Bind("gPos", "x", "gPos.x + 1", 0));
    // It begins with the searched name, so a rename by prefix instead of by whole word would
    // change it.
    pNode->m_bindings.Add(Bind("gPosition", "", "1", 6));   // another word
    auto pMulti = std::make_unique<CMultiNode>();
    // A compound node keeps its bindings inside its entries, not in m_bindings, so the rename has
    // to visit them separately.
    pMulti->m_entries.Add(std::make_unique<CMultiEntry>(Bind("gPos", "", "0", 6)));
    // The pointer comes from the canvas, because pMulti is empty after the move.
    auto* pCompound = static_cast<CMultiNode*>(canvas.AddElement(std::move(pMulti)));
    CConnector* pConnector = canvas.AddConnector(std::make_unique<CConnector>());
    pConnector->m_bindings.Add(Bind("gPos", "y", "2", 0));

    EXPECT_TRUE(UsesWordInExpressions(behavior, "gPos"));
    // The node gives two hits, its variable and the word in gPos.x + 1. The compound entry and the
    // connector give one each, making 4.
    EXPECT_EQ(RenameWordInExpressions(behavior, "gPos", "gWhere"), 4);   // three names, one word
    EXPECT_EQ(*pNode->m_bindings.GetAt(0), Bind("gWhere", "x", "gWhere.x + 1", 0));
    EXPECT_EQ(pNode->m_bindings.GetAt(1)->GetVariableName(), "gPosition");
    EXPECT_EQ(*pCompound->m_entries.GetAt(0)->m_pBinding, Bind("gWhere", "", "0", 6));
    EXPECT_EQ(*pConnector->m_bindings.GetAt(0), Bind("gWhere", "y", "2", 0));
    EXPECT_FALSE(UsesWordInExpressions(behavior, "gPos"));
    // A rename has to leave the behaviour marked as changed.
    EXPECT_TRUE(behavior.IsModified());
}

}  // namespace
