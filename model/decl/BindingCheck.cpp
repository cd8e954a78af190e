// The binding walks that resolve names: collecting, marking used types and the
// compile check.
#include "model/decl/Binding.h"

#include "model/canvas/CanvasContext.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/decl/ExprCheck.h"
#include "model/decl/ExprLookup.h"
#include "model/OutputWindow.h"
#include "model/project/StreamHelpers.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"

#include <charconv>
#include <ostream>
#include <string>

namespace {

// Sixteen bytes hold any 32-bit int, the longest being -2147483648 with 11 characters. to_chars
// writes no terminating zero, so the end of the digits is taken from result.ptr.
void AppendDecimal(std::string& line, int n) {
    char buf[16];
    const auto result = std::to_chars(buf, buf + sizeof buf, n);
    line.append(buf, result.ptr);
}

// As WriteLengthPrefixedString writes it.
void AppendLengthPrefixed(std::string& line, const CString& text) {
    // The count comes first, so that text with blanks in it can still be read back: "a + b"
    // becomes "5 a + b".
    AppendDecimal(line, text.GetLength());
    line += ' ';
    line += text.str();
}

}  // namespace

// The target is looked up on the canvas alone, a parameter before a local of the same name; Add
// receives null when neither lookup finds it. The variables that the expression names are then
// added from its parse tree. Without a canvas nothing is collected.
void CBindings::CollectVariables(CVariableCollection& variables, const CCheckingContext& context) const {
    CCanvasContext* pCanvas = context.pCanvas;
    if (!pCanvas)
        return;
    CCatalog* pCatalog = context.pCatalog;
    for (const CBinding& binding : m_bindings) {
        const CString strName = binding.GetVariableName();
        CVariable* pVariable = pCanvas->FindParameter(strName);
        if (!pVariable)
            pVariable = pCanvas->FindLocal(strName);
        variables.Add(pVariable);

        CString strExpression = binding.GetExpression();
        // Works on a local copy, so the binding keeps the constant's name while the parse sees its
        // value.
        if (pCatalog)
            pCatalog->SubstituteConstants(strExpression);
        QX_ParseNodePtr tree = ParseExpression(strExpression, context);
        if (tree->IsValid())
            CollectNamesUsed(*pCanvas, *tree, variables);
    }
}

// Marks from both sides of a binding: the target's class and member directly, the expression's
// through the parse. ForCatalog hands the parse the name cache that MarkUsedClasses has filled, if
// that is running.
void CBindings::MarkUsedTypes(CCatalog& catalog, CCanvasContext* pCanvas) const {
    const CCheckingContext context = CCheckingContext::ForCatalog(catalog, pCanvas);
    for (const CBinding& binding : m_bindings) {
        const CString strName = binding.GetVariableName();
        CVariable* pVariable = pCanvas ? pCanvas->FindParameter(strName) : nullptr;
        if (!pVariable && pCanvas)
            pVariable = pCanvas->FindLocal(strName);
        if (!pVariable)
            pVariable = catalog.FindGlobal(strName);
        if (pVariable) {
            if (CClass* pClass = catalog.GetClassById(pVariable->GetType())) {
                pClass->m_bUsed = true;
                if (!binding.GetMember().IsEmpty())
                    if (CMemberVariable* pMember = pClass->FindMemberVariable(binding.GetMember()))
                        pMember->SetUsed(true, &catalog);
            }
        }
        // Parsing marks what the expression resolves.
        CString strExpression = binding.GetExpression();
        catalog.SubstituteConstants(strExpression);
        // Asked after the constants are replaced, because a constant's value may bring in a name
        // that reaches a class. The tree is dropped; the parse is run for its marking alone.
        if (catalog.MayReachClass(strExpression, pCanvas))
            ParseExpression(strExpression, context);
    }
}

// Writes one line for every binding, including those with errors, so the lines keep step with
// m_bindings. The caller learns of errors from nErrors, which is added to and never reset here.
void CBindings::Check(std::ostream& out, const CCheckEnvironment& env, const CBindingOwner& owner,
                      int& nErrors) const {
    const CCheckingContext& context = env.context;
    CCatalog* pCatalog = context.pCatalog;
    std::string line;   // one write per line: a compile writes a hundred thousand of them
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        const CBinding& binding = m_bindings[i];
        auto error = [&](const CString& text) {
            COutputLink link = owner.link;   // built here: most bindings have no error
            if (i < owner.entryPositions.size())
                link.nEntry = owner.entryPositions[i];
            else
                link.nBinding = int32_t(i);
            env.page.AddLine(text, link);
            ++nErrors;
        };

        const CString& strName = binding.GetVariableName();
        const CString strMember = binding.GetMember();
        const CVariable* pVariable = FindVariable(context, strName.str());
        // kTypeUnresolved also serves as the mark that an error was already reported: the type
        // comparison below is skipped then, so an unknown name does not bring a second message
        // about its type.
        int nType = GetVariableType(context, strName.str());
        if (nType == kTypeUnresolved) {
            CString text;
            text.Format("ERROR: Unknown variable '%s'.", strName.GetString());
            error(text);
        }
        const bool bUserType = nType >= kFirstCoreUserType;
        // Taken before nType is replaced by the member's type, which need not be a user type.
        const bool bMember = bUserType && !strMember.IsEmpty();
        if (!strMember.IsEmpty() && nType != kTypeUnresolved) {
            // Only a class has members; a member of anything else (a local whose
            // type changed since) must not turn into a whole-variable assignment.
            const CClass* pClass = bUserType && pCatalog ? pCatalog->GetClassById(nType) : nullptr;
            if (const CMemberVariable* pMember = pClass ? pClass->FindMemberVariable(strMember) : nullptr) {
                nType = pMember->GetType();
            } else {
                error("ERROR: Unknown member variable '" + strMember + "'.");
                nType = kTypeUnresolved;
            }
        }

        CString strExpression = binding.GetExpression();
        if (pCatalog)
            pCatalog->SubstituteConstants(strExpression);
        QX_ParseNodePtr tree = ParseExpression(strExpression, context);
        if (!tree->IsValid()) {
            for (const std::string& message : GetErrorMessages(*tree))
                error("ERROR: " + CString(message));
        } else if (nType != kTypeUnresolved && !AreTypesCompatibleOf(context, nType, tree->GetType())) {
            error("ERROR: Binding expression for variable '" + strName + "' returns wrong type (" +
                  CString(GetTypeNameOf(context, tree->GetType())) + " instead of " +
                  CString(GetTypeNameOf(context, nType)) +
                  ")      ");
        }

        // The compiled line: kind 3 for globals (0 locals and parameters), plus 128
        // when a member of a user-typed variable is bound (the member field follows).
        int nKind = pVariable && pVariable->IsGlobal() ? 3 : 0;
        // A member of a global gives 3 + 128 = 131, a member of a local 128, a whole local 0.
        if (bMember)
            nKind += 128;
        // Enumerators give way to their values only after the parse and the type check, which thus
        // still see them by name.
        if (pCatalog)
            pCatalog->SubstituteEnumValues(strExpression);
        // With global hp, member max and a final expression text of 5, the line after the tabs
        // reads "131 2 hp 3 max 1 5".
        line.assign("\t\t\t\t\t\t\t");
        AppendDecimal(line, nKind);
        line += ' ';
        AppendLengthPrefixed(line, strName);   // the variable without its member
        line += ' ';
        if (bMember) {
            AppendLengthPrefixed(line, strMember);
            line += ' ';
        }
        AppendLengthPrefixed(line, SimExpressionText(strExpression));
        line += '\n';
        out.write(line.data(), std::streamsize(line.size()));
    }
}

