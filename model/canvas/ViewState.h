#pragma once
// What the canvas objects read of the window around them, without depending on
// it: the canvas view's interaction state and current object (written by the
// view), and the canvas environment: the fonts and settings of the main frame
// that draws the canvas, and whether its debugger is connected. Each main frame
// owns its environment and sets it on the drawing contexts of its canvas
// views; its debugging session writes to it. Single UI thread.
#include "platform/Color.h"
#include "platform/DrawContext.h"

class CDrawable;

// Interaction states of the canvas view.
enum : int {
    STATE_IDLE = 0,
    STATE_MOVING = 1,
    STATE_PRESSED = 2,
    STATE_DRAG_START = 3,          // a connector's start handle
    STATE_DRAG_END = 4,            // a connector's end handle, also a connector being made
    STATE_CONNECT_PENDING = 5,
    STATE_RUBBER_BAND = 6,
    STATE_COPY_DRAG = 7,
    STATE_BINDING_DROPPED = 8,
    STATE_BINDING_DROPPED_NEW = 9,
    STATE_PASTE_AT_POINT = 10,
    STATE_TEXT_WIDTH = 11,
};

struct CCanvasViewState {
    int nState = STATE_IDLE;
    // The single selected object of the active canvas, or null. The view clears it
    // before the object can go away.
    CDrawable* pCurrent = nullptr;

    // A handle of this connector is being dragged.
    bool IsDraggingHandleOf(const CDrawable* pConnector) const {
        return pConnector && pCurrent == pConnector && (nState == STATE_DRAG_START || nState == STATE_DRAG_END);
    }
};

struct CCanvasEnvironment : public CDrawEnvironment {
    // The main frame's bold canvas font, for the priority of the current object's
    // connectors.
    CFont boldFont = CFont("Arial", 14, FW_BOLD);
    // The project setting "Display full variable bindings".
    bool bFullBindings = false;
    // The debugger is connected: connector breakpoints are shown.
    bool bDebuggerConnected = false;
    // The colour the debugger highlights conditions with; each highlight replaces it.
    COLORREF crConditionHighlight = RGB(0, 255, 255);
};

CCanvasViewState& CanvasViewState();
// The environment set on the context, or the defaults (a picture, a test).
const CCanvasEnvironment& CanvasEnvironmentOf(const CDC* pDC);
