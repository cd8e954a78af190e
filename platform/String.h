#pragma once
// CString: the single-byte text type of the application, model and debugger code.
// Bytes are kept as they are (files carry Windows-1252/Latin-1 text); case
// folding and white space are ASCII only, so results never depend on the locale.
// Positions and lengths are int, as the ported code computes with them; out-of-range
// arguments are clamped the way callers of the original class rely on.
#include "platform/Types.h"

#include <compare>
#include <concepts>
#include <type_traits>
#include <cstdarg>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* psz) : m_str(psz ? psz : "") {}
    CString(const char* pch, int nLength) : m_str(pch ? pch : "", pch && nLength > 0 ? size_t(nLength) : 0) {}
    explicit CString(char ch, int nRepeat = 1) : m_str(nRepeat > 0 ? size_t(nRepeat) : 0, ch) {}
    CString(const std::string& s) : m_str(s) {}
    CString(std::string&& s) noexcept : m_str(std::move(s)) {}
    CString(std::string_view s) : m_str(s) {}

    // Size and access.
    int GetLength() const { return int(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    char GetAt(int nIndex) const;             // out of range gives '\0'
    void SetAt(int nIndex, char ch);          // out of range does nothing
    // Any integer type, so that s[i] never competes with the pointer conversion.
    template <std::integral I>
    char operator[](I nIndex) const {
        if constexpr (std::is_signed_v<I>) {
            if (nIndex < 0)
                return '\0';
        }
        return uint64_t(nIndex) >= m_str.size() ? '\0' : m_str[size_t(nIndex)];
    }
    operator const char*() const { return m_str.c_str(); }
    const char* GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }
    std::string& str() { return m_str; }

    // Extraction.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* pszCharSet) const;
    CString SpanExcluding(const char* pszCharSet) const;
    // Next token after iStart, skipping leading delimiters; iStart moves past the
    // delimiter that ends it. At the end gives an empty text and iStart = -1.
    CString Tokenize(const char* pszTokens, int& iStart) const;

    // Search: position or -1.
    int Find(char ch, int nStart = 0) const;
    int Find(const char* pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* pszCharSet) const;

    // Formatting (printf rules, any length). Pass CString arguments as GetString().
    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* pszFormat, va_list args);
    void AppendFormatV(const char* pszFormat, va_list args);

    // Changes in place.
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& TrimLeft();                      // blanks, tabs, CR, LF, VT, FF
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(const char* pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(const char* pszTargets);
    CString& Trim() { TrimRight(); return TrimLeft(); }
    CString& Trim(char chTarget) { TrimRight(chTarget); return TrimLeft(chTarget); }
    CString& Trim(const char* pszTargets) { TrimRight(pszTargets); return TrimLeft(pszTargets); }
    int Replace(char chOld, char chNew);                  // number replaced
    int Replace(const char* pszOld, const char* pszNew);  // empty old text replaces nothing
    int Remove(char ch);                                  // number removed
    int Insert(int nIndex, char ch);                      // new length
    int Insert(int nIndex, const char* psz);
    int Delete(int nIndex, int nCount = 1);               // new length

    // Comparison: <0, 0, >0 by unsigned bytes.
    int Compare(const char* psz) const;
    int CompareNoCase(const char* psz) const;             // ASCII case folding

    CString& operator=(const char* psz) { m_str = psz ? psz : ""; return *this; }
    CString& operator=(char ch) { m_str.assign(1, ch); return *this; }
    CString& operator=(const std::string& s) { m_str = s; return *this; }
    CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
    CString& operator+=(const char* psz) { if (psz) m_str += psz; return *this; }
    CString& operator+=(char ch) { m_str += ch; return *this; }
    CString& operator+=(const std::string& s) { m_str += s; return *this; }

private:
    std::string m_str;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }
inline bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
inline bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
// Without these, pairs and tuples of texts would compare the converted pointers.
inline std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.str() <=> b.str(); }
inline std::strong_ordering operator<=>(const CString& a, const char* b) { return a.Compare(b) <=> 0; }
inline bool operator>(const CString& a, const CString& b) { return b < a; }
inline bool operator<=(const CString& a, const CString& b) { return !(b < a); }
inline bool operator>=(const CString& a, const CString& b) { return !(a < b); }

// Writes the bytes, embedded NULs included.
std::ostream& operator<<(std::ostream& out, const CString& s);

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};

// ASCII classification and folding shared by the text routines.
inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
inline char ToAsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
inline char ToAsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
