#pragma once
// Modules group declarations by the APD file they live in: "Core" (base.dat),
// "Project" (Project.apd) and imported modules. Each module holds an action list
// and a predicate list; the module list always starts with "Core" and "Project".
#include "model/decl/Function.h"

#include <memory>

class CModule : public CFunctionComposite {
    DECLARE_SERIAL(CModule)

public:
    CModule();
    explicit CModule(const CString& name) : CModule() { m_strName = name; }
    CModule(const CModule& other);
    ~CModule() override = default;

    std::unique_ptr<CFunction> Clone() const override { return std::make_unique<CModule>(*this); }
    // Empties both lists; the lists themselves stay.
    void DeleteAll() override;

    CFunction* AddAction(std::unique_ptr<CFunction> declaration);
    CFunction* AddPredicate(std::unique_ptr<CFunction> declaration);
    // A direct member of the action or the predicate list.
    bool Contains(const CFunction* pDeclaration) const;

    CFunctionComposite& GetActions() const { return *m_pActions; }
    CFunctionComposite& GetPredicates() const { return *m_pPredicates; }
    bool IsModified() const { return m_bModified != 0; }
    void SetModified(bool bModified) { m_bModified = bModified ? 1 : 0; }
    bool IsReadOnly() const { return m_bReadOnly != 0; }
    void SetReadOnly(bool bReadOnly) { m_bReadOnly = bReadOnly ? 1 : 0; }

    int32_t m_bModified = 0;    // the APD file must be written at the next save
    int32_t m_bReadOnly = 0;    // the APD file is write-protected

private:
    CFunctionComposite* m_pActions = nullptr;      // first child
    CFunctionComposite* m_pPredicates = nullptr;   // second child
};

class CModuleComposite : public CFunctionComposite {
    DECLARE_SERIAL(CModuleComposite)

public:
    CModuleComposite();
    CModuleComposite(const CModuleComposite& other);
    ~CModuleComposite() override = default;

    std::unique_ptr<CFunction> Clone() const override { return std::make_unique<CModuleComposite>(*this); }
    // Empties "Core" and "Project" and deletes the imported modules.
    void DeleteAll() override;

    CModule& GetCore() const { return *m_pCore; }
    CModule& GetProject() const { return *m_pProject; }
    int GetModuleCount() const { return GetCount(); }
    CModule* GetModule(int i) const;

    CModule* FindModule(const CString& name) const;
    CModule* FindModuleOf(const CFunction* pDeclaration) const;
    // The name when no module has it, else the first free of name1, name2, ...
    CString MakeUniqueModuleName(const CString& name) const;
    CModule* AddModule(std::unique_ptr<CModule> module);
    // Deletes an imported module; false when absent ("Core" and "Project" stay).
    bool RemoveModule(const CModule* pModule);

    // Whether some module's action (predicate) list has a declaration of that name.
    bool HasAction(const CFunction& declaration) const;
    bool HasPredicate(const CFunction& declaration) const;
    int CountActions() const;
    void SetAllModified(bool bModified);
    // Takes each module file's read-only state (projectDirectory/<name>.apd); the
    // "Project" module's state also goes to *pProjectApdReadOnly. A modified
    // module whose file became read-only is reported.
    void CheckReadOnlyFiles(const CString& projectDirectory, bool* pProjectApdReadOnly = nullptr);

private:
    CModule* m_pCore = nullptr;
    CModule* m_pProject = nullptr;
};
