/*
 * Implements the larger CString methods over a single std::string, m_str, which is the object's
 * whole state. The extraction methods bring their int arguments into range first and then return a
 * new CString, while the in-place methods edit m_str and return the object, a count or the new
 * length. Character sets are tested through InSet, and the four formatting calls all end in
 * AppendFormatV. A null text pointer is treated as empty text, and negative positions are dealt
 * with before they are cast to size_t.
 */
#include "platform/String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <vector>

namespace {

// The NUL test is needed because strchr also matches the terminator of the set: without it an
// embedded '\0' would belong to every set. A null set has no members.
bool InSet(char c, const char* pszSet) {
    return pszSet && c != '\0' && std::strchr(pszSet, c) != nullptr;
}

int CompareBytes(const std::string& a, const char* b) {
    // The view of a covers its full length, embedded NULs included, while b ends at its first NUL.
    // The view compares bytes as unsigned, so 0xE9 sorts after 'z'.
    const std::string_view vb(b ? b : "");
    const int r = std::string_view(a).compare(vb);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

char CString::GetAt(int nIndex) const {
    return (nIndex >= 0 && nIndex < GetLength()) ? m_str[size_t(nIndex)] : '\0';
}

void CString::SetAt(int nIndex, char ch) {
    if (nIndex >= 0 && nIndex < GetLength())
        m_str[size_t(nIndex)] = ch;
}

CString CString::Mid(int nFirst) const {
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const {
    const int len = GetLength();
    // Moving a negative start to 0 does not shorten nCount: Mid(-2, 3) of "abcdef" gives "abc".
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (nFirst >= len)
        return CString();
    // Subtracting instead of adding nFirst and nCount keeps a huge count from overflowing. For
    // "abcdef", Mid(4, 10) finds 10 > 6 - 4, cuts the count to 2 and gives "ef".
    if (nCount > len - nFirst)
        nCount = len - nFirst;
    return CString(m_str.substr(size_t(nFirst), size_t(nCount)));
}

CString CString::Left(int nCount) const {
    if (nCount <= 0)
        return CString();
    return CString(m_str.substr(0, size_t(std::min(nCount, GetLength()))));
}

CString CString::Right(int nCount) const {
    if (nCount <= 0)
        return CString();
    // The cap keeps the start from going below 0: Right(9) of "abc" becomes Right(3) and starts at
    // 0.
    nCount = std::min(nCount, GetLength());
    return CString(m_str.substr(size_t(GetLength() - nCount)));
}

CString CString::SpanIncluding(const char* pszCharSet) const {
    size_t n = 0;
    while (n < m_str.size() && InSet(m_str[n], pszCharSet))
        ++n;
    return CString(m_str.substr(0, n));
}

// With a null or empty set nothing stops the scan and the whole text comes back; SpanIncluding
// gives an empty text for the same set.
CString CString::SpanExcluding(const char* pszCharSet) const {
    size_t n = 0;
    while (n < m_str.size() && !InSet(m_str[n], pszCharSet))
        ++n;
    return CString(m_str.substr(0, n));
}

// Runs of delimiters count as one, so no empty token comes from the middle of a text. "a,,b" split
// at "," gives "a" with iStart 2, then "b" with iStart 5, and the third call finds 5 >= 4 and ends
// with -1. Callers must test iStart, not the text, before they go on.
CString CString::Tokenize(const char* pszTokens, int& iStart) const {
    const int len = GetLength();
    if (iStart < 0 || iStart >= len) {
        iStart = -1;
        return CString();
    }
    int first = iStart;
    while (first < len && InSet(m_str[size_t(first)], pszTokens))
        ++first;
    if (first >= len) {
        iStart = -1;
        return CString();
    }
    int last = first;
    while (last < len && !InSet(m_str[size_t(last)], pszTokens))
        ++last;
    iStart = last + 1;   // past the delimiter that ended the token
    return Mid(first, last - first);
}

int CString::Find(char ch, int nStart) const {
    if (nStart < 0)
        nStart = 0;
    if (nStart >= GetLength())
        return -1;
    const size_t pos = m_str.find(ch, size_t(nStart));
    return pos == std::string::npos ? -1 : int(pos);
}

int CString::Find(const char* pszSub, int nStart) const {
    if (nStart < 0)
        nStart = 0;
    // A start equal to the length is allowed here, unlike in the char overload, so an empty or
    // null pszSub is found at the very end.
    if (nStart > GetLength())
        return -1;
    const size_t pos = m_str.find(pszSub ? pszSub : "", size_t(nStart));
    return pos == std::string::npos ? -1 : int(pos);
}

int CString::ReverseFind(char ch) const {
    const size_t pos = m_str.rfind(ch);
    return pos == std::string::npos ? -1 : int(pos);
}

int CString::FindOneOf(const char* pszCharSet) const {
    for (size_t i = 0; i < m_str.size(); ++i)
        if (InSet(m_str[i], pszCharSet))
            return int(i);
    return -1;
}

void CString::Format(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormat(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const char* pszFormat, va_list args) {
    m_str.clear();
    AppendFormatV(pszFormat, args);
}

// A null format or a formatting error leaves the text as it was; through FormatV, which clears
// first, it leaves an empty text.
void CString::AppendFormatV(const char* pszFormat, va_list args) {
    if (!pszFormat)
        return;
    char small[256];
    va_list copy;
    // vsnprintf uses up the va_list it is given, so each pass works on its own copy of args.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, pszFormat, copy);
    va_end(copy);
    if (n < 0)
        return;
    // The result n leaves out the terminator: 255 characters fit in the 256 bytes, while 256 need
    // the second pass with a buffer of 257.
    if (size_t(n) < sizeof small) {
        m_str.append(small, size_t(n));
        return;
    }
    std::vector<char> big(size_t(n) + 1);
    va_copy(copy, args);
    std::vsnprintf(big.data(), big.size(), pszFormat, copy);
    va_end(copy);
    m_str.append(big.data(), size_t(n));
}

CString& CString::MakeUpper() {
    for (char& c : m_str)
        c = ToAsciiUpper(c);
    return *this;
}

CString& CString::MakeLower() {
    for (char& c : m_str)
        c = ToAsciiLower(c);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

CString& CString::TrimLeft() {
    // Counting first and erasing once moves the rest of the text a single time.
    size_t n = 0;
    while (n < m_str.size() && IsAsciiSpace(m_str[n]))
        ++n;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(char chTarget) {
    size_t n = 0;
    while (n < m_str.size() && m_str[n] == chTarget)
        ++n;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(const char* pszTargets) {
    size_t n = 0;
    while (n < m_str.size() && InSet(m_str[n], pszTargets))
        ++n;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimRight() {
    size_t n = m_str.size();
    while (n > 0 && IsAsciiSpace(m_str[n - 1]))
        --n;
    m_str.resize(n);
    return *this;
}

CString& CString::TrimRight(char chTarget) {
    size_t n = m_str.size();
    while (n > 0 && m_str[n - 1] == chTarget)
        --n;
    m_str.resize(n);
    return *this;
}

CString& CString::TrimRight(const char* pszTargets) {
    size_t n = m_str.size();
    while (n > 0 && InSet(m_str[n - 1], pszTargets))
        --n;
    m_str.resize(n);
    return *this;
}

int CString::Replace(char chOld, char chNew) {
    int count = 0;
    // Equal characters give 0 even when the text contains them, as nothing would change.
    if (chOld == chNew)
        return 0;
    for (char& c : m_str)
        if (c == chOld) {
            c = chNew;
            ++count;
        }
    return count;
}

int CString::Replace(const char* pszOld, const char* pszNew) {
    const std::string_view from(pszOld ? pszOld : "");
    const std::string_view to(pszNew ? pszNew : "");
    if (from.empty())
        return 0;
    int count = 0;
    std::string out;
    size_t pos = 0;
    // The search goes on behind each match in the old text, so inserted text is never searched
    // again. Replacing "aa" by "b" in "aaa" matches at 0, goes on at 2 and gives "ba" with a count
    // of 1. Building the result in out also keeps both arguments readable if they point into this
    // text.
    for (size_t hit; (hit = m_str.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(m_str, pos, hit - pos);
        out.append(to);
        ++count;
    }
    if (count == 0)
        return 0;
    out.append(m_str, pos, std::string::npos);
    m_str = std::move(out);
    return count;
}

int CString::Remove(char ch) {
    const size_t before = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return int(before - m_str.size());
}

int CString::Insert(int nIndex, char ch) {
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_str.insert(size_t(nIndex), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, const char* psz) {
    nIndex = std::clamp(nIndex, 0, GetLength());
    if (psz)
        m_str.insert(size_t(nIndex), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
    // As in Mid, nCount is not shortened: Delete(-2, 3) removes the first three characters.
    if (nIndex < 0)
        nIndex = 0;
    if (nCount > 0 && nIndex < GetLength())
        m_str.erase(size_t(nIndex), size_t(std::min(nCount, GetLength() - nIndex)));
    return GetLength();
}

int CString::Compare(const char* psz) const {
    return CompareBytes(m_str, psz);
}

// Both texts are read up to their first NUL, so bytes behind an embedded NUL do not count here,
// though they do in Compare. The shorter text sorts first because its terminator is the lowest
// byte.
int CString::CompareNoCase(const char* psz) const {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_str.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(psz ? psz : "");
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(ToAsciiLower(char(*a)));
        const unsigned char cb = static_cast<unsigned char>(ToAsciiLower(char(*b)));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, const char* b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const char* a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

// This overload must exist: otherwise a text plus a char would compile as pointer arithmetic on
// the converted const char*.
CString operator+(const CString& a, char b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

// write is unformatted, so a field width or fill set on the stream has no effect.
std::ostream& operator<<(std::ostream& out, const CString& s) {
    return out.write(s.GetString(), s.GetLength());
}
