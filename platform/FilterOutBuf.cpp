#include "platform/FilterOutBuf.h"

CFilterOutBuf::int_type CFilterOutBuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize CFilterOutBuf::xsputn(const char* s, std::streamsize n) {
    WriteFiltered(s, n);
    return m_target ? n : 0;
}

int CFilterOutBuf::sync() {
    m_target.flush();
    return m_target ? 0 : -1;
}
