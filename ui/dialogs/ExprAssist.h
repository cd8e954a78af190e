#pragma once
// What the expression dialog works out while the user types, without a display:
// the call and argument the caret is in, the declaration whose parameters are
// shown, the lists filtered to the expected type, name completion, the Tab menus
// and text insertion. The dialog shows the answers; tests call these directly.
#include "platform/String.h"

#include <vector>

class CCanvasContext;
class CCatalog;
class CClass;
class CFunction;
class CVariable;

// Ends a word for double-click selection: blank , ( ) [ ] { } = < > * / + - & | ! " ' .
bool IsExprDelimiter(char ch);
// The word at nPos (a delimiter other than blank alone); [nStart, nEnd).
void SelectExprWordAt(const CString& strText, int nPos, int& nStart, int& nEnd);

// Scans from the start to the caret, skipping quoted text.
struct CExprScan {
    CString strWord;       // the identifier being typed (letters, digits, "_", ".")
    CString strCallWord;   // the name before the innermost open "("
    int nArg = -1;         // argument index in that call; -1 outside any call
    int nDepth = 0;        // open calls
};
CExprScan ScanExpression(const CString& strText, int nCaret);

// Insertion of a list entry or menu choice at the caret (or over the selection).
struct CExprInsert {
    CString strText;
    int nCaret = 0;
};
// With complete, the part of strInsert that repeats strPrefix (cut after its first
// ".") is not inserted again, nor what already follows the caret; the caret ends
// after the text, one back when it ends in ")".
CExprInsert InsertExprText(const CString& strText, int nSelStart, int nSelEnd, const CString& strInsert,
                           const CString& strPrefix, bool bComplete);

enum class EDeclList { predicates, actions, methods };

class CExprAssist {
public:
    struct Variable {
        CString strName;
        int nType = 0;
        CString strDescription;
        const CVariable* pVariable = nullptr;
    };
    struct Declaration {
        CString strName;          // a header line of the action list keeps its text
        int nReturnType = -2;
        CString strDescription;
        const CFunction* pFunction = nullptr;   // null for a header line
    };
    struct Result {
        CString strText;                 // the text after completion
        int nCaret = 0;
        bool bTextChanged = false;
        EDeclList list = EDeclList::predicates;
        CString strDeclLabel;            // "Predicate List:", "Method List:", "Action/Behavior List:"
        std::vector<Declaration> declarations;
        CString strSelectedDeclaration;  // matched or current; empty for none
        CString strVariableLabel;        // "Variable List:" or "Field List:"
        std::vector<Variable> variables;
        CString strSelectedVariable;
        const CFunction* pCurrent = nullptr;
        int nArg = -1;
        CString strParamLabel;
        std::vector<CString> params;     // display texts
        int nSelectedParam = -1;
        int nExpectedType = -4;          // -4: none known
    };

    // bActionMode: the expression of an action or behaviour rectangle.
    CExprAssist(CCatalog* pCatalog, CCanvasContext* pCanvas, bool bActionMode);

    void SetFilterByType(bool bFilter) { m_bFilter = bFilter; }
    bool GetFilterByType() const { return m_bFilter; }

    // The live analysis. chTyped: the one character just typed before the caret,
    // or 0; bTab: Tab asked for completion.
    Result Analyze(const CString& strText, int nCaret, char chTyped, bool bTab) const;

    // Tab after "name.": the class members, then its methods, of the global,
    // polymorphic global, parameter or local (in that order) called name; else the
    // enumerators of the enumerated type of the selected parameter (-1 none) of
    // the current declaration. Empty: Tab completes instead.
    std::vector<CString> TabMenu(const CString& strText, int nCaret, const CFunction* pCurrent,
                                 int nSelectedParam) const;

    // Variables to bind: locals, parameters, polymorphic globals, globals.
    std::vector<Variable> BindableVariables() const;
    const std::vector<Declaration>& AllPredicates() const { return m_predicates; }
    const std::vector<Variable>& AllVariables() const { return m_variables; }
    // The action list: a header, the actions, a header, the behaviours.
    std::vector<Declaration> ActionList() const;
    CClass* FindClassOfType(int nType) const;

private:
    CClass* ClassContext(const CString& strWord, bool& bStaticOnly, CString& strMember) const;
    const CFunction* LookupCall(const CString& strCallWord, int nDepth) const;
    const CVariable* FindVariable(const CString& strName) const;
    // Analysis steps, in the order Analyze takes them.
    bool FitsExpected(const Result& result, int nType) const;
    void FillDeclarations(Result& result, CClass* pContext, bool bStaticOnly, int nDepth) const;
    void FillVariables(Result& result, CClass* pContext, bool bStaticOnly) const;
    bool IsExactName(Result& result, CClass* pContext, bool bStaticOnly, const CString& word) const;
    const Declaration* MatchWord(Result& result, const CString& word) const;
    Result CompleteWord(const CString& strText, int nCaret, int nAnalysisCaret, bool bDelimiterTyped,
                        const CString& word, const Declaration& matched) const;

    CCatalog* m_pCatalog;
    CCanvasContext* m_pCanvas;
    bool m_bActionMode;
    bool m_bFilter = true;
    std::vector<Declaration> m_predicates;
    std::vector<Declaration> m_actions;
    std::vector<Declaration> m_behaviors;
    std::vector<Variable> m_variables;
};
