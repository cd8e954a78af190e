#pragma once
// The canvas view's command side without a display: when each canvas command is
// enabled and checked, the commands that need no dialog (executed and recorded),
// and the contents of the canvas's context menus. The view turns the menus into
// QMenus and calls these from its actions; tests call them directly.
#include "ui/frame/Commands.h"

#include "platform/Geometry.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <functional>
#include <vector>

class CDrawable;
class CNetwork;
class CSubBehavior;

// Canvas command ids the frame's tables do not list.
enum : UINT {
    ID_INCREMENT_PRIORITY = 32783,
    ID_DECREMENT_PRIORITY = 32785,
    ID_INSERT_ACTION = 32875,
    ID_INSERT_CONDITION = 32881,
    ID_LABEL_FULL = 32944,
    ID_LABEL_TRUNCATED = 32945,
    ID_LABEL_COMMENT = 32946,
    ID_CREATE_SUBBEHAVIOR = 32959,
    ID_DESTROY_SUBBEHAVIOR = 32960,
    ID_EXEC_MULTI_TICK = 32961,
    ID_EXEC_ONE_TICK = 32962,
    ID_EXEC_RUN_UNTIL_BLOCKED = 32963,
    ID_EXTRACT_BEHAVIOR = 32964,
    ID_INSERT_COMPOUND = 32972,
    // "Set Priority": 40001 .. 40000 + N; 40000 alone is the item of a connector
    // without a start element, which does nothing.
    ID_SET_PRIORITY_NONE = 40000,
    ID_SET_PRIORITY_FIRST = 40001,
    ID_SET_PRIORITY_LAST = 41000,
};

// What the enabling rules read.
struct CCanvasCommandContext {
    CNetwork* pNetwork = nullptr;    // the shown canvas, or null
    CDrawable* pCurrent = nullptr;   // the single selected object, or null
    bool bEditable = false;          // not debugging, a canvas, its behaviour writable
    bool bDebugging = false;
    bool bCanvasFocus = false;       // the view has the keyboard focus
    bool bClipboardHasFormat = false;
};

struct CCanvasCommandState {
    bool bEnabled = false;
    bool bChecked = false;
};

// The update rule of a canvas command; ids the canvas does not handle are disabled.
CCanvasCommandState GetCanvasCommandState(UINT nId, const CCanvasCommandContext& context);

// Runs a canvas command that needs no dialog and no clipboard: label modes,
// priorities, interrupt, elbows, the rectangle roles, frames and their modes,
// inserting at ptInsert (canvas coordinates: the menu point and (25, 15), or
// the client point (100, 75), plus the scroll position), Delete, Undo, Redo and
// Select All. Does nothing when the update rule does not hold. True when the
// canvas changed: the view then updates its selection, redraws and marks the
// behaviour modified.
bool ExecuteCanvasCommand(UINT nId, const CCanvasCommandContext& context, CPoint ptInsert = CPoint());

// The centre for a new element near ptInsert whose box, before its label is
// laid out, lies on the canvas (a label that grows later is kept on it as it grows).
CPoint InsertPointInside(const CNetwork& network, CPoint ptInsert);
// Where New Rectangle, New Condition and New Compound Action put their element:
// ptInsert, moved on by (10, 10) while an element is centred there already, so
// that new elements do not hide one another; kept inside as above, and back at
// the canvas's top-left corner once the steps reach its far edge.
CPoint FreeInsertPoint(const CNetwork& network, CPoint ptInsert);

// One entry of a context menu: a command, a separator, or a popup.
struct CCanvasMenuItem {
    UINT nId = 0;               // 0 for separators and popups
    CString strText;
    bool bChecked = false;      // a check mark
    bool bRadio = false;        // the mark is the radio kind
    std::vector<CCanvasMenuItem> submenu;

    bool IsSeparator() const { return nId == 0 && strText.IsEmpty(); }
    bool IsPopup() const { return !submenu.empty(); }
};

struct CCanvasMenu {
    int nResource = 0;          // 189 canvas, 228 selection, 190 element, 191 connector, 229 frame, 214 text
    std::vector<CCanvasMenuItem> items;
};

// The right button went down at a canvas point (not with Shift held: the view
// ignores that). The object under the point is selected alone unless it is
// already selected; with nothing there the canvas is deselected. Answers the
// menu to show; the view then updates its selection and redraws. Paste from the
// canvas menu (189) pastes at the point, in the paste-at-point state.
CCanvasMenu PrepareCanvasContextMenu(CNetwork& network, CPoint ptCanvas);
// The menu for the canvas's selection as it is.
CCanvasMenu BuildCanvasContextMenu(CNetwork& network);

// Extract Behavior on a frame: while extract runs, the frame is deselected and
// its members selected (what the catalog turns into a new behaviour, given the
// frame's execution mode); afterwards the selection is put back.
void ExtractFrameBehavior(CNetwork& network, CSubBehavior& frame,
                          const std::function<void(CNetwork& network, int nExecMode)>& extract);
