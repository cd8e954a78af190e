#pragma once
// CFile, CMemFile, CFileStatus, CFileException: file access for archives and the
// readers and writers. CFile works on a POSIX descriptor so that every write, the
// flush and the close can be checked. Text mode does no conversion here: writers
// that need CR LF write it themselves (platform/TextFile.h).
#include "platform/Exception.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <cstdint>
#include <ctime>
#include <vector>

class CFileException : public CException {
public:
    enum Cause {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException(int cause = none, int osError = 0, const CString& fileName = CString())
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

    // errno to cause.
    static int OsErrorToCause(int osError);
    CString GetErrorMessage() const override;

    int m_cause;
    int m_lOsError;          // errno, 0 when none
    CString m_strFileName;
};

struct CFileStatus {
    time_t m_ctime = 0;      // status change time
    time_t m_mtime = 0;      // last modification
    time_t m_atime = 0;
    uint64_t m_size = 0;
    BYTE m_attribute = 0;    // CFile::Attribute bits
    CString m_szFullName;
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum Attribute : BYTE {
        normal = 0x00,
        readOnly = 0x01,     // the owner may not write (owner write bit clear)
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Opens or throws CFileException.
    CFile(const char* pszFileName, UINT nOpenFlags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // False (and the cause in pError) when the file cannot be opened.
    virtual bool Open(const char* pszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual UINT Read(void* lpBuf, UINT nCount);                 // bytes read; throws on I/O errors
    virtual void Write(const void* lpBuf, UINT nCount);          // throws on any short write
    virtual uint64_t Seek(int64_t lOff, UINT nFrom);
    uint64_t SeekToBegin() { return Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }
    virtual uint64_t GetLength() const;
    virtual void SetLength(uint64_t nNewLen);
    virtual uint64_t GetPosition() const;
    virtual void Flush();                                        // fsync; throws on failure
    virtual void Close();                                        // throws when the close fails
    virtual void Abort();                                        // closes, never throws
    virtual bool IsOpen() const { return m_fd >= 0; }

    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;                                 // last component
    CString GetFileTitle() const;                                // last component without extension

    // An open file's status comes from its handle (m_szFullName is the path it
    // was opened under); a closed one's from its path.
    bool GetStatus(CFileStatus& rStatus) const;
    static bool GetStatus(const char* pszFileName, CFileStatus& rStatus);
    static void Rename(const char* pszOldName, const char* pszNewName);   // throws
    static void Remove(const char* pszFileName);                         // throws

protected:
    [[noreturn]] void ThrowOsError(int err) const;

private:
    int m_fd = -1;
    CString m_strFileName;
};

// A growable in-memory file: the clipboard image, paste and delete snapshots,
// duplicating a canvas or a behaviour.
class CMemFile : public CFile {
public:
    explicit CMemFile(UINT nGrowBytes = 1024) { (void)nGrowBytes; }
    explicit CMemFile(std::vector<uint8_t> bytes) : m_data(std::move(bytes)) {}
    CMemFile(const uint8_t* pData, size_t nSize) : m_data(pData, pData + nSize) {}

    bool Open(const char*, UINT, CFileException* pError = nullptr) override;   // not supported
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    uint64_t Seek(int64_t lOff, UINT nFrom) override;
    uint64_t GetLength() const override { return m_data.size(); }
    void SetLength(uint64_t nNewLen) override;
    uint64_t GetPosition() const override { return m_pos; }
    void Flush() override {}
    void Close() override {}
    void Abort() override {}
    bool IsOpen() const override { return true; }

    const std::vector<uint8_t>& GetData() const { return m_data; }
    std::vector<uint8_t> Detach();    // takes the bytes; the file is empty afterwards

private:
    std::vector<uint8_t> m_data;
    size_t m_pos = 0;
};

// Read-only means the owner write bit is clear; a missing file is not read-only.
bool IsFileReadOnly(const char* pszFileName);
// Sets the owner write bit. False when the file is missing or its mode cannot change.
bool MakeFileWritable(const char* pszFileName);
bool FileExists(const char* pszFileName);
// Whether two paths name one file as the file system sees it: the same path once
// "." and ".." are resolved, or two names of one existing file (a link, a
// case-insensitive file system).
bool IsSameFile(const char* pszA, const char* pszB);
// Modification time in seconds, 0 when the file is missing.
int64_t GetFileModificationTime(const char* pszFileName);
// The bytes from the file's position to its end, read in one go when its length
// is known (a file that grows meanwhile is read on to its new end).
std::vector<uint8_t> ReadRestOfFile(CFile& file);
// The same into bytes, whose capacity is reused.
void ReadRestOfFile(CFile& file, std::vector<uint8_t>& bytes);
// Reads a whole file into bytes; false with a cause when it cannot be read.
bool ReadWholeFile(const char* pszFileName, std::vector<uint8_t>& bytes, CFileException* pError = nullptr);
