#pragma once
// What each row of the command table runs (see Commands.h). One function per
// command, or per family of commands that differ only in their id.
#include "platform/Types.h"

class CMainFrame;

namespace Cmd {

// File
void FileNew(CMainFrame& frame, UINT nId);
void FileOpen(CMainFrame& frame, UINT nId);
void FileSave(CMainFrame& frame, UINT nId);
void FileSaveAs(CMainFrame& frame, UINT nId);
void ImportModule(CMainFrame& frame, UINT nId);
void ExportConstants(CMainFrame& frame, UINT nId);
void ExportSkeleton(CMainFrame& frame, UINT nId);
void ExportXml(CMainFrame& frame, UINT nId);
void ExportHtml(CMainFrame& frame, UINT nId);
void Print(CMainFrame& frame, UINT nId);
void PrintPreview(CMainFrame& frame, UINT nId);
void PrintSetup(CMainFrame& frame, UINT nId);
void Exit(CMainFrame& frame, UINT nId);

// View
void ToggleToolbar(CMainFrame& frame, UINT nId);
void ToggleStatusBar(CMainFrame& frame, UINT nId);
void ToggleProjectBar(CMainFrame& frame, UINT nId);
void ToggleOutputBar(CMainFrame& frame, UINT nId);
void ToggleDebugBar(CMainFrame& frame, UINT nId);
// The breakpoint of the canvas's current rectangle or condition.
void ToggleBreakpoint(CMainFrame& frame, UINT nId);
void Back(CMainFrame& frame, UINT nId);
void Forward(CMainFrame& frame, UINT nId);
void Main(CMainFrame& frame, UINT nId);
void PrevError(CMainFrame& frame, UINT nId);
void NextError(CMainFrame& frame, UINT nId);
// F6 and Shift+F6: the next or previous pane takes the focus.
void CyclePane(CMainFrame& frame, UINT nId);

// Insert and the Variables toolbar
void NewAction(CMainFrame& frame, UINT nId);
void NewPredicate(CMainFrame& frame, UINT nId);
void NewBehavior(CMainFrame& frame, UINT nId);
void NewGlobal(CMainFrame& frame, UINT nId);
void NewLocal(CMainFrame& frame, UINT nId);
void Locals(CMainFrame& frame, UINT nId);
void Params(CMainFrame& frame, UINT nId);
void Globals(CMainFrame& frame, UINT nId);
void Consts(CMainFrame& frame, UINT nId);

// Build and debug
void Compile(CMainFrame& frame, UINT nId);
void Connect(CMainFrame& frame, UINT nId);
void QuickRun(CMainFrame& frame, UINT nId);
void ProjectSettings(CMainFrame& frame, UINT nId);
void Start(CMainFrame& frame, UINT nId);
void Stop(CMainFrame& frame, UINT nId);
void Pause(CMainFrame& frame, UINT nId);
void Step(CMainFrame& frame, UINT nId);
void StepInto(CMainFrame& frame, UINT nId);
void StepOneTick(CMainFrame& frame, UINT nId);
void RunToFinal(CMainFrame& frame, UINT nId);
void ShowCurrent(CMainFrame& frame, UINT nId);

// Help
void Help(CMainFrame& frame, UINT nId);
void TipOfTheDay(CMainFrame& frame, UINT nId);
void About(CMainFrame& frame, UINT nId);

// The canvas's commands and its Select, Add Connector and Add Text modes. The
// edit commands go to the window that has (or had, before the menu) the focus.
void Canvas(CMainFrame& frame, UINT nId);
// Select All: the text of that edit field, else every object of the canvas.
void SelectAll(CMainFrame& frame, UINT nId);
void CanvasMode(CMainFrame& frame, UINT nId);

}  // namespace Cmd
