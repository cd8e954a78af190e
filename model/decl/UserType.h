#pragma once
// User types: enumerated types and classes. Both take type ids from the registry
// (core user types 128-255, project user types from 256), are listed in the
// catalog and stored in TPD files. A class describes an object of the
// simulation's host program; only the classes, members and methods a project
// really uses are compiled, so each carries a used flag.
#include "model/decl/Function.h"
#include "model/decl/UsedMark.h"
#include "model/decl/Variable.h"
#include "platform/String.h"
#include "platform/StringArray.h"

#include <cstdint>
#include <memory>
#include <ostream>

class CUserType {
public:
    virtual ~CUserType() = default;
    virtual bool IsEnum() const = 0;
    virtual bool IsClass() const = 0;

    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    int GetTypeId() const { return m_nTypeId; }
    bool IsCore() const { return m_bCore != 0; }

    CString m_strName;
    int32_t m_nTypeId = -1;
    int32_t m_bCore = 0;          // from base.tpd: shown, not edited, written back only there
    CString m_strDescription;

protected:
    CUserType() = default;
    CUserType(const CUserType&) = default;
    CUserType& operator=(const CUserType&) = default;
};

class CEnumType : public CUserType {
public:
    CEnumType() = default;
    CEnumType(const CEnumType&) = default;
    CEnumType& operator=(const CEnumType&) = default;

    bool IsEnum() const override { return true; }
    bool IsClass() const override { return false; }

    // True when the text starts with a decimal integer (after white space, with an
    // optional sign); values beyond 32 bits saturate.
    static bool ParseInteger(const CString& text, int& value);
    // The text an enumerator stands for in an expression: an integer value in
    // decimal, a string value in double quotes.
    CString GetSubstitution(int nIndex) const;

    int32_t m_bInteger = 1;       // 1: integer values, 0: string values
    CStringArray m_names;         // declaration order
    CStringArray m_values;        // same length and order, as text
};

class CMethod : public CFunction {
    DECLARE_SERIAL(CMethod)

public:
    CMethod() = default;
    CMethod(const CMethod& other) = default;
    CMethod& operator=(const CMethod& other) = default;

    std::unique_ptr<CFunction> Clone() const override { return std::make_unique<CMethod>(*this); }
    // The declaration record, then the static flag.
    void Serialize(CArchive& ar) override;
    bool IsEqual(const CMethod& other) const { return CFunction::IsEqual(other) && m_bStatic == other.m_bStatic; }

    // When set, the classes of its parameters and of its result are used too
    // (those of pCatalog, which may be null).
    void SetUsed(bool bUsed, CCatalog* pCatalog);
    bool IsUsed() const { return m_bUsed; }
    bool IsStatic() const { return m_bStatic != 0; }

    int32_t m_bStatic = 0;
    CUsedMark m_bUsed;
};

class CClass : public CUserType {
public:
    CClass();
    CClass(const CClass& other);
    CClass& operator=(const CClass&) = delete;

    bool IsEnum() const override { return false; }
    bool IsClass() const override { return true; }

    const CString& GetJavaName() const { return m_strJavaName; }
    void SetJavaName(const CString& name) { m_strJavaName = name; }
    // Deletes every member variable and every method.
    void Clear();
    // Takes over what the class dialog changed on its copy: names, description,
    // members and methods (each list whole, when it differs). True when
    // anything changed.
    bool ApplyEdit(const CClass& edited);
    CMemberVariable* FindMemberVariable(const CString& name) const { return m_members.FindByName(name); }
    // Among the methods of that exact name, the one at nOverload (0-based) in list
    // order; null when there are fewer.
    CMethod* FindMethod(const CString& name, int nOverload) const;
    int CountMethods(const CString& name) const;
    CMethod* AddMethod(std::unique_ptr<CMethod> method);
    CFunctionComposite& GetMethods() const { return *m_methods; }
    CVariables<CMemberVariable>& GetMembers() { return m_members; }
    const CVariables<CMemberVariable>& GetMembers() const { return m_members; }
    bool IsUsed() const { return m_bUsed; }

    // The compiled class record with only the used methods and members, and the
    // undefined-type checks (errors counted in nErrors).
    void WriteSpec(std::ostream& out, const CCheckEnvironment& env, int& nErrors) const;

    CVariables<CMemberVariable> m_members;
    std::unique_ptr<CFunctionComposite> m_methods;   // CMethod children; overloads share a name
    CString m_strJavaName;                          // fully qualified, e.g. geo.shapes.Point
    CUsedMark m_bUsed;
};
