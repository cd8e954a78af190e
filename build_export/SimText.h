#pragma once
// CSimText gathers the lines of a compiled file in memory and hands them to the
// output stream in large pieces. Formatting each number and each short piece
// through the stream (a sentry, the locale's number formatting, a virtual call)
// cost more than the rest of writing the file. It takes the stream's forms: the
// same bytes come out as with `out << ...`.
#include "platform/String.h"

#include <charconv>
#include <ostream>
#include <string>
#include <type_traits>

class CSimText {
public:
    explicit CSimText(std::ostream& out) : m_out(out) {}
    CSimText(const CSimText&) = delete;
    CSimText& operator=(const CSimText&) = delete;

    CSimText& operator<<(char c) {
        m_text.push_back(c);
        return *this;
    }
    CSimText& operator<<(const char* psz) {
        m_text.append(psz);
        return *this;
    }
    CSimText& operator<<(const CString& s) {
        m_text.append(s.str());
        return *this;
    }
    template <class T>
        requires(std::is_integral_v<T> && sizeof(T) > 1 && !std::is_same_v<T, bool>)
    CSimText& operator<<(T n) {
        char buf[24];
        const auto result = std::to_chars(buf, buf + sizeof buf, n);
        m_text.append(buf, size_t(result.ptr - buf));   // the pointer-pair form goes through replace
        return *this;
    }
    // The stream shows these as characters or words: say which is meant.
    CSimText& operator<<(bool) = delete;
    CSimText& operator<<(signed char) = delete;
    CSimText& operator<<(unsigned char) = delete;

    // Hands what was gathered to the stream and answers it, for writers that
    // write to the stream themselves.
    std::ostream& Flush() {
        m_out.write(m_text.data(), std::streamsize(m_text.size()));
        m_text.clear();
        return m_out;
    }

private:
    std::ostream& m_out;
    std::string m_text;
};

// The length, one blank, the characters (as the stream form writes it).
inline void WriteLengthPrefixedString(CSimText& out, const CString& text) {
    out << text.GetLength() << ' ' << text;
}
