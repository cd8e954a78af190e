#pragma once
// CCatalog: the root of a project's model. Every declaration, behaviour, global,
// constant and user type is reachable from it. Its name is the project name;
// its first child is the module list, its second the behaviour list (a
// CBehaviorComposite, which BehaviorComposite.h declares; GetBehaviorComposite
// there gives it with its own type).
#include "model/ModelSerial.h"
#include "model/decl/Function.h"
#include "model/decl/Module.h"
#include "model/decl/UserType.h"
#include "model/decl/Variable.h"

#include <map>
#include <memory>
#include <ostream>
#include <vector>

class CArchive;
class CCanvasContext;
class CClassUseNames;
class CFunctionNameCache;
class CTypeManager;

class CCatalog : public CFunctionComposite {
    DECLARE_SERIAL(CCatalog)

public:
    CCatalog();
    CCatalog(const CCatalog&) = delete;
    CCatalog& operator=(const CCatalog&) = delete;
    ~CCatalog() override;

    // Neither the module list nor the behaviour list is ever removed.
    void DeleteAll() override;

    // Which project this is: every project opened, new or read, has a catalog
    // of its own with its own serial.
    uint64_t GetSerial() const { return m_nSerial; }

    CModuleComposite& GetModules() const { return *m_pModules; }
    // The type registry of the same project (CTypeManager::SetCatalog links them); may be null.
    CTypeManager* GetTypeManager() const { return m_pTypes; }
    void SetTypeManager(CTypeManager* pTypes) { m_pTypes = pTypes; }
    CFunctionComposite& GetBehaviorList() const { return *m_pBehaviors; }
    CVariables<CGlobal>& GetGlobals() { return m_globals; }
    CVariables<CGlobal>& GetPolymorphicGlobals() { return m_polyGlobals; }
    CVariables<CConstant>& GetConstants() { return m_constants; }
    const std::vector<std::unique_ptr<CUserType>>& GetTypes() const { return m_types; }

    // Existence by name.
    bool IsActionDefined(const CFunction& declaration) const { return m_pModules->HasAction(declaration); }
    bool IsPredicateDefined(const CFunction& declaration) const { return m_pModules->HasPredicate(declaration); }
    bool IsBehaviorDefined(const CFunction& declaration) const;

    // Modified flags. Setting one also marks the document modified; the APD flags
    // also mark the "Core" or "Project" module.
    void SetBaseApdModified(bool bModified);
    void SetProjectApdModified(bool bModified);
    void SetBaseTpdModified(bool bModified);
    void SetProjectTpdModified(bool bModified);
    bool IsBaseApdModified() const { return m_bBaseApdModified != 0; }
    bool IsProjectApdModified() const { return m_bProjectApdModified != 0; }
    bool IsBaseTpdModified() const { return m_bBaseTpdModified != 0; }
    bool IsProjectTpdModified() const { return m_bProjectTpdModified != 0; }

    // An ordinary global of that exact name, else a polymorphic one.
    CGlobal* FindGlobal(const CString& name) const;
    // Constants' names become their values; enumerators become their values (an
    // integer in decimal, a string in quotes). Constants first, when both are
    // wanted. Names inside string literals stay.
    void SubstituteConstants(CString& text) const;
    void SubstituteEnumValues(CString& text) const;

    // User types, kept sorted by name (case-insensitive).
    CUserType* AddType(std::unique_ptr<CUserType> type);
    bool RemoveType(const CUserType* pType);
    // Takes the type out of list and index without deleting it; null when absent.
    std::unique_ptr<CUserType> DetachType(const CUserType* pType);
    // Re-enters a type whose id changed in the index, and re-sorts after a rename.
    void ReindexType(CUserType* pType, int nOldId);
    CUserType* FindType(const CString& name, const CUserType* pExcluded = nullptr, bool bByJavaName = false) const;
    CEnumType* FindEnumType(const CString& name, const CUserType* pExcluded = nullptr) const;
    CClass* FindClass(const CString& name, const CUserType* pExcluded = nullptr, bool bByJavaName = false) const;
    CUserType* GetTypeById(int id) const;
    CEnumType* GetEnumTypeById(int id) const;
    CClass* GetClassById(int id) const;
    bool ContainsClass(const CClass* pClass) const;
    // The first enumerated type (other than pExcluded) with an enumerator of that
    // exact name, and the enumerator's index.
    CEnumType* FindEnumerator(const CString& name, int& nIndex, const CUserType* pExcluded = nullptr) const;
    void SortTypes();

    // Class usage for the compiled class section.
    void ClearClassUsage(bool bUsed);
    void MarkUsedClasses();
    void MarkUsedTypes(CCatalog& catalog) override;
    // Whether parsing the text can mark a class used (see CClassUseNames); true
    // outside MarkUsedClasses.
    bool MayReachClass(const CString& strText, const CCanvasContext* pCanvas) const;
    // While MarkUsedClasses runs, the names its parses have looked up (the
    // catalog does not change meanwhile); null otherwise.
    CFunctionNameCache* GetMarkingNameCache() const { return m_pMarkingNames; }

    // The catalog's piece of the project file: the behaviour list's piece, then
    // the globals.
    void SerializeBehaviorsAndGlobals(CArchive& ar);

    // The count of used classes and their records ("Classes " is the caller's).
    void WriteClassSpecs(std::ostream& out, const CCheckEnvironment& env, int& nErrors, int& nWarnings);
    // The count of polymorphic and ordinary globals and their records ("Globals "
    // is the caller's); a polymorphic global is written as a string holding its
    // name without the first character.
    void WriteSimGlobals(std::ostream& out, const CCheckEnvironment& env, int& nErrors);
    // The compile's checks of every constant.
    void CheckConstants(const CCheckEnvironment& env, int& nErrors) const;
    // The XML export's constants and globals sections.
    void WriteXmlConstants(std::ostream& out) const;
    void WriteXmlGlobals(std::ostream& out) const;

    int32_t m_bBaseApdModified = 0;
    int32_t m_bProjectApdModified = 0;
    int32_t m_bBaseTpdModified = 0;
    int32_t m_bProjectTpdModified = 0;

private:
    const uint64_t m_nSerial = NewModelSerial();
    CTypeManager* m_pTypes = nullptr;
    CModuleComposite* m_pModules = nullptr;     // first child
    CFunctionComposite* m_pBehaviors = nullptr; // second child
    CVariables<CGlobal> m_globals;
    CVariables<CGlobal> m_polyGlobals;          // one per descriptor hierarchy; never stored
    CVariables<CConstant> m_constants;          // stored in the project APD file
    std::vector<std::unique_ptr<CUserType>> m_types;
    std::map<int, CUserType*> m_typeIndex;      // same objects as m_types
    const CClassUseNames* m_pClassUseNames = nullptr;   // while MarkUsedClasses runs
    CFunctionNameCache* m_pMarkingNames = nullptr;       // while MarkUsedClasses runs
};
