#pragma once

class CDebugSession;

// A wait shown by the waiter from its start to its end.
class WaitScope {
public:
    WaitScope(CDebugSession& session, void (CDebugSession::*pEnd)()) : m_session(session), m_pEnd(pEnd) {}
    ~WaitScope() { (m_session.*m_pEnd)(); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    CDebugSession& m_session;
    void (CDebugSession::*m_pEnd)();
};
