#pragma once
// What the edit commands share among their source files.
#include "model/canvas/Command.h"

class CDrawable;
class CElemConnData;
class CNetwork;

namespace edit_command {

// Deselects the canvas, then selects the object (null: nothing).
void SelectOnly(CNetwork& network, CDrawable* pObject);
CElemConnData* ResolveData(CNetwork& network, const CElemRef& ref);
// The object the reference names, as a T and selected alone; null, with the
// selection left as it was, when it is gone or of another kind.
template <typename T>
T* ResolveSelected(CNetwork& network, const CElemRef& ref) {
    auto* pObject = dynamic_cast<T*>(ref.Resolve(network));
    if (pObject)
        SelectOnly(network, pObject);
    return pObject;
}
// Every rectangle takes the catalog entry its expression names (when a project is open).
void RelinkToCatalog(CNetwork& network);
// The view's current object is cleared before objects of the canvas go away.
void ForgetCurrentObject(CNetwork& network);

}  // namespace edit_command
