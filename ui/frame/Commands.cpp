/*
 * Holds the command table and answers questions about it: which row an id has, how its text looks
 * in a menu or a tooltip, and whether it is enabled, checked or closes an open edit. Menus are
 * trees built from command ids, with texts looked up in the table, while toolbars are lists of
 * bare ids. The enable and check rules change nothing: they combine a row's rule or check with the
 * CFrameCommandState passed in, or hand the id to one of that state's callbacks. The table must be
 * constructed before the first lookup, since the id index and the menus are built from it once, on
 * first use, and then kept.
 */
#include "ui/frame/Commands.h"

#include "ui/frame/CommandHandlers.h"

#include <unordered_map>

namespace {

using R = ECommandRule;
using C = ECommandCheck;

// Rows are aggregates, so values follow the field order of CCommandInfo and omitted trailing ones
// take its defaults: no check mark and no key in the tooltip. A row that wants the key in its
// tooltip must therefore write C::none before true, as Compile does. Rows may share a handler,
// which then tells them apart by the id it receives. Each key string stands in one row; Qt treats
// a shortcut shared by two active actions as ambiguous and triggers neither. The vector must stay
// unchanged after construction, because FindCommand hands out pointers into it.
const std::vector<CCommandInfo> kCommands = {
    // File
    {ID_FILE_NEW, "&New", {"Ctrl+N"}, "Create a new project", R::notDebugging, Cmd::FileNew},
    {ID_FILE_OPEN, "&Open...", {"Ctrl+O"}, "Open an existing project", R::notDebugging, Cmd::FileOpen},
    {ID_FILE_SAVE, "&Save", {"Ctrl+S"}, "Save the project", R::documentModified, Cmd::FileSave},
    {ID_FILE_SAVE_AS, "Save &As...", {}, "Save the project with a new name", R::notDebugging, Cmd::FileSaveAs},
    {ID_IMPORT_MODULE, "&Import AP Module...", {}, "Import a module of actions and predicates", R::notDebugging, Cmd::ImportModule},
    {ID_EXPORT_CPP_CONSTANTS, "C++", {}, "Write the constants as a C++ header", R::always, Cmd::ExportConstants},
    {ID_EXPORT_JAVA_CONSTANTS, "Java", {}, "Write the constants as a Java class", R::always, Cmd::ExportConstants},
    {ID_EXPORT_SKELETON, "&Export Skeleton Code...", {}, "Write skeleton code for the actions and predicates", R::always, Cmd::ExportSkeleton},
    {ID_EXPORT_XML, "Export &XML...", {}, "Export the project as XML", R::always, Cmd::ExportXml},
    {ID_EXPORT_HTML, "Export &HTML Doc...", {}, "Write HTML documentation of the project", R::always, Cmd::ExportHtml},
    {ID_FILE_PRINT, "&Print...", {"Ctrl+P"}, "Print the canvas", R::canvasShown, Cmd::Print},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view", {}, "Show the canvas as it will be printed", R::canvasShown, Cmd::PrintPreview},
    {ID_FILE_PRINT_SETUP, "P&rint Setup...", {}, "Choose the printer and the page", R::always, Cmd::PrintSetup},
    {ID_APP_EXIT, "E&xit", {}, "Quit the editor; asks to save changes", R::always, Cmd::Exit},
    // Edit: the canvas and the focused window handle these.
    {ID_EDIT_UNDO, "&Undo", {"Ctrl+Z", "Alt+Backspace"}, "Undo the last change", R::canvas, Cmd::Canvas},
    {ID_EDIT_REDO, "&Redo", {"Ctrl+Y", "Ctrl+Shift+Z"}, "Redo the change undone last", R::canvas, Cmd::Canvas},
    {ID_EDIT_CUT, "Cu&t", {"Ctrl+X", "Shift+Del"}, "Cut the selection to the clipboard", R::canvas, Cmd::Canvas},
    {ID_EDIT_COPY, "&Copy", {"Ctrl+C", "Ctrl+Ins"}, "Copy the selection to the clipboard", R::canvas, Cmd::Canvas},
    {ID_EDIT_PASTE, "&Paste", {"Ctrl+V", "Shift+Ins"}, "Insert the clipboard contents", R::canvas, Cmd::Canvas},
    {ID_EDIT_DELETE, "&Delete", {"Del"}, "Delete the selection", R::canvas, Cmd::Canvas},
    {ID_EDIT_SELECT_ALL, "Select &All", {"Ctrl+A"}, "Select everything", R::always, Cmd::SelectAll},
    {ID_EDIT_FIND, "&Find...", {"Ctrl+F"}, "Find a name in the behaviors", R::canvas, Cmd::Canvas},
    {ID_EDIT_REPLACE, "R&eplace", {"Ctrl+H"}, "Replace a name in the behaviors", R::canvas, Cmd::Canvas},
    // View
    {ID_VIEW_TOOLBAR, "&Standard", {}, "Show or hide the Standard toolbar", R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_NAVIGATE, "&Navigate", {}, "Show or hide the Navigate toolbar", R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_INITIAL_FINAL, "&Initial/Final", {}, "Show or hide the Initial/Final toolbar", R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_CONNECTOR, "&Connector", {}, "Show or hide the Connector toolbar", R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_VARIABLES, "&Variables", {}, "Show or hide the Variables toolbar", R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_EXPRESSION, "&Expression", {}, "Show or hide the Expression toolbar", R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_BINDINGS, "&Bindings", {}, "Show or hide the Bindings toolbar", R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_BUILD, "B&uild", {}, "Show or hide the Build toolbar", R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_STATUS_BAR, "&Status Bar", {}, "Show or hide the status bar", R::always, Cmd::ToggleStatusBar, C::statusBar},
    {ID_VIEW_PROJECT, "&Project", {}, "Show or hide the Project bar", R::always, Cmd::ToggleProjectBar, C::projectBar},
    {ID_VIEW_OUTPUT, "&Output", {"Esc"}, "Show or hide the Output bar", R::always, Cmd::ToggleOutputBar, C::outputBar},
    {ID_BREAKPOINT_LIST, "&Breakpoint List", {}, "Show or hide the Breakpoint List", R::always, Cmd::ToggleDebugBar, C::debugBar},
    {ID_BACK, "&Back", {"Alt+Left"}, "Go back to the behavior shown before", R::backHistory, Cmd::Back},
    {ID_FORWARD, "&Forward", {"Alt+Right"}, "Go forward to the next behavior shown", R::forwardHistory, Cmd::Forward},
    {ID_MAIN, "Main", {}, "Show the main behavior", R::always, Cmd::Main},
    {ID_PREV_ERROR, "Prev Error", {"Ctrl+Up"}, "Go to the previous error", R::prevError, Cmd::PrevError},
    {ID_NEXT_ERROR, "Next Error", {"Ctrl+Down"}, "Go to the next error", R::nextError, Cmd::NextError},
    // F6 goes from pane to pane, as on every desktop; Show Current keeps its menu item and button.
    {ID_NEXT_PANE, "Next Pane", {"F6"}, "Move to the next pane", R::always, Cmd::CyclePane},
    {ID_PREV_PANE, "Previous Pane", {"Shift+F6"}, "Move to the previous pane", R::always, Cmd::CyclePane},
    {ID_QUICK_ZOOM, "Quick-Zoom", {"F8"}, "Show the whole canvas and pick an object", R::canvas, Cmd::Canvas},
    {ID_CANVAS_SIZE, "&Canvas Size...", {}, "Set the size of the canvas", R::canvas, Cmd::Canvas},
    // Insert: the catalog tree's and the canvas's insert commands.
    {ID_NEW_ACTION, "New &Action...", {"Ctrl+T"}, "Declare a new action", R::notDebugging, Cmd::NewAction},
    {ID_NEW_PREDICATE, "New &Predicate...", {"Ctrl+D"}, "Declare a new predicate", R::notDebugging, Cmd::NewPredicate},
    {ID_NEW_BEHAVIOR, "New &Behavior...", {"Ctrl+I"}, "Declare a new behavior", R::notDebugging, Cmd::NewBehavior},
    {ID_NEW_GLOBAL, "New &Global...", {"Ctrl+G"}, "Declare a new global variable", R::notDebugging, Cmd::NewGlobal},
    {ID_NEW_LOCAL, "New &Local...", {"Ctrl+L"}, "Declare a new local variable of the canvas", R::canvas, Cmd::NewLocal},
    {ID_NEW_RECTANGLE, "New &Rectangle...", {"Ctrl+R"}, "Insert a new rectangle", R::canvas, Cmd::Canvas},
    {ID_NEW_CONDITION, "New &Condition...", {"Ctrl+K"}, "Insert a new condition", R::canvas, Cmd::Canvas},
    {ID_NEW_COMPOUND, "New Co&mpound Action...", {"Ctrl+M"}, "Insert a new compound action", R::canvas, Cmd::Canvas},
    // Build
    {ID_COMPILE, "&Compile   ", {"F7"}, "Compile the project", R::always, Cmd::Compile, C::none, true},
    {ID_CONNECT, "C&onnect", {}, "Connect to the simulation engine and start debugging", R::debugger, Cmd::Connect},
    {ID_QUICK_RUN, "&Quick-Run", {"Ctrl+F5"}, "Run the simulation", R::runCommandSet, Cmd::QuickRun, C::none, true},
    {ID_BREAKPOINT, "&Breakpoint", {"F9"}, "Set or remove a breakpoint on the selected element", R::canvas, Cmd::ToggleBreakpoint, C::none, true},
    {ID_PROJECT_SETTINGS, "&Project Settings...", {}, "Edit the project settings", R::always, Cmd::ProjectSettings},
    // Debug
    {ID_START, "&Start", {"F5"}, "Start or resume the run", R::debugger, Cmd::Start, C::none, true},
    {ID_STOP, "&Stop", {"Shift+F5"}, "Stop debugging", R::debugger, Cmd::Stop, C::none, true},
    {ID_PAUSE, "&Pause", {}, "Pause the run", R::debugger, Cmd::Pause},
    {ID_STEP, "S&tep", {"F10"}, "Step to the next element", R::debugger, Cmd::Step, C::none, true},
    {ID_STEP_INTO, "Step &Into", {"F11"}, "Step into the called behavior", R::debugger, Cmd::StepInto, C::none, true},
    {ID_STEP_ONE_TICK, "Step &One Tick", {"Shift+F10"}, "Run one tick", R::debugger, Cmd::StepOneTick, C::none, true},
    {ID_RUN_TO_FINAL, "&Run To Final", {"Shift+F11"}, "Run until the current behavior ends", R::debugger, Cmd::RunToFinal, C::none, true},
    {ID_SHOW_CURRENT, "Show &Current", {}, "Show where the watched entity is", R::debugger, Cmd::ShowCurrent},
    {ID_ENTITIES_BAR, "Entities", {}, "Show or hide the Entities bar", R::always, Cmd::ToggleDebugBar, C::debugBar},
    {ID_EXEC_STACK_BAR, "Execution Stack", {}, "Show or hide the Execution Stack bar", R::always, Cmd::ToggleDebugBar, C::debugBar},
    {ID_VARIABLES_BAR, "Variables", {}, "Show or hide the Variables bar", R::always, Cmd::ToggleDebugBar, C::debugBar},
    // Help
    {ID_HELP, "Orvalent &Help", {}, "Open the manual", R::always, Cmd::Help},
    {ID_TIP_OF_THE_DAY, "&Tip of the Day", {}, "Show a tip", R::always, Cmd::TipOfTheDay},
    // No menu item: the start-up run of the tip dialog, which shows it always.
    {ID_TIP_OF_THE_DAY_STARTUP, "Ti&p of the Day...", {}, "Show a tip", R::always, Cmd::TipOfTheDay},
    {ID_APP_ABOUT, "&About Orvalent", {}, "Show the version of the program", R::always, Cmd::About},
    // Toolbar-only commands.
    {ID_COMMENT, "Comment", {}, "Edit the comment of the selected object", R::canvas, Cmd::Canvas},
    {ID_REMINDER, "Reminder", {}, "Edit the reminder of the selected object", R::canvas, Cmd::Canvas},
    {ID_INITIAL, "Initial", {}, "Make the selected rectangle the initial one", R::canvas, Cmd::Canvas, C::canvas},
    {ID_FINAL, "Final", {}, "Make the selected rectangle a final one", R::canvas, Cmd::Canvas, C::canvas},
    {ID_CATCH, "Catch", {}, "Make the selected rectangle a catch rectangle", R::canvas, Cmd::Canvas, C::canvas},
    {ID_ALWAYS, "Always", {}, "Make the selected rectangle an always rectangle", R::canvas, Cmd::Canvas, C::canvas},
    {ID_SELECT_MODE, "Select", {}, "Select and move objects", R::always, Cmd::CanvasMode, C::selectMode},
    {ID_CONNECTOR_MODE, "Add Connector", {}, "Draw connectors between elements", R::canvasMode, Cmd::CanvasMode, C::connectorMode},
    {ID_TEXT_MODE, "Add Text", {}, "Place texts on the canvas", R::canvasMode, Cmd::CanvasMode, C::textMode},
    {ID_STRAIGHT, "Straight", {}, "Draw the selected connector straight", R::canvas, Cmd::Canvas, C::canvas},
    {ID_COUNTER_CLOCKWISE, "Counter-Clockwise", {}, "Bend the selected connector counter-clockwise", R::canvas, Cmd::Canvas, C::canvas},
    {ID_CLOCKWISE, "Clockwise", {}, "Bend the selected connector clockwise", R::canvas, Cmd::Canvas, C::canvas},
    {ID_INTERRUPT, "Interrupt", {}, "Make the selected connector an interrupt", R::canvas, Cmd::Canvas, C::canvas},
    {ID_LOCALS, "Locals", {}, "Show the local variables of the canvas", R::canvas, Cmd::Locals},
    {ID_PARAMS, "Params", {}, "Show the parameters of the behavior", R::always, Cmd::Params},
    {ID_GLOBALS, "Globals", {}, "Show the global variables", R::always, Cmd::Globals},
    {ID_CONSTS, "Consts", {}, "Show the constants", R::always, Cmd::Consts},
    {ID_EXPRESSION, "Expression", {"Ctrl+E"}, "Edit the expression of the selected element", R::canvas, Cmd::Canvas, C::none, true},
    {ID_BINDINGS, "Bindings", {"Ctrl+B"}, "Edit the bindings of the selected object", R::canvas, Cmd::Canvas, C::none, true},
    {ID_BINDING, "Binding", {}, "Edit the selected binding", R::canvas, Cmd::Canvas},
};

// A menu entry for a command, with its text taken from the table so that menu and table can't
// disagree. The text is the bare one, without the key; MenuText is what joins the two.
CMenuDesc Item(UINT nId) {
    const CCommandInfo* pCommand = FindCommand(nId);
    // An id without a row gets an empty text, not null. Its nId is still nonzero, so neither
    // IsSeparator nor IsPopup takes the entry for one of theirs.
    return CMenuDesc{pCommand ? pCommand->pszText : "", nId, {}};
}
// The defaults, id 0 and a null text, are exactly what IsSeparator tests for.
CMenuDesc Separator() { return CMenuDesc{}; }
// Id 0 together with a text is what makes IsPopup true, so pszText must not be null here or the
// entry would count as a separator. The entry keeps the pointer and not a copy of the characters,
// so the text must outlive the menu, as the string literals used below do.
CMenuDesc Popup(const char* pszText, std::vector<CMenuDesc> items) { return CMenuDesc{pszText, 0, std::move(items)}; }

}  // namespace

// Returns the table itself and not a copy, so addresses of its rows agree with the pointers
// FindCommand returns.
const std::vector<CCommandInfo>& GetCommandTable() { return kCommands; }

// Looks the id up in a hash index instead of scanning the table. Ids that have no row give null:
// 0, the IDC_* controls and the recent-file ids, all of which occur in the menu or toolbar
// descriptions, so a caller walking those must be ready for it.
const CCommandInfo* FindCommand(UINT nId) {
    // Built by the lambda on the first call and kept for the rest of the run. Rows added to the
    // table later would not be found, and a call during static initialization, before kCommands is
    // constructed, would read a vector that doesn't exist yet.
    static const std::unordered_map<UINT, const CCommandInfo*> index = [] {
        std::unordered_map<UINT, const CCommandInfo*> map;
        // By reference, since the address of a loop copy would dangle after each round. emplace
        // keeps the entry already there, so if two rows had the same id the first would win and
        // the second could not be found by id.
        for (const CCommandInfo& command : kCommands)
            map.emplace(command.nId, &command);
        return map;
    }();
    const auto it = index.find(nId);
    return it == index.end() ? nullptr : it->second;
}

// Joins text and key with a tab, which Qt menus use to set off the shortcut column. Undo gives
// "&Undo\tCtrl+Z"; its second key, Alt+Backspace, works but is not shown. A command without keys
// gets its text unchanged, with no tab. The & marks and trailing blanks stay in.
std::string MenuText(const CCommandInfo& command) {
    std::string text = command.pszText;
    if (!command.keys.empty())
        text += std::string("\t") + command.keys.front();
    return text;
}

// Derives the tooltip from the menu text in three steps: drop the & marks, trim the end, append
// the key if asked. For Compile, "&Compile   " becomes "Compile   ", then "Compile", then "Compile
// (F7)"; "P&rint Setup..." becomes "Print Setup". Every & is dropped, a doubled one too, so a
// command text can't carry a literal ampersand into its tooltip.
std::string TooltipText(const CCommandInfo& command) {
    std::string text;
    for (const char* p = command.pszText; *p; ++p)
        if (*p != '&')
            text += *p;
    // Takes off blanks and dots in any mix, and must come before the key is added, since the
    // closing parenthesis would stop it at once. The test for empty comes first because back() on
    // an empty string is undefined.
    while (!text.empty() && (text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    // Both conditions count: Save has a key but doesn't ask for it, so its tooltip is just "Save".
    // The second one guards front(), which is undefined on an empty vector.
    if (command.bKeyInTooltip && !command.keys.empty())
        text += std::string(" (") + command.keys.front() + ")";
    return text;
}

// Decides from the row's rule and the given state alone, so the answer is as fresh as that state
// and must be asked for again when it changes. Most rules read flags; the debugger and canvas
// rules pass the id on, which lets one rule serve many commands with different answers.
bool IsCommandEnabled(const CCommandInfo& command, const CFrameCommandState& state) {
    // Without a default label, compilers can warn when a new ECommandRule value has no case here.
    // Such a value would otherwise reach the return at the end and leave its commands grey.
    switch (command.rule) {
    case R::always: return true;
    // Debug mode greys the commands with this rule, such as New, Open and the declaring ones. The
    // exports use R::always and stay available.
    case R::notDebugging: return !state.bDebugMode;
    // A save writes brkpts.dat too, also when nothing else needs it.
    case R::documentModified: return state.bDocumentModified || state.bBreakpointsUnsaved;
    case R::backHistory: return state.bHasBack;
    case R::forwardHistory: return state.bHasForward;
    case R::prevError: return state.bHasPrevError;
    case R::nextError: return state.bHasNextError;
    // Covers Add Connector and Add Text. Select has R::always instead, so the way back to plain
    // selecting stays open during debugging and on a read-only behavior.
    case R::canvasMode: return !state.bDebugMode && !state.bCurrentBehaviorReadOnly;
    case R::notAvailable: return false;
    // The callback is tested before it is called, because calling an empty std::function throws
    // std::bad_function_call. A state without a session thus simply greys the debugger's commands.
    case R::debugger: return state.isDebuggerCommandEnabled && state.isDebuggerCommandEnabled(command.nId);
    case R::canvasShown: return state.bCanvasShown;
    // Debug mode blocks Quick-Run even when a simulation executable is set.
    case R::runCommandSet: return !state.bDebugMode && state.bRunCommandSet;
    // Same guard as for the debugger: with no callback the canvas commands are grey. The id goes
    // along because Undo, Paste and New Rectangle share this rule but depend on different things.
    case R::canvas: return state.isCanvasCommandEnabled && state.isCanvasCommandEnabled(command.nId);
    }
    // Reached only with a value outside the cases above; disabled is the answer then.
    return false;
}

// Says yes unless a command is exempted, so a new row ends open edits by default. Exemption comes
// in two ways: by id in the first switch, or by kind of check mark in the second. Output is exempt
// through C::outputBar, Paste through its id, while Compile, with C::none, passes both and ends
// the edit.
bool EndsOpenEdits(const CCommandInfo& command) {
    // Undo to Select All must leave the edit open, or the field they are meant to act on would be
    // gone before they run. Find and Replace are not in this list and do end it.
    switch (command.nId) {
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_EDIT_DELETE:
    case ID_EDIT_SELECT_ALL:
    case ID_HELP:
    case ID_TIP_OF_THE_DAY:
    case ID_TIP_OF_THE_DAY_STARTUP:
    case ID_APP_ABOUT:
        return false;
    default:
        // Leaves this switch only; the check mark still has a say below.
        break;
    }
    // The check kind stands in for "shows or hides a bar", so a new bar command with one of these
    // five kinds is exempt without being listed by id. Other kinds end the edit: the canvas modes,
    // and C::canvas commands such as Initial, which change the project.
    switch (command.check) {
    case C::projectBar:
    case C::outputBar:
    case C::toolbar:
    case C::statusBar:
    case C::debugBar:
        return false;
    default:
        return true;
    }
}

// Works like IsCommandEnabled but reads the row's check and not its rule, so a command can be grey
// and checked at once.
bool IsCommandChecked(const CCommandInfo& command, const CFrameCommandState& state, bool bToolbarVisible) {
    switch (command.check) {
    case C::none: return false;
    case C::projectBar: return state.bProjectBarVisible;
    case C::outputBar: return state.bOutputBarVisible;
    // Eight commands share this kind and the state has no field for their toolbars, so the caller
    // looks up the right one and passes the result in. With the argument left out the mark is off.
    case C::toolbar: return bToolbarVisible;
    case C::statusBar: return state.bStatusBarVisible;
    // Derived from the other two modes instead of being stored, so Select is checked exactly when
    // neither of them is on. The three marks exclude each other as long as the frame never sets
    // both flags.
    case C::selectMode: return !state.bConnectorMode && !state.bTextMode;
    case C::connectorMode: return state.bConnectorMode;
    case C::textMode: return state.bTextMode;
    // An unset callback means no mark; the id tells the callback which property is asked about,
    // for instance Initial or Final.
    case C::canvas: return state.isCanvasCommandChecked && state.isCanvasCommandChecked(command.nId);
    // Shared by Entities, Execution Stack, Variables and the Breakpoint List; the id picks the
    // bar.
    case C::debugBar: return state.isDebugBarVisible && state.isDebugBarVisible(command.nId);
    }
    return false;
}

// The recent-file ids have no row in the table, so IsCommandEnabled can't be asked about them. The
// condition matches R::notDebugging, the rule of Open, and the two should change together.
bool IsRecentFileEnabled(const CFrameCommandState& state) { return !state.bDebugMode; }

// Built once from the table and shared by all callers. It is a function of its own because the
// popup is needed both inside GetMainMenu and by itself.
const CMenuDesc& GetBuildMenu() {
    static const CMenuDesc menu = Popup("&Build", {Item(ID_COMPILE), Item(ID_CONNECT), Item(ID_QUICK_RUN), Separator(),
                                                   Item(ID_BREAKPOINT), Separator(), Item(ID_PROJECT_SETTINGS)});
    return menu;
}

// Not part of GetMainMenu, which holds the Build popup; a caller that wants this one in the bar
// must put it there. Breakpoint appears in both popups with the same id, so it is one command in
// two places.
const CMenuDesc& GetDebugMenu() {
    static const CMenuDesc menu =
        Popup("&Debug", {Item(ID_START), Item(ID_STOP), Item(ID_PAUSE), Separator(), Item(ID_STEP), Item(ID_STEP_INTO),
                         Item(ID_STEP_ONE_TICK), Item(ID_RUN_TO_FINAL), Separator(), Item(ID_BREAKPOINT), Separator(),
                         Item(ID_SHOW_CURRENT)});
    return menu;
}

// GetMainMenu copies the Build popup into the fifth place, index 4, so that entry has another
// address than GetBuildMenu's result and must be found by position or text. The recent-file entry
// is written out by hand because Item would find no row for its id and give it an empty text.
const std::vector<CMenuDesc>& GetMainMenu() {
    static const std::vector<CMenuDesc> menu = {
        Popup("&File", {Item(ID_FILE_NEW), Item(ID_FILE_OPEN), Item(ID_FILE_SAVE), Item(ID_FILE_SAVE_AS), Separator(),
                        Item(ID_IMPORT_MODULE),
                        Popup("&Export", {Popup("Export Constants...", {Item(ID_EXPORT_CPP_CONSTANTS),
                                                                         Item(ID_EXPORT_JAVA_CONSTANTS)}),
                                          Item(ID_EXPORT_SKELETON), Item(ID_EXPORT_XML), Item(ID_EXPORT_HTML)}),
                        Separator(), Item(ID_FILE_PRINT), Item(ID_FILE_PRINT_PREVIEW), Item(ID_FILE_PRINT_SETUP),
                        Separator(), CMenuDesc{"Recent File", ID_FILE_MRU_FILE1, {}}, Separator(), Item(ID_APP_EXIT)}),
        Popup("&Edit", {Item(ID_EDIT_UNDO), Item(ID_EDIT_REDO), Separator(), Item(ID_EDIT_CUT), Item(ID_EDIT_COPY),
                        Item(ID_EDIT_PASTE), Item(ID_EDIT_DELETE), Separator(), Item(ID_EDIT_SELECT_ALL), Separator(),
                        Item(ID_EDIT_FIND), Item(ID_EDIT_REPLACE)}),
        Popup("&View", {Popup("&Toolbars", {Item(ID_VIEW_TOOLBAR), Item(ID_VIEW_NAVIGATE), Item(ID_VIEW_INITIAL_FINAL),
                                            Item(ID_VIEW_CONNECTOR), Item(ID_VIEW_VARIABLES), Item(ID_VIEW_EXPRESSION),
                                            Item(ID_VIEW_BINDINGS), Item(ID_VIEW_BUILD)}),
                        Item(ID_VIEW_STATUS_BAR), Separator(), Item(ID_VIEW_PROJECT), Item(ID_VIEW_OUTPUT),
                        Item(ID_BREAKPOINT_LIST), Separator(),
                        Popup("&Go", {Item(ID_BACK), Item(ID_FORWARD), Separator(), Item(ID_PREV_ERROR),
                                      Item(ID_NEXT_ERROR)}),
                        Separator(), Item(ID_QUICK_ZOOM), Item(ID_CANVAS_SIZE)}),
        Popup("&Insert", {Item(ID_NEW_ACTION), Item(ID_NEW_PREDICATE), Item(ID_NEW_BEHAVIOR), Separator(),
                          Item(ID_NEW_GLOBAL), Item(ID_NEW_LOCAL), Separator(), Item(ID_NEW_RECTANGLE),
                          Item(ID_NEW_CONDITION), Item(ID_NEW_COMPOUND)}),
        GetBuildMenu(),
        Popup("&Help", {Item(ID_HELP), Item(ID_TIP_OF_THE_DAY), Separator(), Item(ID_APP_ABOUT)}),
    };
    return menu;
}

// Ids stand in display order, and each 0 separates groups. nBarId and nToggleId are separate
// numbers: they coincide for the first toolbar, where 0xE800 is 59392 or ID_VIEW_TOOLBAR, but
// Navigate has bar id 0xE806 and toggle id 32829. Debug has toggle id 0, so no command in the
// Toolbars menu shows or hides it, and looking that id up gives null.
const std::vector<CToolbarDesc>& GetToolbars() {
    static const std::vector<CToolbarDesc> toolbars = {
        {"Toolbar", 0xE800, ID_VIEW_TOOLBAR,
         {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_EDIT_UNDO,
          ID_EDIT_REDO, 0, ID_COMMENT, ID_REMINDER, 0, ID_VIEW_PROJECT, ID_VIEW_OUTPUT, 0, ID_FILE_PRINT}},
        {"Navigate", 0xE806, ID_VIEW_NAVIGATE, {ID_BACK, ID_FORWARD, ID_MAIN, 0, IDC_BEHAVIOR_COMBO}},
        {"Initial/Final", 0xE807, ID_VIEW_INITIAL_FINAL, {ID_INITIAL, ID_FINAL, 0, ID_CATCH, ID_ALWAYS}},
        {"Connector", 0xE808, ID_VIEW_CONNECTOR,
         {ID_SELECT_MODE, ID_CONNECTOR_MODE, ID_TEXT_MODE, 0, ID_STRAIGHT, ID_COUNTER_CLOCKWISE, ID_CLOCKWISE, 0,
          ID_INTERRUPT}},
        {"Variables", 0xE809, ID_VIEW_VARIABLES, {ID_LOCALS, ID_PARAMS, ID_GLOBALS, ID_CONSTS}},
        {"Expression", 0xE80A, ID_VIEW_EXPRESSION, {ID_EXPRESSION, IDC_EXPRESSION_EDIT}},
        {"Bindings", 0xE80B, ID_VIEW_BINDINGS, {ID_BINDINGS, IDC_BINDINGS_COMBO, ID_BINDING, IDC_BINDING_EDIT}},
        {"Build", 0xE80C, ID_VIEW_BUILD, {ID_COMPILE, ID_CONNECT, ID_QUICK_RUN}},
        {"Debug", 0xE80D, 0,
         {ID_START, ID_PAUSE, ID_STOP, 0, ID_SHOW_CURRENT, ID_STEP, ID_STEP_INTO, ID_STEP_ONE_TICK, ID_RUN_TO_FINAL, 0,
          ID_BREAKPOINT, 0, ID_ENTITIES_BAR, ID_EXEC_STACK_BAR, ID_VARIABLES_BAR, ID_BREAKPOINT_LIST}},
    };
    return toolbars;
}
