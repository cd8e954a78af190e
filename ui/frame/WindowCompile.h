#pragma once
// The compile started from the window (F7, Build > Compile). It runs on the
// window's thread with the behaviours compiled on the load threads; between
// behaviours the windows paint, and after half a second a modal progress box
// counts the behaviours and offers Cancel. A cancelled compile leaves the
// compiled file and the package files as they were and says so on the page.
#include "build_export/Compiler.h"

class CMainFrame;
class COutputPage;

CCompileResult RunWindowCompile(CMainFrame& frame, COutputPage& page);
