#include "model/canvas/ViewState.h"

CCanvasViewState& CanvasViewState() {
    static CCanvasViewState s_state;
    return s_state;
}

CCanvasEnvironment& CanvasEnvironment() {
    static CCanvasEnvironment s_environment;
    return s_environment;
}
