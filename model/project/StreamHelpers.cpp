/*
 * Reads and writes the small pieces text files are built from: decimals, counted strings, tabs and
 * keywords, and splits paths at their separators. The counted-string functions build on the
 * decimal ones, and a reader that fails leaves the stream where it stopped, so callers give up
 * instead of trying again.
 */
#include "model/project/StreamHelpers.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace {

bool IsStreamSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

bool ReadDecimal(std::istream& in, int32_t& value) {
    using Traits = std::char_traits<char>;
    while (IsStreamSpace(in.peek()))
        in.get();
    bool negative = false;
    if (in.peek() == '-' || in.peek() == '+')
        negative = in.get() == '-';
    int64_t v = 0;
    int digits = 0;
    for (int c; (c = in.peek()) != Traits::eof() && c >= '0' && c <= '9'; ++digits) {
        in.get();
        // Once v passes 2147483648 further digits are consumed but not added, so v stays far
        // inside 64 bits however long the number is. For 99999999999 it stops at 9999999999, which
        // the range check below rejects.
        if (v <= int64_t(std::numeric_limits<int32_t>::max()) + 1)
            v = v * 10 + (c - '0');
    }
    if (digits == 0)
        return false;
    v = negative ? -v : v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(v);
    return true;
}

// On a negative number n is still overwritten, so callers must look at the result before using it.
bool ReadRecordCount(std::istream& in, int32_t& n) { return ReadDecimal(in, n) && n >= 0; }

void WriteDecimal(std::ostream& out, int32_t value) {
    char buf[16];
    // The longest value, -2147483648, takes 11 characters, so the buffer always suffices. No
    // terminator is written, hence the length from result.ptr.
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.write(buf, result.ptr - buf);
}

void WriteLengthPrefixedString(std::ostream& out, const CString& text) {
    WriteDecimal(out, text.GetLength());
    out.put(' ');
    WriteString(out, text);
}

bool ReadLengthPrefixedString(std::istream& in, CString& text, bool* pbLineEndCompensation) {
    text.Empty();
    int32_t n = 0;
    if (!ReadDecimal(in, n) || n < 0)
        return false;
    if (in.get() != ' ')
        return false;
    std::string& s = text.str();
    if (!pbLineEndCompensation || !*pbLineEndCompensation) {
        // In chunks: a damaged length must not make us allocate it up front.
        char chunk[4096];
        for (int32_t left = n; left > 0;) {
            const std::streamsize want = std::min<std::streamsize>(left, sizeof chunk);
            in.read(chunk, want);
            const std::streamsize got = in.gcount();
            s.append(chunk, size_t(got));
            if (got < want)
                return false;
            left -= int32_t(got);
        }
        return true;
    }
    // With the flag set, a stored length of 5 is used up by the four characters "ab\nc". A line
    // feed met with one count left takes left to -1, which the loop condition also ends on.
    for (int32_t left = n; left > 0;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof())
            return false;
        s += char(c);
        --left;
        if (c == '\r')
            *pbLineEndCompensation = false;
        else if (c == '\n' && *pbLineEndCompensation)
            --left;
    }
    return true;
}

void WriteIndent(std::ostream& out, int n) {
    // A run of tabs at a time: the text writers indent nearly every line.
    static constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    // sizeof counts the terminating null, which must not reach the output.
    constexpr int kRun = int(sizeof(kTabs)) - 1;
    for (; n > 0; n -= kRun)
        out.write(kTabs, std::min(n, kRun));
}

int ReadAndCompareKeyword(std::istream& in, const char* keyword) {
    const std::string_view want(keyword ? keyword : "");
    std::string got(want.size(), '\0');
    in.read(got.data(), std::streamsize(want.size()));
    // At the end of the stream only the characters that arrived are compared, so "ty" against
    // "type" gives -1.
    got.resize(size_t(in.gcount()));
    const int r = std::string_view(got).compare(want);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void WriteString(std::ostream& out, const CString& text) {
    out.write(text.GetString(), text.GetLength());
}

CString PathTitle(const CString& path) {
    // Staying at -1 makes Mid start at 0, so a path without separators is taken whole.
    int sep = -1;
    for (int i = path.GetLength() - 1; i >= 0; --i)
        if (path[i] == '\\' || path[i] == '/') {
            sep = i;
            break;
        }
    const CString name = path.Mid(sep + 1);
    // Only a dot in the file name itself ends the title: "a.d\README" is "README".
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString GetDirectory(const CString& path) {
    // The separator itself is left out: "a/b/c" gives "a/b", and "/c" gives an empty text.
    for (int i = path.GetLength() - 1; i >= 0; --i)
        if (path[i] == '\\' || path[i] == '/')
            return path.Left(i);
    return CString();
}
