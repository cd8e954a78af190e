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

// The window that holds the pages (the Output bar). Without one, showing a page
// does nothing (batch runs, tests).
class COutputWindowHost {
public:
    virtual ~COutputWindowHost() = default;
    // Shows the bar and makes the page the active one; with bFocus it takes the focus.
    virtual void ShowPage(COutputPage& page, bool bFocus) = 0;
};

// Returns the previous host.
COutputWindowHost* SetOutputWindowHost(COutputWindowHost* pHost);
void ShowOutputPage(COutputPage& page, bool bFocus = false);
// What the lines of every page go to when used; null: lines do nothing.
void SetOutputLinkTarget(COutputLinkTarget* pTarget);
