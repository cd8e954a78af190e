#pragma once
// Deleting catalog objects by their tree items: the read-only guards, the
// questions a large loss asks first, and the removal with its modified flags.
// The tree removes the items; the frame follows the removed behaviours.
#include "model/project/CatalogRules.h"

#include <vector>

class CCatalogDelete : public CCatalogRules {
public:
    using CCatalogRules::CCatalogRules;

    // Refusal or questions before one item goes. Interactive: the user asked for
    // this item; otherwise it goes on behalf of a folder or a selection, which
    // was checked as a whole, so only the guards that always hold apply.
    CCatChange Check(const CCatItemRef& item, bool bInteractive) const;
    // Removes the item's object (a folder: only its own flag; the caller deletes
    // what lies below through this operation, one item at a time).
    CCatChange Delete(const CCatItemRef& item, bool bInteractive);

    // A folder holding a core function or the main behaviour stays, and so do
    // the skeleton's folders.
    static bool CanDeleteFolder(const CCatItemRef& folder);
    // Whether a multi-selection may be deleted at all.
    static bool CanDeleteSelection(const std::vector<CCatItemRef>& selected, bool bDebugMode);
    // The first refusal among the items of a multi-selection (each without a
    // selected ancestor, a module only from its Actions side), else the
    // questions to ask; bRelabelTypes when types are among them.
    CCatChange CheckSelection(const std::vector<CCatItemRef>& items) const;

private:
    CCatChange CheckParameter(const CCatItemRef& item, bool bInteractive) const;
    CCatChange CheckFolder(const CCatItemRef& item, bool bInteractive) const;
    CCatChange DeleteFunction(const CCatItemRef& item);
    CCatChange DeleteParameter(const CCatItemRef& item);
    CCatChange DeleteType(const CCatItemRef& item, bool bInteractive);
};
