#pragma once
// Primitive text-stream encodings shared by every text file reader and writer
// (APD, TPD, .sim, XML, HTML), and the path splitting the model uses.
//
// Streams are byte streams: nothing here converts line ends, and numbers are
// written and read without the locale.
#include "platform/String.h"

#include <cstdint>
#include <istream>
#include <ostream>

// Length-prefixed string: the length in decimal, one blank, then exactly that
// many characters (blanks and line ends included). Nothing follows.
void WriteLengthPrefixedString(std::ostream& out, const CString& text);
// Skips white space, reads the length and the blank after it, then the characters.
// False when there is no number, no blank right after it, or the stream ends
// before all characters arrived (the text then holds what could be read).
//
// Old APD files (versions 10 and 11) counted each line end as two characters
// where only one arrives. While *pbLineEndCompensation is set, every line feed
// read counts twice; a carriage return read shows the file has real CR LF pairs
// and clears it (for the rest of that file's read).
bool ReadLengthPrefixedString(std::istream& in, CString& text, bool* pbLineEndCompensation = nullptr);

// A decimal integer after white space, optional sign; false when none could be
// read or it does not fit in 32 bits.
bool ReadDecimal(std::istream& in, int32_t& value);
void WriteDecimal(std::ostream& out, int32_t value);
// A record count: a decimal that is not negative. It is trusted only record by
// record: callers append each record as it is read and every record consumes
// input, so a damaged count runs into the end of the text instead of allocating.
bool ReadRecordCount(std::istream& in, int32_t& n);

// n tab characters.
void WriteIndent(std::ostream& out, int n);

// Reads exactly as many characters as the keyword has, without skipping white
// space: 0 when they equal it, else the sign of the comparison (-1 or 1).
int ReadAndCompareKeyword(std::istream& in, const char* keyword);

// The characters of the text, nothing more.
void WriteString(std::ostream& out, const CString& text);

// The file title of a path: the text between the last separator ("\" or "/")
// and the last dot of the file name; the whole file name when it has no dot.
// ("GetFileTitle" would be hidden inside classes with a member of that name.)
CString PathTitle(const CString& path);
// The text before the last separator; empty when there is none.
CString GetDirectory(const CString& path);
