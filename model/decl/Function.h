#pragma once
// Declarations: the signature of something a behaviour network can call (an
// action, a predicate, a behaviour, a class method), and the composite that
// groups them (action and predicate lists, modules, the module list, the
// behaviour list, the catalog). Composites own their children.
//
// The writers (compiled file, XML, HTML) end lines with "\n"; those files are
// text-mode streams (CCrLfOStream, platform/TextFile.h), which store CR LF.
#include "model/decl/Variable.h"
#include "platform/Object.h"
#include "platform/String.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

class CArchive;
class CCatalog;
struct CCheckEnvironment;

class CFunction : public CObject {
    DECLARE_SERIAL(CFunction)

public:
    CFunction() = default;
    // Copies all six fields; parameters deeply.
    CFunction(const CFunction& other);
    CFunction& operator=(const CFunction& other) { Assign(other); return *this; }
    ~CFunction() override = default;

    void Serialize(CArchive& ar) override;

    // A deep copy of the same class (composites copy their children).
    virtual std::unique_ptr<CFunction> Clone() const { return std::make_unique<CFunction>(*this); }
    // Its paragraph in the HTML documentation.
    virtual void WriteHtml(std::ostream& out);
    virtual bool IsComposite() const { return false; }
    // Composites take the child (and return true); a plain declaration refuses
    // and leaves the child with the caller.
    virtual bool Add(std::unique_ptr<CFunction>&& child);
    // Deletes the child wherever it sits below this composite.
    virtual bool Remove(const CFunction* pChild);
    // This declaration when its name equals the text exactly; composites ask
    // their children.
    virtual CFunction* FindByName(const CString& name);
    // Marks as used every class that is the type of a parameter, then the class
    // of the return type (behaviours add their canvases).
    virtual void MarkUsedTypes(CCatalog& catalog);

    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    // The name; with a return type, " : " and the type's name.
    CString GetDisplayName() const;
    // "name(*,*)", one "*" per parameter: dropped onto an element as text.
    CString GetCallTemplate() const;
    // Whether the return type fits where a value of nType is expected.
    bool AcceptsType(int nType, bool bConversion) const { return TypeFitsRequested(nType, m_nReturnType, bConversion); }
    bool IsEqual(const CFunction& other) const;
    void Assign(const CFunction& other);

    int GetReturnType() const { return m_nReturnType; }
    void SetReturnType(int nType) { m_nReturnType = nType; }
    bool IsAction() const { return m_nReturnType == -2; }
    CVariables<CParam>& GetParams() { return m_params; }
    const CVariables<CParam>& GetParams() const { return m_params; }
    const CString& GetDescription() const { return m_strDescription; }
    void SetDescription(const CString& description) { m_strDescription = description; }
    bool IsCore() const { return m_bCore != 0; }
    void SetCore(bool bCore) { m_bCore = bCore ? 1 : 0; }
    int GetId() const { return m_nId; }
    void SetId(int nId) { m_nId = nId; }

    // The compiled record of an action or predicate ("\t" name id, its
    // parameters), with the undefined-type checks of its parameters.
    void WriteSimDeclaration(std::ostream& out, const CCheckEnvironment& env, int& nErrors) const;
    // The check of a predicate's result type (also run when module declarations
    // are not written).
    void CheckSimReturnType(const CCheckEnvironment& env, int& nErrors) const;
    // The parameter table of the XML export, at indentation nIndent.
    void WriteXmlParams(std::ostream& out, int nIndent) const;

    CString m_strName;
    int32_t m_nReturnType = -2;        // -2: no value (actions, behaviours)
    CVariables<CParam> m_params;
    CString m_strDescription;
    int32_t m_bCore = 0;               // shipped with the editor; for a behaviour: read-only file
    int32_t m_nId = -1;                // -1: none assigned
};

class CFunctionComposite : public CFunction {
    DECLARE_SERIAL(CFunctionComposite)

public:
    CFunctionComposite() = default;
    // Copies the declaration fields and every child deeply.
    CFunctionComposite(const CFunctionComposite& other);
    CFunctionComposite& operator=(const CFunctionComposite&) = delete;
    ~CFunctionComposite() override = default;

    void Serialize(CArchive& ar) override;
    std::unique_ptr<CFunction> Clone() const override { return std::make_unique<CFunctionComposite>(*this); }
    void WriteHtml(std::ostream& out) override;
    bool IsComposite() const override { return true; }
    bool Add(std::unique_ptr<CFunction>&& child) override;
    bool Remove(const CFunction* pChild) override;
    CFunction* FindByName(const CString& name) override;
    void MarkUsedTypes(CCatalog& catalog) override;

    virtual void DeleteAll() { m_children.clear(); }
    // The compiled records of the plain declarations below, sorted by name first.
    virtual void WriteCompiled(std::ostream& out, const CCheckEnvironment& env, int& nErrors, int& nWarnings);

    // Takes the declaration out of the tree below without deleting it; null when absent.
    std::unique_ptr<CFunction> Detach(const CFunction* pChild);
    // The name itself when no declaration below has it, else the first free of
    // name1, name2, ...
    CString MakeUniqueDeclName(const CString& name);
    // The smallest id >= nStart that no declaration of the kind (actions: return
    // type -2; predicates: any other) below uses.
    int GetFreeId(int nStart, bool bActions) const;
    // nPreferred when no declaration of the kind uses it, else GetFreeId.
    int AssignId(int nStart, int nPreferred, bool bActions) const;
    // Case-insensitive by name; equal names in byte order, otherwise the order
    // stays, so the compiled text is the same on every run.
    void SortByName();

    int GetCount() const { return int(m_children.size()); }
    CFunction* GetAt(int i) const { return i >= 0 && i < GetCount() ? m_children[size_t(i)].get() : nullptr; }
    const std::vector<std::unique_ptr<CFunction>>& GetChildren() const { return m_children; }

protected:
    void CollectIds(bool bActions, std::vector<int>& ids) const;

    std::vector<std::unique_ptr<CFunction>> m_children;
};
