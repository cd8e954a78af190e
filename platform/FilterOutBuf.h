#pragma once
// An output stream that changes the bytes written through it on their way to
// another stream (line ends, character encoding). A filter says only how a run
// of bytes is written; buffering, flushing and the error state are common to
// every filter. The bytes are gathered and filtered a buffer at a time, since
// a writer's small insertions each cost a pass through every stream below;
// a filter therefore changes each byte on its own, whatever run it comes in.
#include <ostream>
#include <streambuf>

class CFilterOutBuf : public std::streambuf {
public:
    explicit CFilterOutBuf(std::ostream& target) : m_target(target) { setp(m_buffer, m_buffer + kBufferSize); }

protected:
    // Writes the n bytes at s, as the filter changes them, to Target().
    virtual void WriteFiltered(const char* s, std::streamsize n) = 0;
    std::ostream& Target() { return m_target; }

    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    static constexpr std::streamsize kBufferSize = 4096;

    // Filters what is gathered; false once the target has failed.
    bool WriteGathered();

    std::ostream& m_target;
    char m_buffer[kBufferSize];
};

// A stream writing through the filter TBuf into a target stream. What is still
// gathered reaches the target when the stream is flushed or goes.
template <class TBuf>
class CFilterOStream : public std::ostream {
public:
    explicit CFilterOStream(std::ostream& target) : std::ostream(nullptr), m_buf(target) { rdbuf(&m_buf); }
    ~CFilterOStream() override { m_buf.pubsync(); }

private:
    TBuf m_buf;
};
