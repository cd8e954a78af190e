#include "build_export/SimFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kBufferSize = 64 * 1024;

// Reads a file through a buffer and delivers CR LF as LF, the way the original's
// text-mode reads saw the file.
class CSimFileReader {
public:
    explicit CSimFileReader(const CString& strPath) : m_fd(::open(strPath.GetString(), O_RDONLY | O_CLOEXEC)) {
        m_buf.resize(kBufferSize);
    }
    ~CSimFileReader() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CSimFileReader(const CSimFileReader&) = delete;
    CSimFileReader& operator=(const CSimFileReader&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    bool HasFailed() const { return m_bFailed; }

    // -1 at the end.
    int Get() {
        int c = RawGet();
        if (c == '\r' && RawPeek() == '\n')
            c = RawGet();
        return c;
    }
    int Peek() {
        const int c = RawPeek();
        if (c == '\r' && m_pos + 1 < m_len && m_buf[m_pos + 1] == '\n')
            return '\n';
        return c;
    }
    void Skip(int n) {
        for (int i = 0; i < n; ++i)
            Get();
    }
    // A decimal number after white space, as a formatted stream read takes it.
    bool ReadNumber(int& value) {
        while (IsSpace(Peek()))
            Get();
        bool negative = false;
        if (Peek() == '-' || Peek() == '+')
            negative = Get() == '-';
        int64_t v = 0;
        int digits = 0;
        for (; Peek() >= '0' && Peek() <= '9'; ++digits) {
            v = v * 10 + (Get() - '0');
            if (v > int64_t(INT32_MAX) + 1)
                return false;
        }
        if (digits == 0)
            return false;
        v = negative ? -v : v;
        if (v > INT32_MAX || v < INT32_MIN)
            return false;
        value = int(v);
        return true;
    }
    static bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    // The bytes read and not taken yet, reading more when none are left; empty at the end.
    std::string_view Buffered() {
        if (m_pos >= m_len && !Fill())
            return {};
        return {m_buf.data() + m_pos, m_len - m_pos};
    }
    void Pass(size_t n) { m_pos += n; }

private:
    int RawGet() {
        if (m_pos >= m_len && !Fill())
            return -1;
        return static_cast<unsigned char>(m_buf[m_pos++]);
    }
    int RawPeek() {
        if (m_pos >= m_len && !Fill())
            return -1;
        return static_cast<unsigned char>(m_buf[m_pos]);
    }
    // Moves what is left to the front and reads more behind it.
    bool Fill() {
        if (m_fd < 0 || m_bEnd)
            return m_pos < m_len;
        const size_t keep = m_len - m_pos;
        if (keep > 0)
            std::memmove(m_buf.data(), m_buf.data() + m_pos, keep);
        m_pos = 0;
        m_len = keep;
        for (;;) {
            const ssize_t n = ::read(m_fd, m_buf.data() + m_len, m_buf.size() - m_len);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                m_bFailed = true;
            if (n <= 0)
                m_bEnd = true;
            else
                m_len += size_t(n);
            break;
        }
        return m_pos < m_len;
    }

    int m_fd;
    std::vector<char> m_buf;
    size_t m_pos = 0;
    size_t m_len = 0;
    bool m_bEnd = false;
    bool m_bFailed = false;
};

// The header as the original reads it: "Sim-Format" skipped by its length, the
// format, one character, "File-Version" skipped by its length, the version.
bool ReadHeader(CSimFileReader& in, int& nFormat, int& nVersion) {
    in.Skip(int(std::strlen("Sim-Format")));
    if (!in.ReadNumber(nFormat))
        return false;
    in.Skip(1);
    in.Skip(int(std::strlen("File-Version")));
    return in.ReadNumber(nVersion);
}

}  // namespace

CSimFileBuf::CSimFileBuf() {
    m_in.resize(kBufferSize);
    m_out.reserve(2 * kBufferSize);
    setp(m_in.data(), m_in.data() + m_in.size());
}

CSimFileBuf::~CSimFileBuf() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CSimFileBuf::Open(const CString& strPath) {
    if (m_fd >= 0)
        Close();
    m_bFailed = false;
    m_strError.Empty();
    m_nWritten = 0;
    setp(m_in.data(), m_in.data() + m_in.size());
    m_fd = ::open(strPath.GetString(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        Fail(errno);
        return false;
    }
    return true;
}

bool CSimFileBuf::Close() {
    if (m_fd < 0)
        return false;
    FlushPending();
    // The file is only trusted (and renamed over the old one) once it is on disk.
    if (!m_bFailed && ::fsync(m_fd) != 0 && errno != EINVAL)
        Fail(errno);
    if (::close(m_fd) != 0 && !m_bFailed)
        Fail(errno);
    m_fd = -1;
    return !m_bFailed;
}

void CSimFileBuf::Fail(int nErrno) {
    if (m_bFailed)
        return;
    m_bFailed = true;
    m_strError = std::strerror(nErrno);
}

bool CSimFileBuf::WriteRaw(const char* p, size_t n) {
    while (n > 0 && !m_bFailed) {
        const ssize_t w = ::write(m_fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            Fail(w < 0 ? errno : ENOSPC);
            break;
        }
        p += w;
        n -= size_t(w);
        m_nWritten += uint64_t(w);
    }
    return !m_bFailed;
}

bool CSimFileBuf::FlushPending() {
    const char* p = pbase();
    const char* end = pptr();
    setp(m_in.data(), m_in.data() + m_in.size());
    if (m_fd < 0 || m_bFailed)
        return false;
    m_out.resize(size_t(end - p) * 2);
    char* q = m_out.data();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* stop = nl ? nl : end;
        std::memcpy(q, p, size_t(stop - p));
        q += stop - p;
        p = stop;
        if (nl) {
            *q++ = '\r';
            *q++ = '\n';
            ++p;
        }
    }
    return WriteRaw(m_out.data(), size_t(q - m_out.data()));
}

CSimFileBuf::int_type CSimFileBuf::overflow(int_type ch) {
    if (!FlushPending())
        return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

std::streamsize CSimFileBuf::xsputn(const char* s, std::streamsize n) {
    std::streamsize done = 0;
    while (done < n) {
        std::streamsize room = epptr() - pptr();
        if (room == 0) {
            if (!FlushPending())
                return done;
            room = epptr() - pptr();
        }
        const std::streamsize chunk = std::min(room, n - done);
        std::memcpy(pptr(), s + done, size_t(chunk));
        pbump(int(chunk));
        done += chunk;
    }
    return done;
}

int CSimFileBuf::sync() { return FlushPending() ? 0 : -1; }

bool CSimFileWriter::Open(const CString& strPath) {
    clear();
    return m_buf.Open(strPath);
}

bool CSimFileWriter::Close() {
    const bool ok = m_buf.Close() && !bad();
    return ok;
}

bool ReadSimHeader(const CString& strPath, int& nFormat, int& nVersion) {
    CSimFileReader in(strPath);
    if (!in.IsOpen())
        return false;
    return ReadHeader(in, nFormat, nVersion);
}

int ReadSimFileVersion(const CString& strPath) {
    int nFormat = 0;
    int nVersion = 0;
    return ReadSimHeader(strPath, nFormat, nVersion) ? nVersion : 0;
}

namespace {

// How many bytes the two spans start with alike.
size_t CommonPrefix(std::string_view a, std::string_view b) {
    constexpr size_t kBlock = 4096;
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i + kBlock <= n && std::memcmp(a.data() + i, b.data() + i, kBlock) == 0)
        i += kBlock;
    const size_t end = std::min(n, i + kBlock);
    return size_t(std::mismatch(a.data() + i, a.data() + end, b.data() + i).first - a.data());
}

// Passes over the bytes both files have next, block by block; it stops where
// they part or where one of them ends.
void PassCommonBytes(CSimFileReader& a, CSimFileReader& b) {
    for (;;) {
        const size_t n = CommonPrefix(a.Buffered(), b.Buffered());
        if (n == 0)
            return;
        a.Pass(n);
        b.Pass(n);
    }
}

}  // namespace

int CompareSimFiles(const CString& strOldPath, const CString& strNewPath) {
    CSimFileReader oldFile(strOldPath);
    if (!oldFile.IsOpen())
        return 1;
    int nFormat = 0;
    int nVersion = 0;
    if (!ReadHeader(oldFile, nFormat, nVersion) || nFormat != kSimFormat)
        return 1;
    CSimFileReader newFile(strNewPath);
    if (!newFile.IsOpen() || !ReadHeader(newFile, nFormat, nVersion))
        return 1;
    // Byte for byte: a blank or a tab inside a string constant is a change the
    // engine sees, so only the headers (the File-Version) are left out.
    PassCommonBytes(oldFile, newFile);
    const bool bBothEnded = oldFile.Buffered().empty() && newFile.Buffered().empty();
    return bBothEnded && !oldFile.HasFailed() && !newFile.HasFailed() ? 0 : 1;
}
