#pragma once
// CLoadContext: the state of one read (the versions of the files it comes
// from and the readers' flags), handed to every reader of the read through its
// archive or as a parameter, never kept process-wide: two reads, on one thread
// or on several, never see each other's state.
#include "model/project/FileVersions.h"
#include "platform/Archive.h"

#include <vector>

class CFunction;

struct CLoadContext final : CArchiveContext {
    CFileVersions versions = CFileVersions::Current();
    // Old APD files (versions 10 and 11) counted each line end inside a string
    // as two characters where only one arrives; a carriage return read shows real
    // CR LF pairs and switches it off for the rest of the file.
    bool bLineEndCompensation = false;
    // Behaviour records embedded in an old project file carry no version of their own.
    bool bReadingEmbedded = false;
    // The declaration composites being read, outermost first: a damaged file can
    // name one of them as its own descendant.
    std::vector<const CFunction*> reading;
};

// The context of the archive's read. An archive read without one (clipboard and
// undo images, copies) gets its own, at the current versions.
CLoadContext& LoadContextOf(CArchive& ar);

// Sets one version of the context for the length of a scope and restores it
// however the scope ends.
class CVersionScope {
public:
    CVersionScope(int32_t& nVersion, int32_t nValue) : m_nVersion(nVersion), m_nSaved(nVersion) { nVersion = nValue; }
    ~CVersionScope() { m_nVersion = m_nSaved; }
    CVersionScope(const CVersionScope&) = delete;
    CVersionScope& operator=(const CVersionScope&) = delete;

private:
    int32_t& m_nVersion;
    int32_t m_nSaved;
};
