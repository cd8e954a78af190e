#pragma once
// A binding assigns the value of an expression to a variable, or to one member of
// a class-typed variable, when a rectangle runs or a connector is taken. Elements
// and connectors keep an ordered list of them (CBindings).
#include "model/OutputPage.h"
#include "model/decl/Variable.h"
#include "platform/String.h"

#include <iosfwd>
#include <memory>
#include <vector>

struct CCheckEnvironment;
struct CCheckingContext;

class CArchive;
class CCanvasContext;
class CCatalog;
class QX_ParseNode;

// Variables gathered by a walk, each once, in the order first met.
class CVariableCollection {
public:
    // False when it was there already.
    bool Add(CVariable* pVariable);
    bool Contains(const CVariable* pVariable) const;
    const std::vector<CVariable*>& GetItems() const { return m_items; }
    int GetSize() const { return int(m_items.size()); }
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<CVariable*> m_items;
};

// What a binding's lines are linked to: the polymorphism and element (link) and
// the line prefix of the polymorphism (MakeElementPrefix). The list fills in the
// binding's position, or, for the bindings of a compound action's segment, the
// position of each among the compound's entries (the compound's own bindings are
// another list).
struct CBindingOwner {
    COutputLink link;
    CString strPrefix;
    std::vector<int32_t> entryPositions;   // empty: the element's own bindings
};

// Only the bound variable's name (and its type, which tells two same-named
// variables apart) is kept: the files, the checks and the writers resolve the
// name against the canvas and the catalog, and a large project holds a few
// hundred thousand bindings.
class CBinding {
public:
    CBinding() = default;
    CBinding(const CVariable& variable, const CString& strMember, const CString& strExpression);

    // Variable name, member (present in files above version 14), expression.
    void Serialize(CArchive& ar);

    // Same variable name and type, same member and expression.
    bool operator==(const CBinding& other) const;
    bool operator!=(const CBinding& other) const { return !(*this == other); }

    // A variable with the bound name and type, nothing else of the original.
    CVariable GetVariable() const;
    const CString& GetVariableName() const { return m_strVariable; }
    CString GetMember() const { return m_strMember; }
    CString GetExpression() const { return m_strExpression; }
    // Takes the variable's name and type.
    void SetVariable(const CVariable& variable);
    void SetVariableName(const CString& strName) { m_strVariable = strName; }
    void SetMember(const CString& strMember) { m_strMember = strMember; }
    void SetExpression(const CString& strExpression) { m_strExpression = strExpression; }

    // The variable's name; with bWithMember and a member, name + "." + member.
    CString GetVariableText(bool bWithMember) const;
    // GetVariableText(true) + " = " + expression.
    CString GetText() const;

private:
    CString m_strVariable;     // files keep only the name
    CString m_strMember;       // empty unless a member of a class-typed variable is bound
    CString m_strExpression;
    int32_t m_nVariableType = 6;   // integer, a new variable's type
};

// The hits of one binding's text (variable text, " = ", expression) for the
// search kinds 2 to 10, each reported on the Find page with the link and the
// prefix. The number reported.
int FindBindingOccurrences(const CBinding& binding, const CString& strName, int nKind, const COutputLink& link,
                           const CString& strPrefix);
// Puts strNew in place of nLength characters at nOffset of the binding's text:
// in its variable text (a name, or name "." member) or in its expression; false
// for a range across " = ", which is neither.
bool ReplaceInBindingText(CBinding& binding, int nOffset, int nLength, const CString& strNew);

class CBindings {
public:
    CBindings() = default;
    CBindings(const CBindings&) = default;
    CBindings& operator=(const CBindings& other);   // a failed copy leaves the list as it was
    CBindings(CBindings&&) noexcept = default;
    CBindings& operator=(CBindings&&) noexcept = default;
    ~CBindings();

    // int32 count, then the records.
    void Serialize(CArchive& ar);

    // "[a=1,\nb.x=2]" with expressions, "[a, b.x]" without; empty for no bindings.
    CString GetSummary(bool bWithExpressions) const;
    CString GetShortSummary() const { return GetSummary(false); }

    // Equal only with the same length and every pair equal.
    bool operator!=(const CBindings& other) const;
    bool operator==(const CBindings& other) const { return !(*this != other); }

    int GetSize() const { return int(m_bindings.size()); }
    bool IsEmpty() const { return m_bindings.empty(); }
    CBinding* GetAt(int i);                   // null out of range
    const CBinding* GetAt(int i) const;
    int IndexOf(const CBinding* pBinding) const;
    void Add(std::unique_ptr<CBinding> pBinding);
    void Add(const CBinding& binding) { m_bindings.push_back(binding); }
    // Some binding's variable (member ignored) has exactly this name.
    bool HasVariable(const CString& strName) const;
    void Swap(int i, int j);
    void RemoveAt(int i);
    void RemoveAll() { m_bindings.clear(); }

    // Search kinds: 2 predicate, 3 global variable, 4 parameter, 5 local variable,
    // 6 constant, 7 text, 8 text matching case, 9 whole words, 10 whole words
    // matching case. Each hit goes to the Find page, linked to the owner and the
    // binding; the number of hits.
    int FindOccurrences(const CString& strName, int nKind, const CBindingOwner& owner) const;
    // The bound variables (parameters of the canvas's behaviour, then locals) and
    // the parameters and locals the expressions use.
    // Names resolve against the context; nothing without its canvas.
    void CollectVariables(CVariableCollection& variables, const CCheckingContext& context) const;
    // Marks used the classes and members the bindings reach, and what the
    // expressions resolve.
    void MarkUsedTypes(CCatalog& catalog, CCanvasContext* pCanvas) const;
    // Checks each binding against the canvas (locals, parameters) and the catalog
    // of the environment, writes "ERROR: " lines to its page (errors counted in nErrors) and the
    // binding's compiled line to out whatever the outcome. Lines end in "\n"; the
    // compiled file's text-mode stream turns that into CR LF.
    void Check(std::ostream& out, const CCheckEnvironment& env, const CBindingOwner& owner, int& nErrors) const;

    // "<bindings>" with nIndent tabs.
    void WriteXml(std::ostream& out, int nIndent) const;
    // The bindings table, or "(no bindings)<BR>".
    void WriteHtml(std::ostream& out) const;

private:
    std::vector<CBinding> m_bindings;   // held in place: a large canvas has a hundred thousand
};

// The parameters and locals of the canvas that the tree names (parameters first).
void CollectNamesUsed(const CCanvasContext& canvas, const QX_ParseNode& tree, CVariableCollection& variables);
