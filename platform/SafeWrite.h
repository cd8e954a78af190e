#pragma once
// Saving without losing the old file: the content goes to a temporary file in the
// target's folder; only when every write, the flush to disk and the close succeeded
// is it renamed over the target. On any failure the temporary file is removed, the
// old file keeps its bytes, and the caller gets false and a reason to show.
//
//   CString reason;
//   if (!SafeWriteFile(path, [&](CFile& f) {
//           CArchive ar(&f, CArchive::store);
//           behavior.Serialize(ar);
//           ar.Close();
//           return true;
//       }, &reason))
//       AfxMessageBox(reason);
//
// A writer reports its own failure by returning false (optionally filling the
// reason) or by throwing; CException texts become the reason.
// A target that exists and is read-only (owner write bit clear) is refused: callers
// that may overwrite it make it writable first.
#include "platform/File.h"
#include "platform/String.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <vector>

bool SafeWriteFile(const CString& path, const std::function<bool(CFile&)>& write, CString* pReason = nullptr);
// The stream is binary: it writes the bytes it is given (see TextFile.h for CR LF).
bool SafeWriteStream(const CString& path, const std::function<bool(std::ostream&)>& write, CString* pReason = nullptr);
bool SafeWriteBytes(const CString& path, const std::vector<uint8_t>& bytes, CString* pReason = nullptr);
// For writers that open the file by its name themselves (a printer, an image
// library): write gets the temporary file's name and fills that file; the
// checks, the sync and the rename over the target are those of SafeWriteFile.
bool SafeWriteNamedFile(const CString& path, const std::function<bool(const CString& strTempPath)>& write,
                        CString* pReason = nullptr);

// A save of many files: while one is alive on a thread, the safe writes made
// there sync each folder once, when the scope ends, instead of after every
// rename. Each file is still on the disk before it replaces the old one; the
// renames are, together, by the time the save is over. Scopes inside one are
// part of it.
class CFolderSyncScope {
public:
    CFolderSyncScope();
    ~CFolderSyncScope();
    CFolderSyncScope(const CFolderSyncScope&) = delete;
    CFolderSyncScope& operator=(const CFolderSyncScope&) = delete;

    // Leaves folder for the scope alive on this thread to sync; false when
    // there is none (the caller syncs it now).
    static bool Defer(const CString& folder);
    // The scope alive on this thread, or null.
    static CFolderSyncScope* Current();

    // Work another thread does for the save joins its scope while one of these
    // lives there: its folders are synced with the others, once.
    class CShare {
    public:
        explicit CShare(CFolderSyncScope* pScope);
        ~CShare();
        CShare(const CShare&) = delete;
        CShare& operator=(const CShare&) = delete;

    private:
        CFolderSyncScope* m_pPrevious;
    };

private:
    bool m_bOutermost;
    std::mutex m_mutex;   // threads that share the scope defer at once
    std::vector<CString> m_folders;
};

// For writers that must name their temporary file themselves (the compile's
// ".tmp" files): the finished and synced file replaces the target as the safe
// write's own does (a read-only target or a folder refused, the target's mode
// kept, the folder synced). On failure the temporary file is left as it is.
bool SafeRenameOver(const CString& strTemp, const CString& path, CString* pReason = nullptr);

// The files of one output that belong together (a header and its
// implementation, pages and their pictures, a set of packages) are checked
// before any of them is written, so that a refusal writes none: each must be
// one SafeWriteFile would write (its folder there, not a folder itself, not
// read-only), and no file may be named twice. False with every refusal, one
// line each, in the words of SafeWriteFile.
bool CheckSafeWriteTargets(const std::vector<CString>& paths, CString* pReason = nullptr);

// Where a save fails, for tests of the callers' failure paths: the next safe write
// fails at that point as if the disk had refused. Cleared after one use.
enum class SafeWriteFault { none, create, write, flush, rename };
void SetSafeWriteFaultForTesting(SafeWriteFault fault);
