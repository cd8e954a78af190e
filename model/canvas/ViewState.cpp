/*
 * Holds the one interaction state, and falls back to a default environment when a context is null
 * or carries none of this kind.
 */
#include "model/canvas/ViewState.h"

CCanvasViewState& CanvasViewState() {
    static CCanvasViewState s_state;
    return s_state;
}

const CCanvasEnvironment& CanvasEnvironmentOf(const CDC* pDC) {
    static const CCanvasEnvironment kDefaults;
    const auto* pEnvironment = pDC ? dynamic_cast<const CCanvasEnvironment*>(pDC->GetEnvironment()) : nullptr;
    return pEnvironment ? *pEnvironment : kDefaults;
}
