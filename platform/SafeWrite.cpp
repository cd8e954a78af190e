/*
 * Replaces files by filling a temporary file beside the target and renaming it into place.
 * SafeWriteFile does the work; the stream, bytes and named-file variants only wrap the caller's
 * data or writer for it, while SafeRenameOver does the last step for a temporary file that is
 * already finished. All of them, and CheckSafeWriteTargets, go through ResolveTarget and
 * TargetRefusal, so they refuse a target for the same reasons. After a rename the folder is synced
 * at once or left to the CFolderSyncScope of the thread, whose destructor does it.
 */
#include "platform/SafeWrite.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by all threads: whichever write takes the fault first fails.
std::atomic<SafeWriteFault> g_fault{SafeWriteFault::none};

// Buffers a stream's output into a CFile; a failed write makes the stream bad.
class FileOutBuf : public std::streambuf {
public:
    explicit FileOutBuf(CFile& file) : m_file(file) { setp(m_buf, m_buf + sizeof m_buf); }
    // Text of the failed write. A std::ostream only remembers that it went bad, so SafeWriteStream
    // fetches the reason from here.
    CString m_strError;

protected:
    int_type overflow(int_type ch) override {
        if (!Drain())
            return traits_type::eof();
        // Drain has just emptied the buffer, so ch fits. An eof argument asks for the flush alone,
        // and not_eof turns it into a success value.
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain() {
        const std::ptrdiff_t n = pptr() - pbase();
        if (n <= 0)
            return true;
        try {
            // n is at most the buffer's 65536 bytes, so the cast loses nothing.
            m_file.Write(pbase(), UINT(n));
        } catch (const CException& e) {
            m_strError = e.GetErrorMessage();
            return false;
        }
        setp(m_buf, m_buf + sizeof m_buf);
        return true;
    }
    CFile& m_file;
    char m_buf[65536];
};

CString ErrnoText(int err) {
    return CString(std::strerror(err));
}

// Gives "." for "x", "/" for "/x" and "a" for "a/x". Only "/" counts as a separator here.
CString FolderOf(const CString& path) {
    const int slash = path.ReverseFind('/');
    if (slash < 0)
        return ".";
    if (slash == 0)
        return "/";
    return path.Left(slash);
}

// A symbolic link keeps pointing at the file it names: write through to that file.
CString ResolveTarget(const CString& path) {
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. A path that is no link, or does
    // not exist yet, comes back unchanged.
    if (::lstat(path.GetString(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* real = ::realpath(path.GetString(), nullptr);
    if (!real)
        return path;
    CString resolved(real);
    // realpath allocated the buffer because it was given null.
    std::free(real);
    return resolved;
}

// Why the file cannot be created or replaced (the folder is missing, the name
// is a folder's, the file is read-only), or nothing.
CString TargetRefusal(const CString& target, struct stat& targetStat, bool& exists) {
    // Callers use exists and targetStat afterwards to carry the mode over, so both are set before
    // any refusal.
    exists = ::stat(target.GetString(), &targetStat) == 0;
    if (exists && S_ISDIR(targetStat.st_mode))
        return "it is a folder.";
    // rename needs write permission on the folder, not on the file, so without this test a file of
    // mode 0444 would be replaced without complaint.
    if (exists && !(targetStat.st_mode & S_IWUSR))
        return "the file is read-only.";
    struct stat folderStat {};
    if (::stat(FolderOf(target).GetString(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode))
        return "the folder does not exist.";
    return CString();
}

SafeWriteFault TakeFault() {
    // Reads and clears in one step, so two threads cannot both take the same fault.
    return g_fault.exchange(SafeWriteFault::none);
}

// A folder that cannot be synced (some file systems) is no reason to report a failure.
void SyncFolder(const CString& folder) {
    const int dirFd = ::open(folder.GetString(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// Per thread, so a scope does not affect writes on other threads unless they join it through
// CShare.
thread_local CFolderSyncScope* t_pFolderSyncScope = nullptr;

}  // namespace

// An inner scope does not register itself; its writes keep going to the outermost one, and its
// destructor does nothing.
CFolderSyncScope::CFolderSyncScope() : m_bOutermost(t_pFolderSyncScope == nullptr) {
    if (m_bOutermost)
        t_pFolderSyncScope = this;
}

// Reads m_folders without the lock, so every CShare on another thread must have ended before the
// scope does.
CFolderSyncScope::~CFolderSyncScope() {
    if (!m_bOutermost)
        return;
    t_pFolderSyncScope = nullptr;
    for (const CString& folder : m_folders)
        SyncFolder(folder);
}

bool CFolderSyncScope::Defer(const CString& folder) {
    CFolderSyncScope* pScope = t_pFolderSyncScope;
    if (!pScope)
        return false;
    // CShare can point several threads at this scope. A folder is listed once however many files
    // were renamed in it.
    const std::lock_guard<std::mutex> lock(pScope->m_mutex);
    if (std::find(pScope->m_folders.begin(), pScope->m_folders.end(), folder) == pScope->m_folders.end())
        pScope->m_folders.push_back(folder);
    return true;
}

CFolderSyncScope* CFolderSyncScope::Current() { return t_pFolderSyncScope; }

// Keeps the pointer it displaces so that shares can nest. A null pScope is allowed and makes Defer
// return false on this thread.
CFolderSyncScope::CShare::CShare(CFolderSyncScope* pScope) : m_pPrevious(t_pFolderSyncScope) {
    t_pFolderSyncScope = pScope;
}

CFolderSyncScope::CShare::~CShare() { t_pFolderSyncScope = m_pPrevious; }

void SetSafeWriteFaultForTesting(SafeWriteFault fault) {
    g_fault = fault;
}

bool SafeWriteFile(const CString& pathIn, const std::function<bool(CFile&)>& write, CString* pReason) {
    // Taken before any check, so a call that is refused early uses up the fault too.
    const SafeWriteFault fault = TakeFault();
    CString reason;
    auto fail = [&](const CString& why) {
        if (pReason)
            *pReason = "Cannot save " + pathIn + ": " + why;
        return false;
    };

    // The work is done on the resolved target, while messages show the path the caller gave.
    const CString target = ResolveTarget(pathIn);
    struct stat targetStat {};
    bool exists = false;
    if (const CString refusal = TargetRefusal(target, targetStat, exists); !refusal.IsEmpty())
        return fail(refusal);
    const CString folder = FolderOf(target);

    // A unique name beside the target, so the rename stays within one file system.
    const CString name = target.Mid(target.ReverseFind('/') + 1);
    static std::atomic<unsigned> counter{0};
    CString temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The process id separates processes and the counter separates calls within one:
        // "/a/b.dqx" in process 42 may give "/a/.b.dqx.42.0.tmp".
        temp.Format("%s/.%s.%ld.%u.tmp", folder.GetString(), name.GetString(), long(::getpid()), counter++);
        // O_EXCL refuses a name that is already taken; only that case (EEXIST) tries the next
        // number. The test fault sets errno so that it leaves the loop as a real error would.
        fd = fault == SafeWriteFault::create ? (errno = ENOSPC, -1)
                                             : ::open(temp.GetString(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail("cannot create a temporary file (" + ErrnoText(errno) + ").");
    // The rename puts a new file in the old one's place, so the old permissions must be copied.
    // The mask drops the file type bits: 0100644 becomes 0644. A new file keeps 0666 less the
    // umask.
    if (exists)
        ::fchmod(fd, targetStat.st_mode & 07777);
    ::close(fd);

    bool ok = false;
    {
        CFile file;
        CFileException openError;
        if (!file.Open(temp.GetString(), CFile::modeWrite | CFile::typeBinary, &openError)) {
            reason = openError.GetErrorMessage();
        } else {
            try {
                ok = write(file);
                if (!ok)
                    reason = "the content could not be written.";
                // Thrown, not returned, so that the test takes the same path as a real CFile
                // error.
                if (ok && fault == SafeWriteFault::write)
                    throw CFileException(CFileException::diskFull, ENOSPC, temp);
                if (ok) {
                    if (fault == SafeWriteFault::flush)
                        throw CFileException(CFileException::hardIO, EIO, temp);
                    // Both must succeed before the rename; inside the try, a failure of either
                    // still leaves the old file in place.
                    file.Flush();
                    file.Close();
                }
            } catch (const CException& e) {
                ok = false;
                reason = e.GetErrorMessage();
            } catch (const std::exception& e) {
                ok = false;
                reason = e.what();
            }
            file.Abort();
        }
    }
    if (ok && fault == SafeWriteFault::rename) {
        ok = false;
        reason = "cannot replace the file (" + ErrnoText(EXDEV) + ").";
    } else if (ok && std::rename(temp.GetString(), target.GetString()) != 0) {
        ok = false;
        // errno is read at once, as the unlink below may change it.
        reason = "cannot replace the file (" + ErrnoText(errno) + ").";
    }
    if (!ok) {
        ::unlink(temp.GetString());
        return fail(reason);
    }
    // The rename itself must reach the disk too.
    if (!CFolderSyncScope::Defer(folder))
        SyncFolder(folder);
    return true;
}

bool SafeWriteStream(const CString& path, const std::function<bool(std::ostream&)>& write, CString* pReason) {
    CString streamError;
    const bool ok = SafeWriteFile(path, [&](CFile& file) {
        FileOutBuf buf(file);
        std::ostream out(&buf);
        const bool written = write(out);
        out.flush();
        // Copied out because buf ends with this lambda, while the message is built after
        // SafeWriteFile returns.
        streamError = buf.m_strError;
        if (!streamError.IsEmpty())
            throw CFileException(CFileException::hardIO, 0, path);
        // Catches a stream that went bad without the writer noticing.
        return written && !out.fail();
    }, pReason);
    // Puts the text of the failed write in place of the general one from the exception above. If
    // the writer itself threw with no failed write, streamError is empty and SafeWriteFile's
    // reason stands.
    if (!ok && pReason && !streamError.IsEmpty())
        *pReason = "Cannot save " + path + ": " + streamError;
    return ok;
}

bool SafeWriteBytes(const CString& path, const std::vector<uint8_t>& bytes, CString* pReason) {
    return SafeWriteFile(path, [&](CFile& file) {
        size_t done = 0;
        while (done < bytes.size()) {
            // The length is passed as a UINT, so large data goes in pieces of at most 1 GiB: 2.5
            // GiB takes three writes. An empty vector makes an empty file.
            const size_t n = std::min<size_t>(bytes.size() - done, 0x40000000u);
            file.Write(bytes.data() + done, UINT(n));
            done += n;
        }
        return true;
    }, pReason);
}

bool SafeWriteNamedFile(const CString& path, const std::function<bool(const CString& strTempPath)>& write,
                        CString* pReason) {
    // The writer fills the file through a descriptor of its own; the flush of
    // this one syncs the same file.
    return SafeWriteFile(path, [&](CFile& file) { return write(file.GetFilePath()); }, pReason);
}

bool CheckSafeWriteTargets(const std::vector<CString>& paths, CString* pReason) {
    CString reasons;
    for (size_t i = 0; i < paths.size(); ++i) {
        const CString target = ResolveTarget(paths[i]);
        struct stat targetStat {};
        bool exists = false;
        CString refusal = TargetRefusal(target, targetStat, exists);
        // Compares with earlier paths only, so if the first and third name the same file, just the
        // third is reported. A path already refused is not compared.
        for (size_t j = 0; j < i && refusal.IsEmpty(); ++j)
            if (IsSameFile(paths[j], paths[i]))
                refusal = "it would be written twice.";
        if (!refusal.IsEmpty())
            reasons += (reasons.IsEmpty() ? "" : "\n") + ("Cannot save " + paths[i] + ": " + refusal);
    }
    // Also set on success, to an empty string, whereas SafeWriteFile leaves it alone then.
    if (pReason)
        *pReason = reasons;
    return reasons.IsEmpty();
}

bool SafeRenameOver(const CString& strTemp, const CString& pathIn, CString* pReason) {
    auto fail = [&](const CString& why) {
        if (pReason)
            *pReason = "Cannot save " + pathIn + ": " + why;
        return false;
    };
    // Takes only a rename fault; one of another kind stays set for the next SafeWriteFile.
    SafeWriteFault expected = SafeWriteFault::rename;
    if (g_fault.compare_exchange_strong(expected, SafeWriteFault::none))
        return fail("cannot replace the file (" + ErrnoText(EXDEV) + ").");
    const CString target = ResolveTarget(pathIn);
    struct stat targetStat {};
    bool exists = false;
    if (const CString refusal = TargetRefusal(target, targetStat, exists); !refusal.IsEmpty())
        return fail(refusal);
    // Done before the rename, so the target does not appear with the wrong permissions in between.
    if (exists)
        ::chmod(strTemp.GetString(), targetStat.st_mode & 07777);
    // strTemp must be on the target's file system, as rename does not move data between two.
    if (std::rename(strTemp.GetString(), target.GetString()) != 0)
        return fail("cannot replace the file (" + ErrnoText(errno) + ").");
    const CString folder = FolderOf(target);
    if (!CFolderSyncScope::Defer(folder))
        SyncFolder(folder);
    return true;
}
