#pragma once
// Versions of the files being read. Record readers deep inside an archive or a
// text body test the version of the file they come from, so the file readers
// publish it here while they read. -1 means "not known yet" (no file of that kind
// read). Writers always write the current versions.
//
// Single UI thread only. A reader that sets a version for the length of one read
// (a clipboard image, a behaviour file) uses CFileVersionsScope so that an
// exception cannot leave a stale version behind.
#include <cstdint>

constexpr int32_t kCurrentDqxVersion = 20;
constexpr int32_t kCurrentBtnVersion = 16;
constexpr int32_t kCurrentApdVersion = 12;
constexpr int32_t kCurrentTpdVersion = 5;

struct CFileVersions {
    int32_t nDqx = -1;          // project file
    int32_t nBtn = -1;          // the behaviour file being read
    int32_t nBaseApd = -1;      // base.dat
    int32_t nProjectApd = -1;   // Project.apd (and the module file being read)
    int32_t nTpd = -1;          // the type file being read
};

// The process-wide reading state.
CFileVersions& CurrentFileVersions();

// Restores every version on leaving the scope.
class CFileVersionsScope {
public:
    CFileVersionsScope() : m_saved(CurrentFileVersions()) {}
    ~CFileVersionsScope() { CurrentFileVersions() = m_saved; }
    CFileVersionsScope(const CFileVersionsScope&) = delete;
    CFileVersionsScope& operator=(const CFileVersionsScope&) = delete;

private:
    CFileVersions m_saved;
};
