/*
 * Decides what dropping a catalog item on the canvas does, without touching the canvas itself.
 * Accepts tells from the item's kind and the canvas state whether a drop is allowed; DropFor
 * applies the same conditions to choose the action, text and point. Change the two together, or
 * the canvas accepts drops that do nothing.
 */
#include "model/project/CatalogCanvasDrop.h"

#include "model/decl/Catalog.h"
#include "model/TextHelpers.h"

bool CCatalogCanvasDrop::Accepts(ECatItemKind kind, const CCatCanvasState& canvas) {
    if (IsActionKind(kind) || IsBehaviorKind(kind))
        return !canvas.bHasCurrentObject || canvas.bCurrentIsCompound;
    if (IsPredicateKind(kind))
        return !canvas.bHasCurrentObject || canvas.bHasPlaceholder;
    if (kind == kCatConstant)
        return canvas.bHasCurrentObject && canvas.bHasPlaceholder;
    if (IsTypeKind(kind))
        return false;
    return IsGlobalKind(kind) || kind == kCatParameter;
}

CCatCanvasDrop CCatalogCanvasDrop::DropFor(const CCatItemRef& item, CCatalog& catalog, const CCatCanvasState& canvas,
                                           CPoint point, bool bCtrl) {
    CCatCanvasDrop drop;
    // Each drop lands 25 to the right of the given point, a new condition 10 more: x 100 gives
    // 125, or 135.
    drop.point = CPoint(point.x + 25, point.y);
    const CString strName = GetNameBeforeColon(item.strText);
    if (IsFunctionKind(item.kind)) {
        const CFunction* pFunction = catalog.FindByName(strName);
        // An item whose function the catalog does not find yields a drop with no action chosen.
        if (!pFunction)
            return drop;
        const CString strTemplate = pFunction->GetCallTemplate();
        if (IsPredicateKind(item.kind)) {
            if (!canvas.bHasCurrentObject) {
                drop.action = ECatCanvasDrop::insertCondition;
                // Ctrl negates the predicate only when it becomes a new condition; filling a
                // placeholder ignores the key.
                drop.strText = bCtrl ? "!" + strTemplate : strTemplate;
                drop.point.x += 10;
            } else if (canvas.bHasPlaceholder) {
                drop.action = ECatCanvasDrop::fillPlaceholder;
                drop.strText = strTemplate;
            }
        } else if (!canvas.bHasCurrentObject) {
            drop.action = ECatCanvasDrop::insertRectangle;
            drop.strText = strTemplate;
        } else if (canvas.bCurrentIsCompound) {
            drop.action = ECatCanvasDrop::addCompoundEntry;
            drop.strText = strTemplate;
        }
    } else if (item.kind == kCatConstant) {
        if (canvas.bHasCurrentObject && canvas.bHasPlaceholder) {
            drop.action = ECatCanvasDrop::dropVariable;
            drop.strText = strName;
        }
    } else if (IsGlobalKind(item.kind) || item.kind == kCatParameter) {
        drop.action = ECatCanvasDrop::dropVariable;
        drop.strText = strName;
    }
    return drop;
}
