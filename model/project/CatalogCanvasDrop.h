#pragma once
// What a catalog item dropped on the canvas of the current behaviour makes
// there: a rectangle or condition calling the declaration, an entry of a
// compound action, a filled argument placeholder, or a variable binding.
#include "model/project/CatItemRef.h"
#include "platform/Geometry.h"

class CCatalog;

// The canvas under the pointer.
struct CCatCanvasState {
    bool bHasCurrentObject = false;
    bool bCurrentIsCompound = false;
    bool bHasPlaceholder = false;
};

enum class ECatCanvasDrop { none, insertRectangle, addCompoundEntry, insertCondition, fillPlaceholder, dropVariable };

struct CCatCanvasDrop {
    ECatCanvasDrop action = ECatCanvasDrop::none;
    CString strText;   // the call template, or the variable's name
    CPoint point;      // in the canvas view's coordinates
};

class CCatalogCanvasDrop {
public:
    // Whether the canvas takes the dragged item where the pointer is. Types are
    // never taken; variables anywhere.
    static bool Accepts(ECatItemKind kind, const CCatCanvasState& canvas);
    // The drop at point (the release point in the canvas view's coordinates);
    // bCtrl negates a new condition.
    static CCatCanvasDrop DropFor(const CCatItemRef& item, CCatalog& catalog, const CCatCanvasState& canvas,
                                  CPoint point, bool bCtrl);
};
