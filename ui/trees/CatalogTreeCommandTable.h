#pragma once
// The catalog tree's commands as one table, like the frame's: a row holds a
// command id, its menu text, what it does on the clicked item and when it is
// enabled and checked. The context menus list ids by item kind and take text
// and state from the rows; CCatTreeCommands::Run carries out a row. A new
// command is a new row, never a case in a switch.
#include "ui/trees/CatalogTreeCommands.h"

#include <vector>

// What a rule looks at: the clicked item in its tree and the menu context.
struct CCatCommandTarget {
    const CCatTreeCtrl& tree;
    HTREEITEM hItem;
    const CCatMenuContext& context;
};

struct CCatCommandRow {
    UINT nId;
    const char* pszText;   // the menu text, verbatim
    void (*run)(CCatTreeCommands& commands, HTREEITEM hItem);
    bool (*enabled)(const CCatCommandTarget& target);
    bool (*checked)(const CCatCommandTarget& target) = nullptr;   // null: never checked
};

// Every command of the catalog tree's menus; each id once.
const std::vector<CCatCommandRow>& GetCatalogCommandTable();
// Null for an id no catalog menu has.
const CCatCommandRow* FindCatalogCommand(UINT nId);
