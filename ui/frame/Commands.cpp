#include "ui/frame/Commands.h"

#include "ui/frame/CommandHandlers.h"

#include <unordered_map>

namespace {

using R = ECommandRule;
using C = ECommandCheck;

const std::vector<CCommandInfo> kCommands = {
    // File
    {ID_FILE_NEW, "&New\tCtrl+N", "New", {"Ctrl+N"}, R::notDebugging, Cmd::FileNew},
    {ID_FILE_OPEN, "&Open...\tCtrl+O", "Open", {"Ctrl+O"}, R::notDebugging, Cmd::FileOpen},
    {ID_FILE_SAVE, "&Save\tCtrl+S", "Save", {"Ctrl+S"}, R::documentModified, Cmd::FileSave},
    {ID_FILE_SAVE_AS, "Save &As...", nullptr, {}, R::notDebugging, Cmd::FileSaveAs},
    {ID_IMPORT_MODULE, "&Import AP Module...", nullptr, {}, R::notDebugging, Cmd::ImportModule},
    {ID_EXPORT_CPP_CONSTANTS, "C++", nullptr, {}, R::always, Cmd::ExportConstants},
    {ID_EXPORT_JAVA_CONSTANTS, "Java", nullptr, {}, R::always, Cmd::ExportConstants},
    {ID_EXPORT_SKELETON, "&Export Skeleton Code...", nullptr, {}, R::always, Cmd::ExportSkeleton},
    {ID_EXPORT_XML, "Export &XML...", nullptr, {}, R::always, Cmd::ExportXml},
    {ID_EXPORT_HTML, "Export &HTML Doc...", nullptr, {}, R::always, Cmd::ExportHtml},
    {ID_FILE_PRINT, "&Print...\tCtrl+P", "Print", {"Ctrl+P"}, R::canvasShown, Cmd::Print},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view", nullptr, {}, R::canvasShown, Cmd::PrintPreview},
    {ID_FILE_PRINT_SETUP, "P&rint Setup...", nullptr, {}, R::always, Cmd::PrintSetup},
    {ID_APP_EXIT, "E&xit", nullptr, {}, R::always, Cmd::Exit},
    // Edit: the canvas and the focused window handle these.
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z", "Undo", {"Ctrl+Z", "Alt+Backspace"}, R::canvas, Cmd::Canvas},
    {ID_EDIT_REDO, "&Redo\tCtrl+Y", "Redo", {"Ctrl+Y", "Ctrl+Shift+Z"}, R::canvas, Cmd::Canvas},
    {ID_EDIT_CUT, "Cu&t\tCtrl+X", "Cut", {"Ctrl+X", "Shift+Delete"}, R::canvas, Cmd::Canvas},
    {ID_EDIT_COPY, "&Copy\tCtrl+C", "Copy", {"Ctrl+C", "Ctrl+Insert"}, R::canvas, Cmd::Canvas},
    {ID_EDIT_PASTE, "&Paste\tCtrl+V", "Paste", {"Ctrl+V", "Shift+Insert"}, R::canvas, Cmd::Canvas},
    {ID_EDIT_DELETE, "&Delete\tDel", nullptr, {"Delete"}, R::canvas, Cmd::Canvas},
    {ID_EDIT_SELECT_ALL, "Select &All\tCtrl+A", nullptr, {"Ctrl+A"}, R::always, Cmd::SelectAll},
    {ID_EDIT_FIND, "&Find...\tCtrl+F", nullptr, {"Ctrl+F"}, R::canvas, Cmd::Canvas},
    {ID_EDIT_REPLACE, "R&eplace\tCtrl+H", nullptr, {"Ctrl+H"}, R::canvas, Cmd::Canvas},
    // View
    {ID_VIEW_TOOLBAR, "&Standard", nullptr, {}, R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_NAVIGATE, "&Navigate", nullptr, {}, R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_INITIAL_FINAL, "&Initial/Final", nullptr, {}, R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_CONNECTOR, "&Connector", nullptr, {}, R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_VARIABLES, "&Variables", nullptr, {}, R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_EXPRESSION, "&Expression", nullptr, {}, R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_BINDINGS, "&Bindings", nullptr, {}, R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_BUILD, "B&uild", nullptr, {}, R::always, Cmd::ToggleToolbar, C::toolbar},
    {ID_VIEW_STATUS_BAR, "&Status Bar", nullptr, {}, R::always, Cmd::ToggleStatusBar, C::statusBar},
    {ID_VIEW_PROJECT, "&Project", "Project", {}, R::always, Cmd::ToggleProjectBar, C::projectBar},
    {ID_VIEW_OUTPUT, "&Output", "Output", {"Esc"}, R::always, Cmd::ToggleOutputBar, C::outputBar},
    {ID_BREAKPOINT_LIST, "&Breakpoint List", "Breakpoint List", {}, R::always, Cmd::ToggleDebugBar, C::debugBar},
    {ID_BACK, "&Back\tAlt+Left", "Back", {"Alt+Left"}, R::backHistory, Cmd::Back},
    {ID_FORWARD, "&Forward\tAlt+Right", "Forward", {"Alt+Right"}, R::forwardHistory, Cmd::Forward},
    {ID_MAIN, "Main", "Main", {}, R::always, Cmd::Main},
    {ID_PREV_ERROR, "Prev Error\tCtrl+Up", nullptr, {"Ctrl+Up"}, R::prevError, Cmd::PrevError},
    {ID_NEXT_ERROR, "Next Error\tCtrl+Down", nullptr, {"Ctrl+Down"}, R::nextError, Cmd::NextError},
    {ID_QUICK_ZOOM, "Quick-Zoom\tF8", nullptr, {"F8"}, R::canvas, Cmd::Canvas},
    {ID_CANVAS_SIZE, "&Canvas Size...", nullptr, {}, R::canvas, Cmd::Canvas},
    // Insert: the catalog tree's and the canvas's insert commands.
    {ID_NEW_ACTION, "New &Action...\tCtrl+T", nullptr, {"Ctrl+T"}, R::notDebugging, Cmd::NewAction},
    {ID_NEW_PREDICATE, "New &Predicate...\tCtrl+D", nullptr, {"Ctrl+D"}, R::notDebugging, Cmd::NewPredicate},
    {ID_NEW_BEHAVIOR, "New &Behavior...\tCtrl+I", nullptr, {"Ctrl+I"}, R::notDebugging, Cmd::NewBehavior},
    {ID_NEW_GLOBAL, "New &Global...\tCtrl+G", nullptr, {"Ctrl+G"}, R::notDebugging, Cmd::NewGlobal},
    {ID_NEW_LOCAL, "New &Local...\tCtrl+L", nullptr, {"Ctrl+L"}, R::notDebugging, Cmd::NewLocal},
    {ID_NEW_RECTANGLE, "New &Rectangle...\tCtrl+R", nullptr, {"Ctrl+R"}, R::canvas, Cmd::Canvas},
    {ID_NEW_CONDITION, "New &Condition...\tCtrl+K", nullptr, {"Ctrl+K"}, R::canvas, Cmd::Canvas},
    {ID_NEW_COMPOUND, "New Co&mpound Action...\tCtrl+M", nullptr, {"Ctrl+M"}, R::canvas, Cmd::Canvas},
    // Build
    {ID_COMPILE, "&Compile   \tF7", "Compile (F7)", {"F7"}, R::always, Cmd::Compile},
    {ID_CONNECT, "C&onnect", "Connect", {}, R::debugger, Cmd::Connect},
    {ID_QUICK_RUN, "&Quick-Run\tCtrl+F5", "Quick-Run (Ctrl+F5)", {"Ctrl+F5"}, R::runCommandSet, Cmd::QuickRun},
    {ID_BREAKPOINT, "&Breakpoint\tF9", "Breakpoint (F9)", {"F9"}, R::canvas, Cmd::ToggleBreakpoint},
    {ID_PROJECT_SETTINGS, "&Project Settings...", nullptr, {}, R::always, Cmd::ProjectSettings},
    // Debug
    {ID_START, "&Start\tF5", "Start (F5)", {"F5"}, R::debugger, Cmd::Start},
    {ID_STOP, "&Stop\tShift+F5", "Stop (Shift+F5)", {"Shift+F5"}, R::debugger, Cmd::Stop},
    {ID_PAUSE, "&Pause", "Pause (F6)", {}, R::debugger, Cmd::Pause},
    {ID_STEP, "S&tep\tF10", "Step (F10)", {"F10"}, R::debugger, Cmd::Step},
    {ID_STEP_INTO, "Step &Into\tF11", "Step Into (F11)", {"F11"}, R::debugger, Cmd::StepInto},
    {ID_STEP_ONE_TICK, "Step &One Tick\tShift+F10", "Step One Tick (Shift+F10)", {"Shift+F10"}, R::debugger, Cmd::StepOneTick},
    {ID_RUN_TO_FINAL, "&Run To Final\tShift+F11", "Run To Final (Shift+F11)", {"Shift+F11"}, R::debugger, Cmd::RunToFinal},
    {ID_SHOW_CURRENT, "Show &Current", "Show Current", {"F6"}, R::debugger, Cmd::ShowCurrent},
    {ID_ENTITIES_BAR, "Entities", "Entities", {}, R::always, Cmd::ToggleDebugBar, C::debugBar},
    {ID_EXEC_STACK_BAR, "Execution Stack", "Execution Stack", {}, R::always, Cmd::ToggleDebugBar, C::debugBar},
    {ID_VARIABLES_BAR, "Variables", "Variables", {}, R::always, Cmd::ToggleDebugBar, C::debugBar},
    // Help
    {ID_HELP, "Orvalent &Help", nullptr, {}, R::always, Cmd::Help},
    {ID_TIP_OF_THE_DAY, "&Tip of the Day", nullptr, {}, R::always, Cmd::TipOfTheDay},
    // No menu item: the start-up run of the tip dialog, which shows it always.
    {ID_TIP_OF_THE_DAY_STARTUP, "Ti&p of the Day...", nullptr, {}, R::always, Cmd::TipOfTheDay},
    {ID_APP_ABOUT, "&About Orvalent", nullptr, {}, R::always, Cmd::About},
    // Toolbar-only commands.
    {ID_COMMENT, "Comment", "Comment", {}, R::canvas, Cmd::Canvas},
    {ID_REMINDER, "Reminder", "Reminder", {}, R::canvas, Cmd::Canvas},
    {ID_INITIAL, "Initial", "Initial", {}, R::canvas, Cmd::Canvas, C::canvas},
    {ID_FINAL, "Final", "Final", {}, R::canvas, Cmd::Canvas, C::canvas},
    {ID_CATCH, "Catch", "Catch", {}, R::canvas, Cmd::Canvas, C::canvas},
    {ID_ALWAYS, "Always", "Always", {}, R::canvas, Cmd::Canvas, C::canvas},
    {ID_SELECT_MODE, "Select", "Select", {}, R::always, Cmd::CanvasMode, C::selectMode},
    {ID_CONNECTOR_MODE, "Add Connector", "Add Connector", {}, R::canvasMode, Cmd::CanvasMode, C::connectorMode},
    {ID_TEXT_MODE, "Add Text", "Add Text", {}, R::canvasMode, Cmd::CanvasMode, C::textMode},
    {ID_STRAIGHT, "Straight", "Straight", {}, R::canvas, Cmd::Canvas, C::canvas},
    {ID_COUNTER_CLOCKWISE, "Counter-Clockwise", "Counter-Clockwise", {}, R::canvas, Cmd::Canvas, C::canvas},
    {ID_CLOCKWISE, "Clockwise", "Clockwise", {}, R::canvas, Cmd::Canvas, C::canvas},
    {ID_INTERRUPT, "Interrupt", "Interrupt", {}, R::canvas, Cmd::Canvas, C::canvas},
    {ID_LOCALS, "Locals", "Locals", {}, R::always, Cmd::Locals},
    {ID_PARAMS, "Params", "Params", {}, R::always, Cmd::Params},
    {ID_GLOBALS, "Globals", "Globals", {}, R::always, Cmd::Globals},
    {ID_CONSTS, "Consts", "Consts", {}, R::always, Cmd::Consts},
    {ID_EXPRESSION, "Expression", "Expression (Ctrl-E)", {"Ctrl+E"}, R::canvas, Cmd::Canvas},
    {ID_BINDINGS, "Bindings", "Bindings (Ctrl-B)", {"Ctrl+B"}, R::canvas, Cmd::Canvas},
    {ID_BINDING, "Binding", "Binding", {}, R::canvas, Cmd::Canvas},
};

CMenuDesc Item(UINT nId) {
    const CCommandInfo* pCommand = FindCommand(nId);
    return CMenuDesc{pCommand ? pCommand->pszText : "", nId, {}};
}
CMenuDesc Separator() { return CMenuDesc{}; }
CMenuDesc Popup(const char* pszText, std::vector<CMenuDesc> items) { return CMenuDesc{pszText, 0, std::move(items)}; }

}  // namespace

const std::vector<CCommandInfo>& GetCommandTable() { return kCommands; }

const CCommandInfo* FindCommand(UINT nId) {
    static const std::unordered_map<UINT, const CCommandInfo*> index = [] {
        std::unordered_map<UINT, const CCommandInfo*> map;
        for (const CCommandInfo& command : kCommands)
            map.emplace(command.nId, &command);
        return map;
    }();
    const auto it = index.find(nId);
    return it == index.end() ? nullptr : it->second;
}

std::string MenuLabel(const char* pszText) {
    const std::string text = pszText ? pszText : "";
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? text : text.substr(0, tab);
}

bool IsCommandEnabled(const CCommandInfo& command, const CFrameCommandState& state) {
    switch (command.rule) {
    case R::always: return true;
    case R::notDebugging: return !state.bDebugMode;
    case R::documentModified: return state.bDocumentModified;
    case R::backHistory: return state.bHasBack;
    case R::forwardHistory: return state.bHasForward;
    case R::prevError: return state.bHasPrevError;
    case R::nextError: return state.bHasNextError;
    case R::canvasMode: return !state.bDebugMode && !state.bCurrentBehaviorReadOnly;
    case R::notAvailable: return false;
    case R::debugger: return state.isDebuggerCommandEnabled && state.isDebuggerCommandEnabled(command.nId);
    case R::canvasShown: return state.bCanvasShown;
    case R::runCommandSet: return !state.bDebugMode && state.bRunCommandSet;
    case R::canvas: return state.isCanvasCommandEnabled && state.isCanvasCommandEnabled(command.nId);
    }
    return false;
}

bool IsCommandChecked(const CCommandInfo& command, const CFrameCommandState& state, bool bToolbarVisible) {
    switch (command.check) {
    case C::none: return false;
    case C::projectBar: return state.bProjectBarVisible;
    case C::outputBar: return state.bOutputBarVisible;
    case C::toolbar: return bToolbarVisible;
    case C::statusBar: return state.bStatusBarVisible;
    case C::selectMode: return !state.bConnectorMode && !state.bTextMode;
    case C::connectorMode: return state.bConnectorMode;
    case C::textMode: return state.bTextMode;
    case C::canvas: return state.isCanvasCommandChecked && state.isCanvasCommandChecked(command.nId);
    case C::debugBar: return state.isDebugBarVisible && state.isDebugBarVisible(command.nId);
    }
    return false;
}

bool IsRecentFileEnabled(const CFrameCommandState& state) { return !state.bDebugMode; }

const CMenuDesc& GetBuildMenu() {
    static const CMenuDesc menu = Popup("&Build", {Item(ID_COMPILE), Item(ID_CONNECT), Item(ID_QUICK_RUN), Separator(),
                                                   Item(ID_BREAKPOINT), Separator(), Item(ID_PROJECT_SETTINGS)});
    return menu;
}

const CMenuDesc& GetDebugMenu() {
    static const CMenuDesc menu =
        Popup("&Debug", {Item(ID_START), Item(ID_STOP), Item(ID_PAUSE), Separator(), Item(ID_STEP), Item(ID_STEP_INTO),
                         Item(ID_STEP_ONE_TICK), Item(ID_RUN_TO_FINAL), Separator(), Item(ID_BREAKPOINT), Separator(),
                         Item(ID_SHOW_CURRENT)});
    return menu;
}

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
