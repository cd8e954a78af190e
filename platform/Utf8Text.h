#pragma once
// Stored texts are Windows-1252 bytes; files meant for other tools (XML, source
// code) are UTF-8. These convert one to the other.
//
// Bytes that are no character for such a file (control bytes other than tab, LF
// and CR, and the five bytes Windows-1252 leaves undefined) become U+FFFD, the
// replacement character, so every input gives a well-formed UTF-8 text.
#include "platform/FilterOutBuf.h"

#include <ostream>
#include <string>
#include <string_view>

// The Unicode character of a Windows-1252 byte; 0 for the five undefined bytes.
char32_t Cp1252ToUnicode(unsigned char b);
// The byte of a Unicode character in Windows-1252, or -1 when it has none.
int UnicodeToCp1252(char32_t u);
// True for a byte that becomes U+FFFD in a UTF-8 output file.
bool IsReplacedInUtf8Output(unsigned char b);
// The UTF-8 form of one character.
void AppendUtf8(std::string& out, char32_t u);
// The whole text as UTF-8.
std::string Utf8FromCp1252(std::string_view text);

// Transcodes every byte written through it and passes the UTF-8 on.
class CUtf8OutBuf : public CFilterOutBuf {
public:
    using CFilterOutBuf::CFilterOutBuf;

protected:
    void WriteFiltered(const char* s, std::streamsize n) override;
};

using CUtf8OStream = CFilterOStream<CUtf8OutBuf>;
