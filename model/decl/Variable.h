#pragma once
// Named, typed values of a project: locals (CVariable), globals, constants,
// parameters of declarations and member variables of classes; the debugger's
// Variables bar shows them with their values. CVariables<T> is the owning,
// ordered list that archives itself.
#include "model/decl/Entry.h"
#include "model/decl/UsedMark.h"
#include "platform/Archive.h"
#include "platform/String.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <type_traits>
#include <vector>

class CCatalog;
class CTypeManager;
class CVariable;
struct CCheckEnvironment;

// Whether a value of type `actual` fits where `requested` is expected: user types
// only themselves, float and integer each other when conversion is allowed, any
// everything, the other engine types only themselves.
bool TypeFitsRequested(int requested, int actual, bool bConversion);

class CVariable {
public:
    CVariable() = default;
    // Copies name, type and description (and the fields of the subclass); the
    // debugger's value, watch breakpoint and changed flag stay with the original.
    CVariable(const CVariable& other);
    CVariable& operator=(const CVariable& other);
    virtual ~CVariable();

    virtual void Serialize(CArchive& ar);
    // Empty when the name is empty, else name, " : " and the type text.
    virtual CString GetDisplayText() const;
    virtual CString GetTypeText() const;
    virtual bool IsParam() const { return false; }
    virtual bool IsGlobal() const { return false; }
    virtual bool IsConstant() const { return false; }
    // The HTML cell of the initial value (globals and constants).
    virtual void WriteHtmlValueCell(std::ostream& out) const;

    bool IsTypeCompatible(int nType, bool bConversion) const { return TypeFitsRequested(nType, m_nType, bConversion); }
    bool IsEqual(const CVariable& other) const;

    const CString& GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    int GetType() const { return m_nType; }
    void SetType(int nType) { m_nType = nType; }
    const CString& GetValueText() const { return m_strValue; }
    void SetValueText(const CString& value) { m_strValue = value; }
    const CString& GetDescription() const { return m_strDescription; }
    void SetDescription(const CString& description) { m_strDescription = description; }
    CEntry* GetWatchBreakpoint() const { return m_pWatchBreakpoint; }
    void SetWatchBreakpoint(CEntry* pBreakpoint) { m_pWatchBreakpoint = pBreakpoint; }
    bool IsChanged() const { return m_bChanged != 0; }
    void SetChanged(bool bChanged) { m_bChanged = bChanged ? 1 : 0; }

    CString m_strName;
    int32_t m_nType = 6;               // integer
    CString m_strValue;                // the value while debugging; never stored
    CString m_strDescription;
    // The debugger's breakpoint row, told when the variable goes; not owned.
    CEntryPtr<CEntry> m_pWatchBreakpoint;
    int32_t m_bChanged = 0;            // changed at the debugger's last update

protected:
    // Version of the file the record comes from: globals live in the project
    // file, everything else in behaviour files.
    int32_t ReadingVersion(CArchive& ar) const;
    bool ReadsDescription(CArchive& ar) const;
    void ReadType(CArchive& ar);
};

class CGlobal : public CVariable {
public:
    CGlobal() = default;
    CGlobal(const CGlobal& other) = default;
    CGlobal& operator=(const CGlobal& other) = default;

    void Serialize(CArchive& ar) override;
    bool IsGlobal() const override { return true; }
    void WriteHtmlValueCell(std::ostream& out) const override;
    bool IsEqual(const CGlobal& other) const;

    const CString& GetInitialValue() const { return m_strInitialValue; }
    void SetInitialValue(const CString& value) { m_strInitialValue = value; }

    // The compiled record (name, published type, value) without the leading tab
    // and the line end, with the checks of its type and initial value against the
    // environment's catalog; errors go to its page and count in nErrors.
    void WriteSimRecord(std::ostream& out, const CCheckEnvironment& env, int& nErrors) const;
    // A polymorphic global's name must be an identifier (no dots).
    void CheckPolymorphicName(const CCheckEnvironment& env, int& nErrors) const;

    // An expression for scalar types; the stored element list for arrays and tables.
    CString m_strInitialValue;
};

class CConstant : public CGlobal {
public:
    CConstant() = default;
    CConstant(const CConstant& other) = default;
    CConstant& operator=(const CConstant& other) = default;

    bool IsConstant() const override { return true; }
    bool IsEqual(const CConstant& other) const { return CGlobal::IsEqual(other); }

    // Replaces the constant's name, as an identifier outside string literals, by
    // its value.
    void SubstituteIn(CString& text) const;
    // The compile's checks of its type and value (constants write no record).
    void CheckForCompile(const CCheckEnvironment& env, int& nErrors) const;
};

class CParam : public CVariable {
public:
    enum Direction { in = 0, out = 1, inOut = 2 };

    CParam() = default;
    CParam(const CParam& other) = default;
    CParam& operator=(const CParam& other) = default;

    // Parameters carry no description in an archive (behaviour files keep them
    // apart).
    void Serialize(CArchive& ar) override;
    CString GetTypeText() const override;
    bool IsParam() const override { return true; }
    bool IsEqual(const CParam& other) const;

    int GetDirection() const { return m_nDirection; }
    void SetDirection(int nDirection) { m_nDirection = nDirection; }

    // The compiled parameter record: name, published type, direction (no tabs,
    // no line end), shared by declarations and behaviours; the type is published
    // through the compile's registry.
    void WriteSimRecord(std::ostream& out, const CTypeManager* pTypes) const;

    int32_t m_nDirection = in;
};

class CMemberVariable : public CVariable {
public:
    CMemberVariable() = default;
    CMemberVariable(const CMemberVariable& other) = default;
    CMemberVariable& operator=(const CMemberVariable& other) = default;

    void Serialize(CArchive& ar) override;
    bool IsEqual(const CMemberVariable& other) const;

    // When set, the class that is the member's type is used too (one of pCatalog,
    // which may be null).
    void SetUsed(bool bUsed, CCatalog* pCatalog);
    bool IsUsed() const { return m_bUsed; }
    bool IsStatic() const { return m_bStatic != 0; }
    void SetStatic(bool bStatic) { m_bStatic = bStatic ? 1 : 0; }

    int32_t m_bStatic = 0;
    CUsedMark m_bUsed;                 // wanted in the compiled class section
};

// Lists sort case-insensitively; equal names keep a fixed order (case-sensitive
// byte order), so the same project always compiles to the same text.
bool NameLessForSort(const CString& a, const CString& b);
// "<" as "&lt;" for documented texts.
CString HtmlEscapeLess(const CString& text);

template <class T>
class CVariables {
    static_assert(std::is_base_of_v<CVariable, T>);

public:
    CVariables() = default;
    CVariables(const CVariables&) = delete;
    CVariables& operator=(const CVariables&) = delete;
    virtual ~CVariables() = default;

    int GetSize() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    T* GetAt(int i) const { return i >= 0 && i < GetSize() ? m_items[size_t(i)].get() : nullptr; }
    T* Add(std::unique_ptr<T> p) { m_items.push_back(std::move(p)); return m_items.back().get(); }
    void InsertAt(int i, std::unique_ptr<T> p) {
        i = std::clamp(i, 0, GetSize());
        m_items.insert(m_items.begin() + i, std::move(p));
    }
    // Takes the element out of the list without deleting it; null when absent.
    std::unique_ptr<T> Detach(const T* p) {
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            if (it->get() == p) {
                std::unique_ptr<T> owned = std::move(*it);
                m_items.erase(it);
                return owned;
            }
        }
        return nullptr;
    }
    bool Remove(const T* p) { return Detach(p) != nullptr; }
    int IndexOf(const T* p) const {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].get() == p)
                return int(i);
        return -1;
    }

    T* FindByName(const CString& name) const {
        for (const auto& p : m_items)
            if (p->m_strName == name)
                return p.get();
        return nullptr;
    }
    T* FindByDisplayText(const CString& text) const {
        for (const auto& p : m_items)
            if (p->GetDisplayText() == text)
                return p.get();
        return nullptr;
    }
    void DeleteAll() { m_items.clear(); }
    void ClearValues() {
        for (const auto& p : m_items)
            p->m_strValue.Empty();
    }
    // Deep copy of another list, in order.
    void Assign(const CVariables& other) {
        if (&other == this)
            return;
        m_items.clear();
        for (const auto& p : other.m_items)
            m_items.push_back(std::make_unique<T>(*p));
    }
    bool IsEqual(const CVariables& other) const {
        if (other.m_items.size() != m_items.size())
            return false;
        for (size_t i = 0; i < m_items.size(); ++i)
            if (!m_items[i]->IsEqual(*other.m_items[i]))
                return false;
        return true;
    }
    void SortByName() {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [](const auto& a, const auto& b) { return NameLessForSort(a->m_strName, b->m_strName); });
    }

    // int32 count, then each element's record.
    virtual void Serialize(CArchive& ar) {
        if (ar.IsStoring()) {
            ar << int32_t(m_items.size());
            for (const auto& p : m_items)
                p->Serialize(ar);
            return;
        }
        // The shortest record is a one-byte name length and the type.
        const int32_t n = ar.ReadCount32(5);
        for (int32_t i = 0; i < n; ++i)
            Add(std::make_unique<T>())->Serialize(ar);
    }

    // The documentation table; lists other than parameter lists are sorted first.
    void WriteHtml(std::ostream& out) {
        if constexpr (!std::is_same_v<T, CParam>)
            SortByName();
        out << "<TABLE border cellspacing=0 cellpadding=2>\n";
        for (const auto& p : m_items) {
            out << "<TR valign=top>\n";
            out << "\t<TD bgcolor=#E0E0FF>" << p->m_strName.str() << "</TD>\n";
            out << "\t<TD>" << p->GetTypeText().str() << "</TD>\n";
            p->WriteHtmlValueCell(out);
            out << "\t<TD><EM>"
                << (p->m_strDescription.IsEmpty() ? std::string("No description.")
                                                  : HtmlEscapeLess(p->m_strDescription).str())
                << "</EM></TD>\n";
            out << "</TR>\n";
        }
        out << "</TABLE>\n";
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};
