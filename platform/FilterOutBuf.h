#pragma once
// An output stream that changes the bytes written through it on their way to
// another stream (line ends, character encoding). A filter says only how a run
// of bytes is written; single characters, flushing and the error state are
// common to every filter.
#include <ostream>
#include <streambuf>

class CFilterOutBuf : public std::streambuf {
public:
    explicit CFilterOutBuf(std::ostream& target) : m_target(target) {}

protected:
    // Writes the n bytes at s, as the filter changes them, to Target().
    virtual void WriteFiltered(const char* s, std::streamsize n) = 0;
    std::ostream& Target() { return m_target; }

    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    std::ostream& m_target;
};

// A stream writing through the filter TBuf into a target stream.
template <class TBuf>
class CFilterOStream : public std::ostream {
public:
    explicit CFilterOStream(std::ostream& target) : std::ostream(nullptr), m_buf(target) { rdbuf(&m_buf); }

private:
    TBuf m_buf;
};
