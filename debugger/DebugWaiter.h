#pragma once
// How the session waits for the engine. Connecting, the handshake and each
// query hold the session's logic until the answer comes, but never the
// window: between its looks at the network the session calls Pump, which lets
// the editor paint, shows what is awaited and offers Cancel. A cancelled wait
// goes the way of a wait that ran out of time.
//
// The editor's waiter lives with the windows (debugger/bars); CPlainWaiter
// serves batch runs and tests.
#include "platform/String.h"

#include <functional>
#include <vector>

class CDebugWaiter {
public:
    virtual ~CDebugWaiter() = default;
    // A wait begins; strWhat says in words what is awaited.
    virtual void BeginWait(const CString& strWhat) = 0;
    // Lets the window handle what has happened meanwhile. False once the user
    // has cancelled the wait.
    virtual bool Pump() = 0;
    virtual void EndWait() = 0;
};

// No window: every wait is recorded, and a test may act or cancel at each pump.
class CPlainWaiter : public CDebugWaiter {
public:
    void BeginWait(const CString& strWhat) override { m_waits.push_back(strWhat); }
    bool Pump() override {
        ++m_nPumps;
        return !onPump || onPump(m_waits.empty() ? CString() : m_waits.back());
    }
    void EndWait() override {}

    // Called at each pump with what is awaited; false cancels the wait.
    std::function<bool(const CString& strWhat)> onPump;
    const std::vector<CString>& GetWaits() const { return m_waits; }
    int GetPumpCount() const { return m_nPumps; }

private:
    std::vector<CString> m_waits;
    int m_nPumps = 0;
};
