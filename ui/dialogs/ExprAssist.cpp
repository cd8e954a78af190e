/*
 * Works out from an expression's text and the caret which declarations, variables and parameters
 * to list, which to select and whether to complete the typed word. The constructor collects sorted
 * lists from the canvas and the catalog, holding pointers into both. Analyze is the centre:
 * ScanExpression finds the enclosing call and the word at the caret, LookupCall resolves the call,
 * the argument's type filters the lists, and MatchWord picks an entry. If a delimiter or Tab ends
 * the word, CompleteWord rewrites the text and runs Analyze once more on the result.
 * InsertExprText, SelectExprWordAt and TabMenu work without an earlier Analyze.
 */
#include "ui/dialogs/ExprAssist.h"

#include "model/canvas/CanvasContext.h"
#include "model/decl/Catalog.h"
#include "model/decl/Function.h"
#include "model/decl/Module.h"
#include "model/decl/UserType.h"
#include "model/decl/Variable.h"

#include <algorithm>
#include <cstring>

namespace {

// Either value as the expected type turns the filter off in FitsExpected.
constexpr int kTypeAny = 5;
constexpr int kNoType = -4;

// The period counts as part of a word here, though IsExprDelimiter treats it as a delimiter.
// ScanExpression relies on this to keep "owner.member" in one piece for ClassContext.
bool IsWordChar(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
           ch == '.';
}

// Respects case. An empty prefix fits every text, so callers test for an empty word first.
bool StartsWith(const CString& text, const CString& prefix) {
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()) == prefix;
}

template <class T>
void SortByName(std::vector<T>& items) {
    // Sorts by bytes, so capitals come before small letters. Stability matters: variables of the
    // same name keep the order they were added in, and FindVariable returns the first, a local
    // before a global.
    std::stable_sort(items.begin(), items.end(),
                     [](const T& a, const T& b) { return std::strcmp(a.strName.GetString(), b.strName.GetString()) < 0; });
}

// Keeps a pointer to the function, so the entry must not outlive it.
CExprAssist::Declaration MakeDeclaration(const CFunction& f) {
    CExprAssist::Declaration d;
    d.strName = f.GetName();
    d.nReturnType = f.GetReturnType();
    d.strDescription = f.GetDescription();
    d.pFunction = &f;
    return d;
}

CExprAssist::Variable MakeVariable(const CVariable& v) {
    CExprAssist::Variable e;
    e.strName = v.GetName();
    e.nType = v.GetType();
    e.strDescription = v.GetDescription();
    e.pVariable = &v;
    return e;
}

// Walks the tree depth first and lists only the leaves; a composite contributes its children but
// no entry of its own.
void CollectLeaves(const CFunctionComposite& composite, std::vector<CExprAssist::Declaration>& out) {
    for (const auto& child : composite.GetChildren()) {
        if (child->IsComposite())
            CollectLeaves(static_cast<const CFunctionComposite&>(*child), out);
        else
            out.push_back(MakeDeclaration(*child));
    }
}

}  // namespace

bool IsExprDelimiter(char ch) {
    // strchr also finds the terminating zero of its string, so without the first test '\0' would
    // count as a delimiter.
    return ch != '\0' && std::strchr(" ,()[]{}=<>*/+-&|!\"'.", ch) != nullptr;
}

void SelectExprWordAt(const CString& strText, int nPos, int& nStart, int& nEnd) {
    const int n = strText.GetLength();
    nPos = std::clamp(nPos, 0, n);
    // A delimiter other than a space is selected alone: position 3 in "foo(bar)" gives 3 to 4.
    // Position 5 goes on below and grows to "bar", 4 to 7. On a space the word that ends there is
    // taken, so position 3 in "foo bar" gives 0 to 3.
    if (nPos < n && strText[nPos] != ' ' && IsExprDelimiter(strText[nPos])) {
        nStart = nPos;
        nEnd = nPos + 1;
        return;
    }
    nStart = nPos;
    while (nStart > 0 && !IsExprDelimiter(strText[nStart - 1]))
        --nStart;
    nEnd = nPos;
    while (nEnd < n && !IsExprDelimiter(strText[nEnd]))
        ++nEnd;
}

// Reads the text up to the caret once, with one frame for each open parenthesis. "f(a, g(b" gives
// depth 2, call "g", argument 0 and word "b". Adding ")" closes the inner frame and gives depth 1,
// call "f", argument 1 and an empty word.
CExprScan ScanExpression(const CString& strText, int nCaret) {
    struct Frame {
        CString strCall;
        int nArg = 0;
    };
    std::vector<Frame> frames;
    CString word;
    bool bQuoted = false;
    bool bUnbalanced = false;
    const int nEnd = std::clamp(nCaret, 0, strText.GetLength());
    for (int i = 0; i < nEnd; ++i) {
        const char ch = strText[i];
        if (ch == '"') {
            bQuoted = !bQuoted;
            word.Empty();
            continue;
        }
        // Parentheses and commas within quotes are text and must not disturb the frames or the
        // argument count.
        if (bQuoted)
            continue;
        if (ch == '(') {
            // The word directly before the parenthesis becomes the call's name. A parenthesis that
            // only groups gets an empty name but still adds to the depth.
            frames.push_back(Frame{word, 0});
            word.Empty();
        } else if (ch == ')') {
            if (frames.empty())
                bUnbalanced = true;
            else
                frames.pop_back();
            word.Empty();
        } else if (ch == ',') {
            // A comma belongs to the innermost open call; outside all parentheses there is nothing
            // to count.
            if (!frames.empty())
                ++frames.back().nArg;
            word.Empty();
        } else if (IsWordChar(ch)) {
            word += ch;
        } else {
            word.Empty();
        }
    }
    CExprScan scan;
    scan.nDepth = int(frames.size());
    // After a surplus ")" the frames no longer tell which call the caret is in. The words stay
    // empty, so Analyze finds no call and completes nothing.
    if (bUnbalanced) {
        scan.nArg = -1;
        return scan;
    }
    // Within quotes there is no word to complete, but the enclosing call and argument are still
    // reported.
    scan.strWord = bQuoted ? CString() : word;
    if (!frames.empty()) {
        scan.strCallWord = frames.back().strCall;
        scan.nArg = frames.back().nArg;
    }
    return scan;
}

// Replaces the selection or, with no selection and bComplete set, adds only the part of strInsert
// not yet typed. With "IsA", the caret at 3, the prefix "IsA" and "IsAlive()" to insert, rest is
// "live()" and the caret ends at 8, between the parentheses.
CExprInsert InsertExprText(const CString& strText, int nSelStart, int nSelEnd, const CString& strInsert,
                           const CString& strPrefix, bool bComplete) {
    const int n = strText.GetLength();
    nSelStart = std::clamp(nSelStart, 0, n);
    nSelEnd = std::clamp(nSelEnd, 0, n);
    if (nSelEnd < nSelStart)
        std::swap(nSelStart, nSelEnd);
    CString rest = strInsert;
    int nCaret = nSelStart;
    if (nSelStart == nSelEnd && bComplete) {
        CString prefix = strPrefix;
        // Only what follows the period is compared, because strInsert is the bare member name: for
        // "obj.na" the prefix is "na".
        const int nDot = prefix.Find('.');
        if (nDot >= 0)
            prefix = prefix.Mid(nDot + 1);
        if (!prefix.IsEmpty() && StartsWith(strInsert, prefix)) {
            int nSkip = prefix.GetLength();
            // What already follows the caret is not typed twice.
            while (nSkip < strInsert.GetLength() && nCaret < n && strText[nCaret] == strInsert[nSkip]) {
                ++nSkip;
                ++nCaret;
            }
            rest = strInsert.Mid(nSkip);
        }
    }
    CExprInsert result;
    // Without a selection the tail starts at nCaret, which has moved past characters already
    // present, so they are not doubled. With one, the selected text is dropped.
    result.strText = strText.Left(nCaret) + rest + strText.Mid(nSelStart == nSelEnd ? nCaret : nSelEnd);
    result.nCaret = nCaret + rest.GetLength();
    // Puts the caret before the closing parenthesis, ready for arguments. If rest is empty the
    // whole text was there already, and the caret stays behind it.
    if (!strInsert.IsEmpty() && strInsert[strInsert.GetLength() - 1] == ')' && !rest.IsEmpty())
        --result.nCaret;
    return result;
}

// Takes a snapshot: declarations added later do not appear in these lists. Either pointer may be
// null, which leaves out its share. The order of adding decides between variables of the same
// name: locals, parameters, polymorphic globals, globals, then constants.
CExprAssist::CExprAssist(CCatalog* pCatalog, CCanvasContext* pCanvas, bool bActionMode)
    : m_pCatalog(pCatalog), m_pCanvas(pCanvas), m_bActionMode(bActionMode) {
    if (m_pCanvas) {
        for (const CVariable* p : m_pCanvas->GetLocals())
            m_variables.push_back(MakeVariable(*p));
        for (const CParam* p : m_pCanvas->GetParameters())
            m_variables.push_back(MakeVariable(*p));
    }
    if (m_pCatalog) {
        CModuleComposite& modules = m_pCatalog->GetModules();
        for (int i = 0; i < modules.GetModuleCount(); ++i) {
            if (CModule* pModule = modules.GetModule(i)) {
                CollectLeaves(pModule->GetPredicates(), m_predicates);
                CollectLeaves(pModule->GetActions(), m_actions);
            }
        }
        CollectLeaves(m_pCatalog->GetBehaviorList(), m_behaviors);
        for (int i = 0; i < m_pCatalog->GetPolymorphicGlobals().GetSize(); ++i)
            m_variables.push_back(MakeVariable(*m_pCatalog->GetPolymorphicGlobals().GetAt(i)));
        for (int i = 0; i < m_pCatalog->GetGlobals().GetSize(); ++i)
            m_variables.push_back(MakeVariable(*m_pCatalog->GetGlobals().GetAt(i)));
        for (int i = 0; i < m_pCatalog->GetConstants().GetSize(); ++i)
            m_variables.push_back(MakeVariable(*m_pCatalog->GetConstants().GetAt(i)));
    }
    SortByName(m_predicates);
    SortByName(m_actions);
    SortByName(m_behaviors);
    SortByName(m_variables);
}

// Reads the canvas and catalog afresh instead of using m_variables, and leaves out constants.
std::vector<CExprAssist::Variable> CExprAssist::BindableVariables() const {
    std::vector<Variable> out;
    if (m_pCanvas) {
        for (const CVariable* p : m_pCanvas->GetLocals())
            out.push_back(MakeVariable(*p));
        for (const CParam* p : m_pCanvas->GetParameters())
            out.push_back(MakeVariable(*p));
    }
    if (m_pCatalog) {
        for (int i = 0; i < m_pCatalog->GetPolymorphicGlobals().GetSize(); ++i)
            out.push_back(MakeVariable(*m_pCatalog->GetPolymorphicGlobals().GetAt(i)));
        for (int i = 0; i < m_pCatalog->GetGlobals().GetSize(); ++i)
            out.push_back(MakeVariable(*m_pCatalog->GetGlobals().GetAt(i)));
    }
    // The list is shown sorted without regard to case.
    std::stable_sort(out.begin(), out.end(), [](const Variable& a, const Variable& b) {
        return CString(a.strName).MakeLower() < CString(b.strName).MakeLower();
    });
    return out;
}

// The two header rows have a name but no function. MatchWord searches m_actions and m_behaviors
// directly for this list, so typed text cannot select a header.
std::vector<CExprAssist::Declaration> CExprAssist::ActionList() const {
    std::vector<Declaration> out;
    Declaration header;
    header.strName = "-------ACTIONS-------";
    out.push_back(header);
    out.insert(out.end(), m_actions.begin(), m_actions.end());
    header.strName = "-----BEHAVIORS-----";
    out.push_back(header);
    out.insert(out.end(), m_behaviors.begin(), m_behaviors.end());
    return out;
}

CClass* CExprAssist::FindClassOfType(int nType) const {
    return m_pCatalog ? m_pCatalog->GetClassById(nType) : nullptr;
}

const CVariable* CExprAssist::FindVariable(const CString& strName) const {
    for (const Variable& v : m_variables) {
        if (v.strName == strName)
            return v.pVariable;
    }
    return nullptr;
}

CClass* CExprAssist::ClassContext(const CString& strWord, bool& bStaticOnly, CString& strMember) const {
    bStaticOnly = false;
    // Splits at the last period, so "a.b.c" gives the owner "a.b" and the member "c". The owner is
    // looked up as one name; a chain of members is not followed.
    const int nDot = strWord.ReverseFind('.');
    if (nDot < 0 || !m_pCatalog)
        return nullptr;
    const CString owner = strWord.Left(nDot);
    strMember = strWord.Mid(nDot + 1);
    // A variable takes precedence over a class of the same name. If its type is not a class the
    // result is null, and the class lookup is not tried.
    if (const CVariable* pVariable = FindVariable(owner))
        return FindClassOfType(pVariable->GetType());
    if (CClass* pClass = m_pCatalog->FindClass(owner)) {
        // The owner is the class itself and no object, so only static members and methods are to
        // be offered.
        bStaticOnly = true;
        return pClass;
    }
    return nullptr;
}

// Resolves the name before an open parenthesis. Once a class context is found, its answer is
// final, even if the class has no such method.
const CFunction* CExprAssist::LookupCall(const CString& strCallWord, int nDepth) const {
    if (strCallWord.IsEmpty())
        return nullptr;
    bool bStaticOnly = false;
    CString method;
    if (CClass* pClass = ClassContext(strCallWord, bStaticOnly, method))
        return pClass->GetMethods().FindByName(method);
    // In action mode the outermost call is the action or behaviour itself, and calls nested in its
    // arguments are predicates. In "Attack(GetTarget(" the first name is sought among actions at
    // depth 1, the second among predicates at depth 2.
    if (m_bActionMode && nDepth == 1) {
        for (const Declaration& d : m_actions)
            if (d.strName == strCallWord)
                return d.pFunction;
        for (const Declaration& d : m_behaviors)
            if (d.strName == strCallWord)
                return d.pFunction;
        return nullptr;
    }
    for (const Declaration& d : m_predicates)
        if (d.strName == strCallWord)
            return d.pFunction;
    return nullptr;
}

bool CExprAssist::FitsExpected(const Result& result, int nType) const {
    const bool bFilter = m_bFilter && result.nExpectedType != kNoType && result.nExpectedType != kTypeAny;
    return !bFilter || nType == result.nExpectedType;
}

// The declaration list shown and its entries, filtered by the expected type.
void CExprAssist::FillDeclarations(Result& result, CClass* pContext, bool bStaticOnly, int nDepth) const {
    if (pContext) {
        result.list = EDeclList::methods;
        result.strDeclLabel = "Method List:";
        std::vector<Declaration> methods;
        for (const auto& child : pContext->GetMethods().GetChildren()) {
            // The cast relies on a class's method list holding only CMethod objects.
            const auto* pMethod = static_cast<const CMethod*>(child.get());
            if ((!bStaticOnly || pMethod->IsStatic()) && FitsExpected(result, pMethod->GetReturnType()))
                methods.push_back(MakeDeclaration(*pMethod));
        }
        // Methods are gathered here in the order of the class, so they need sorting; the other
        // lists were sorted by the constructor.
        SortByName(methods);
        result.declarations = methods;
    } else if (m_bActionMode && nDepth == 0) {
        result.list = EDeclList::actions;
        result.strDeclLabel = "Action/Behavior List:";
        // No type filter is needed: at depth 0 there is no enclosing call and so no expected type.
        result.declarations = ActionList();
    } else {
        result.list = EDeclList::predicates;
        result.strDeclLabel = "Predicate List:";
        for (const Declaration& d : m_predicates)
            if (FitsExpected(result, d.nReturnType))
                result.declarations.push_back(d);
    }
}

void CExprAssist::FillVariables(Result& result, CClass* pContext, bool bStaticOnly) const {
    if (pContext) {
        result.strVariableLabel = "Field List:";
        for (int i = 0; i < pContext->GetMembers().GetSize(); ++i) {
            const CMemberVariable* p = pContext->GetMembers().GetAt(i);
            if ((!bStaticOnly || p->IsStatic()) && FitsExpected(result, p->GetType()))
                result.variables.push_back(MakeVariable(*p));
        }
        SortByName(result.variables);
    } else {
        result.strVariableLabel = "Variable List:";
        for (const Variable& v : m_variables)
            if (FitsExpected(result, v.nType))
                result.variables.push_back(v);
    }
}

// A name typed in full is never completed to something else, whatever the
// filter shows.
bool CExprAssist::IsExactName(Result& result, CClass* pContext, bool bStaticOnly, const CString& word) const {
    bool bExact = false;
    if (pContext) {
        const CMemberVariable* pMember = pContext->FindMemberVariable(word);
        bExact = pMember && (!bStaticOnly || pMember->IsStatic());
    } else {
        bExact = FindVariable(word) != nullptr;
    }
    if (bExact)
        result.strSelectedVariable = word;
    return bExact;
}

// The first declaration the typed word starts; failing that, the first variable
// it starts is selected.
const CExprAssist::Declaration* CExprAssist::MatchWord(Result& result, const CString& word) const {
    const Declaration* pMatched = nullptr;
    if (result.list == EDeclList::actions) {
        const Declaration* pAction = nullptr;
        const Declaration* pBehavior = nullptr;
        for (const Declaration& d : m_actions)
            if (StartsWith(d.strName, word)) { pAction = &d; break; }
        for (const Declaration& d : m_behaviors)
            if (StartsWith(d.strName, word)) { pBehavior = &d; break; }
        // Both lists are sorted, so each hit is the first by name in its own list. The smaller of
        // the two wins, and the action if the names are equal.
        pMatched = pAction;
        if (pBehavior && (!pAction || std::strcmp(pBehavior->strName.GetString(), pAction->strName.GetString()) < 0))
            pMatched = pBehavior;
    } else {
        // Searches the filtered list, so a declaration whose type does not fit the argument is not
        // matched.
        for (const Declaration& d : result.declarations)
            if (d.pFunction && StartsWith(d.strName, word)) { pMatched = &d; break; }
    }
    if (!pMatched) {
        for (const Variable& v : result.variables)
            if (StartsWith(v.strName, word)) { result.strSelectedVariable = v.strName; break; }
    }
    return pMatched;
}

// The word becomes the full name with empty parentheses; the typed delimiter goes.
CExprAssist::Result CExprAssist::CompleteWord(const CString& strText, int nCaret, int nAnalysisCaret,
                                              bool bDelimiterTyped, const CString& word,
                                              const Declaration& matched) const {
    // For "IsAl(" with the caret at 5, the word runs from 0 to 4 and the text resumes at 5,
    // dropping the typed "(". The result is "IsAlive()" with the caret at 8. With Tab nothing was
    // typed, so the text resumes at the end of the word. For "obj.na" the word is only "na", so
    // the owner stays.
    const int nWordEnd = nAnalysisCaret;
    const int nWordStart = nWordEnd - word.GetLength();
    const int nAfter = bDelimiterTyped ? nCaret : nWordEnd;
    const CString completed = matched.strName + "()";
    const CString strCompleted = strText.Left(nWordStart) + completed + strText.Mid(nAfter);
    const int nCompletedCaret = nWordStart + completed.GetLength() - 1;
    // The caret is now in the new call.
    Result merged = Analyze(strCompleted, nCompletedCaret, '\0', false);
    merged.strText = strCompleted;
    merged.nCaret = nCompletedCaret;
    // The inner run saw an unchanged text, so the change has to be recorded here.
    merged.bTextChanged = true;
    merged.strSelectedDeclaration = matched.strName;
    return merged;
}

namespace {

// The parameters of the current declaration (or of the one matched).
void FillParams(CExprAssist::Result& result, const CExprAssist::Declaration* pMatched) {
    // The call around the caret takes precedence over a declaration that merely matches the word.
    const CFunction* pShown = result.pCurrent;
    if (!pShown && pMatched)
        pShown = pMatched->pFunction;
    if (pShown) {
        result.strParamLabel = pShown->GetName() + " Parameters:";
        for (int i = 0; i < pShown->GetParams().GetSize(); ++i)
            result.params.push_back(pShown->GetParams().GetAt(i)->GetDisplayText());
        // A parameter is marked only for the call the caret is in, not for a matched name. An
        // argument beyond the last parameter marks none.
        if (pShown == result.pCurrent && result.nArg >= 0 && result.nArg < int(result.params.size()))
            result.nSelectedParam = result.nArg;
    } else {
        result.strParamLabel = result.list == EDeclList::methods   ? "Method Parameters:"
                               : result.list == EDeclList::actions ? "Action/Behavior Parameters:"
                                                                   : "Predicate Parameters:";
    }
}

}  // namespace

// The order of the steps counts: the call gives the expected type, the type filters the lists, and
// matching searches the filtered lists. chTyped is the character just entered and already in the
// text, or '\0'.
CExprAssist::Result CExprAssist::Analyze(const CString& strText, int nCaret, char chTyped, bool bTab) const {
    Result result;
    result.strText = strText;
    nCaret = std::clamp(nCaret, 0, strText.GetLength());
    result.nCaret = nCaret;

    // A delimiter just typed is looked at from before it.
    const bool bDelimiterTyped = chTyped != '\0' && !IsWordChar(chTyped) && nCaret > 0 &&
                                 strText[nCaret - 1] == chTyped;
    // A ")" typed directly before an existing one is meant to step over it. In "f(a))" with the
    // caret at 4, the character at 4 is removed below, leaving "f(a)" and the caret behind the
    // parenthesis.
    const bool bOvertype = bDelimiterTyped && chTyped == ')' && nCaret < strText.GetLength() &&
                           strText[nCaret] == ')';
    const int nAnalysisCaret = bDelimiterTyped ? nCaret - 1 : nCaret;
    const CExprScan scan = ScanExpression(strText, nAnalysisCaret);

    result.pCurrent = LookupCall(scan.strCallWord, scan.nDepth);
    result.nArg = result.pCurrent ? scan.nArg : -1;
    // Surplus arguments have no parameter, so the expected type keeps its default.
    if (result.pCurrent && scan.nArg >= 0 && scan.nArg < result.pCurrent->GetParams().GetSize())
        result.nExpectedType = result.pCurrent->GetParams().GetAt(scan.nArg)->GetType();

    bool bStaticOnly = false;
    CString member;
    CClass* pContext = ClassContext(scan.strWord, bStaticOnly, member);
    FillDeclarations(result, pContext, bStaticOnly, scan.nDepth);
    FillVariables(result, pContext, bStaticOnly);

    // Matching the typed word.
    const CString word = pContext ? member : scan.strWord;
    // Tested before any matching, so that a variable whose full name also begins a declaration's
    // name is not replaced by that declaration.
    const bool bExact = !scan.strWord.IsEmpty() && IsExactName(result, pContext, bStaticOnly, word);
    const Declaration* pMatched = !bExact && !word.IsEmpty() ? MatchWord(result, word) : nullptr;

    if (pMatched) {
        result.strSelectedDeclaration = pMatched->strName;
        // Without a delimiter or Tab the match is only selected in the list and the text stays as
        // typed. Completion returns here because CompleteWord has already dealt with the typed
        // delimiter.
        if (bDelimiterTyped || bTab)
            return CompleteWord(strText, nCaret, nAnalysisCaret, bDelimiterTyped, word, *pMatched);
    } else if (result.pCurrent) {
        result.strSelectedDeclaration = result.pCurrent->GetName();
    }

    if (bOvertype) {
        result.strText = strText.Left(nCaret) + strText.Mid(nCaret + 1);
        result.nCaret = nCaret;
        result.bTextChanged = true;
    }
    FillParams(result, pMatched);
    return result;
}

// Offers the members and methods of the variable before a period, else the enumerators of the
// selected parameter's type. The result is empty if neither applies.
std::vector<CString> CExprAssist::TabMenu(const CString& strText, int nCaret, const CFunction* pCurrent,
                                          int nSelectedParam) const {
    std::vector<CString> entries;
    nCaret = std::clamp(nCaret, 0, strText.GetLength());
    if (nCaret > 0 && strText[nCaret - 1] == '.') {
        // Starts at the period and walks back over the name. For "x=obj." with the caret at 6,
        // nStart goes from 5 to 2 and the name is the three characters "obj".
        int nStart = nCaret - 1;
        auto alnum = [](char ch) {
            return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        };
        while (nStart > 0 && alnum(strText[nStart - 1]))
            --nStart;
        const CString name = strText.Mid(nStart, nCaret - 1 - nStart);
        const CVariable* pFound = nullptr;
        if (m_pCatalog && !name.IsEmpty()) {
            // The first hit wins, in the order globals, polymorphic globals, parameters, locals.
            pFound = m_pCatalog->FindGlobal(name);
            if (!pFound)
                pFound = m_pCatalog->GetPolymorphicGlobals().FindByName(name);
        }
        if (!pFound && m_pCanvas && !name.IsEmpty())
            pFound = m_pCanvas->FindParameter(name);
        if (!pFound && m_pCanvas && !name.IsEmpty())
            pFound = m_pCanvas->FindLocal(name);
        if (pFound) {
            // A variable whose type is not a class offers nothing here, and the enumerators below
            // are tried instead.
            if (CClass* pClass = FindClassOfType(pFound->GetType())) {
                for (int i = 0; i < pClass->GetMembers().GetSize(); ++i)
                    entries.push_back(pClass->GetMembers().GetAt(i)->GetName());
                for (const auto& child : pClass->GetMethods().GetChildren())
                    entries.push_back(child->GetName());
                return entries;
            }
        }
    }
    // nSelectedParam may be -1 or past the last parameter; the range test keeps GetAt within the
    // list.
    if (pCurrent && m_pCatalog && nSelectedParam >= 0 && nSelectedParam < pCurrent->GetParams().GetSize()) {
        if (CEnumType* pEnum = m_pCatalog->GetEnumTypeById(pCurrent->GetParams().GetAt(nSelectedParam)->GetType())) {
            for (int i = 0; i < pEnum->m_names.GetSize(); ++i)
                entries.push_back(pEnum->m_names[i]);
        }
    }
    return entries;
}
