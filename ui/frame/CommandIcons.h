#pragma once
// The editor's images as icons: one look for the toolbars, the menus and the
// trees. Each image is drawn as vectors at the size and scale it is shown at,
// so it stays sharp at 1x and 2x. The standard commands (New, Open, Save, Cut,
// Copy, Paste, Undo, Redo, Print, Find) take the desktop theme's image where
// the theme has one, with ours as the fallback.
#include "platform/Types.h"

#include <QIcon>

// Null for a command without an image.
QIcon CommandIcon(UINT nId);
// The catalog tree's item kinds (ECatItemKind; the locals tree shares them).
QIcon CatalogItemIcon(int nImage);
// The descriptor tree's images (EPolyImage).
QIcon DescriptorItemIcon(int nImage);
// The program's own image; as a picture of nSize by nSize pixels (transparent
// around the drawing), for the images installed for the desktop.
QIcon ProgramIcon();
QImage ProgramImage(int nSize);
// Our own image of a command, never the theme's (null without one).
QIcon OwnCommandIcon(UINT nId);
