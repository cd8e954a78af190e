/*
 * Converts line ends on the way in and out and cuts texts into lines. CCrLfOutBuf expands each LF
 * as it passes output on, and CCrLfInBuf joins CR LF while it reads its source one character at a
 * time. The free functions work on whole lines and keep line ends out of the texts they return.
 */
#include "platform/TextFile.h"

void CCrLfOutBuf::WriteFiltered(const char* s, std::streamsize n) {
    std::streamsize start = 0;
    for (std::streamsize i = 0; i < n; ++i) {
        if (s[i] != '\n')
            continue;
        // The run before the LF goes out in one write: "a\nb" becomes "a", CR LF, "b".
        Target().write(s + start, i - start);
        Target().write("\r\n", 2);
        start = i + 1;
    }
    Target().write(s + start, n - start);
}

CCrLfInBuf::int_type CCrLfInBuf::underflow() {
    const int c = m_source.get();
    if (c == std::char_traits<char>::eof())
        return traits_type::eof();
    m_ch = char(c);
    // The peek leaves the next character in the source, so a lone CR loses nothing behind it.
    if (m_ch == '\r' && m_source.peek() == '\n') {
        m_source.get();
        m_ch = '\n';
    }
    setg(&m_ch, &m_ch, &m_ch + 1);
    return traits_type::to_int_type(m_ch);
}

bool ReadTextLine(std::istream& in, std::string& line) {
    line.clear();
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool ReadTextLine(std::istream& in, CString& line) {
    std::string s;
    const bool ok = ReadTextLine(in, s);
    line = CString(std::move(s));
    return ok;
}

void WriteTextLine(std::ostream& out, const CString& text) {
    out.write(text.GetString(), text.GetLength());
    out.write("\r\n", 2);
}

std::vector<CString> SplitLines(const CString& text) {
    std::vector<CString> lines;
    const std::string& s = text.str();
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r' && s[i] != '\n')
            continue;
        lines.emplace_back(s.substr(start, i - start));
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The rest counts as a line even when empty: "a\n" gives "a" and "", and an empty text gives
    // one empty line.
    lines.emplace_back(s.substr(start));
    return lines;
}
