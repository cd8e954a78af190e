#pragma once
// CTypeManager: the registry of every type a project can use. It hands out type
// ids (core user types 128-255, project user types from 256, enumerated types and
// classes alike), maps ids to names and back, builds the type lists of the
// declaration dialogs, converts ids of old files, publishes ids for the .sim file
// and decides which types are compatible.
//
// Type ids are shared by the whole system: files, compiled output, expressions
// and debug messages all use them.
#include "platform/String.h"
#include "platform/StringArray.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

class CArchive;
class CCatalog;

// Type ids with a fixed meaning.
constexpr int kTypeVoid = -2;
constexpr int kTypeClassRef = -3;     // a class name used in an expression
constexpr int kTypeUnresolved = -4;   // unknown or erroneous
constexpr int kTypeFloat = 0;
constexpr int kTypeString = 1;
constexpr int kTypeEntity = 2;
constexpr int kTypeVector = 3;
constexpr int kTypeData = 4;
constexpr int kTypeAny = 5;
constexpr int kTypeInteger = 6;
constexpr int kTypeBoolean = 7;
constexpr int kTypeArray = 8;
constexpr int kTypeTable = 9;
constexpr int kTypeShort = 64;
constexpr int kTypeByte = 65;
constexpr int kTypeChar = 66;
constexpr int kTypeDouble = 67;
constexpr int kFirstCoreUserType = 128;
constexpr int kFirstProjectUserType = 256;

struct CTypeRecord {
    enum Kind {                // bits
        kindEngine = 1,        // a type of the simulation engine
        kindPrimitive = 2,     // a primitive type of generated class code
        kindEnum = 4,
        kindClass = 8,
    };
    enum Usage {               // bits
        usageConstant = 1,
        usageVariable = 2,     // globals, locals, class members
        usageParameter = 4,
        usageReturn = 8,
    };

    CString m_strName;
    CString m_strJavaName;     // classes only
    int m_nId = kTypeUnresolved;
    int m_nKind = 0;
    int m_nUsage = 0;
    // A class deleted while still referenced: keeps its id, so references still
    // resolve and the id is never handed out again, but is hidden from lookups by
    // name and from every list.
    bool m_bDeleted = false;
};

class CTypeManager {
public:
    CTypeManager() = default;
    CTypeManager(const CTypeManager&) = delete;
    CTypeManager& operator=(const CTypeManager&) = delete;

    // The 15 built-in types, in registration order (void first, any last).
    void AddBuiltInTypes();

    // A new enumerated type; its id from the core range when bCore, else from the
    // project range. kTypeUnresolved when the core range is used up.
    int AddType(const CString& name, bool bCore);
    // A class; a class already known under this Java name (deleted or not) gives
    // its id back, so references made before a delete resolve again.
    int AddClassType(const CString& name, const CString& javaName, bool bCore);
    // Renames a user type. When another class already carries the new Java name,
    // the type moves to that class's id (keeping kind and usage) and its old record
    // goes for good. Returns the type's id afterwards; kTypeUnresolved when the id
    // is not registered.
    int ReplaceType(int id, const CString& name, const CString& javaName);
    // Adds or overwrites the record of id (a deleted one is revived).
    void AddTypeRecord(const CString& name, int id, int usage, int kind, const CString& javaName);
    void DeleteTypeByName(const CString& name);
    void DeleteTypeById(int id, bool bForce);

    int GetTypeId(const CString& name) const;          // kTypeUnresolved when none
    CString GetTypeName(int id) const;                 // empty when none or deleted
    int GetClassId(const CString& javaName) const;     // deleted classes included
    static CString GetTypeEnumName(int id);            // enumerator of generated code

    // Filter A: variables, globals, locals, constants and parameters.
    CStringArray GetVariableTypeNames(bool bConstant, bool bParameter) const;
    int GetParamTypeIdAt(int nPosition, bool bConstant, bool bParameter) const;
    int GetParamTypeIndex(int id, bool bConstant, bool bParameter) const;
    // Filter B: class members (bParameter clear) and method parameters.
    CStringArray GetParamTypeNames(bool bParameter) const;
    // Filter C: return types of class methods (bForMethod) or of predicates.
    CStringArray GetReturnTypeNames(bool bForMethod) const;
    int GetReturnTypeIdAt(int nPosition, bool bForMethod) const;
    int GetReturnTypeIndex(int id, bool bForMethod) const;

    // The id written to the .sim file for a type id.
    int CheckSimTypeId(int id) const;
    // An enumerated type counts as integer or string by its values.
    int GetEnumBaseType(int id) const;
    // Old numbering to the current one (files before the any/integer/boolean swap).
    static int ConvertOldTypeId(int id);
    // Current numbering to the old one for 5, 6, 7 (the XML export's ids).
    static int SwapTypeIds(int id);
    bool AreTypesCompatible(int a, int b) const;

    // Project-file record: the deleted classes.
    void Serialize(CArchive& ar);

    // "Enable classes" of the project settings: while off, classes appear in no
    // list of filters A and C.
    void SetClassSupport(bool bOn) { m_bClassSupport = bOn; }
    bool GetClassSupport() const { return m_bClassSupport; }
    // The catalog whose enumerated types tell integer from string values; without
    // one the current catalog
    // (CheckingContext.h) is asked.
    // The catalog of the same project; it learns its registry in turn.
    void SetCatalog(CCatalog* pCatalog);

    const CTypeRecord* FindRecord(int id) const;       // deleted ones included
    const std::vector<std::unique_ptr<CTypeRecord>>& GetRecords() const { return m_records; }
    int GetNextCoreId() const { return m_nNextCoreId; }
    int GetNextProjectId() const { return m_nNextProjectId; }

private:
    CTypeRecord* FindRecordById(int id) const;
    int NewUserTypeId(bool bCore);
    void RemoveRecord(size_t index);
    bool PassesFilterA(const CTypeRecord& r, bool bConstant, bool bParameter) const;
    static bool PassesFilterB(const CTypeRecord& r, bool bParameter);
    bool PassesFilterC(const CTypeRecord& r, bool bForMethod) const;
    bool IsClassNamed(int id, const char* pszName) const;

    std::vector<std::unique_ptr<CTypeRecord>> m_records;   // registration order
    int m_nNextCoreId = kFirstCoreUserType;
    int m_nNextProjectId = kFirstProjectUserType;
    bool m_bClassSupport = true;
    const CCatalog* m_pCatalog = nullptr;
};

// The type name for display texts: the name in the current registry (published
// with the current catalog, CheckingContext.h), empty without one.
CString TypeNameOf(int id);

// Type-id readers of the file formats: one id, converted when the file is older
// than the numbering change. The text readers return false when no number could
// be read; the archive readers throw the archive's failure like any read.
bool ReadTypeId(std::istream& in, int nApdVersion, int& id);   // APD
bool ReadTypeIdTpd(std::istream& in, int nTpdVersion, int& id);
int ReadTypeIdDqx(CArchive& ar, int nDqxVersion);
int ReadTypeIdBtn(CArchive& ar, int nBtnVersion);
// A type id of a BTN file of that version in the current numbering.
int ConvertBtnTypeId(int id, int nBtnVersion);
