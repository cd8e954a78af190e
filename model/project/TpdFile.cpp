/*
 * Converts user types, enumerated types and classes with their members and methods, between
 * catalog objects and TPD text. ReadTpdBody handles several format versions by skipping fields an
 * older one lacks, while the writers produce only the current layout. Reader and writer must keep
 * the same field order, since nothing in the text names a field. WriteTpdBody puts the version
 * first, but ReadTpdBody expects it to be consumed already and passed in.
 */
#include "model/project/TpdFile.h"

#include "model/decl/Catalog.h"
#include "model/project/FileVersions.h"
#include "model/project/StreamHelpers.h"
#include "model/project/TypedRecord.h"
#include "model/decl/TypeManager.h"

#include <set>

namespace {

// These numbers are part of the file format. WriteTpdType writes them as the literals 0 and 1, so
// both places must change together.
constexpr int32_t kKindEnum = 0;
constexpr int32_t kKindClass = 1;

bool ReadType(std::istream& in, int32_t nVersion, int32_t& id) {
    int n = 0;
    if (!ReadTypeIdTpd(in, nVersion, n))
        return false;
    id = n;
    return true;
}

// Parameters, members and methods: descriptions on a line of their own.
CTypedRecordFormat RecordFormat(int32_t nVersion) {
    return {ReadTypeIdTpd, nVersion, nVersion >= kTpdDescriptionsFrom, true, nullptr};
}

bool ReadEnum(std::istream& in, int32_t nVersion, CEnumType& type) {
    // The short-circuit keeps the reads in file order: name, type id, then the integer flag.
    if (!ReadLengthPrefixedString(in, type.m_strName) || !ReadType(in, nVersion, type.m_nTypeId) ||
        !ReadDecimal(in, type.m_bInteger))
        return false;
    if (nVersion >= kTpdDescriptionsFrom && !ReadLengthPrefixedString(in, type.m_strDescription))
        return false;
    int32_t n = 0;
    if (!ReadRecordCount(in, n))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        CString name, value;
        if (!ReadLengthPrefixedString(in, name) || !ReadLengthPrefixedString(in, value))
            return false;
        // Both arrays grow together, so a name and its value share one index.
        type.m_names.Add(name);
        type.m_values.Add(value);
    }
    return true;
}

// A member's or a method's record, whose number is its static flag; nType is
// the member's type or the method's return type.
template <class T>
bool ReadStaticRecord(std::istream& in, int32_t nVersion, std::unique_ptr<T>& p, int32_t& nType) {
    CTypedRecord record;
    if (!ReadTypedRecord(in, RecordFormat(nVersion), 1, record))
        return false;
    // The object is created only after its whole record was read, so p stays as it was on failure.
    p = std::make_unique<T>();
    p->SetName(record.strName);
    p->SetDescription(record.strDescription);
    p->m_bStatic = record.nValue;
    // Handed back separately because the callers store it through different setters, SetType for a
    // member and SetReturnType for a method.
    nType = record.nType;
    return true;
}

bool ReadParams(std::istream& in, int32_t nVersion, CVariables<CParam>& params) {
    int32_t n = 0;
    if (!ReadRecordCount(in, n))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        auto pParam = std::make_unique<CParam>();
        if (!ReadParamRecord(in, RecordFormat(nVersion), *pParam))
            return false;
        params.Add(std::move(pParam));
    }
    return true;
}

bool ReadClass(std::istream& in, int32_t nVersion, CClass& type) {
    if (!ReadLengthPrefixedString(in, type.m_strName) || !ReadType(in, nVersion, type.m_nTypeId))
        return false;
    // For an older version the field is not looked for, and the stream position stays at the next
    // field the file does have.
    if (nVersion >= kTpdJavaNamesFrom && !ReadLengthPrefixedString(in, type.m_strJavaName))
        return false;
    if (nVersion >= kTpdDescriptionsFrom && !ReadLengthPrefixedString(in, type.m_strDescription))
        return false;
    int32_t n = 0;
    if (!ReadRecordCount(in, n))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<CMemberVariable> pMember;
        int32_t nType = 0;
        if (!ReadStaticRecord(in, nVersion, pMember, nType))
            return false;
        pMember->SetType(nType);
        type.m_members.Add(std::move(pMember));
    }
    // The same n now takes the method count, which directly follows the last member record.
    if (!ReadRecordCount(in, n))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<CMethod> pMethod;
        int32_t nReturnType = 0;
        // A method's parameter list comes straight after its record. The order of the operands
        // also matters because pMethod is null until ReadStaticRecord succeeds.
        if (!ReadStaticRecord(in, nVersion, pMethod, nReturnType) || !ReadParams(in, nVersion, pMethod->m_params))
            return false;
        pMethod->SetReturnType(nReturnType);
        type.AddMethod(std::move(pMethod));
    }
    return true;
}

void WriteParams(std::ostream& out, const CVariables<CParam>& params) {
    WriteDecimal(out, params.GetSize());
    out.put('\n');
    for (int i = 0; i < params.GetSize(); ++i)
        WriteParamRecord(out, *params.GetAt(i), true);
}

}  // namespace

// On failure types keeps the records completed before the bad one, so a caller must not take its
// contents as a full read.
bool ReadTpdBody(std::istream& in, int32_t nVersion, bool bCore, std::vector<std::unique_ptr<CUserType>>& types) {
    int32_t n = 0;
    if (!ReadRecordCount(in, n))
        return false;
    // Type ids seen in this call only; types already in the vector are not compared.
    std::set<int32_t> ids;
    for (int32_t i = 0; i < n; ++i) {
        // The first files held enumerated types only, without kind lines.
        int32_t nKind = kKindEnum;
        if (nVersion >= kTpdKindsFrom && !ReadDecimal(in, nKind))
            return false;
        std::unique_ptr<CUserType> pType;
        if (nKind == kKindEnum) {
            auto pEnum = std::make_unique<CEnumType>();
            if (!ReadEnum(in, nVersion, *pEnum))
                return false;
            pType = std::move(pEnum);
        } else if (nKind == kKindClass) {
            auto pClass = std::make_unique<CClass>();
            if (!ReadClass(in, nVersion, *pClass))
                return false;
            pType = std::move(pClass);
        } else {
            return false;
        }
        // A user type below 128 would overwrite a built-in type; one id twice
        // would leave the type index pointing at the wrong type.
        if (pType->m_nTypeId < kFirstCoreUserType || !ids.insert(pType->m_nTypeId).second)
            return false;
        // The text does not say whether a type is core, so the caller's choice decides it for the
        // whole body.
        pType->m_bCore = bCore ? 1 : 0;
        types.push_back(std::move(pType));
    }
    return true;
}

// Writes one type with its kind line first. Anything that is neither an enumerated type nor a
// class makes the reference cast throw std::bad_cast.
void WriteTpdType(std::ostream& out, const CUserType& type) {
    if (const auto* pEnum = dynamic_cast<const CEnumType*>(&type)) {
        out << "0\n";
        WriteLengthPrefixedString(out, pEnum->GetName());
        out.put(' ');
        WriteDecimal(out, pEnum->GetTypeId());
        out.put(' ');
        WriteDecimal(out, pEnum->m_bInteger);
        out.put('\n');
        WriteLengthPrefixedString(out, pEnum->m_strDescription);
        const int n = pEnum->m_names.GetSize();
        // The count follows the description without a separator: "abc" with two names gives "3
        // abc2". That reads back correctly because the length says where the description ends.
        WriteDecimal(out, n);
        out.put('\n');
        for (int i = 0; i < n; ++i) {
            WriteLengthPrefixedString(out, pEnum->m_names.GetAt(i));
            out.put(' ');
            // A missing value is written as an empty string, since the reader expects a pair for
            // every name. Names A and B with the single value 1 give "1 A 1 1" and then "1 B 0 ".
            WriteLengthPrefixedString(out, i < pEnum->m_values.GetSize() ? pEnum->m_values.GetAt(i) : CString());
            out.put('\n');
        }
        return;
    }
    const auto& cls = dynamic_cast<const CClass&>(type);
    out << "1\n";
    WriteLengthPrefixedString(out, cls.GetName());
    out.put(' ');
    WriteDecimal(out, cls.GetTypeId());
    out.put('\n');
    // Written even when empty, as the reader expects this field in the current version.
    WriteLengthPrefixedString(out, cls.GetJavaName());
    out.put('\n');
    WriteLengthPrefixedString(out, cls.m_strDescription);
    const CVariables<CMemberVariable>& members = cls.GetMembers();
    WriteDecimal(out, members.GetSize());
    out.put('\n');
    for (int i = 0; i < members.GetSize(); ++i) {
        const CMemberVariable& member = *members.GetAt(i);
        WriteTypedRecord(out, {member.GetName(), member.GetType(), member.IsStatic() ? 1 : 0, member.GetDescription()},
                         true);
    }
    const CFunctionComposite& methods = cls.GetMethods();
    WriteDecimal(out, methods.GetCount());
    out.put('\n');
    for (const auto& pChild : methods.GetChildren()) {
        // The static flag exists only on CMethod; a child of another class gives a null pointer
        // here and is written with flag 0.
        const auto* pMethod = dynamic_cast<const CMethod*>(pChild.get());
        WriteTypedRecord(out, {pChild->GetName(), pChild->GetReturnType(), pMethod && pMethod->IsStatic() ? 1 : 0,
                               pChild->GetDescription()},
                         true);
        // Must come right after the method's own record, where ReadClass looks for the parameter
        // count.
        WriteParams(out, pChild->GetParams());
    }
}

void WriteTpdBody(std::ostream& out, const CCatalog& catalog, bool bCore) {
    WriteDecimal(out, kCurrentTpdVersion);
    out.put('\n');
    // The count has to precede the types, so the catalog is walked twice. Both loops need the same
    // filter, or the reader would stop early or run past the last type.
    int n = 0;
    for (const auto& pType : catalog.GetTypes())
        if (pType->IsCore() == bCore)
            ++n;
    WriteDecimal(out, n);
    out.put('\n');
    for (const auto& pType : catalog.GetTypes())
        if (pType->IsCore() == bCore)
            WriteTpdType(out, *pType);
}
