#pragma once
// Text files with Windows line ends. The stored text files (APD, TPD, .sim, ...)
// have CR LF where a writer produced a line end; readers accept CR LF and LF.
//
// CCrLfOStream wraps a byte stream and writes every "\n" as "\r\n", so writers can
// emit their texts exactly as they are worded. CCrLfIStream wraps a byte stream and
// delivers every "\r\n" as "\n" (a lone CR stays as it is).
#include "platform/FilterOutBuf.h"
#include "platform/String.h"

#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

class CCrLfOutBuf : public CFilterOutBuf {
public:
    using CFilterOutBuf::CFilterOutBuf;

protected:
    void WriteFiltered(const char* s, std::streamsize n) override;
};

using CCrLfOStream = CFilterOStream<CCrLfOutBuf>;

class CCrLfInBuf : public std::streambuf {
public:
    explicit CCrLfInBuf(std::istream& source) : m_source(source) {}

protected:
    int_type underflow() override;

private:
    std::istream& m_source;
    char m_ch = 0;
};

class CCrLfIStream : public std::istream {
public:
    explicit CCrLfIStream(std::istream& source) : std::istream(nullptr), m_buf(source) { rdbuf(&m_buf); }

private:
    CCrLfInBuf m_buf;
};

// Reads one line without its line end (LF or CR LF). False at the end of the
// stream when nothing was read.
bool ReadTextLine(std::istream& in, std::string& line);
bool ReadTextLine(std::istream& in, CString& line);
// Writes the text and CR LF.
void WriteTextLine(std::ostream& out, const CString& text);
// Splits a text at CR LF, LF or a lone CR, for showing stored texts line by line.
std::vector<CString> SplitLines(const CString& text);
