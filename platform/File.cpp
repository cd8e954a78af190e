/*
 * Implements files on a POSIX descriptor and in memory behind one interface, with path queries and
 * whole-file reads beside them. A descriptor of -1 marks a closed file: reading, writing, seeking
 * and resizing then throw, while length and position answer 0 and Flush and Close do nothing.
 * Failed system calls on an open file mostly surface as exceptions carrying errno and the stored
 * path. Writers need Flush and Close before the object dies, because destruction goes through
 * Abort, which drops the result of the close.
 */
#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CString LastComponent(const CString& path) {
    // With neither separator both searches give -1, so Mid(0) returns the whole path.
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(slash + 1);
}

void FillStatus(const struct stat& st, const char* pszFileName, CFileStatus& rStatus) {
    rStatus.m_ctime = st.st_ctime;
    rStatus.m_mtime = st.st_mtime;
    rStatus.m_atime = st.st_atime;
    rStatus.m_size = uint64_t(st.st_size);
    rStatus.m_attribute = CFile::normal;
    // Tests the owner's mode bit, not whether this process may write: mode 0444 counts as
    // read-only even for root.
    if (!(st.st_mode & S_IWUSR))
        rStatus.m_attribute |= CFile::readOnly;
    if (S_ISDIR(st.st_mode))
        rStatus.m_attribute |= CFile::directory;
    const CString name = LastComponent(pszFileName);
    // A path ending in a separator has an empty last component, so the length is tested before the
    // first character.
    if (name.GetLength() > 0 && name[0] == '.')
        rStatus.m_attribute |= CFile::hidden;
}

}  // namespace

// Several errno values share one cause, so callers store the errno beside it to keep the detail.
int CFileException::OsErrorToCause(int osError) {
    switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return removeCurrentDir;
    case ENOSPC:
    case EDQUOT: return diskFull;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    case ETXTBSY: return sharingViolation;
    default: return genericException;
    }
}

CString CFileException::GetErrorMessage() const {
    const char* what = "An unknown error occurred while accessing";
    switch (m_cause) {
    case none: what = "No error occurred while accessing"; break;
    case fileNotFound: what = "Cannot find"; break;
    case badPath: what = "Invalid path:"; break;
    case tooManyOpenFiles: what = "Too many open files to open"; break;
    case accessDenied: what = "Access denied to"; break;
    case invalidFile: what = "Invalid file handle for"; break;
    case removeCurrentDir: what = "Cannot remove the current folder"; break;
    case directoryFull: what = "The folder is full:"; break;
    case badSeek: what = "Cannot seek in"; break;
    case hardIO: what = "A hardware I/O error occurred while accessing"; break;
    case sharingViolation: what = "Sharing violation on"; break;
    case lockViolation: what = "Lock violation on"; break;
    case diskFull: what = "The disk is full while writing"; break;
    case endOfFile: what = "Attempted to read past the end of"; break;
    default: break;
    }
    CString msg;
    msg.Format("%s %s.", what, m_strFileName.IsEmpty() ? "the file" : m_strFileName.GetString());
    // The system's wording follows the general one, as in "Cannot find a.txt. (No such file or
    // directory)."
    if (m_lOsError != 0)
        msg.AppendFormat(" (%s)", std::strerror(m_lOsError));
    return msg;
}

CFile::CFile(const char* pszFileName, UINT nOpenFlags) {
    // A throw here skips the destructor, which is fine because a failed Open leaves no descriptor
    // behind.
    CFileException error;
    if (!Open(pszFileName, nOpenFlags, &error))
        throw error;
}

CFile::~CFile() {
    Abort();
}

bool CFile::Open(const char* pszFileName, UINT nOpenFlags, CFileException* pError) {
    // Reopening drops the earlier descriptor first; the new path is then stored even if the open
    // fails, so errors can name it.
    Abort();
    m_strFileName = pszFileName ? pszFileName : "";
    int flags = O_CLOEXEC;
    // Only the low two bits choose the access: 0x8001 & 0x3 is 1, write only. Sharing and text or
    // binary flags have no effect here.
    switch (nOpenFlags & 0x3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    // Creating also empties an existing file unless modeNoTruncate is given; without modeCreate a
    // missing file is an error.
    if (nOpenFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(nOpenFlags & modeNoTruncate))
            flags |= O_TRUNC;
    }
    m_fd = ::open(m_strFileName.GetString(), flags, 0666);
    if (m_fd < 0) {
        // Copied at once, since later calls may overwrite errno.
        const int err = errno;
        if (pError)
            *pError = CFileException(CFileException::OsErrorToCause(err), err, m_strFileName);
        return false;
    }
    struct stat st {};
    // POSIX lets a directory be opened for reading, so it is turned away here rather than at the
    // first Read.
    if (::fstat(m_fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        if (pError)
            *pError = CFileException(CFileException::accessDenied, EISDIR, m_strFileName);
        return false;
    }
    return true;
}

void CFile::ThrowOsError(int err) const {
    throw CFileException(CFileException::OsErrorToCause(err), err, m_strFileName);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (m_fd < 0)
        throw CFileException(CFileException::invalidFile, 0, m_strFileName);
    UINT done = 0;
    auto* p = static_cast<char*>(lpBuf);
    // One read may deliver less than asked, so the loop goes on until the count is met or the end
    // is reached. Asking for 100 bytes with 60 left returns 60 without an error.
    while (done < nCount) {
        const ssize_t n = ::read(m_fd, p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowOsError(errno);
        }
        if (n == 0)
            break;
        done += UINT(n);
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (m_fd < 0)
        throw CFileException(CFileException::invalidFile, 0, m_strFileName);
    UINT done = 0;
    const auto* p = static_cast<const char*>(lpBuf);
    while (done < nCount) {
        const ssize_t n = ::write(m_fd, p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowOsError(errno);
        }
        // A write that makes no progress would loop forever, so it is reported as a full disk.
        if (n == 0)
            ThrowOsError(ENOSPC);
        done += UINT(n);
    }
}

uint64_t CFile::Seek(int64_t lOff, UINT nFrom) {
    if (m_fd < 0)
        throw CFileException(CFileException::invalidFile, 0, m_strFileName);
    const int whence = nFrom == current ? SEEK_CUR : (nFrom == end ? SEEK_END : SEEK_SET);
    const off_t pos = ::lseek(m_fd, off_t(lOff), whence);
    if (pos < 0)
        ThrowOsError(errno);
    return uint64_t(pos);
}

uint64_t CFile::GetLength() const {
    struct stat st {};
    // Failure also answers 0, so a caller can't tell it from an empty file; ReadRestOfFile
    // therefore keeps reading past the reported length.
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return 0;
    return uint64_t(st.st_size);
}

void CFile::SetLength(uint64_t nNewLen) {
    if (m_fd < 0)
        throw CFileException(CFileException::invalidFile, 0, m_strFileName);
    // The file position stays where it was, even beyond a shortened end; added bytes read as
    // zeros.
    if (::ftruncate(m_fd, off_t(nNewLen)) != 0)
        ThrowOsError(errno);
}

uint64_t CFile::GetPosition() const {
    if (m_fd < 0)
        return 0;
    // Seeking by 0 from the current position reports it without moving.
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    return pos < 0 ? 0 : uint64_t(pos);
}

void CFile::Flush() {
    if (m_fd < 0)
        return;
    // EINVAL and EROFS are tolerated because they mean the target doesn't support syncing, not
    // that data was lost.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        ThrowOsError(errno);
}

void CFile::Close() {
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    // Cleared before closing, so if this throws, the destructor won't close the same number again
    // after another open has reused it.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowOsError(errno);
}

void CFile::Abort() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CString CFile::GetFileName() const {
    return LastComponent(m_strFileName);
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // Cuts at the last dot only: "a.tar.gz" gives "a.tar", and ".profile" gives an empty title.
    return dot < 0 ? name : name.Left(dot);
}

bool CFile::GetStatus(CFileStatus& rStatus) const {
    if (m_fd < 0)
        return GetStatus(m_strFileName.GetString(), rStatus);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return false;
    FillStatus(st, m_strFileName.GetString(), rStatus);
    rStatus.m_szFullName = m_strFileName;
    return true;
}

bool CFile::GetStatus(const char* pszFileName, CFileStatus& rStatus) {
    struct stat st {};
    if (!pszFileName || ::stat(pszFileName, &st) != 0)
        return false;
    FillStatus(st, pszFileName, rStatus);
    // With a null buffer realpath allocates the result, hence the free below; if it fails, the
    // path is kept as given.
    char* full = ::realpath(pszFileName, nullptr);
    rStatus.m_szFullName = full ? full : pszFileName;
    std::free(full);
    return true;
}

void CFile::Rename(const char* pszOldName, const char* pszNewName) {
    // On POSIX an existing target file is replaced; the exception names the old path only.
    if (std::rename(pszOldName, pszNewName) != 0) {
        const int err = errno;
        throw CFileException(CFileException::OsErrorToCause(err), err, pszOldName);
    }
}

void CFile::Remove(const char* pszFileName) {
    // Removes an empty directory as well as a file.
    if (std::remove(pszFileName) != 0) {
        const int err = errno;
        throw CFileException(CFileException::OsErrorToCause(err), err, pszFileName);
    }
}

bool CMemFile::Open(const char*, UINT, CFileException* pError) {
    if (pError)
        *pError = CFileException(CFileException::genericException);
    return false;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    // Seek may leave the position past the end, so that is checked before the unsigned
    // subtraction. With 10 bytes and position 8, a request for 5 returns 2.
    const size_t n = m_pos >= m_data.size() ? 0 : std::min<size_t>(nCount, m_data.size() - m_pos);
    if (n > 0)
        std::memcpy(lpBuf, m_data.data() + m_pos, n);
    m_pos += n;
    return UINT(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0)
        return;
    // Grows only when the write passes the end, so overwriting in the middle keeps the tail. A
    // position past the end leaves zeros in between: size 4, position 6, writing 2 bytes gives
    // size 8 with bytes 4 and 5 zero.
    if (m_pos + nCount > m_data.size())
        m_data.resize(m_pos + nCount);
    std::memcpy(m_data.data() + m_pos, lpBuf, nCount);
    m_pos += nCount;
}

uint64_t CMemFile::Seek(int64_t lOff, UINT nFrom) {
    int64_t base = 0;
    if (nFrom == current)
        base = int64_t(m_pos);
    else if (nFrom == end)
        base = int64_t(m_data.size());
    const int64_t pos = base + lOff;
    // Only a position before the start is refused; one past the end is accepted and the data grows
    // at the next non-empty Write.
    if (pos < 0)
        throw CFileException(CFileException::badSeek);
    m_pos = size_t(pos);
    return m_pos;
}

void CMemFile::SetLength(uint64_t nNewLen) {
    m_data.resize(size_t(nNewLen));
    // Unlike the descriptor version, shrinking pulls the position back to the new end.
    if (m_pos > m_data.size())
        m_pos = m_data.size();
}

std::vector<uint8_t> CMemFile::Detach() {
    std::vector<uint8_t> out;
    // Swapping hands the buffer over without copying and leaves this file empty and usable.
    out.swap(m_data);
    m_pos = 0;
    return out;
}

bool IsFileReadOnly(const char* pszFileName) {
    struct stat st {};
    return pszFileName && ::stat(pszFileName, &st) == 0 && !(st.st_mode & S_IWUSR);
}

bool MakeFileWritable(const char* pszFileName) {
    struct stat st {};
    if (!pszFileName || ::stat(pszFileName, &st) != 0)
        return false;
    if (st.st_mode & S_IWUSR)
        return true;
    // The mask drops the file type bits and keeps the permissions: 0100444 becomes 0444, then 0644
    // with the owner write bit.
    return ::chmod(pszFileName, (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool FileExists(const char* pszFileName) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts, while a directory does not.
    return pszFileName && ::stat(pszFileName, &st) == 0 && S_ISREG(st.st_mode);
}

bool IsSameFile(const char* pszA, const char* pszB) {
    if (!pszA || !pszB)
        return false;
    // Comparing the text first lets paths to files that don't exist match, such as "a/./b" and
    // "a/b".
    if (std::filesystem::path(pszA).lexically_normal() == std::filesystem::path(pszB).lexically_normal())
        return true;
    struct stat a {};
    struct stat b {};
    // An inode number is unique only within its device, so both must agree.
    return ::stat(pszA, &a) == 0 && ::stat(pszB, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int64_t GetFileModificationTime(const char* pszFileName) {
    struct stat st {};
    if (!pszFileName || ::stat(pszFileName, &st) != 0)
        return 0;
    return int64_t(st.st_mtime);
}

std::vector<uint8_t> ReadRestOfFile(CFile& file) {
    std::vector<uint8_t> bytes;
    ReadRestOfFile(file, bytes);
    return bytes;
}

void ReadRestOfFile(CFile& file, std::vector<uint8_t>& bytes) {
    const uint64_t nLength = file.GetLength();
    const uint64_t nPosition = file.GetPosition();
    constexpr uint64_t kMaxRead = 0x40000000u;
    bytes.clear();
    // Larger remainders skip the single read and go through the chunk loop; the limit also keeps
    // the size within the UINT that Read takes.
    if (nLength > nPosition && nLength - nPosition <= kMaxRead) {
        bytes.resize(size_t(nLength - nPosition));
        const UINT n = file.Read(bytes.data(), UINT(bytes.size()));
        if (n < bytes.size()) {   // it shrank meanwhile: that is its end
            bytes.resize(n);
            return;
        }
    }
    // Whatever follows the known length (or all of it, when none is known).
    uint8_t chunk[65536];
    // Runs even after a complete first read, to pick up bytes appended meanwhile; normally its
    // first Read returns 0 and ends it.
    for (UINT n; (n = file.Read(chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
}

bool ReadWholeFile(const char* pszFileName, std::vector<uint8_t>& bytes, CFileException* pError) {
    bytes.clear();
    CFile file;
    if (!file.Open(pszFileName, CFile::modeRead | CFile::typeBinary, pError))
        return false;
    try {
        bytes = ReadRestOfFile(file);
        // Closed explicitly so that a failing close is reported too, which the destructor would
        // not do.
        file.Close();
    } catch (const CFileException& e) {
        if (pError)
            *pError = e;
        // Partial contents are dropped, so a false result always comes with an empty vector.
        bytes.clear();
        return false;
    }
    return true;
}
