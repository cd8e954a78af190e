#pragma once
// The application's style while a main frame exists: the platform's style as it
// is, except that the few standard images every toolbar, dock and menu bar asks
// for (their extension arrows and title buttons) are read once, not once for
// each bar and each layout pass, and that over the "fusion" style scroll bars
// are drawn with opaque colours (see ScrollBarPainter.h).
// Installs it unless it is the application's style already, and has the
// application's font set text that needs no shaping (Latin names, labels and
// expressions) glyph by glyph, as the canvas fonts do (CPainterDC::ToQFont).
void UseFrameStyle();
