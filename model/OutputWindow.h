#pragma once
// The output window's three pages, process-wide: model, build, find and debugger
// code write their lines here; the Output bar shows them when there is a display.
//
//   COutputPage& build = GetBuildPage();
//   build.SetTextColor(COutputPage::kRed);
//   build.AddLine("ERROR: Missing initial node.", link);
#include "model/OutputPage.h"

enum class EOutputPage { build = 0, debug = 1, find = 2 };

COutputPage& GetBuildPage();   // "Build": loading and compiling
COutputPage& GetDebugPage();   // "Debug": the debugger's log
COutputPage& GetFindPage();    // " Find ": find and replace results
COutputPage& GetOutputPage(EOutputPage page);

// Which page is shown belongs to the window that holds them: code that wants a
// page shown asks its own host (the behaviour list's, the debugger's frame).
// What the lines of every page go to when used; null: lines do nothing.
void SetOutputLinkTarget(COutputLinkTarget* pTarget);
