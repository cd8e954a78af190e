/*
 * Gathers small writes in the buffer and hands them to WriteFiltered in one run when the buffer
 * fills, a longer run arrives or the stream is flushed.
 */
#include "platform/FilterOutBuf.h"

#include <cstring>

bool CFilterOutBuf::WriteGathered() {
    if (pptr() > pbase())
        WriteFiltered(pbase(), pptr() - pbase());
    // The buffer is emptied even when the target has failed, so pptr() has room again.
    setp(m_buffer, m_buffer + kBufferSize);
    return bool(m_target);
}

CFilterOutBuf::int_type CFilterOutBuf::overflow(int_type ch) {
    if (!WriteGathered())
        return traits_type::eof();
    // An eof argument carries no byte to store; not_eof keeps the success result from reading as
    // failure.
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

std::streamsize CFilterOutBuf::xsputn(const char* s, std::streamsize n) {
    if (n <= epptr() - pptr()) {
        std::memcpy(pptr(), s, size_t(n));
        pbump(int(n));
        return n;
    }
    // A run longer than the room left goes through at once, after what is gathered.
    if (!WriteGathered())
        return 0;
    WriteFiltered(s, n);
    return m_target ? n : 0;
}

int CFilterOutBuf::sync() {
    const bool ok = WriteGathered();
    m_target.flush();
    return ok && m_target ? 0 : -1;
}
