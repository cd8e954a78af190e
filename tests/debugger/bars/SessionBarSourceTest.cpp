#include "debugger/bars/BarSource.h"

#include "debugger/DebugFrame.h"
#include "debugger/DebugSession.h"
#include "model/canvas/ViewState.h"
#include "debugger/DebugState.h"

#include <gtest/gtest.h>

namespace {

// The bars read a session that has not connected: nothing is paused or
// selected, and the Watch box only changes the entity.
TEST(SessionBarSource, ForwardsToASessionOutsideDebugMode) {
    CDebugFrame frame;
    CCanvasEnvironment environment;
    CDebugSession session(frame, environment);
    CSessionBarSource source(session);
    EXPECT_FALSE(source.IsPaused());
    EXPECT_EQ(source.GetSelectedEntityId(), -1);
    EXPECT_EQ(source.GetSelectedLevel(), 0);
    EXPECT_EQ(source.GetStepCount(), session.GetStepCount());
    EXPECT_TRUE(source.GetEntities().empty());
    EXPECT_EQ(source.GetSelectedEntity(), nullptr);
    EXPECT_EQ(source.GetSelectedFrame(), nullptr);
    EXPECT_EQ(&source.GetBreakpoints(), &session.GetBreakpoints());
    CEntity entity(3, "Guard");
    source.SetWatched(entity, true);
    EXPECT_TRUE(entity.m_bWatched);
    source.OnUserSelect(3, 1);   // deferred: the engine has not stopped
    EXPECT_EQ(session.GetSelectedEntityId(), -1);
}

}  // namespace
