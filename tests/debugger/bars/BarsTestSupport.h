#pragma once
// One QApplication for the bar tests (offscreen), and a session state the tests
// set by hand: entities, the selection, the pause state, and what was sent.
#include "debugger/DebugMessage.h"
#include "debugger/DebugState.h"
#include "debugger/bars/BarSource.h"
#include "model/canvas/BreakpointList.h"

#include <QApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

inline QApplication& BarsApp() {
    static int argc = 1;
    static char name[] = "debugger_bars_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics go first at exit.
    static QApplication* pApp = new QApplication(argc, argv);
    return *pApp;
}

// The frame's navigator as the bars see it: what was shown and selected.
class CRecordingNavigator : public CEntryNavigator {
public:
    CBehavior* GetCurrentBehavior() override { return pCurrent; }
    void SetCurrentBehavior(CBehavior* pBehavior) override { pCurrent = pBehavior; }
    void SelectPolymorphismTab(int) override {}
    void SelectElement(CDrawable* pElement, bool) override { selected.push_back(pElement); }
    CBehavior* pCurrent = nullptr;
    std::vector<CDrawable*> selected;
};

class CFakeBarSource : public CDebugBarSource {
public:
    const std::vector<std::unique_ptr<CEntity>>& GetEntities() const override { return entities; }
    int GetSelectedEntityId() const override { return nSelectedEntity; }
    int GetSelectedLevel() const override { return nSelectedLevel; }
    int GetStepCount() const override { return nStep; }
    bool IsPaused() const override { return bPaused; }
    int GetCurrentEntity() const override { return nCurrentEntity; }
    int GetCurrentFrame() const override { return nCurrentFrame; }
    void OnUserSelect(int nEntity, int nLevel) override {
        picks.push_back({nEntity, nLevel});
        if (onPick)
            onPick(nEntity, nLevel);
    }
    void SetWatched(CEntity& entity, bool bWatched) override {
        entity.m_bWatched = bWatched;
        watches.push_back({entity.m_nId, bWatched});
    }
    CBreakpointList& GetBreakpoints() override { return breakpoints; }
    void SendDebugMessage(std::unique_ptr<QX_DebugMessage> pMessage) override { sent.push_back(std::move(pMessage)); }
    void LogDebug(const CString& strText, COLORREF crText) override {
        log.push_back(strText.str());
        logColours.push_back(crText);
    }

    CEntity& AddEntity(int nId, const char* pszName) {
        entities.push_back(std::make_unique<CEntity>(nId, pszName));
        return *entities.back();
    }

    std::vector<std::unique_ptr<CEntity>> entities;
    int nSelectedEntity = -1;
    int nSelectedLevel = 0;
    int nStep = 0;
    bool bPaused = false;
    int nCurrentEntity = -1;
    int nCurrentFrame = -1;
    std::vector<std::pair<int, int>> picks;
    // What the session does with a pick: it tells the frame, which refreshes the bars.
    std::function<void(int, int)> onPick;
    std::vector<std::pair<int, bool>> watches;
    CCatalog* pCatalog = nullptr;   // the breakpoints resolve in it
    CBreakpointList breakpoints{[this] { return pCatalog; }};
    std::vector<std::unique_ptr<QX_DebugMessage>> sent;
    std::vector<std::string> log;
    std::vector<COLORREF> logColours;
};

// First member of a fixture whose later members are widgets.
struct CBarsAppGuard {
    CBarsAppGuard() { BarsApp(); }
};
