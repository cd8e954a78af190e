/*
 * Supplies the functions through which the frame opens its modal dialogs, gathered in one table by
 * MakeDialogEntryPoints. The Run functions mostly share one pattern: a dialog on the stack is
 * loaded from the arguments, exec blocks until it closes, and results are copied back only when it
 * is accepted, so a cancel leaves the caller's values as they were. They differ in what counts as
 * success, since some also want a real change before they return true. Quick-Zoom and the compound
 * action dialog can hand something back even when they return false.
 */
#include "ui/frame/FrameDialogs.h"

#include "build_export/dialogs/PackagingDlg.h"
#include "build_export/dialogs/ProcessLauncher.h"
#include "build_export/dialogs/SettingsDlg.h"
#include "build_export/dialogs/SkeletonDlg.h"
#include "model/OutputWindow.h"
#include "model/decl/Binding.h"
#include "platform/qt/QtText.h"
#include "ui/canvas/CanvasPrint.h"
#include "ui/dialogs/BindingsDlg.h"
#include "ui/dialogs/CanvasDialogs.h"
#include "ui/dialogs/ExprDlg.h"
#include "ui/dialogs/FindReplaceDlg.h"
#include "ui/dialogs/MultiNodeDlg.h"
#include "ui/dialogs/TipDialog.h"

#include <QFileDialog>

// Paths are held as bytes in the system's local encoding. PathFromDisplay is the reverse, so a
// path comes through both unchanged as long as that encoding has all its characters.
QString DisplayPath(const CString& strPath) { return QString::fromLocal8Bit(strPath.GetString()); }
CString PathFromDisplay(const QString& path) { return CString(path.toLocal8Bit().toStdString()); }

CString ShownFilter(const CString& strFilter) {
    // Qt takes the patterns from the parentheses, so the part after the bar isn't needed: "Text
    // File (*.txt)|*.txt||" becomes "Text File (*.txt)". A filter without a bar is passed through
    // whole.
    return strFilter.Find('|') >= 0 ? strFilter.Left(strFilter.Find('|')) : strFilter;
}

namespace {

// The request is only written to; what it holds on entry doesn't reach the dialog.
bool RunFind(CDialogEntryPoints::CFindRequest& request, QWidget* pParent) {
    CFindDlg dialog(pParent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request.strFind = dialog.m_strFind;
    request.nMode = dialog.GetMode();
    request.bAllBehaviors = dialog.m_bAllBehaviors;
    return true;
}

bool RunCanvasSize(int& nWidth, int& nHeight, CSize minimum, QWidget* pParent) {
    CCanvasSizeDlg dialog(pParent);
    // The lower limit is the dialog's to apply; the sizes are taken back as it leaves them.
    dialog.m_minimum = minimum;
    dialog.m_nWidth = nWidth;
    dialog.m_nHeight = nHeight;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    nWidth = dialog.m_nWidth;
    nHeight = dialog.m_nHeight;
    return true;
}

bool RunBindings(CBindings& bindings, int& nSel, bool bReadOnly, CCanvasContext* pCanvas, QWidget* pParent) {
    CBindingsDlg dialog(bindings, nSel, pParent);
    dialog.m_bReadOnly = bReadOnly;
    dialog.m_pCanvas = pCanvas;
    // OK without a change counts as false, so the caller doesn't record an edit that didn't
    // happen. A selection moved in the dialog is then dropped as well.
    if (dialog.exec() != QDialog::Accepted || !dialog.m_bModified)
        return false;
    bindings = *dialog.m_pBindings;
    nSel = dialog.m_nSel;
    return true;
}

// Unlike the binding dialogs, this returns true for any OK, even if the text is the same as
// before.
bool RunExpression(CString& strExpression, bool bIsCondition, bool bIsBehavior, bool bReadOnly,
                   CCanvasContext* pCanvas, QWidget* pParent) {
    CExprDlg dialog(strExpression, bIsCondition, pParent);
    dialog.m_bIsBehavior = bIsBehavior;
    dialog.m_bReadOnly = bReadOnly;
    dialog.m_pCanvas = pCanvas;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    strExpression = dialog.GetExpression();
    return true;
}

bool RunMultiNode(CMultiEntries& entries, bool bReadOnly, CString& strOpenBehavior, CCanvasContext* pCanvas,
                  QWidget* pParent) {
    CMultiNodeDlg dialog(entries, pParent);
    dialog.m_bReadOnly = bReadOnly;
    dialog.m_pCanvas = pCanvas;
    const bool bOk = dialog.exec() == QDialog::Accepted;
    // There are three outcomes. OK with changes replaces the entries and returns true. No changes,
    // with OK or Cancel, returns false and passes on the behavior to open, if one was asked for.
    // Cancel with changes returns false and touches neither.
    if (bOk && dialog.m_bModified) {
        entries = *dialog.m_pEntries;
        return true;
    }
    if (!dialog.m_bModified)
        strOpenBehavior = dialog.m_strOpenBehavior;
    return false;
}

bool RunBinding(CBinding& binding, const CBindings& others, bool bReadOnly, CCanvasContext* pCanvas,
                QWidget* pParent) {
    // The same dialog class edits plain expressions and bindings; the constructor used decides
    // which. The other bindings are passed by pointer and aren't written here.
    CExprDlg dialog(binding, &others, pParent);
    dialog.m_bReadOnly = bReadOnly;
    dialog.m_pCanvas = pCanvas;
    // The read-only test is repeated here, so a binding opened for viewing isn't overwritten even
    // if the dialog reports a change.
    if (dialog.exec() != QDialog::Accepted || !dialog.m_bChanged || bReadOnly)
        return false;
    binding = dialog.GetBinding();
    return true;
}

bool RunQuickZoom(CNetwork& network, const CDrawEnvironment& environment, CDrawable*& pPicked, CPoint& ptPicked,
                  QWidget* pParent) {
    CZoomDlg dialog(pParent);
    dialog.m_pNetwork = &network;
    dialog.m_pEnvironment = &environment;
    const bool bOk = dialog.exec() == QDialog::Accepted;
    // Copied before the result is known, so both outputs are overwritten even when this returns
    // false. Callers should look at the return value before using them.
    pPicked = dialog.m_pPicked;
    ptPicked = dialog.m_ptPicked;
    return bOk;
}

bool RunTooltip(CString& strText, bool bReminder, bool bReadOnly, QWidget* pParent) {
    CTooltipDlg dialog(pParent);
    dialog.m_strText = strText;
    dialog.m_bReminder = bReminder;
    dialog.m_bReadOnly = bReadOnly;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    strText = dialog.m_strText;
    return true;
}

}  // namespace

// The owner is kept as a plain pointer inside the table, so the widget must outlive any use of
// chooseOpenFile.
CDialogEntryPoints MakeDialogEntryPoints(QWidget* pOwner, std::function<CString()> projectFolder) {
    CDialogEntryPoints dialogs;
    dialogs.runProjectSettings = RunProjectSettingsDialog;
    dialogs.quickRun = QuickRun;
    dialogs.runSkeleton = RunSkeletonDialog;
    dialogs.runPackaging = RunPackagingDialog;
    dialogs.runTip = [](CProfile& profile, const CString& strDir, QWidget* pParent) {
        CTipDlg dialog(profile, strDir, pParent);
        dialog.exec();
    };
    dialogs.search = SearchCurrentBehaviors;
    dialogs.runFind = RunFind;
    dialogs.runReplace = [](const CFindSearch& search, QWidget* pParent) {
        // The Find page is fetched when the dialog opens, not when the table is filled.
        CReplaceDlg dialog(GetFindPage(), search, pParent);
        dialog.exec();
    };
    dialogs.runCanvasSize = RunCanvasSize;
    dialogs.runBindings = RunBindings;
    dialogs.runExpression = RunExpression;
    dialogs.runMultiNode = RunMultiNode;
    dialogs.runTooltip = RunTooltip;
    dialogs.runBinding = RunBinding;
    dialogs.runQuickZoom = RunQuickZoom;
    dialogs.runPrintSetup = RunPrintSetup;
    dialogs.chooseOpenFile = [pOwner, projectFolder](const CString& strTitle, const CString& strFilter) {
        // The folder function is called at each opening, so the dialog follows the project that is
        // open at that moment.
        const QString path = QFileDialog::getOpenFileName(pOwner, ToDisplay(strTitle), DisplayPath(projectFolder()),
                                                          ToDisplay(ShownFilter(strFilter)));
        // Qt returns an empty path on cancel, and the caller gets that as an empty string.
        return path.isEmpty() ? CString() : PathFromDisplay(path);
    };
    return dialogs;
}
