// The command table: ids, texts, keys and when commands are grey or checked.
#include "ui/frame/Commands.h"

#include <QKeySequence>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

#include <set>
#include <string>

namespace {

// Menus and toolbars refer to commands by id alone, so each id must lead to exactly one row.
TEST(CommandTable, EveryIdOnceAndEveryMenuItemHasACommand) {
    std::set<UINT> ids;
    // insert() reports false in second when the id is already in the set, which names the repeated
    // id.
    for (const CCommandInfo& command : GetCommandTable())
        EXPECT_TRUE(ids.insert(command.nId).second) << command.nId;

    // A std::function because the lambda calls itself for nested popups; one declared with auto
    // could not name itself in its own body.
    std::function<void(const CMenuDesc&)> walk = [&](const CMenuDesc& menu) {
        for (const CMenuDesc& item : menu.items) {
            // A popup has no command of its own, only its items do. Separators and the first
            // recent-file entry are exempt from the lookup.
            if (item.IsPopup()) {
                walk(item);
            } else if (!item.IsSeparator() && item.nId != ID_FILE_MRU_FILE1) {
                EXPECT_NE(FindCommand(item.nId), nullptr) << item.nId;
            }
        }
    };
    for (const CMenuDesc& popup : GetMainMenu())
        walk(popup);
    // Walked separately because the main menu's titles do not include Debug.
    walk(GetDebugMenu());
    // Besides the 0 entries, four ids are let through: those of the combo boxes and edit fields
    // that sit among the buttons.
    for (const CToolbarDesc& bar : GetToolbars())
        for (UINT nId : bar.buttons)
            if (nId != 0 && nId != IDC_BEHAVIOR_COMBO && nId != IDC_EXPRESSION_EDIT && nId != IDC_BINDINGS_COMBO &&
                nId != IDC_BINDING_EDIT) {
                EXPECT_NE(FindCommand(nId), nullptr) << bar.pszCaption << " " << nId;
            }
}

// A command is a row: what it runs comes with it, and only the commands this
// version leaves grey run nothing.
TEST(CommandTable, EveryCommandThatCanBeEnabledRunsSomething) {
    for (const CCommandInfo& command : GetCommandTable()) {
        SCOPED_TRACE(command.nId);
        // Comparing the two conditions checks both directions: a usable command without a function
        // fails, and so does an unavailable one that has a function.
        EXPECT_EQ(command.run == nullptr, command.rule == ECommandRule::notAvailable);
    }
}

TEST(CommandTable, MenusReadAsTheUserKnowsThem) {
    const std::vector<CMenuDesc>& menu = GetMainMenu();
    std::vector<std::string> titles;
    for (const CMenuDesc& popup : menu)
        titles.push_back(popup.pszText);
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&View", "&Insert", "&Build", "&Help"}));

    // The ids are written as numbers, so changing a constant's value fails here even if the table
    // follows it. Blanks before the tab, as in Compile, are part of the expected text.
    struct Case { UINT nId; const char* text; } cases[] = {
        {57600, "&New\tCtrl+N"}, {57603, "&Save\tCtrl+S"}, {57604, "Save &As..."},
        {32883, "&Import AP Module..."}, {32870, "&Compile   \tF7"}, {32884, "&Quick-Run\tCtrl+F5"},
        {32948, "Prev Error\tCtrl+Up"}, {32976, "New Co&mpound Action...\tCtrl+M"},
        {32913, "Step &One Tick\tShift+F10"}, {32922, "Orvalent &Help"}, {57664, "&About Orvalent"},
        {59392, "&Standard"}, {32919, "&Breakpoint List"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        // Asserted because the next line dereferences the result; a missing id ends the test here.
        ASSERT_NE(FindCommand(c.nId), nullptr);
        EXPECT_EQ(MenuText(*FindCommand(c.nId)), c.text);
    }

    // The File menu in order; 0 stands for a separator, the Export popup for its items.
    std::vector<UINT> file;
    // Any popup becomes 1, whatever its own id; other items keep theirs, and a separator's is 0.
    for (const CMenuDesc& item : menu[0].items)
        file.push_back(item.IsPopup() ? 1 : item.nId);
    EXPECT_EQ(file, (std::vector<UINT>{57600, 57601, 57603, 57604, 0, 32883, 1, 0, 57607, 57609, 57606, 0, 57616, 0,
                                       57665}));
    EXPECT_EQ(GetBuildMenu().items[0].nId, UINT(ID_COMPILE));
    // Compares the characters, where a plain EXPECT_EQ on two char pointers would compare
    // addresses.
    EXPECT_STREQ(GetDebugMenu().pszText, "&Debug");
}

// Each row states its keys once: the tooltips are made from the text and the key,
// every key is one Qt reads back as written, and every command has a prompt.
TEST(CommandTable, TooltipsKeysAndPromptsComeFromTheRow) {
    // The tooltip drops the ampersand and the trailing blanks and may add the key in brackets:
    // "&Compile   " with F7 becomes "Compile (F7)". Not every key is shown: New has Ctrl+N in its
    // menu text but none in its tooltip.
    struct Case { UINT nId; const char* tooltip; } cases[] = {
        {ID_FILE_NEW, "New"}, {ID_FILE_OPEN, "Open"}, {ID_COMPILE, "Compile (F7)"},
        {ID_QUICK_RUN, "Quick-Run (Ctrl+F5)"}, {ID_PAUSE, "Pause"}, {ID_SHOW_CURRENT, "Show Current"},
        {ID_EXPRESSION, "Expression (Ctrl+E)"}, {ID_BREAKPOINT_LIST, "Breakpoint List"}, {ID_LOCALS, "Locals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        EXPECT_EQ(TooltipText(*FindCommand(c.nId)), c.tooltip);
    }
    for (const CCommandInfo& command : GetCommandTable()) {
        SCOPED_TRACE(command.nId);
        EXPECT_NE(std::string(command.pszText).find('\t'), 0u);
        // The tab is what separates text and key in the finished menu text, so a row's own text
        // must not hold one.
        EXPECT_EQ(std::string(command.pszText).find('\t'), std::string::npos);
        ASSERT_NE(command.pszPrompt, nullptr);
        EXPECT_GT(std::string(command.pszPrompt).size(), 5u);
        // Parsing and writing a key must give the same string. "Shift+Ctrl+Z" would come back as
        // "Ctrl+Shift+Z" and fail. One spelling per key matters because the accelerator test below
        // compares keys as plain strings.
        for (const char* pszKey : command.keys)
            EXPECT_EQ(QKeySequence(QString::fromLatin1(pszKey)).toString(QKeySequence::PortableText).toStdString(),
                      pszKey);
    }
}

TEST(CommandTable, AcceleratorsReachTheirCommands) {
    // One command may have several keys: Ctrl+Ins and Ctrl+C both lead to 57634.
    struct Case { const char* key; UINT nId; } cases[] = {
        {"Ctrl+A", 57642}, {"Ctrl+B", 32792}, {"Ctrl+Ins", 57634}, {"Ctrl+C", 57634}, {"Ctrl+E", 32791},
        {"Ctrl+Shift+Z", 57644}, {"Alt+Backspace", 57643}, {"Shift+Del", 57635}, {"Shift+Ins", 57637},
        {"Esc", 32810}, {"Ctrl+Up", 32948}, {"Ctrl+Down", 32949}, {"Alt+Left", 32821}, {"Alt+Right", 32822},
        {"F5", 32872}, {"Ctrl+F5", 32884}, {"Shift+F5", 32901}, {"F6", ID_NEXT_PANE},
        {"Shift+F6", ID_PREV_PANE}, {"F7", 32870}, {"F8", 32947},
        {"F9", 32885}, {"F10", 32799}, {"Shift+F10", 32913}, {"F11", 32798}, {"Shift+F11", 32912},
        {"Del", 32865}, {"Ctrl+T", 32836},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The search goes on after a hit, so a key claimed by two rows counts 2 and fails, as does
        // a key in no row with 0.
        int nFound = 0;
        for (const CCommandInfo& command : GetCommandTable())
            for (const char* pszKey : command.keys)
                if (std::string(pszKey) == c.key) {
                    ++nFound;
                    EXPECT_EQ(command.nId, c.nId);
                }
        EXPECT_EQ(nFound, 1);
    }
}

TEST(CommandRules, DebuggingAndReadOnlyGreyWhatTheyMust) {
    // Three states that differ from the default by at most one flag, so a changed result can be
    // put down to that flag.
    CFrameCommandState building;
    CFrameCommandState debugging;
    debugging.bDebugMode = true;
    CFrameCommandState readOnly;
    readOnly.bCurrentBehaviorReadOnly = true;

    // The columns follow the states above. The connector mode reads true, false, false: it is grey
    // while debugging and on a read-only behaviour. New reads true, false, true, since a read-only
    // behaviour does not stop a new project. Undo is grey in all three.
    struct Case { UINT nId; bool building, debugging, readOnly; } cases[] = {
        {ID_FILE_NEW, true, false, true},       {ID_FILE_OPEN, true, false, true},
        {ID_FILE_SAVE_AS, true, false, true},   {ID_COMPILE, true, true, true},
        {ID_CONNECTOR_MODE, true, false, false}, {ID_TEXT_MODE, true, false, false},
        {ID_SELECT_MODE, true, true, true},     {ID_VIEW_OUTPUT, true, true, true},
        {ID_APP_ABOUT, true, true, true},       {ID_EDIT_UNDO, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        const CCommandInfo& command = *FindCommand(c.nId);
        EXPECT_EQ(IsCommandEnabled(command, building), c.building);
        EXPECT_EQ(IsCommandEnabled(command, debugging), c.debugging);
        EXPECT_EQ(IsCommandEnabled(command, readOnly), c.readOnly);
    }
    // Recent files are asked about through a function of their own, not through a command row, and
    // follow debug mode alike.
    EXPECT_TRUE(IsRecentFileEnabled(building));
    EXPECT_FALSE(IsRecentFileEnabled(debugging));

    // Save follows the document; history and error stepping follow their lists.
    CFrameCommandState state;
    // In a fresh state nothing is modified, no history exists and no earlier error is known, so
    // all three commands start grey.
    EXPECT_FALSE(IsCommandEnabled(*FindCommand(ID_FILE_SAVE), state));
    EXPECT_FALSE(IsCommandEnabled(*FindCommand(ID_BACK), state));
    EXPECT_FALSE(IsCommandEnabled(*FindCommand(ID_PREV_ERROR), state));
    // Each flag belongs to one of the three commands checked next.
    state.bDocumentModified = state.bHasBack = state.bHasPrevError = true;
    EXPECT_TRUE(IsCommandEnabled(*FindCommand(ID_FILE_SAVE), state));
    EXPECT_TRUE(IsCommandEnabled(*FindCommand(ID_BACK), state));
    EXPECT_TRUE(IsCommandEnabled(*FindCommand(ID_PREV_ERROR), state));
}

TEST(CommandRules, SelectKeepsItsCheckUnlessAModeIsOn) {
    CFrameCommandState state;
    const CCommandInfo& select = *FindCommand(ID_SELECT_MODE);
    // Select is checked in a fresh state, with no flag set for it: its check follows from both
    // other modes being off.
    EXPECT_TRUE(IsCommandChecked(select, state));
    state.bConnectorMode = true;
    EXPECT_FALSE(IsCommandChecked(select, state));
    EXPECT_TRUE(IsCommandChecked(*FindCommand(ID_CONNECTOR_MODE), state));
    // Cleared before text mode is set, so the last check shows that text mode alone takes the
    // check away from Select.
    state.bConnectorMode = false;
    state.bTextMode = true;
    EXPECT_TRUE(IsCommandChecked(*FindCommand(ID_TEXT_MODE), state));
    EXPECT_FALSE(IsCommandChecked(select, state));
}

}  // namespace
