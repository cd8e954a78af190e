/*
 * Takes declaration and expression texts apart by scanning characters, without building a syntax
 * tree. Counting and fetching call arguments both go through one splitter, so they agree on what
 * an argument is; the fetch then normalises the piece it picks. Search and replacement share one
 * test for identifier characters, which decides where a word ends. Apart from the replacement,
 * which edits its text in place, the routines return new values and keep no state between calls.
 */
#include "model/TextHelpers.h"

#include <vector>

namespace {

bool IsIdentChar(char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_';
}

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The argument texts of a call, split at outer commas; none for "f()" or "f( )".
std::vector<CString> SplitCallArguments(const CString& call) {
    // For "f(a, g(b, c))" the comma at 3 ends "a" and start becomes 4. The comma at 8 is passed
    // over at depth 2, and the ")" at 12 ends the loop, leaving " g(b, c)" as the last piece.
    std::vector<CString> args;
    const int open = call.Find('(');
    if (open < 0)
        return args;
    bool inString = false;
    bool sawContent = false;
    int depth = 1;
    int start = open + 1;
    int i = open + 1;
    for (; i < call.GetLength(); ++i) {
        const char c = call[i];
        if (c == '"') {
            inString = !inString;
            // Noted here because the continue skips the test below: f("") has one argument, not
            // none.
            sawContent = true;
            continue;
        }
        if (inString)
            continue;
        if (c == ')' && depth == 1)
            break;
        // A comma counts as content too, so "f(,)" gives two empty arguments.
        if (depth == 1 && !IsWhite(c))
            sawContent = true;
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth == 1) {
            args.push_back(call.Mid(start, i - start));
            start = i + 1;
        }
    }
    // Without a closing parenthesis the loop runs to the end of the text, and the rest becomes the
    // last argument.
    if (sawContent)
        args.push_back(call.Mid(start, i - start));
    return args;
}

}  // namespace

CString GetNameBeforeColon(const CString& text) {
    const int colon = text.Find(':');
    // Covers both no colon (-1) and a leading one (0), so the length passed to Left is never
    // negative. In "Speed : float" the colon is at 6 and Left(5) drops the blank too.
    if (colon <= 0)
        return text;
    return text.Left(colon - 1);
}

CString GetNameBeforeParen(const CString& text) {
    const int paren = text.Find('(');
    return paren < 0 ? text : text.Left(paren);
}

int CountCallArguments(const CString& call) {
    return int(SplitCallArguments(call).size());
}

CString GetCallArgument(const CString& call, int nIndex) {
    const std::vector<CString> args = SplitCallArguments(call);
    if (nIndex < 0 || nIndex >= int(args.size()))
        return CString();
    return NormalizeWhitespace(args[size_t(nIndex)]);
}

CString NormalizeWhitespace(const CString& text) {
    std::string out;
    bool pendingBlank = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (IsWhite(c)) {
            // A blank is only remembered here and written before the next visible character, so
            // leading and trailing white space never reach the result.
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank)
            out += ' ';
        pendingBlank = false;
        out += c;
    }
    return CString(std::move(out));
}

bool IsValidIdentifier(const CString& text, bool bDotsAllowed) {
    if (text.IsEmpty() || !(IsAsciiLetter(text[0]) || text[0] == '_'))
        return false;
    for (int i = 1; i < text.GetLength(); ++i)
        if (!IsIdentChar(text[i]) && !(bDotsAllowed && text[i] == '.'))
            return false;
    return true;
}

int FindWholeWord(const CString& text, const CString& word, bool bCaseSensitive, bool bWholeWord, int nStart) {
    if (word.IsEmpty())
        return -1;
    CString hay(text);
    CString needle(word);
    if (!bCaseSensitive) {
        hay.MakeLower();
        needle.MakeLower();
    }
    // Moving on by one character after a rejected hit keeps overlapping candidates in play.
    // Searching "concat cat" for the whole word "cat" rejects 3, which follows an "n", and returns
    // 7.
    for (int pos = hay.Find(needle, nStart < 0 ? 0 : nStart); pos >= 0; pos = hay.Find(needle, pos + 1)) {
        if (!bWholeWord)
            return pos;
        const int end = pos + needle.GetLength();
        const bool before = pos > 0 && IsIdentChar(hay[pos - 1]);
        const bool after = end < hay.GetLength() && IsIdentChar(hay[end]);
        if (!before && !after)
            return pos;
    }
    return -1;
}

void ReplaceIdentifier(CString& text, const CString& name, const CString& replacement) {
    std::string& s = text.str();
    const std::string& n = name.str();
    // Most texts do not hold the name at all: one search says so, where the walk
    // below looks at every identifier (a compile calls this for every constant
    // and enumerator in every expression).
    if (n.empty() || s.find(n) == std::string::npos)
        return;
    bool inString = false;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        // Tested before the quote, so an escaped quote does not toggle the string state. A
        // backslash at the very end moves i past the size, which the loop condition handles.
        if (c == '\\') {
            i += 2;
            continue;
        }
        if (c == '"') {
            inString = !inString;
            ++i;
            continue;
        }
        if (inString || !IsIdentChar(c)) {
            ++i;
            continue;
        }
        size_t j = 0;
        while (j < n.size() && i + j < s.size() && s[i + j] == n[j])
            ++j;
        if (!n.empty() && j == n.size() && (i + j >= s.size() || !IsIdentChar(s[i + j]))) {
            s.replace(i, n.size(), replacement.str());
            // Continues behind the inserted text, so a replacement that contains the name, such as
            // "a" by "(a+1)", is not expanded again.
            i += replacement.str().size();
            continue;
        }
        // Skips the rest of an identifier that did not match; otherwise a search for "x" would hit
        // the end of "max".
        while (i < s.size() && IsIdentChar(s[i]))
            ++i;
    }
}

CString XmlEscape(const CString& text) {
    CString s = text;
    // The ampersand goes first, or the "&" of the entities added below would be escaped again.
    s.Replace("&", "&amp;");
    s.Replace("<", "&lt;");
    s.Replace("]]>", "]]&gt;");   // the one ">" that would end a document's text
    // The file's line ends are CR LF already: a stored CR LF is one line break,
    // not the two a parser would read in CR CR LF.
    s.Replace("\r\n", "\n");
    return s;
}
