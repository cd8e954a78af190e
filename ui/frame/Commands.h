#pragma once
// The editor's command vocabulary, without a display: every command id with its
// menu text, its keys, its status-bar prompt, what it does and when it is enabled
// and checked. The frame
// builds its QActions, menus and toolbars from these tables and runs a command
// by its row; tests call the rules directly. A new command is a new row.
#include "platform/Types.h"

#include <functional>
#include <string>
#include <vector>

// Command ids shared by menus, toolbar buttons and accelerators.
enum : UINT {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_FILE_MRU_LAST = 57631,
    ID_APP_EXIT = 57665,
    ID_APP_ABOUT = 57664,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_FIND = 57636,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_REPLACE = 57641,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_NEXT_PANE = 0xE150,
    ID_PREV_PANE = 0xE151,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_TIP_OF_THE_DAY_STARTUP = 104,
    ID_EXPRESSION = 32791,
    ID_BINDINGS = 32792,
    ID_INITIAL = 32793,
    ID_FINAL = 32794,
    ID_CANVAS_SIZE = 32796,
    ID_STEP_INTO = 32798,
    ID_STEP = 32799,
    ID_COMMENT = 32808,
    ID_VIEW_PROJECT = 32809,
    ID_VIEW_OUTPUT = 32810,
    ID_PARAMS = 32811,
    ID_LOCALS = 32813,
    ID_GLOBALS = 32814,
    ID_BACK = 32821,
    ID_FORWARD = 32822,
    ID_MAIN = 32823,
    ID_VIEW_NAVIGATE = 32829,
    ID_VIEW_INITIAL_FINAL = 32830,
    ID_VIEW_CONNECTOR = 32831,
    ID_VIEW_EXPRESSION = 32832,
    ID_VIEW_BINDINGS = 32833,
    ID_VIEW_BUILD = 32834,
    ID_VIEW_VARIABLES = 32835,
    ID_NEW_ACTION = 32836,
    ID_NEW_BEHAVIOR = 32837,
    ID_NEW_PREDICATE = 32838,
    ID_NEW_GLOBAL = 32845,
    ID_BINDING = 32860,
    ID_NEW_LOCAL = 32863,
    ID_EDIT_DELETE = 32865,
    ID_COMPILE = 32870,
    ID_START = 32872,
    ID_INTERRUPT = 32882,
    ID_IMPORT_MODULE = 32883,
    ID_QUICK_RUN = 32884,
    ID_BREAKPOINT = 32885,
    ID_SHOW_CURRENT = 32893,
    ID_STOP = 32901,
    ID_VARIABLES_BAR = 32905,
    ID_EXEC_STACK_BAR = 32906,
    ID_ENTITIES_BAR = 32908,
    ID_CONNECT = 32911,
    ID_RUN_TO_FINAL = 32912,
    ID_STEP_ONE_TICK = 32913,
    ID_PROJECT_SETTINGS = 32915,
    ID_PAUSE = 32916,
    ID_BREAKPOINT_LIST = 32919,
    ID_TIP_OF_THE_DAY = 32921,
    ID_HELP = 32922,
    ID_COUNTER_CLOCKWISE = 32931,
    ID_CLOCKWISE = 32932,
    ID_STRAIGHT = 32933,
    ID_SELECT_MODE = 32934,
    ID_CONNECTOR_MODE = 32935,
    ID_CONSTS = 32939,
    ID_TEXT_MODE = 32941,
    ID_QUICK_ZOOM = 32947,
    ID_PREV_ERROR = 32948,
    ID_NEXT_ERROR = 32949,
    ID_EXPORT_XML = 32950,
    ID_EXPORT_HTML = 32951,
    ID_REMINDER = 32952,
    ID_EXPORT_SKELETON = 32953,
    ID_EXPORT_CPP_CONSTANTS = 32954,
    ID_EXPORT_JAVA_CONSTANTS = 32955,
    ID_NEW_RECTANGLE = 32966,
    ID_NEW_CONDITION = 32967,
    ID_NEW_COMPOUND = 32976,
    ID_CATCH = 32977,
    ID_ALWAYS = 32978,
};

// Embedded toolbar controls (not commands).
enum : UINT {
    IDC_BEHAVIOR_COMBO = 1000,
    IDC_EXPRESSION_EDIT = 1002,
    IDC_BINDINGS_COMBO = 1004,
    IDC_BINDING_EDIT = 1005,
};

enum class ECommandRule {
    always,
    notDebugging,        // grey while a debugging session runs
    documentModified,    // Save
    backHistory,
    forwardHistory,
    prevError,           // the Build page has an error line before its selection
    nextError,
    canvasMode,          // not debugging, and the canvas shows nothing or a writable behaviour
    notAvailable,        // the window that handles it is not part of this version
    debugger,            // the debugging session decides
    canvas,              // the canvas view decides (it must have the focus for the edit commands)
    canvasShown,         // a canvas is shown
    runCommandSet,       // not debugging, and the settings name a simulation executable
};

enum class ECommandCheck {
    none,
    projectBar,
    outputBar,
    toolbar,             // the command's toolbar is visible
    statusBar,
    selectMode,          // neither canvas mode is on
    connectorMode,
    textMode,
    canvas,              // the canvas's current object
    debugBar,            // the command's debugger bar (or the Breakpoint List) is visible
};

class CMainFrame;
// What a command does, on the frame; nId tells the commands that share a handler apart.
using CommandHandler = void (*)(CMainFrame& frame, UINT nId);

// One row states each fact once: the menu shows the text and the first key, the
// toolbar's tooltip is the text (and, where asked, that key), the status bar the
// prompt.
struct CCommandInfo {
    UINT nId;
    const char* pszText;       // menu text without the key, verbatim; toolbar-only commands: the button's name
    std::vector<const char*> keys;   // accelerators, in QKeySequence's portable text; the first is shown
    const char* pszPrompt;     // the status bar's text while the item or button is highlighted
    ECommandRule rule;
    CommandHandler run;        // null: grey in this version (its rule is notAvailable)
    ECommandCheck check = ECommandCheck::none;
    bool bKeyInTooltip = false;   // the tooltip names the first key: "Compile (F7)"
};

// Every command, in no particular order; each id once.
const std::vector<CCommandInfo>& GetCommandTable();
// Null for an unknown id.
const CCommandInfo* FindCommand(UINT nId);
// The menu item as the menus show it: "&Compile   \tF7".
std::string MenuText(const CCommandInfo& command);
// The toolbar button's tooltip: "New", "Open", "Compile (F7)".
std::string TooltipText(const CCommandInfo& command);

// What the rules look at, as the frame knows it at the moment.
struct CFrameCommandState {
    bool bDebugMode = false;
    bool bDocumentModified = false;
    // The breakpoints changed since brkpts.dat of the saved project was written.
    bool bBreakpointsUnsaved = false;
    bool bHasBack = false;
    bool bHasForward = false;
    bool bHasPrevError = false;
    bool bHasNextError = false;
    bool bCurrentBehaviorReadOnly = false;
    bool bConnectorMode = false;
    bool bTextMode = false;
    bool bProjectBarVisible = false;
    bool bOutputBarVisible = false;
    bool bStatusBarVisible = false;
    bool bCanvasShown = false;
    bool bRunCommandSet = false;     // the project settings name a simulation executable
    // Asked for the debugger's commands; none: they are grey.
    std::function<bool(UINT nId)> isDebuggerCommandEnabled;
    // Asked for the canvas's commands; none: they are grey and unchecked.
    std::function<bool(UINT nId)> isCanvasCommandEnabled;
    std::function<bool(UINT nId)> isCanvasCommandChecked;
    // Whether the debugger bar a command shows and hides is visible.
    std::function<bool(UINT nId)> isDebugBarVisible;
};

bool IsCommandEnabled(const CCommandInfo& command, const CFrameCommandState& state);
// Whether the command ends an open edit (an in-place text, a toolbar field)
// before it runs, as leaving the edit does: every command that reads or writes
// the project. The edit commands go to the focused edit instead, and showing a
// bar or the help touches no project.
bool EndsOpenEdits(const CCommandInfo& command);
// The check mark; bToolbarVisible answers ECommandCheck::toolbar.
bool IsCommandChecked(const CCommandInfo& command, const CFrameCommandState& state, bool bToolbarVisible = false);
// The recent-file entries (57616 to 57631) are grey while debugging.
bool IsRecentFileEnabled(const CFrameCommandState& state);

// A menu entry: a command (nId), a popup (nId 0 with a text and items), or a
// separator (nId 0, no text). ID_FILE_MRU_FILE1 stands for the recent-file list.
struct CMenuDesc {
    const char* pszText = nullptr;
    UINT nId = 0;
    std::vector<CMenuDesc> items;

    bool IsSeparator() const { return nId == 0 && pszText == nullptr; }
    bool IsPopup() const { return nId == 0 && pszText != nullptr; }
};

// The main menu's popups, "&File" to "&Help", with the Build popup in its place.
const std::vector<CMenuDesc>& GetMainMenu();
// The popup that stands at the "&Build" position while building and while debugging.
const CMenuDesc& GetBuildMenu();
const CMenuDesc& GetDebugMenu();

// A toolbar: its caption, bar id and buttons; 0 is a separator, IDC_* an embedded control.
struct CToolbarDesc {
    const char* pszCaption;
    UINT nBarId;
    UINT nToggleId;            // the View > Toolbars command that shows and hides it
    std::vector<UINT> buttons;
};
const std::vector<CToolbarDesc>& GetToolbars();
