#pragma once
// The frame round the pages of a tab widget, drawn as the application's style
// draws it; under the "fusion" style without the raster engine's worker threads,
// which made the window's first paint wait for them.
class QTabWidget;

void UseTabFrameStyle(QTabWidget& tabs);
