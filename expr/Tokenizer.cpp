// The tokenizer half of QX_Parser: a finite automaton over 14 character classes.
#include "expr/Parser.h"

#include "expr/FormatString.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Row = state, column = class of the character just read. 0-13: next state;
// 30 and above: the action that ends the token.
constexpr int32_t kTransitions[14][14] = {
    /* 0 */ {40, 1, 2, 0, 5, 8, 7, 9, 10, 11, 12, 13, 54, 32},
    /* 1 */ {41, 1, 1, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41},
    /* 2 */ {42, 42, 2, 42, 42, 42, 42, 42, 42, 42, 42, 3, 42, 42},
    /* 3 */ {30, 30, 4, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    /* 4 */ {43, 43, 4, 43, 43, 43, 43, 43, 43, 43, 43, 43, 43, 43},
    /* 5 */ {31, 5, 5, 5, 6, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    /* 6 */ {44, 44, 44, 44, 5, 44, 44, 44, 44, 44, 44, 44, 44, 44},
    /* 7 */ {45, 45, 45, 45, 45, 45, 45, 46, 45, 45, 45, 45, 45, 45},
    /* 8 */ {47, 47, 47, 47, 47, 47, 47, 48, 47, 47, 47, 47, 47, 47},
    /* 9 */ {32, 32, 32, 32, 32, 32, 32, 49, 32, 32, 32, 32, 32, 32},
    /* 10 */ {53, 53, 53, 53, 53, 53, 53, 50, 53, 53, 53, 53, 53, 53},
    /* 11 */ {32, 32, 32, 32, 32, 32, 32, 32, 32, 51, 32, 32, 32, 32},
    /* 12 */ {32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 52, 32, 32, 32},
    /* 13 */ {55, 55, 4, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55, 55},
};

// ASCII ranges only, so the locale never changes what a letter or a blank is.
constexpr std::array<uint8_t, 256> MakeClassTable() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        // Class 13 takes whatever no branch below claims: control bytes, NUL, bytes above 127.
        // Between tokens it ends in action 32, while row 5 keeps it, so a string constant may hold
        // such bytes, NUL excepted. Class 0 is given to no byte; it stands for the end of the
        // text.
        uint8_t k = 13;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
            k = 1;
        else if (c >= '0' && c <= '9')
            k = 2;
        else if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
            k = 3;
        else if (c == '"')
            k = 4;
        else if (c == '>')
            k = 5;
        else if (c == '<')
            k = 6;
        else if (c == '=')
            k = 7;
        else if (c == '!')
            k = 8;
        else if (c == '&')
            k = 9;
        else if (c == '|')
            k = 10;
        else if (c == '.')
            k = 11;
        else {
            switch (c) {
            case '%': case '(': case ')': case '*': case '+': case ',': case '-':
            case '/': case ':': case '?': case '[': case ']': case '{': case '}':
                k = 12;
                break;
            default:
                break;
            }
        }
        t[static_cast<size_t>(c)] = k;
    }
    return t;
}

constexpr std::array<uint8_t, 256> kCharClass = MakeClassTable();

// The tokens of one character of class 12, with their subtype.
struct SingleCharToken {
    char c;
    int type;
    int subtype;
};

// Must list the same characters as the class 12 switch above. One with the class but no entry here
// would leave the token with the type ClearToken gave it, kTokenEnd, and so look like the end of
// the text.
constexpr SingleCharToken kSingleCharTokens[] = {
    {'+', kTokenAdditive, 0},       {'-', kTokenAdditive, 1},       {'*', kTokenMultiplicative, 0},
    {'/', kTokenMultiplicative, 1}, {'%', kTokenMultiplicative, 2}, {'(', kTokenParenthesis, 0},
    {')', kTokenParenthesis, 1},    {',', kTokenComma, 0},          {'[', kTokenBracket, 0},
    {']', kTokenBracket, 1},        {'{', kTokenBrace, 0},          {'}', kTokenBrace, 1},
    {'?', kTokenQuestion, 0},       {':', kTokenColon, 0},
};

const SingleCharToken* FindSingleCharToken(int c) {
    for (const SingleCharToken& token : kSingleCharTokens)
        if (token.c == c)
            return &token;
    return nullptr;
}

}  // namespace

int QX_Parser::GetCharClass(int c) {
    // ReadChar reports the end as -1, which gets class 0, the end column of the transition table.
    if (c < 0 || c > 255)
        return 0;
    return kCharClass[static_cast<size_t>(c)];
}

void QX_Parser::SetText(const std::string& text) {
    m_strText = text;
    m_nReadPos = 0;
    m_bAtEnd = false;
    // Keep the slots of an ordinary text for the next one, not those of a huge one.
    constexpr size_t kKeptSlots = 256;
    if (m_tokens.size() > kKeptSlots)
        m_tokens.resize(kKeptSlots);
    m_nTokenCount = 0;
    m_nTokenIndex = -1;
    // With no token stored and the index at -1, Advance takes its reading path, so the first token
    // is already current when SetText returns.
    Advance();
}

// Steps first and copies after, so right after SetText it gives the second token; the first is had
// from GetCurrentToken.
void QX_Parser::NextToken(QX_Token& token) {
    Advance();
    token = GetCurrentToken();
}

void QX_Parser::ReadNextToken() {
    if (m_nTokenCount == static_cast<int>(m_tokens.size()))
        m_tokens.emplace_back();
    // Taken only after emplace_back, which may move the slots to a new buffer and leave an earlier
    // pointer dangling.
    m_pToken = &m_tokens[static_cast<size_t>(m_nTokenCount)];
    ReadToken();
    // Advance comes here only with the index on the last stored token, and raising both by one
    // keeps it there. Once the text is used up, each further call stores one more kTokenEnd token.
    ++m_nTokenCount;
    ++m_nTokenIndex;
}

// Only the index moves; the stored tokens stay, and Advance replays them before it reads on.
// Stepping back too far stops at the first token.
void QX_Parser::UnreadTokens(int n) {
    m_nTokenIndex -= n;
    if (m_nTokenIndex < 0)
        m_nTokenIndex = 0;
}

void QX_Parser::GetPreviousToken(QX_Token& token) const {
    if (m_nTokenIndex >= 1)
        token = m_tokens[static_cast<size_t>(m_nTokenIndex - 1)];
    else
        token = QX_Token{};
}

// Reading gives the byte as 0 to 255, or -1 at the end, and m_bAtEnd then stays set until the next
// SetText. Stepping back gives the byte that will be read next.
inline int QX_Parser::ReadChar(bool stepBack) {
    if (!stepBack) {
        if (m_bAtEnd || m_nReadPos >= static_cast<int>(m_strText.size())) {
            m_bAtEnd = true;
            return -1;
        }
        return static_cast<unsigned char>(m_strText[static_cast<size_t>(m_nReadPos++)]);
    }
    // The end consumed no character, so there is none to give back. After "12" the read that ends
    // the integer returns -1, and the UnreadChar that follows must leave the position at 2, or the
    // digit 2 would be read again.
    if (m_nReadPos == 0 || m_bAtEnd)
        return m_bAtEnd ? -1 : static_cast<unsigned char>(m_strText.empty() ? 0 : m_strText[0]);
    --m_nReadPos;
    return static_cast<unsigned char>(m_strText[static_cast<size_t>(m_nReadPos)]);
}

// Returns true when the character was dropped: with 999 stored, the next one only raises length.
inline bool QX_Parser::AppendChar(int c) {
    ++m_pToken->length;
    if (static_cast<int>(m_pToken->text.size()) >= kMaxTokenText)
        return true;
    m_pToken->text.push_back(static_cast<char>(c));
    return false;
}

// Returns true when the character was dropped, as AppendChar does. Escapes are resolved here, out
// of the automaton's sight, so \" does not close the string. A doubled quote comes through rows 6
// and 5: "a""b" gives a"b.
bool QX_Parser::AppendStringChar(int c) {
    if (c == '"' && m_pToken->text.empty())
        return false;  // the opening quote, or the first of a doubled one
    if (c == '\\') {
        const int next = ReadChar(false);
        switch (next) {
        case '"': return AppendChar('"');
        case '\\': return AppendChar('\\');
        case 'n': return AppendChar('\n');
        case 't': return AppendChar('\t');
        default:
            // An unknown escape keeps its backslash, and the character after it goes back to the
            // loop in ReadToken, which still has to catch a NUL or the end of the text there.
            UnreadChar();
            return AppendChar('\\');
        }
    }
    return AppendChar(c);
}

inline void QX_Parser::ClearToken() {
    m_pToken->text.clear();
    m_pToken->length = 0;
    m_pToken->type = kTokenEnd;
    m_pToken->subtype = 0;
}

// Callers format the message from the token's own text before the call, so that text can be
// replaced here.
void QX_Parser::RaiseError(std::string message) {
    m_pToken->type = kTokenError;
    m_pToken->subtype = 0;
    m_pToken->text = std::move(message);
    m_pToken->length = static_cast<int>(m_pToken->text.size());
}

void QX_Parser::CheckIntegerLength() {
    // Counts characters, not the value, leading zeros included: 2147483647 has ten and passes,
    // 00000000001 has eleven and becomes an error token.
    if (m_pToken->length > 10)
        RaiseError(QX_FormatString("Integer constant '%s' too large.", m_pToken->text.c_str()));
}

void QX_Parser::CheckRealLength() {
    // The decimal point counts too: 1234.567890 has eleven characters and just passes.
    if (m_pToken->length > 11)
        RaiseError(QX_FormatString("Real constant '%s' too large.", m_pToken->text.c_str()));
}

inline void QX_Parser::ReadToken() {
    ClearToken();
    // Blanks and identifiers, the commonest runs, are taken whole; the automaton
    // below reads them the same way one character at a time.
    const char* const text = m_strText.data();
    const int size = static_cast<int>(m_strText.size());
    if (!m_bAtEnd) {
        int pos = m_nReadPos;
        while (pos < size && kCharClass[static_cast<unsigned char>(text[pos])] == 3)
            ++pos;
        m_nReadPos = pos;
        if (pos < size && kCharClass[static_cast<unsigned char>(text[pos])] == 1) {
            int end = pos + 1;
            while (end < size) {
                const uint8_t k = kCharClass[static_cast<unsigned char>(text[end])];
                if (k != 1 && k != 2)
                    break;
                ++end;
            }
            // The full length is kept although the text is capped: an identifier of 1200
            // characters has length 1200 and its first 999 as text.
            m_pToken->length = end - pos;
            m_pToken->text.assign(text + pos, static_cast<size_t>(std::min(end - pos, kMaxTokenText)));
            m_pToken->type = kTokenIdentifier;
            m_nReadPos = end;
            return;
        }
    }
    int state = 0;
    bool overflow = false;
    for (;;) {
        const int c = ReadChar(false);
        if (c == 0 && state == 5) {
            // A NUL inside a string constant: every reader of the text would end
            // the string there, so it is refused like a NUL anywhere else.
            FinishToken(32, c, overflow);
            return;
        }
        // For "12)" the states run 0, 2, 2, and the ")" then gives action 42, an integer, with the
        // ")" left for the next token.
        const int entry = kTransitions[state][c < 0 ? 0 : kCharClass[static_cast<size_t>(c)]];
        if (entry >= 30) {
            FinishToken(entry, c, overflow);
            return;
        }
        // The append stands before the || so that it still runs after an overflow; the other way
        // round, escapes would no longer be consumed. Entries 0 and 6, a blank and a quote that
        // may close the string, add nothing to the text.
        if (entry == 5)
            overflow = AppendStringChar(c) || overflow;
        else if (entry != 0 && entry != 6)
            AppendChar(c);  // an identifier past the cap silently keeps its head
        state = entry;
    }
}

// The character c that led to the action is already consumed. Each case either keeps it as part of
// the token, drops it, or gives it back with UnreadChar.
inline void QX_Parser::FinishToken(int action, int c, bool overflow) {
    auto set = [this](int type, int subtype) {
        m_pToken->type = type;
        m_pToken->subtype = subtype;
    };
    switch (action) {
    case 30:
        RaiseError(QX_FormatString("Expecting digits after decimal in real constant '%s'\n",
                                   m_pToken->text.c_str()));
        break;
    case 31:
        RaiseError(QX_FormatString("Embedded EOF in comment/string constant '%s'.",
                                   m_pToken->text.c_str()));
        break;
    // Rows 9, 11 and 12 also lead here, when "=", "&" or "|" is not followed by its second half.
    // Nothing is given back, so the next token starts further on and a run of bad characters
    // cannot stall the tokenizer.
    case 32:
        // At the end of the text (or on a NUL byte) there is no character to show.
        if (c <= 0)
            RaiseError("Invalid symbol ''.");
        else
            RaiseError(QX_FormatString("Invalid symbol '%c'.", c));
        break;
    case 40:
        set(kTokenEnd, 0);
        break;
    case 41:
        set(kTokenIdentifier, 0);
        UnreadChar();
        break;
    case 42:
        // The length check comes before the give-back, so a too-long integer also
        // swallows the character after it.
        set(kTokenInteger, 0);
        CheckIntegerLength();
        if (m_pToken->type == kTokenInteger)
            UnreadChar();
        break;
    // The length check must follow set, which would otherwise turn its error token back into a
    // real.
    case 43:
        set(kTokenReal, 0);
        UnreadChar();
        CheckRealLength();
        break;
    // Only the character after a quote tells whether that quote closed the string, so this case
    // has read one too many and returns it.
    case 44:
        if (overflow) {
            RaiseError(QX_FormatString("String constant '%s' too long.", m_pToken->text.c_str()));
        } else {
            set(kTokenString, 0);
            UnreadChar();
        }
        break;
    case 45: set(kTokenComparison, 3); UnreadChar(); break;
    case 46: set(kTokenComparison, 2); AppendChar(c); break;
    case 47: set(kTokenComparison, 5); UnreadChar(); break;
    case 48: set(kTokenComparison, 4); AppendChar(c); break;
    case 49: set(kTokenComparison, 0); break;
    case 50: set(kTokenComparison, 1); AppendChar(c); break;
    case 51: set(kTokenAnd, 0); break;
    case 52: set(kTokenOr, 0); break;
    case 53: set(kTokenNot, 0); UnreadChar(); break;
    case 54:
        AppendChar(c);
        if (const SingleCharToken* pToken = FindSingleCharToken(c))
            set(pToken->type, pToken->subtype);
        break;
    // Row 13 saw no digit after the point. With one, as in ".5", it goes on to row 4 and the token
    // becomes a real.
    case 55:
        set(kTokenDot, 0);
        UnreadChar();
        break;
    default:
        break;
    }
}
