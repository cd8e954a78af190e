/*
 * Carries out the commands of the main frame: a handler gets the frame and the command's ID and
 * passes the work to the part that owns it, such as the navigator, the canvas or the debug
 * session. The ID matters only where one handler serves several commands. The handlers keep no
 * state between calls. Exports to a chosen file run in one order: ask for the path, leave quietly
 * if it is empty, write, then report. Commands that work in the catalog tree bring its tab to the
 * front first.
 */
#include "ui/frame/CommandHandlers.h"

#include "build_export/CodeGen.h"
#include "build_export/HtmlExport.h"
#include "build_export/XmlExport.h"
#include "build_export/picture/JpegWriter.h"
#include "debugger/DebugSession.h"
#include "model/OutputWindow.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/project/ProjectBar.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/qt/DesktopOpener.h"
#include "ui/canvas/CanvasPrint.h"
#include "ui/frame/AboutDialog.h"
#include "ui/frame/BehaviorNavigator.h"
#include "ui/frame/Commands.h"
#include "ui/frame/FrameBars.h"
#include "ui/frame/FrameCanvas.h"
#include "ui/frame/FrameDebugMode.h"
#include "ui/frame/HtmlExportRunner.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/OutputView.h"
#include "ui/frame/WorkProgress.h"
#include "ui/trees/CatalogTreeCommands.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>

namespace {

// The exports ask for a file, write it, and say why when they could not.
void ReportExport(bool bOk, const CString& strReason) {
    // A successful export says nothing. A failed one shows its reason, or the general sentence
    // when the exporter gave none, so that the box is never blank.
    if (!bOk)
        AfxMessageBox(strReason.IsEmpty() ? CString("The export could not be written.") : strReason, MB_OK);
}

CCatTreeCtrl& CatalogTree(CMainFrame& frame) { return frame.GetProjectBar().GetCatalogTree(); }

}  // namespace

namespace Cmd {

// ---------------------------------------------------------------- File

void FileNew(CMainFrame& frame, UINT) { frame.FileNew(); }

void FileOpen(CMainFrame& frame, UINT) {
    // The dialog starts in the open project's folder (the current one for a new project).
    const QString folder = DisplayPath(frame.GetProjectBar().GetProjectDirectory());
    const QString path = QFileDialog::getOpenFileName(&frame, "Open", folder, "Orvalent Project (*.dqx)");
    // The path is empty when the dialog was cancelled, and the open project then stays untouched.
    if (!path.isEmpty())
        frame.FileOpen(PathFromDisplay(path));
}

// Like several others here, this handler only relays; questions such as the name of a new file are
// left to the frame.
void FileSave(CMainFrame& frame, UINT) { frame.FileSave(); }
void FileSaveAs(CMainFrame& frame, UINT) { frame.FileSaveAs(); }

void ImportModule(CMainFrame& frame, UINT) {
    frame.Bars().ShowCatalogTab();
    frame.GetCatalogCommands().ImportModule(nullptr);
}

void ExportConstants(CMainFrame& frame, UINT nId) {
    // The ID alone decides between the two exports, and the one flag picks the title, the proposed
    // name, the filter and the format together. Any ID other than the C++ one means Java.
    const bool bCpp = nId == ID_EXPORT_CPP_CONSTANTS;
    const CString strPath = frame.ChooseExportPath(
        bCpp ? "Export C++ Header" : "Export Java Class",
        GetDefaultConstantsFileName(frame.GetDocument().GetPathName(), bCpp),
        bCpp ? "C/C++ Header File (*.h)|*.h||" : "Java File (*.java)|*.java||");
    if (strPath.IsEmpty())
        return;
    CString strReason;
    const bool bOk = ExportConstantsFile(frame.GetProjectBar(), strPath, bCpp, &strReason);
    ReportExport(bOk, strReason);
}

void ExportSkeleton(CMainFrame& frame, UINT) {
    frame.GetDialogEntryPoints().runSkeleton(frame.GetProjectBar(), frame.GetDocument().GetPathName(), &frame);
}

void ExportXml(CMainFrame& frame, UINT) {
    const CString strPath = frame.ChooseExportPath(
        "Export XML", GetDefaultXmlFileName(frame.GetDocument().GetPathName()), "XML File (*.xml)|*.xml||");
    if (strPath.IsEmpty())
        return;
    CString strReason;
    bool bOk = false;
    {
        // The block ends the progress display before ReportExport can open its message box. The
        // total of 0 is only a start: the exporter tells the real one with its first progress
        // call.
        CWorkProgress wait(frame, "Export XML", "Exporting the project as XML...", 0);
        // The leading :: names the exporter in the global namespace, not this handler of the same
        // name.
        bOk = ::ExportXml(frame.GetProjectBar(), strPath, &strReason, [&wait](size_t nDone, size_t nTotal) {
            wait.SetTotal(int(nTotal));
            // The answer goes back to the exporter, which is how a cancel in the progress display
            // reaches it.
            return wait.Update(int(nDone));
        });
        // Asked before the report, so that a cancel chosen by the user is not shown as a failed
        // export.
        if (wait.IsCancelled())
            return;   // the file stays as it was
    }
    ReportExport(bOk, strReason);
}

void ExportHtml(CMainFrame& frame, UINT) {
    const CString strProposed = GetHtmlExportDefaultName(frame.GetDocument().GetPathName());
    const CString strPath = frame.ChooseExportPath(kHtmlExportDialogTitle, strProposed, kHtmlExportDialogFilter);
    if (strPath.IsEmpty())
        return;
    // The last argument comes from the proposed name, not from the chosen path: saving under
    // another file name does not change it.
    const CWindowHtmlExport html = RunWindowHtmlExport(frame, strPath, PathFileTitle(strProposed));
    if (html.bCancelled)
        return;
    const CHtmlExportResult& result = html.result;
    CString strReason;
    // Joins the errors with line breaks and none in front: "a" and "b" become "a", a break, "b".
    // If the result is bad but lists no error, the text stays empty and ReportExport uses its
    // general sentence.
    for (const CString& strError : result.errors)
        strReason += (strReason.IsEmpty() ? "" : "\n") + strError;
    ReportExport(result.IsOk(), strReason);
}

void Print(CMainFrame& frame, UINT) {
    // Without a current network there is nothing to print and the command does nothing;
    // PrintPreview keeps to the same rule.
    if (CNetwork* pNetwork = frame.GetCurrentNetwork())
        PrintCanvasInteractive(*pNetwork, &frame, DisplayPath(frame.GetProjectBar().GetProjectDirectory()),
                               &frame.CurrentCanvasEnvironment());
}

void PrintSetup(CMainFrame& frame, UINT) { frame.GetDialogEntryPoints().runPrintSetup(&frame); }

void PrintPreview(CMainFrame& frame, UINT) {
    if (CNetwork* pNetwork = frame.GetCurrentNetwork())
        PreviewCanvasPrint(*pNetwork, &frame, &frame.CurrentCanvasEnvironment());
}

void Exit(CMainFrame& frame, UINT) { frame.close(); }

// ---------------------------------------------------------------- View

void ToggleToolbar(CMainFrame& frame, UINT nId) { frame.Bars().ToggleToolbar(nId); }

void ToggleStatusBar(CMainFrame& frame, UINT) {
    // isVisibleTo asks whether the bar would show within the frame. Plain isVisible is also false
    // while the frame itself is hidden, and the toggle would then show a bar that was already on.
    frame.statusBar()->setVisible(!frame.statusBar()->isVisibleTo(&frame));
}

// The bar shown takes the focus, so that the keyboard is where the eye goes.
void ToggleProjectBar(CMainFrame& frame, UINT) { frame.Keyboard().ToggleBar(frame.Bars().GetProjectDock()); }
void ToggleOutputBar(CMainFrame& frame, UINT) { frame.Keyboard().ToggleBar(frame.Bars().GetOutputBar()); }
void ToggleDebugBar(CMainFrame& frame, UINT nId) { frame.DebugMode().ToggleDebugBar(nId); }
void ToggleBreakpoint(CMainFrame& frame, UINT) { frame.Canvas().ToggleBreakpoint(); }

void Back(CMainFrame& frame, UINT) { frame.Navigator().GoBack(); }
void Forward(CMainFrame& frame, UINT) { frame.Navigator().GoForward(); }
void Main(CMainFrame& frame, UINT) { frame.Navigator().GoMain(); }

// One handler for both directions: the flag is true for the previous pane, and any other ID goes
// forward.
void CyclePane(CMainFrame& frame, UINT nId) { frame.Keyboard().CyclePane(nId == ID_PREV_PANE); }

void PrevError(CMainFrame& frame, UINT) {
    // The page comes to the front before the move, so the error that is reached can be seen.
    frame.Bars().GetOutputBar()->ShowPage(GetBuildPage(), true);
    GetBuildPage().PrevError();
}

void NextError(CMainFrame& frame, UINT) {
    frame.Bars().GetOutputBar()->ShowPage(GetBuildPage(), true);
    GetBuildPage().NextError();
}

// ---------------------------------------------------------------- Insert and the Variables toolbar

void NewAction(CMainFrame& frame, UINT) {
    frame.Bars().ShowCatalogTab();
    // The new entry goes under the project's own actions whatever is selected in the tree; the
    // next three handlers use their fixed branches in the same way.
    frame.GetCatalogCommands().InsertAction(CatalogTree(frame).m_hProjectActions);
}

void NewPredicate(CMainFrame& frame, UINT) {
    frame.Bars().ShowCatalogTab();
    frame.GetCatalogCommands().InsertPredicate(CatalogTree(frame).m_hProjectPredicates);
}

void NewBehavior(CMainFrame& frame, UINT) {
    frame.Bars().ShowCatalogTab();
    frame.GetCatalogCommands().InsertBehavior(CatalogTree(frame).m_hBehaviors);
}

void NewGlobal(CMainFrame& frame, UINT) {
    frame.Bars().ShowCatalogTab();
    frame.GetCatalogCommands().InsertGlobal(CatalogTree(frame).m_hGlobals);
}

void NewLocal(CMainFrame& frame, UINT) {
    // The locals are refreshed with the same call as in Locals, and before the insertion, so that
    // the new one is added to an up-to-date list.
    frame.Canvas().RefreshLocals(true, true);
    frame.Canvas().InsertLocal();
}

void Locals(CMainFrame& frame, UINT) { frame.Canvas().RefreshLocals(true, true); }

void Params(CMainFrame& frame, UINT) {
    frame.Bars().ShowCatalogTab();
    // With no current behavior only the tab is shown, and the selection in the tree stays as it
    // was.
    if (const CBehavior* pCurrent = frame.GetCurrentBehavior())
        CatalogTree(frame).SelectBehavior(pCurrent->GetName());
}

void Globals(CMainFrame& frame, UINT) {
    frame.Bars().ShowCatalogTab();
    CCatTreeCtrl& tree = CatalogTree(frame);
    tree.SelectItem(tree.m_hGlobals);
    tree.ExpandGlobals();
    // Scrolling comes last because expanding the branch adds rows and can change what fits into
    // view. Consts follows the same order.
    tree.EnsureVisible(tree.m_hGlobals);
}

void Consts(CMainFrame& frame, UINT) {
    frame.Bars().ShowCatalogTab();
    CCatTreeCtrl& tree = CatalogTree(frame);
    tree.SelectItem(tree.m_hConstants);
    tree.ExpandConstants();
    tree.EnsureVisible(tree.m_hConstants);
}

// ---------------------------------------------------------------- Build and debug

void Compile(CMainFrame& frame, UINT) { frame.OnCompile(); }
void Connect(CMainFrame& frame, UINT) { frame.GetDebugSession().OnConnect(); }

void QuickRun(CMainFrame& frame, UINT) {
    if (frame.GetDialogEntryPoints().quickRun(frame.GetProjectBar().GetSettings()))
        frame.ExecuteCommand(ID_CONNECT);
}

void ProjectSettings(CMainFrame& frame, UINT) {
    CProjectBar& bar = frame.GetProjectBar();
    frame.GetDialogEntryPoints().runProjectSettings(bar, &frame, bar.IsDqxReadOnly() != FALSE);
    // Element labels follow "Display full variable bindings": the shown canvas
    // lays every element out anew, whatever the answer.
    if (CNetwork* pNetwork = frame.GetCurrentNetwork())
        pNetwork->Elements().SetNeedsLayout(true);
    // The redraw follows the layout mark, since it is what shows the new labels; it also runs when
    // no network is current.
    frame.RedrawCanvas();
}

// The debug commands go straight to the session; whether one fits the present state of the run is
// not asked here.
void Start(CMainFrame& frame, UINT) { frame.GetDebugSession().OnStart(); }
void Stop(CMainFrame& frame, UINT) { frame.GetDebugSession().OnStop(); }
void Pause(CMainFrame& frame, UINT) { frame.GetDebugSession().OnPause(); }
void Step(CMainFrame& frame, UINT) { frame.GetDebugSession().OnStep(); }
void StepInto(CMainFrame& frame, UINT) { frame.GetDebugSession().OnStepInto(); }
void StepOneTick(CMainFrame& frame, UINT) { frame.GetDebugSession().OnStepOneTick(); }
void RunToFinal(CMainFrame& frame, UINT) { frame.GetDebugSession().OnRunToFinal(); }
void ShowCurrent(CMainFrame& frame, UINT) { frame.GetDebugSession().OnShowCurrent(); }

// ---------------------------------------------------------------- Help

void Help(CMainFrame& frame, UINT) {
    const CString strPath = HelpFilePath(frame.GetProgramDir());
    // Checked first, so that a missing manual is reported with its path instead of being handed to
    // the desktop.
    if (!FileExists(strPath.GetString())) {
        AfxMessageBox(HelpMissingText(strPath), MB_OK);
        return;
    }
    // The opener tells by its exit status whether a browser took the manual.
    OpenWithDesktopOrSay(strPath, &frame);
}

void TipOfTheDay(CMainFrame& frame, UINT) { frame.OnTipOfTheDay(false); }

void About(CMainFrame& frame, UINT) {
    CAboutDialog dialog(&frame);
    // exec() returns only when the dialog is closed, so the local object lives long enough.
    dialog.exec();
}

// ---------------------------------------------------------------- canvas

void Canvas(CMainFrame& frame, UINT nId) {
    // The keyboard part is asked first, for a command meant for something other than the canvas;
    // the canvas gets it only when that part declines.
    if (!frame.Keyboard().RunOffCanvas(nId))
        frame.Canvas().Execute(nId);
}

void SelectAll(CMainFrame& frame, UINT nId) {
    QWidget* pFocus = frame.Keyboard().GetEditTarget();
    // qobject_cast gives null for a null pointer, so with no edit field all three tests fail and
    // the canvas selects its elements. QPlainTextEdit needs a branch of its own because it does
    // not derive from QTextEdit.
    if (auto* pLine = qobject_cast<QLineEdit*>(pFocus)) {
        pLine->selectAll();
    } else if (auto* pPlain = qobject_cast<QPlainTextEdit*>(pFocus)) {
        pPlain->selectAll();
        // selectAll leaves the cursor at the end of the text, and this scrolls there.
        pPlain->ensureCursorVisible();
    } else if (auto* pText = qobject_cast<QTextEdit*>(pFocus)) {
        pText->selectAll();
        pText->ensureCursorVisible();
    } else {
        frame.Canvas().Execute(nId);
    }
}
void CanvasMode(CMainFrame& frame, UINT nId) { frame.Canvas().SetMode(nId); }

}  // namespace Cmd
