#pragma once
// A canvas context menu as a QMenu: each command item becomes an action that
// reports its id, greyed and marked by the update rule the view passes.
#include "ui/canvas/EditCommandRules.h"

#include <functional>

class QMenu;
class QWidget;

// The menu is owned by pParent (or the caller when null). onCommand runs when an
// item is chosen; stateOf gives each item's enabled and checked state (the
// items' own marks are used when it is empty).
QMenu* MakeCanvasContextMenu(const CCanvasMenu& menu, QWidget* pParent, const std::function<void(UINT)>& onCommand,
                             const std::function<CCanvasCommandState(UINT)>& stateOf = {});
