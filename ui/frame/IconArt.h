#pragma once
// The editor's images as drawing functions over a 16 by 16 grid (IconPainting.h);
// CommandIcons.h turns them into icons.
#include "platform/Types.h"

#include <vector>

class QPainter;

using IconDrawFn = void (*)(QPainter& p);

struct CCommandArt {
    UINT nId;
    const char* pszThemeName;   // the desktop theme's name for a standard command, or null
    IconDrawFn draw;
};
// Every command with an image: the toolbar buttons and the menu commands that show one.
const std::vector<CCommandArt>& GetCommandArt();

// The catalog tree's item kinds (ECatItemKind, the locals included); null past the last.
IconDrawFn GetCatalogArt(int nImage);
// The descriptor tree's images (EPolyImage); null for an unknown one.
IconDrawFn GetDescriptorArt(int nImage);
// The program's own image (window, desktop entry).
void DrawProgramArt(QPainter& p);
