/*
 * Converts a name in one pass. ASCII bytes are copied, a well-formed longer sequence is decoded
 * and becomes one output byte, and a byte that starts no such sequence is copied alone, so
 * decoding resumes at the very next byte.
 */
#include "platform/FileNameText.h"

#include "platform/Utf8Text.h"

#include <string>

namespace {

// The length of the UTF-8 sequence at p (at most n bytes) and its character, or 0
// when the bytes there are no well-formed sequence.
size_t DecodeUtf8(const unsigned char* p, size_t n, char32_t& u) {
    const unsigned char b = p[0];
    size_t len = 0;
    // C0 and C1 could only lead overlong forms, so the range starts at C2.
    if (b >= 0xC2 && b <= 0xDF)
        len = 2, u = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
        len = 3, u = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4)
        len = 4, u = b & 0x07;
    else
        return 0;
    if (len > n)
        return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        // For C3 BC, 0x03 shifted by six and joined with 0x3C gives 0xFC, the "ü".
        u = (u << 6) | (p[i] & 0x3F);
    }
    const char32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    // Catches what the lead byte lets through: E0 80 80 decodes to 0, below the three-byte minimum
    // 0x800.
    if (u < minimum || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
        return 0;
    return len;
}

}  // namespace

CString FileNameText(const CString& strName) {
    const std::string& bytes = strName.str();
    std::string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < bytes.size();) {
        if (p[i] < 0x80) {
            out += char(p[i++]);
            continue;
        }
        char32_t u = 0;
        if (const size_t len = DecodeUtf8(p + i, bytes.size() - i, u)) {
            const int b = UnicodeToCp1252(u);
            out += b >= 0 ? char(b) : '?';
            i += len;
        } else {
            out += char(p[i++]);
        }
    }
    return CString(std::move(out));
}
