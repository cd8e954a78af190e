#pragma once
// The toolbars' compact metrics: buttons as close round their 16-pixel images as
// the style allows, narrow handles and separators, so that at the window's first
// size every toolbar of a row shows all of its buttons.
class QToolBar;

// Gives the bar and everything in it the compact metrics; call once it is filled.
void UseCompactToolbarStyle(QToolBar& bar);
