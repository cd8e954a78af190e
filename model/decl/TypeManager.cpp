/*
 * Keeps built-in, enumerated and class types as one ordered list of records, found by id, by name
 * or, for classes, by Java name. New records come in through AddTypeRecord, which also moves the
 * counters for the next core and project id. A deleted class normally stays in the list with a
 * mark, so that its id can come back with the same Java name, and Serialize stores these marked
 * records. The lists of names and the methods that turn positions into ids walk the records
 * through filters, so positions agree when filter and flags do.
 */
#include "model/decl/TypeManager.h"

#include "model/project/FileVersions.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/OutputWindow.h"
#include "model/project/StreamHelpers.h"
#include "model/decl/UserType.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"

#include <cstdint>

namespace {

// kind and usage hold the bits that the PassesFilter methods test against CTypeRecord's constants.
struct BuiltIn {
    int id;
    const char* name;
    int kind;
    int usage;
};

// Registration order is also the order of every list the registry returns.
constexpr BuiltIn kBuiltIns[] = {
    {kTypeVoid, "void", 2, 8},      {kTypeFloat, "float", 3, 15},   {kTypeString, "string", 1, 15},
    {kTypeEntity, "entity", 3, 14}, {kTypeVector, "vector", 1, 15}, {kTypeData, "data", 1, 14},
    {kTypeInteger, "integer", 3, 15}, {kTypeBoolean, "boolean", 3, 15}, {kTypeArray, "array", 1, 14},
    {kTypeTable, "table", 1, 14},   {kTypeShort, "short", 2, 14},   {kTypeByte, "byte", 2, 14},
    {kTypeChar, "char", 2, 14},     {kTypeDouble, "double", 2, 14}, {kTypeAny, "any", 1, 12},
};

constexpr int kUserTypeUsage = 14;

// Covers core and project types alike, since the project range lies above the core range.
bool IsUserTypeId(int id) { return id >= kFirstCoreUserType; }
bool IsArrayOrTable(int id) { return id == kTypeArray || id == kTypeTable; }

// value keeps its old content when no number can be read.
bool ReadNumber(std::istream& in, int& value) {
    int32_t v = 0;
    if (!ReadDecimal(in, v))
        return false;
    value = v;
    return true;
}

}  // namespace

CString TypeNameOf(int id) {
    const CTypeManager* pTypes = GetCurrentTypeManager();
    return pTypes ? pTypes->GetTypeName(id) : CString();
}

// Links both ways, so the catalog knows its registry. After a null, GetEnumBaseType falls back to
// the current catalog.
void CTypeManager::SetCatalog(CCatalog* pCatalog) {
    m_pCatalog = pCatalog;
    if (pCatalog)
        pCatalog->SetTypeManager(this);
}

void CTypeManager::AddBuiltInTypes() {
    for (const BuiltIn& b : kBuiltIns)
        AddTypeRecord(b.name, b.id, b.usage, b.kind, CString());
}

// Finds deleted records too. AddTypeRecord depends on that to reuse a record instead of adding a
// second one with the same id; a caller that wants a live type has to test m_bDeleted.
CTypeRecord* CTypeManager::FindRecordById(int id) const {
    for (const auto& p : m_records)
        if (p->m_nId == id)
            return p.get();
    return nullptr;
}

const CTypeRecord* CTypeManager::FindRecord(int id) const { return FindRecordById(id); }

// Reads the counter without moving it; AddTypeRecord does that when the id is stored. Two calls
// with no store in between give the same id.
int CTypeManager::NewUserTypeId(bool bCore) {
    // The core range ends where the project range begins; counting on would give
    // two types one id.
    if (bCore)
        return m_nNextCoreId < kFirstProjectUserType ? m_nNextCoreId : kTypeUnresolved;
    return m_nNextProjectId;
}

int CTypeManager::AddType(const CString& name, bool bCore) {
    const int id = NewUserTypeId(bCore);
    if (id == kTypeUnresolved)
        return id;
    AddTypeRecord(name, id, kUserTypeUsage, CTypeRecord::kindEnum, CString());
    return id;
}

int CTypeManager::AddClassType(const CString& name, const CString& javaName, bool bCore) {
    // Classes without a Java name are not the same class: each gets an id of its own.
    int id = javaName.IsEmpty() ? kTypeUnresolved : GetClassId(javaName);
    if (id == kTypeUnresolved) {
        id = NewUserTypeId(bCore);
        if (id == kTypeUnresolved)
            return id;
    }
    AddTypeRecord(name, id, kUserTypeUsage, CTypeRecord::kindClass, javaName);
    return id;
}

// Returns the id the type has afterwards, which can differ from the one passed in, so callers have
// to go on with the result.
int CTypeManager::ReplaceType(int id, const CString& name, const CString& javaName) {
    CTypeRecord* pRecord = FindRecordById(id);
    if (!pRecord)
        return kTypeUnresolved;
    if (!javaName.IsEmpty()) {
        const int otherId = GetClassId(javaName);
        // Another class already has this Java name, so its id wins. If type A is given the Java
        // name of B, B's record takes the new name with A's kind and usage, A is removed outright
        // and B's id is returned.
        if (otherId != kTypeUnresolved && otherId != id) {
            const int kind = pRecord->m_nKind;
            const int usage = pRecord->m_nUsage;
            AddTypeRecord(name, otherId, usage, kind, javaName);
            DeleteTypeById(id, true);
            return otherId;
        }
    }
    pRecord->m_strName = name;
    pRecord->m_strJavaName = javaName;
    return id;
}

// Overwrites the record with this id or appends a new one, so a type that changes keeps its place
// in the lists.
void CTypeManager::AddTypeRecord(const CString& name, int id, int usage, int kind, const CString& javaName) {
    CTypeRecord* pRecord = FindRecordById(id);
    if (!pRecord) {
        m_records.push_back(std::make_unique<CTypeRecord>());
        pRecord = m_records.back().get();
        pRecord->m_nId = id;
    } else if (pRecord->m_bDeleted) {
        // Written before the fields change, so the line shows the name the deleted type had. The
        // page's text colour is put back afterwards for later output.
        CString line;
        line.Format("Resurrecting deleted type %s.", pRecord->m_strName.GetString());
        COutputPage& build = GetBuildPage();
        const COLORREF crSaved = build.GetTextColor();
        build.SetTextColor(COutputPage::kBlack);
        build.AddLine(line);
        build.SetTextColor(crSaved);
    }
    pRecord->m_strName = name;
    pRecord->m_strJavaName = javaName;
    pRecord->m_nKind = kind;
    pRecord->m_nUsage = usage;
    pRecord->m_bDeleted = false;

    // Keeps each counter above the ids stored in its range, also when they arrive with gaps. If
    // the next core id is n and n + 4 is stored, the counter becomes n + 5; storing an id below
    // the counter leaves it alone.
    if (id >= kFirstCoreUserType && id < kFirstProjectUserType) {
        if (id >= m_nNextCoreId)
            m_nNextCoreId = id + 1;
    } else if (id >= m_nNextProjectId) {
        m_nNextProjectId = id + 1;
    }
}

// Gives an id back when it was the highest of its range. With n and n + 1 stored, removing n + 1
// lowers the counter to n + 1, while removing n leaves a gap that NewUserTypeId does not return
// to.
void CTypeManager::RemoveRecord(size_t index) {
    const int id = m_records[index]->m_nId;
    m_records.erase(m_records.begin() + std::ptrdiff_t(index));
    if (m_nNextCoreId == id + 1 && id >= kFirstCoreUserType)
        --m_nNextCoreId;
    else if (m_nNextProjectId == id + 1 && id >= kFirstProjectUserType)
        --m_nNextProjectId;
}

// Takes the first live record of that name. DeleteTypeById may erase from the list being walked,
// so the loop cannot go on after it.
void CTypeManager::DeleteTypeByName(const CString& name) {
    for (const auto& p : m_records) {
        if (!p->m_bDeleted && p->m_strName == name) {
            DeleteTypeById(p->m_nId, false);
            return;
        }
    }
}

void CTypeManager::DeleteTypeById(int id, bool bForce) {
    for (size_t i = 0; i < m_records.size(); ++i) {
        CTypeRecord& r = *m_records[i];
        if (r.m_nId != id)
            continue;
        // A class is just marked unless bForce is set, so its id and Java name survive; other
        // types are erased at once. RemoveRecord destroys the record behind r, hence the return
        // straight after.
        if ((r.m_nKind & CTypeRecord::kindClass) && !bForce)
            r.m_bDeleted = true;
        else
            RemoveRecord(i);
        return;
    }
}

int CTypeManager::GetTypeId(const CString& name) const {
    for (const auto& p : m_records)
        if (!p->m_bDeleted && p->m_strName == name)
            return p->m_nId;
    return kTypeUnresolved;
}

CString CTypeManager::GetTypeName(int id) const {
    const CTypeRecord* p = FindRecordById(id);
    return p && !p->m_bDeleted ? p->m_strName : CString();
}

// Deleted classes match as well: adding a class again under its Java name finds the old id, and
// AddTypeRecord then clears the mark.
int CTypeManager::GetClassId(const CString& javaName) const {
    for (const auto& p : m_records)
        if ((p->m_nKind & CTypeRecord::kindClass) && p->m_strJavaName == javaName)
            return p->m_nId;
    return kTypeUnresolved;
}

CString CTypeManager::GetTypeEnumName(int id) {
    switch (id) {
    case -2: return "kVoid";
    case -1: return "kInvalid";
    case 0: return "kFloat";
    case 1: return "kString";
    case 2: return "kEntity";
    case 3: return "kVector";
    case 4: return "kData";
    case 5: return "kAny";
    case 6: return "kInteger";
    case 7: return "kBoolean";
    case 8:
    case 9: return "kArray";
    default: return "kNoSuchName";
    }
}

// bConstant outranks bParameter: with both set, the constant bit alone is tested. Classes drop out
// while class support is off.
bool CTypeManager::PassesFilterA(const CTypeRecord& r, bool bConstant, bool bParameter) const {
    if (r.m_bDeleted)
        return false;
    if (!(r.m_nKind & (CTypeRecord::kindEngine | CTypeRecord::kindEnum | CTypeRecord::kindClass)))
        return false;
    if ((r.m_nKind & CTypeRecord::kindClass) && !m_bClassSupport)
        return false;
    const int bit = bConstant ? CTypeRecord::usageConstant
                  : bParameter ? CTypeRecord::usageParameter
                               : CTypeRecord::usageVariable;
    return (r.m_nUsage & bit) != 0;
}

// Does not look at m_bClassSupport, so classes can pass in either setting.
bool CTypeManager::PassesFilterB(const CTypeRecord& r, bool bParameter) {
    if (r.m_bDeleted)
        return false;
    if (!(r.m_nKind & (CTypeRecord::kindPrimitive | CTypeRecord::kindClass)))
        return false;
    return (r.m_nUsage & (bParameter ? CTypeRecord::usageParameter : CTypeRecord::usageVariable)) != 0;
}

// bForMethod chooses between primitive kinds and engine or enumerated kinds; classes belong to
// both sets.
bool CTypeManager::PassesFilterC(const CTypeRecord& r, bool bForMethod) const {
    if (r.m_bDeleted || !(r.m_nUsage & CTypeRecord::usageReturn))
        return false;
    if ((r.m_nKind & CTypeRecord::kindClass) && !m_bClassSupport)
        return false;
    const int kinds = bForMethod ? (CTypeRecord::kindPrimitive | CTypeRecord::kindClass)
                                 : (CTypeRecord::kindEngine | CTypeRecord::kindEnum | CTypeRecord::kindClass);
    return (r.m_nKind & kinds) != 0;
}

CStringArray CTypeManager::GetVariableTypeNames(bool bConstant, bool bParameter) const {
    CStringArray names;
    for (const auto& p : m_records)
        if (PassesFilterA(*p, bConstant, bParameter))
            names.Add(p->m_strName);
    return names;
}

// The short circuit lets n++ run just for records that pass, so nPosition counts the entries of
// GetVariableTypeNames called with the same flags.
int CTypeManager::GetParamTypeIdAt(int nPosition, bool bConstant, bool bParameter) const {
    int n = 0;
    for (const auto& p : m_records)
        if (PassesFilterA(*p, bConstant, bParameter) && n++ == nPosition)
            return p->m_nId;
    return kTypeUnresolved;
}

// The inverse of GetParamTypeIdAt for the same flags. A type that exists but is filtered out also
// gives -1.
int CTypeManager::GetParamTypeIndex(int id, bool bConstant, bool bParameter) const {
    int n = 0;
    for (const auto& p : m_records) {
        if (!PassesFilterA(*p, bConstant, bParameter))
            continue;
        if (p->m_nId == id)
            return n;
        ++n;
    }
    return -1;
}

// Uses a different filter from GetParamTypeIdAt and GetParamTypeIndex, so positions in this list
// must not be passed to them.
CStringArray CTypeManager::GetParamTypeNames(bool bParameter) const {
    CStringArray names;
    for (const auto& p : m_records)
        if (PassesFilterB(*p, bParameter))
            names.Add(p->m_strName);
    return names;
}

CStringArray CTypeManager::GetReturnTypeNames(bool bForMethod) const {
    CStringArray names;
    for (const auto& p : m_records)
        if (PassesFilterC(*p, bForMethod))
            names.Add(p->m_strName);
    return names;
}

// The position fits the list from GetReturnTypeNames when bForMethod is the same in both calls.
int CTypeManager::GetReturnTypeIdAt(int nPosition, bool bForMethod) const {
    int n = 0;
    for (const auto& p : m_records)
        if (PassesFilterC(*p, bForMethod) && n++ == nPosition)
            return p->m_nId;
    return kTypeUnresolved;
}

int CTypeManager::GetReturnTypeIndex(int id, bool bForMethod) const {
    int n = 0;
    for (const auto& p : m_records) {
        if (!PassesFilterC(*p, bForMethod))
            continue;
        if (p->m_nId == id)
            return n;
        ++n;
    }
    return -1;
}

// Reduces an id for the sim file: an enumerated type becomes integer or string, table becomes
// array, and an unknown or deleted type becomes kTypeUnresolved. Class ids are not in the
// catalog's enumerated types and pass unchanged.
int CTypeManager::CheckSimTypeId(int id) const {
    if (GetTypeName(id).IsEmpty())
        return kTypeUnresolved;
    if (id == kTypeVoid || id >= 0) {
        if (IsUserTypeId(id))
            return GetEnumBaseType(id);
        if (id == kTypeTable)
            return kTypeArray;
        return id;
    }
    // Reached by a named type with a negative id other than kTypeVoid; it is reported and still
    // returned.
    CString text;
    text.Format("Illegal type id '%d' published to sim file.", id);
    AfxMessageBox(text);
    return id;
}

// An id that is no enumerated type comes back unchanged, so callers can pass any type.
int CTypeManager::GetEnumBaseType(int id) const {
    const CCatalog* pCatalog = m_pCatalog ? m_pCatalog : GetCurrentCatalog();
    if (!pCatalog)
        return id;
    const CEnumType* pEnum = pCatalog->GetEnumTypeById(id);
    if (!pEnum)
        return id;
    return pEnum->m_bInteger ? kTypeInteger : kTypeString;
}

// User ids and the small ids listed together are kept, while 5, 6, 7 and 10 get new values. An id
// should pass through here once, as a converted value could be taken for an old one.
int CTypeManager::ConvertOldTypeId(int id) {
    if (id >= kFirstCoreUserType)
        return id;
    switch (id) {
    case -1:
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 8:
    case 9: return id;
    case 5: return kTypeInteger;
    case 6: return kTypeBoolean;
    case 7: return kTypeAny;
    case 10: return kTypeVoid;
    default:
        AfxMessageBox("Error converting old type ID!");
        return kTypeUnresolved;
    }
}

// A cycle, not an exchange: 5 goes to 7, 7 to 6 and 6 to 5. Two calls do not restore the id; three
// do.
int CTypeManager::SwapTypeIds(int id) {
    switch (id) {
    case 5: return 7;
    case 6: return 5;
    case 7: return 6;
    default: return id;
    }
}

bool CTypeManager::IsClassNamed(int id, const char* pszName) const {
    const CTypeRecord* p = FindRecordById(id);
    return p && (p->m_nKind & CTypeRecord::kindClass) && p->m_strName == pszName;
}

bool CTypeManager::AreTypesCompatible(int a, int b) const {
    if (a == kTypeAny || b == kTypeAny || a == b)
        return true;
    // Runs a one-sided test in both orders, so each pair below is written once and the order of a
    // and b does not matter.
    auto either = [&](auto test) { return test(a, b) || test(b, a); };
    if (either([](int x, int y) { return x == kTypeFloat && y == kTypeInteger; }))
        return true;
    if (either([](int x, int y) { return x == kTypeArray && y == kTypeTable; }))
        return true;
    if (either([&](int x, int y) { return IsArrayOrTable(x) && (IsClassNamed(y, "Vector") || IsClassNamed(y, "ArrayList")); }))
        return true;
    if (either([&](int x, int y) { return x == kTypeEntity && IsClassNamed(y, "Long"); }))
        return true;
    if (either([&](int x, int y) { return x == kTypeVector && IsClassNamed(y, "OV_Vector"); }))
        return true;
    if (either([](int x, int y) { return x == kTypeData && IsUserTypeId(y); }))
        return true;
    if (IsUserTypeId(a) && IsUserTypeId(b))
        return true;
    // Matches a built-in type with a class by name, ignoring case: a class called "Integer" fits
    // integer. The four listed names are the limit, so "Byte" does not fit byte.
    const CString nameA = GetTypeName(a);
    const CString nameB = GetTypeName(b);
    if (nameA.IsEmpty() || nameA.CompareNoCase(nameB) != 0)
        return false;
    for (const char* psz : {"integer", "float", "string", "boolean"})
        if (nameA.CompareNoCase(psz) == 0)
            return true;
    return false;
}

void CTypeManager::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Deleted records alone are written, after their count. Kind and usage are left out
        // because loading sets them: the mark is given to classes, which share one usage value.
        int32_t n = 0;
        for (const auto& p : m_records)
            if (p->m_bDeleted)
                ++n;
        ar << n;
        for (const auto& p : m_records)
            if (p->m_bDeleted)
                ar << p->m_strName << p->m_strJavaName << int32_t(p->m_nId);
        return;
    }
    // Each record holds at least two length bytes and the id.
    const int32_t n = ar.ReadCount32(6);
    for (int32_t i = 0; i < n; ++i) {
        CString name, javaName;
        int32_t id = 0;
        ar >> name >> javaName >> id;
        // Only user types can have been deleted; anything else would overwrite a
        // built-in type. The largest id would leave no id for the next type.
        if (id < kFirstCoreUserType || id == INT32_MAX)
            ar.Fail(CArchiveException::badIndex);
        // AddTypeRecord clears the deleted mark, so the mark has to be set after the call. It also
        // lifts the id counters, which keeps new types off the ids of deleted ones.
        AddTypeRecord(name, id, kUserTypeUsage, CTypeRecord::kindClass, javaName);
        FindRecordById(id)->m_bDeleted = true;
    }
}

bool ReadTypeId(std::istream& in, int nApdVersion, int& id) {
    if (!ReadNumber(in, id))
        return false;
    // In files up to kApdAnyKeptUntil a 5 is kept as read, while in later files before
    // kApdNewTypeIdsFrom it becomes kTypeInteger. The other ids are converted in both.
    if (nApdVersion < kApdNewTypeIdsFrom && !(nApdVersion <= kApdAnyKeptUntil && id == 5))
        id = CTypeManager::ConvertOldTypeId(id);
    return true;
}

bool ReadTypeIdTpd(std::istream& in, int nTpdVersion, int& id) {
    if (!ReadNumber(in, id))
        return false;
    if (nTpdVersion < kTpdNewTypeIdsFrom)
        id = CTypeManager::ConvertOldTypeId(id);
    return true;
}

int ReadTypeIdDqx(CArchive& ar, int nDqxVersion) {
    const int id = ar.ReadInt32();
    return nDqxVersion < kDqxNewTypeIdsFrom ? CTypeManager::ConvertOldTypeId(id) : id;
}

int ReadTypeIdBtn(CArchive& ar, int nBtnVersion) {
    return ConvertBtnTypeId(ar.ReadInt32(), nBtnVersion);
}

// Takes an id that is already in memory. One that came from ReadTypeIdBtn has been converted and
// must not go through again.
int ConvertBtnTypeId(int id, int nBtnVersion) {
    return nBtnVersion < kBtnNewTypeIdsFrom ? CTypeManager::ConvertOldTypeId(id) : id;
}
