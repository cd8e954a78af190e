#pragma once
// The compiled files on disk. CSimFileWriter is the output stream of a .sim, .tmp
// or .bim file: text with CR LF line ends (every "\n" the writers emit becomes
// "\r\n"), buffered, and checked: Close() says whether every byte reached the
// file. The reading side gets the header of an old file (format number and
// File-Version) and compares two files after their headers.
#include "platform/String.h"

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <vector>

// The format number of the compiled files this editor writes.
constexpr int kSimFormat = 13;

class CSimFileBuf : public std::streambuf {
public:
    CSimFileBuf();
    ~CSimFileBuf() override;
    CSimFileBuf(const CSimFileBuf&) = delete;
    CSimFileBuf& operator=(const CSimFileBuf&) = delete;

    // Creates or truncates the file.
    bool Open(const CString& strPath);
    // Flushes, syncs to disk and closes; false when anything failed since Open.
    bool Close();
    bool IsOpen() const { return m_fd >= 0; }
    bool HasFailed() const { return m_bFailed; }
    // The system's reason of the first failure.
    const CString& GetError() const { return m_strError; }
    // Bytes handed to the file so far (after line-end translation).
    uint64_t GetBytesWritten() const { return m_nWritten; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    bool FlushPending();
    bool WriteRaw(const char* p, size_t n);
    void Fail(int nErrno);

    int m_fd = -1;
    bool m_bFailed = false;
    CString m_strError;
    uint64_t m_nWritten = 0;
    std::vector<char> m_in;     // what the writers put, line ends as "\n"
    std::vector<char> m_out;    // the same with "\r\n"
};

class CSimFileWriter : public std::ostream {
public:
    CSimFileWriter() : std::ostream(nullptr) { rdbuf(&m_buf); }

    bool Open(const CString& strPath);
    bool Close();
    bool IsOpen() const { return m_buf.IsOpen(); }
    const CString& GetError() const { return m_buf.GetError(); }
    uint64_t GetBytesWritten() const { return m_buf.GetBytesWritten(); }

private:
    CSimFileBuf m_buf;
};

// The first two numbers of a compiled file: the keywords are skipped by their
// length, not compared. False when the file cannot be opened or a number cannot
// be read (line ends may be CR LF or LF).
bool ReadSimHeader(const CString& strPath, int& nFormat, int& nVersion);
// The File-Version of the file; 0 when there is none or it cannot be read.
int ReadSimFileVersion(const CString& strPath);
// 0 when both files are equal byte for byte after their headers; else non-zero (also when the old one cannot be opened or has another format).
int CompareSimFiles(const CString& strOldPath, const CString& strNewPath);
