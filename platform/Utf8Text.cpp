/*
 * Converts between Windows-1252 bytes and Unicode characters, and writes characters as UTF-8. A
 * table covers the bytes 0x80 to 0x9F, where byte and character number differ; the others map to
 * themselves. Utf8FromCp1252 puts the pieces together for a whole text, and CUtf8OutBuf runs it on
 * each block written. No state passes from one byte to the next, so a text may be split between
 * blocks anywhere.
 */
#include "platform/Utf8Text.h"

namespace {

// Windows-1252 0x80..0x9F; 0 marks the five bytes it leaves undefined.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

char32_t Cp1252ToUnicode(unsigned char b) {
    if (b >= 0x80 && b < 0xA0)
        return kHigh[b - 0x80];
    return b;
}

// 0x80 to 0x9F stay out of the direct range because those bytes stand for other characters: 0x20AC
// is found at index 0 and gives 0x80, while 0x85 is in no slot and gives -1.
int UnicodeToCp1252(char32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u < 0x100))
        return int(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == u)
            return 0x80 + i;
    return -1;
}

bool IsReplacedInUtf8Output(unsigned char b) {
    if (b < 0x20)
        return b != '\t' && b != '\n' && b != '\r';
    // Zero can only mean undefined here, as byte 0 has already returned above.
    return Cp1252ToUnicode(b) == 0;
}

// The lead byte holds the length and the top bits, each following byte six more bits: 0x20AC takes
// the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xF0 | (u >> 18));
        out += char(0x80 | ((u >> 12) & 0x3F));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

std::string Utf8FromCp1252(std::string_view text) {
    // Printable ASCII, tabs and line ends stay as they are, and most texts are
    // nothing else: such a run is copied whole.
    const auto isKept = [](unsigned char b) { return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r'; };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t end = i;
        while (end < text.size() && isKept(static_cast<unsigned char>(text[end])))
            ++end;
        out.append(text.data() + i, end - i);
        if (end == text.size())
            break;
        const auto b = static_cast<unsigned char>(text[end]);
        AppendUtf8(out, IsReplacedInUtf8Output(b) ? kReplacement : Cp1252ToUnicode(b));
        i = end + 1;
    }
    return out;
}

void CUtf8OutBuf::WriteFiltered(const char* s, std::streamsize n) {
    const std::string utf8 = Utf8FromCp1252(std::string_view(s, size_t(n)));
    Target().write(utf8.data(), std::streamsize(utf8.size()));
}
