#pragma once
// Sets ORVALENT_THREADS (how many threads load and compile work may use) for the
// scope's life; null unsets it.
#include <cstdlib>
#include <optional>
#include <string>

class CThreadsScope {
public:
    explicit CThreadsScope(const char* pszValue) {
        if (const char* pszOld = std::getenv("ORVALENT_THREADS"))
            m_old = pszOld;
        if (pszValue)
            setenv("ORVALENT_THREADS", pszValue, 1);
        else
            unsetenv("ORVALENT_THREADS");
    }
    ~CThreadsScope() {
        if (m_old)
            setenv("ORVALENT_THREADS", m_old->c_str(), 1);
        else
            unsetenv("ORVALENT_THREADS");
    }
    CThreadsScope(const CThreadsScope&) = delete;
    CThreadsScope& operator=(const CThreadsScope&) = delete;

private:
    std::optional<std::string> m_old;
};
