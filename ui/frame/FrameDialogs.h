#pragma once
// The modal dialogs and the program start that the frame's commands hand over
// to. The frame fills them with the real ones; tests replace them so that
// nothing waits in exec().
#include "ui/dialogs/FindReplace.h"

#include "platform/Geometry.h"
#include "platform/String.h"

#include <functional>

class CBinding;
class CBindings;
class CCanvasContext;
class CDrawable;
class CDrawEnvironment;
class CMultiEntries;
class CNetwork;
class CProfile;
class CProjectBar;
struct CProjectSettings;
class QString;
class QWidget;

struct CDialogEntryPoints {
    // Project Settings; true for OK.
    std::function<bool(CProjectBar& bar, QWidget* pParent, bool bReadOnly)> runProjectSettings;
    // Quick-Run's start of the simulation executable; true when it runs.
    std::function<bool(const CProjectSettings& settings)> quickRun;
    std::function<void(CProjectBar& bar, const CString& strProjectPath, QWidget* pParent)> runSkeleton;
    // Behaviour packaging on the project bar's packages; true for OK.
    std::function<bool(CProjectBar& bar, QWidget* pParent)> runPackaging;
    // An open-file dialog: its title and its filter ("Text File (*.txt)|*.txt||");
    // empty when cancelled.
    std::function<CString(const CString& strTitle, const CString& strFilter)> chooseOpenFile;
    // The Tip of the Day dialog.
    std::function<void(CProfile& profile, const CString& strProgramDir, QWidget* pParent)> runTip;
    // Find: the text and its options filled in; false for Cancel.
    struct CFindRequest {
        CString strFind;
        int nMode = 0;
        bool bAllBehaviors = false;
    };
    std::function<bool(CFindRequest& request, QWidget* pParent)> runFind;
    // Replace: walks the Find page with the search until it is closed.
    std::function<void(const CFindSearch& search, QWidget* pParent)> runReplace;
    // The occurrence search Find and Replace run (results onto the Find page).
    CFindSearch search;
    // Canvas Size: the canvas's size in, the chosen one out; false for Cancel.
    std::function<bool(int& nWidth, int& nHeight, CSize minimum, QWidget* pParent)> runCanvasSize;
    // Comment or reminder: the text in and out; false for Cancel.
    std::function<bool(CString& strText, bool bReminder, bool bReadOnly, QWidget* pParent)> runTooltip;
    // The expression dialogs below are given the canvas of the object they
    // edit: they offer its locals and its behaviour's parameters.
    // Edit Bindings: the list and the selected index in and out; true for
    // OK with a changed list.
    std::function<bool(CBindings& bindings, int& nSel, bool bReadOnly, CCanvasContext* pCanvas, QWidget* pParent)>
        runBindings;
    // Edit Expression of a rectangle or condition: the expression in and out; true for OK.
    std::function<bool(CString& strExpression, bool bIsCondition, bool bIsBehavior, bool bReadOnly,
                       CCanvasContext* pCanvas, QWidget* pParent)>
        runExpression;
    // Edit Compound Action: the entries in and out; true for OK with changed
    // entries. strOpenBehavior: the call the user asked to open instead.
    std::function<bool(CMultiEntries& entries, bool bReadOnly, CString& strOpenBehavior, CCanvasContext* pCanvas,
                       QWidget* pParent)>
        runMultiNode;
    // Edit Binding: one binding in and out, the object's others for context;
    // true for OK with a changed binding.
    std::function<bool(CBinding& binding, const CBindings& others, bool bReadOnly, CCanvasContext* pCanvas,
                       QWidget* pParent)>
        runBinding;
    // Quick-Zoom over the canvas: true for a click, with the object under it
    // (or null) and the clicked canvas point; false for F8.
    std::function<bool(CNetwork& network, const CDrawEnvironment& environment, CDrawable*& pPicked, CPoint& ptPicked,
                       QWidget* pParent)>
        runQuickZoom;
    // Print Setup.
    std::function<void(QWidget* pParent)> runPrintSetup;
};

// The real dialogs; pOwner is the parent of the file dialogs, which start in
// the folder that projectFolder gives (the open project's; empty: the current one).
CDialogEntryPoints MakeDialogEntryPoints(QWidget* pOwner, std::function<CString()> projectFolder);

// The part of a filter ("Name (*.ext)|*.ext||") that a file dialog shows: before the first "|".
CString ShownFilter(const CString& strFilter);
QString DisplayPath(const CString& strPath);
CString PathFromDisplay(const QString& path);
