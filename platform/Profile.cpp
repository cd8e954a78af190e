/*
 * Keeps settings as text in one ordered map keyed by section and entry, and hands out the
 * process-wide profile. Integer and binary writes are turned into text and end in
 * WriteProfileString; the matching reads parse that text again and can therefore fail on a value
 * that is present. GetAppProfile picks the installed profile, or the in-memory one while none is
 * installed.
 */
#include "platform/Profile.h"

#include <climits>

namespace {

// Borrowed, not owned; null selects the fallback.
CProfile* g_profile = nullptr;

// Built on first use. What is written here before a profile is installed stays here and is not
// carried over to the installed one.
CMemoryProfile& FallbackProfile() {
    static CMemoryProfile profile;
    return profile;
}

// Binary values are kept as hex text, as they would be in a text-only store.
CString ToHex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    CString s;
    for (uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Empty text gives no bytes and succeeds. After a bad digit, bytes holds what was decoded up to
// there, so check the result before using it.
bool FromHex(const CString& s, std::vector<uint8_t>& bytes) {
    auto value = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        c = ToAsciiUpper(c);
        return (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    };
    if (s.GetLength() % 2)
        return false;
    bytes.clear();
    for (int i = 0; i < s.GetLength(); i += 2) {
        const int hi = value(s[i]);
        const int lo = value(s[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes.push_back(uint8_t(hi * 16 + lo));
    }
    return true;
}

}  // namespace

// value is assigned only on success.
bool ParseProfileInt(const CString& text, int& value) {
    CString s(text);
    s.Trim();
    int i = 0;
    bool negative = false;
    if (i < s.GetLength() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    if (i >= s.GetLength())
        return false;
    long long v = 0;
    for (; i < s.GetLength(); ++i) {
        if (!IsAsciiDigit(s[i]))
            return false;
        v = v * 10 + (s[i] - '0');
        // The limit is one above INT_MAX so that the digits of "-2147483648" get through;
        // "2147483648" without the sign is refused by the range check below. Stopping here also
        // keeps v from overflowing on long input.
        if (v > (long long)INT_MAX + 1)
            return false;
    }
    v = negative ? -v : v;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    value = int(v);
    return true;
}

CString CMemoryProfile::GetProfileString(const CString& section, const CString& entry, const CString& def) const {
    const auto it = m_values.find({section, entry});
    return it == m_values.end() ? def : it->second;
}

int CMemoryProfile::GetProfileInt(const CString& section, const CString& entry, int def) const {
    const auto it = m_values.find({section, entry});
    int value = def;
    if (it == m_values.end() || !ParseProfileInt(it->second, value))
        return def;
    return value;
}

bool CMemoryProfile::GetProfileBinary(const CString& section, const CString& entry, std::vector<uint8_t>& bytes) const {
    const auto it = m_values.find({section, entry});
    // A missing entry leaves bytes untouched.
    return it != m_values.end() && FromHex(it->second, bytes);
}

bool CMemoryProfile::WriteProfileString(const CString& section, const CString& entry, const CString& value) {
    m_values[{section, entry}] = value;
    return true;
}

bool CMemoryProfile::WriteProfileInt(const CString& section, const CString& entry, int value) {
    CString text;
    text.Format("%d", value);
    return WriteProfileString(section, entry, text);
}

bool CMemoryProfile::WriteProfileBinary(const CString& section, const CString& entry, const std::vector<uint8_t>& bytes) {
    return WriteProfileString(section, entry, ToHex(bytes));
}

bool CMemoryProfile::RemoveProfileEntry(const CString& section, const CString& entry) {
    // Removing an entry that does not exist also counts as success.
    m_values.erase({section, entry});
    return true;
}

bool CMemoryProfile::RemoveProfileSection(const CString& section) {
    // erase returns the following iterator, so the loop advances exactly once in either case.
    for (auto it = m_values.begin(); it != m_values.end();)
        it = it->first.first == section ? m_values.erase(it) : std::next(it);
    return true;
}

CProfile& GetAppProfile() {
    return g_profile ? *g_profile : FallbackProfile();
}

void SetAppProfile(CProfile* pProfile) {
    g_profile = pProfile;
}
