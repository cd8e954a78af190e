#pragma once
// Moving catalog tree items into another folder or module of their section:
// which moves the files' write protection and the skeleton refuse, and the
// functions that follow their items into another module.
#include "model/project/CatalogRules.h"

#include <vector>

class CCatalogMove : public CCatalogRules {
public:
    using CCatalogRules::CCatalogRules;

    // Whether an item may start a drag. selected: the marked items (the item
    // itself among them, or none); bOwnerShown: a parameter's owner is the
    // behaviour on the canvas.
    static bool CanBeginDrag(const CCatItemRef& item, const std::vector<CCatItemRef>& selected, bool bOwnerShown);
    // Whether the dragged item may land in target at all: a module, a folder or
    // a section item of the same section. The Actions and Predicates items hold
    // modules only, so a function always lands in a module.
    static bool IsTreeTarget(const CCatItemRef& drag, const CCatItemRef& target);
    // The refusal when target lies below a dragged item.
    static CString DescendantRefusal(size_t nDragged, const CString& strDragText);

    // The first refusal of the section checks, in their fixed order (all
    // MB_ICONERROR); nothing when the move may go.
    CCatChange Check(const std::vector<CCatItemRef>& dragged, const CCatItemRef& target) const;
    // The functions of dragged action and predicate items (a folder: all below
    // it) leave their own module for the target's; both modules' files and the
    // section's flag are marked changed.
    CCatChange MoveFunctions(const std::vector<CCatItemRef>& dragged, const CCatItemRef& target);

    // Move Up (bUp) or Down of a parameter in its owner's list: refused while
    // the owner's file is read-only; nothing for a core owner or at the end of
    // the list. The caller moves the item.
    CCatChange MoveParameter(const CCatItemRef& parameter, bool bUp);

private:
    CCatChange CheckFunctions(const std::vector<CCatItemRef>& dragged, const CCatItemRef& target,
                              bool bPredicates) const;
};
