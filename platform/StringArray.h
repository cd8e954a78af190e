/*
 * Keeps the texts in one vector and offers them through int sizes and positions. There are two
 * kinds of access: GetAt, SetAt and RemoveAt test the index with Valid and quietly do nothing or
 * give an empty text, while ElementAt and operator[] use at() and throw std::out_of_range.
 * SetAtGrow and InsertAt accept positions past the end and fill the gap with empty texts.
 * References and iterators follow the vector's rules, so a call that changes the size can
 * invalidate them.
 */
#pragma once
// CStringArray: an ordered list of texts with the members the ported code uses.
// Indices out of range are the caller's fault; GetAt/SetAt/RemoveAt assert them
// away by clamping to "nothing happens" rather than corrupting memory.
#include "platform/String.h"

#include <algorithm>
#include <vector>

// The declaration is enough for the reference parameter of Serialize.
class CArchive;

class CStringArray {
public:
    int GetSize() const { return int(m_items.size()); }
    int GetCount() const { return GetSize(); }
    // Gives -1 for an empty list, so a loop up to and including it does not run.
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }
    void SetSize(int nNewSize) { m_items.resize(nNewSize > 0 ? size_t(nNewSize) : 0); }

    CString GetAt(int nIndex) const { return Valid(nIndex) ? m_items[size_t(nIndex)] : CString(); }
    void SetAt(int nIndex, const CString& s) { if (Valid(nIndex)) m_items[size_t(nIndex)] = s; }
    void SetAtGrow(int nIndex, const CString& s) {
        if (nIndex < 0)
            return;
        // With 2 texts, SetAtGrow(5, s) resizes to 6: positions 2 to 4 are empty and 5 takes s.
        if (nIndex >= GetSize())
            SetSize(nIndex + 1);
        m_items[size_t(nIndex)] = s;
    }
    CString& ElementAt(int nIndex) { return m_items.at(size_t(nIndex)); }
    CString& operator[](int nIndex) { return m_items.at(size_t(nIndex)); }
    const CString& operator[](int nIndex) const { return m_items.at(size_t(nIndex)); }

    int Add(const CString& s) { m_items.push_back(s); return GetSize() - 1; }
    // Returns the position of the first appended text, which is the old size.
    int Append(const CStringArray& other) {
        const int first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return first;
    }
    void Copy(const CStringArray& other) { m_items = other.m_items; }
    void InsertAt(int nIndex, const CString& s, int nCount = 1) {
        if (nIndex < 0 || nCount <= 0)
            return;
        // With 3 texts, InsertAt(5, s, 2) first pads to 5 and then inserts, leaving 7.
        if (nIndex > GetSize())
            SetSize(nIndex);
        m_items.insert(m_items.begin() + nIndex, size_t(nCount), s);
    }
    void RemoveAt(int nIndex, int nCount = 1) {
        if (!Valid(nIndex) || nCount <= 0)
            return;
        // Cuts the count at the end of the list: RemoveAt(2, 10) on 4 texts removes 2.
        const int n = std::min(nCount, GetSize() - nIndex);
        m_items.erase(m_items.begin() + nIndex, m_items.begin() + nIndex + n);
    }
    void RemoveAll() { m_items.clear(); }

    // Count (16-bit, or 0xFFFF and 32-bit), then each text in the archive form.
    void Serialize(CArchive& ar);

    // Changes made through this reference skip the index checks, but GetSize stays right because
    // it asks the vector.
    std::vector<CString>& items() { return m_items; }
    const std::vector<CString>& items() const { return m_items; }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    friend bool operator==(const CStringArray& a, const CStringArray& b) { return a.m_items == b.m_items; }

private:
    bool Valid(int nIndex) const { return nIndex >= 0 && nIndex < GetSize(); }
    std::vector<CString> m_items;
};
