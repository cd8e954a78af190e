// The catalog tree's menus, insert, edit, duplicate, move, folder and delete
// commands on a new project made from the shipped base files, with the dialogs
// and the frame faked and every message recorded.
#include "ui/trees/CatalogTreeCommands.h"

#include "ui/trees/CatalogTreeCommandTable.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/canvas/DebugMode.h"
#include "model/decl/Module.h"
#include "model/OutputWindow.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/project/ProjectBar.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/MessageBox.h"
#include "platform/TreeIterator.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Answers every dialog from a script: each OK names the object from the queue.
class CFakeDialogs : public CCatalogDialogs {
public:
    // The mode is recorded before the accept check, so a cancelled dialog still shows that it was
    // opened and how. An empty name queue counts as Cancel.
    bool EditDeclaration(CFunction& function, int nMode, CCatalog&, bool, bool& bExpand) override {
        lastMode = nMode;
        bExpand = false;
        if (!bAccept || names.empty())
            return false;
        function.SetName(names.front());
        names.pop_front();
        // Each listed parameter gets type id 1. The list is then emptied, so the next declaration
        // starts without parameters unless the test sets them again.
        for (const CString& param : params) {
            auto p = std::make_unique<CParam>();
            p->SetName(param);
            p->SetType(1);
            function.GetParams().Add(std::move(p));
        }
        params.clear();
        return true;
    }
    // One fake serves globals, constants and parameters. The type is taken from nVariableType at
    // the time of the call, so a test can change it between two inserts.
    bool EditVariable(CVariable& variable, ECatVariableMode, CFunction*, bool bReadOnly) override {
        lastReadOnly = bReadOnly;
        if (!bAccept || names.empty())
            return false;
        variable.SetName(names.front());
        names.pop_front();
        variable.SetType(nVariableType);
        return true;
    }
    // Sets the name and adds no values, so a type made through this dialog gets its name from the
    // script and nothing more.
    bool EditEnumType(CEnumType& type, bool) override {
        if (!bAccept || names.empty())
            return false;
        type.SetName(names.front());
        names.pop_front();
        return true;
    }
    // The Java name is derived from the same queue entry: "Shape" becomes "geo.Shape".
    bool AskClassName(CString& strName, CString& strJavaName) override {
        if (!bAccept || names.empty())
            return false;
        strName = names.front();
        strJavaName = "geo." + names.front();
        names.pop_front();
        return true;
    }
    // Takes no name from the queue. Inserting a class therefore uses one entry, the one read by
    // AskClassName.
    bool EditClass(CClass&, bool) override { return bAccept; }
    // Does not look at bAccept. An empty file list plays the cancelled dialog, and the list is
    // kept, so a second call returns the same files.
    std::vector<CString> ChooseFiles(const CString& strTitle, const CString&, bool) override {
        lastTitle = strTitle;
        return files;
    }

    bool bAccept = true;
    // Consumed from the front, one per accepted dialog that names something. A leftover entry
    // would go to the next dialog, so tests fill the queue in the order of their commands.
    std::deque<CString> names;
    std::vector<CString> params;
    std::vector<CString> files;
    int nVariableType = 1;
    // Stays at -1 until a declaration dialog opens, which lets a test show that none did.
    int lastMode = -1;
    bool lastReadOnly = false;
    CString lastTitle;
};

// Replaces the main frame: it holds the behaviour on the canvas and logs what is added to and
// removed from the combo box, in order.
class CFakeFrame : public CCatalogFrame {
public:
    CBehavior* GetCurrentBehavior() override { return pCurrent; }
    void SetCurrentBehavior(CBehavior* pBehavior) override { pCurrent = pBehavior; }
    void AddBehaviorToCombo(const CString& strName) override { combo.push_back(strName); }
    void RemoveBehaviorFromCombo(const CString& strName) override { removed.push_back(strName); }

    // Not owned. The behaviours belong to the catalog's composite, so the pointer is good only as
    // long as the behaviour is there.
    CBehavior* pCurrent = nullptr;
    std::vector<CString> combo;
    std::vector<CString> removed;
};

// Remembers which item's label edit started.
class CEditListener : public CTreeCtrlListener {
public:
    // Keeps the latest item only. A test that expects no label edit has to reset hEdited first.
    void OnEditLabel(HTREEITEM hItem) override { hEdited = hItem; }
    HTREEITEM hEdited;
};

// Builds a project in a temporary folder and runs the real commands on the real catalog and tree.
// Dialogs and frame are faked, and message boxes are answered and logged by m_messages.
class CatTreeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name go into the folder name, so tests running side by side
        // do not share files.
        m_root = fs::temp_directory_path() /
                 ("orvalent-cattree-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "program");
        // The base files are copied into the test's own program folder, so commands that change
        // core items work on copies.
        const fs::path res = fs::path(ORVALENT_TEST_DATA_DIR) / ".." / ".." / "res";
        fs::copy_file(res / "base.dat", m_root / "program" / "base.dat");
        fs::copy_file(res / "base.tpd", m_root / "program" / "base.tpd");
        m_pBar = std::make_unique<CProjectBar>(CString((m_root / "program").string()));
        m_pBar->NewProject();
        m_pCommands = std::make_unique<CCatTreeCommands>(*m_pBar, m_dialogs, m_frame);
        // NewProject has created "Main" by now. Showing it gives the frame a current behaviour
        // from the start.
        m_frame.pCurrent = Behaviors().FindBehavior("Main");
        Tree().SetListener(&m_listener);
        // Opens the items of the new project up front, so the tests do not begin with collapsed
        // branches.
        for (CTreeIterator it(Tree()); !it.IsDone(); it.Next())
            Tree().Expand(it.GetItem(), TVE_EXPAND);
    }
    void TearDown() override {
        Tree().SetListener(nullptr);
        // The debug flag is global. Some tests end with it on, and the next test would then find
        // its commands disabled.
        SetDebugModeFlag(false);
        // The commands were built on a reference to the bar, so they go first. The folder is
        // deleted when neither is left.
        m_pCommands.reset();
        m_pBar.reset();
        fs::remove_all(m_root);
    }

    CCatTreeCtrl& Tree() { return m_pBar->GetCatalogTree(); }
    CCatalog& Catalog() { return m_pBar->GetCatalog(); }
    CBehaviorComposite& Behaviors() { return GetBehaviorComposite(Catalog()); }
    CCatTreeCommands& Commands() { return *m_pCommands; }

    HTREEITEM Find(const CString& strText, HTREEITEM hStart) { return Tree().FindItem(strText, hStart); }
    // The name is added at the back of the queue, so the queue must be empty for this behaviour to
    // get it. No folder means the Behaviors section. The item is then found by name, wherever the
    // command put it.
    HTREEITEM NewBehavior(const CString& strName, HTREEITEM hFolder = nullptr, std::vector<CString> params = {}) {
        m_dialogs.names.push_back(strName);
        m_dialogs.params = std::move(params);
        Commands().InsertBehavior(hFolder ? hFolder : Tree().m_hBehaviors);
        return Tree().FindBehaviorItem(strName);
    }
    // Relies on the command selecting the folder it makes. After a refusal this would return
    // whatever item was selected before.
    HTREEITEM NewFolder(HTREEITEM hParent) {
        Commands().NewFolder(hParent);
        return Tree().GetSelectedItem();
    }
    std::vector<CString> Texts() const {
        std::vector<CString> texts;
        for (const auto& m : m_messages.Messages())
            texts.push_back(m.text);
        return texts;
    }
    // Walks up to the root and opens the item with its ancestors.
    void Expand(HTREEITEM h) {
        for (; h; h = Tree().GetParentItem(h))
            Tree().Expand(h, TVE_EXPAND);
    }
    // Replaces the selection by these items. The parents are opened first, then the selected state
    // is set on each item, which allows several at once.
    void Mark(std::initializer_list<HTREEITEM> items) {
        Tree().ClearSelection();
        for (HTREEITEM h : items) {
            Expand(Tree().GetParentItem(h));
            Tree().SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
        }
    }

    fs::path m_root;
    // A member rather than a local, so boxes raised during SetUp are recorded as well.
    CMessageBoxRecorder m_messages;
    CFakeDialogs m_dialogs;
    CFakeFrame m_frame;
    CEditListener m_listener;
    std::unique_ptr<CProjectBar> m_pBar;
    // Declared last and so destroyed first: it was given the bar, the dialogs and the frame by
    // reference.
    std::unique_ptr<CCatTreeCommands> m_pCommands;
};

// Looks for the id in the menu and one level of submenus. Both a greyed and an absent entry return
// false, and pFound is what tells them apart.
bool EnabledIn(const std::vector<CCatMenuItem>& menu, UINT nId, bool* pFound = nullptr) {
    for (const CCatMenuItem& item : menu) {
        if (item.nId == nId) {
            if (pFound)
                *pFound = true;
            return item.bEnabled;
        }
        for (const CCatMenuItem& sub : item.submenu)
            if (sub.nId == nId) {
                if (pFound)
                    *pFound = true;
                return sub.bEnabled;
            }
    }
    if (pFound)
        *pFound = false;
    return false;
}

}  // namespace

// (item, read-only flags, debug mode) -> the state of the menu entries.
TEST_F(CatTreeCommandsTest, MenuEntriesByKindFlagsAndDebugMode) {
    // The items are made before the table because its rows hold their handles. Patrol's two
    // parameters give a first one that cannot move up and a last one that cannot move down.
    const HTREEITEM hFolder = NewFolder(Tree().m_hBehaviors);
    const HTREEITEM hPatrol = NewBehavior("Patrol", nullptr, {"a", "b"});
    const HTREEITEM hFirst = Tree().GetChildItem(hPatrol);
    const HTREEITEM hSecond = Tree().GetNextSiblingItem(hFirst);
    m_dialogs.names = {"Shape"};
    // Set before the insert, because Shape is needed for the rows about classes. The loop below
    // sets the value again for each row.
    m_pBar->GetSettings().bEnableClasses = 1;
    Commands().InsertClass(Tree().m_hTypes);
    const HTREEITEM hShape = Find("Shape", Tree().m_hTypes);
    ASSERT_TRUE(hFolder && hPatrol && hFirst && hSecond && hShape);
    const HTREEITEM hMain = Tree().FindBehaviorItem("Main");

    struct Case {
        const char* pWhat;
        HTREEITEM hItem;
        bool bDebug;
        bool bClasses;
        bool bTpdReadOnly;
        std::map<UINT, bool> expected;   // id -> enabled; absent ids must not be in the menu
        std::vector<UINT> absent;
    };
    const Case cases[] = {
        {"Actions", Tree().m_hActions, false, true, false, {{kCatCmdImportModule, true}, {kCatCmdNewModule, true}}, {}},
        {"Actions debug", Tree().m_hActions, true, true, false,
         {{kCatCmdImportModule, false}, {kCatCmdNewModule, false}}, {}},
        {"Behaviors", Tree().m_hBehaviors, false, true, false,
         {{kCatCmdInsertBehavior, true}, {kCatCmdNewFolder, true}, {kCatCmdPackaging, false}}, {}},
        {"main behaviour", hMain, false, true, false,
         {{kCatCmdDeleteBehavior, false}, {kCatCmdDuplicate, true}, {kCatCmdEditDeclaration, true}}, {}},
        {"behaviour debug", hPatrol, true, true, false,
         {{kCatCmdDeleteBehavior, false}, {kCatCmdDuplicate, false}, {kCatCmdFindBehavior, true}}, {}},
        {"behaviour", hPatrol, false, true, false, {{kCatCmdDeleteBehavior, true}, {kCatCmdDuplicate, true}}, {}},
        {"first parameter", hFirst, false, true, false,
         {{kCatCmdMoveUp, false}, {kCatCmdMoveDown, true}, {kCatCmdDeleteVariable, true}, {kCatCmdBreakpoint, true}},
         {}},
        {"last parameter", hSecond, false, true, false, {{kCatCmdMoveUp, true}, {kCatCmdMoveDown, false}}, {}},
        {"parameter debug", hSecond, true, true, false,
         {{kCatCmdMoveUp, false}, {kCatCmdDeleteVariable, false}, {kCatCmdEditVariable, true}}, {}},
        {"Core module", Tree().m_hCoreActions, false, true, false,
         {{kCatCmdInsertAction, false}, {kCatCmdNewFolder, false}, {kCatCmdDeleteModule, false},
          {kCatCmdRenameModule, false}},
         {kCatCmdInsertPredicate}},
        {"Project module", Tree().m_hProjectPredicates, false, true, false,
         {{kCatCmdInsertPredicate, true}, {kCatCmdDeleteModule, false}}, {kCatCmdInsertAction}},
        {"Types, classes off", Tree().m_hTypes, false, false, false,
         {{kCatCmdInsertEnumType, true}, {kCatCmdInsertClass, false}, {kCatCmdImportJavaClass, false}}, {}},
        {"class", hShape, false, true, false, {{kCatCmdDeleteType, true}, {kCatCmdEditType, true}}, {}},
        {"class, TPD read-only", hShape, false, true, true, {{kCatCmdDeleteType, false}}, {}},
        {"class, classes off", hShape, false, false, false, {{kCatCmdDeleteType, false}}, {}},
        {"behaviour folder", hFolder, false, true, false,
         {{kCatCmdInsertBehavior, true}, {kCatCmdImportBehaviors, true}, {kCatCmdDeleteFolder, true}}, {}},
        {"behaviour folder debug", hFolder, true, true, false,
         {{kCatCmdInsertBehavior, false}, {kCatCmdRenameFolder, false}}, {}},
        {"Polymorphic", Tree().m_hPolymorphic, false, true, false,
         {{kCatCmdInsertGlobal, false}, {kCatCmdDeleteFolder, false}}, {}},
        {"Core Classes", Tree().m_hCoreClasses, false, true, false,
         {{kCatCmdInsertEnumType, false}, {kCatCmdNewFolder, false}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pWhat);
        // The flags are set afresh for each row, so a row does not depend on the one before it.
        SetDebugModeFlag(c.bDebug);
        m_pBar->GetSettings().bEnableClasses = c.bClasses ? 1 : 0;
        m_pBar->m_bProjectTpdReadOnly = c.bTpdReadOnly;
        // With several items marked the menu would be the one for a selection, as checked after
        // the loop.
        Tree().ClearSelection();
        const std::vector<CCatMenuItem> menu = Commands().MenuFor(c.hItem);
        for (const auto& [nId, bEnabled] : c.expected) {
            // Presence is checked apart from the state: an entry expected to be greyed would
            // otherwise also pass when it is missing.
            bool bFound = false;
            EXPECT_EQ(EnabledIn(menu, nId, &bFound), bEnabled) << nId;
            EXPECT_TRUE(bFound) << nId;
        }
        for (UINT nId : c.absent) {
            // Starts as true, so the check passes only if EnabledIn really reports the id as
            // absent.
            bool bFound = true;
            EnabledIn(menu, nId, &bFound);
            EXPECT_FALSE(bFound) << nId;
        }
    }
    SetDebugModeFlag(false);
    // The root item has no commands, so its menu is empty rather than greyed.
    EXPECT_TRUE(Commands().MenuFor(Tree().GetRootItem()).empty());

    // Two marked items: only "Delete", greyed when the selection may not go.
    Mark({hPatrol, hFolder});
    auto menu = Commands().MenuFor(hPatrol);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].nId, UINT(kCatCmdDeleteSelection));
    EXPECT_TRUE(menu[0].bEnabled);
    // One item that may not go, here the main behaviour, greys the entry for the whole selection.
    Mark({hPatrol, hMain});
    EXPECT_FALSE(Commands().MenuFor(hPatrol)[0].bEnabled);
}

// Every id of the menus has one row, and the table has no row the menus lack.
TEST(CatTreeCommandTable, EveryMenuIdHasOneRow) {
    // Kept by hand. A new menu command needs its id here as well as a row in the table, or the set
    // comparison at the end fails.
    const UINT ids[] = {
        kCatCmdDeleteSelection, kCatCmdInsertAction, kCatCmdInsertBehavior, kCatCmdInsertPredicate,
        kCatCmdEditFunction, kCatCmdDeleteFunction, kCatCmdFindFunction, kCatCmdEditVariable,
        kCatCmdDeleteVariable, kCatCmdInsertGlobal, kCatCmdMoveUp, kCatCmdMoveDown, kCatCmdFindVariable,
        kCatCmdEditDeclaration, kCatCmdOnCanvas, kCatCmdDeleteBehavior, kCatCmdFindBehavior, kCatCmdNewFolder,
        kCatCmdDeleteFolder, kCatCmdRenameFolder, kCatCmdImportBehaviors, kCatCmdInsertConstant,
        kCatCmdBreakpoint, kCatCmdDuplicate, kCatCmdPackaging, kCatCmdNewModule, kCatCmdImportModule,
        kCatCmdDeleteModule, kCatCmdRenameModule, kCatCmdInsertEnumType, kCatCmdEditType, kCatCmdDeleteType,
        kCatCmdInsertClass, kCatCmdImportClassSpec, kCatCmdImportJavaClass, kCatCmdImportConstants,
    };
    std::set<UINT> rows;
    for (const CCatCommandRow& row : GetCatalogCommandTable()) {
        // The insert reports false for an id already seen, which names the duplicate row. The set
        // comparison alone would not notice it.
        EXPECT_TRUE(rows.insert(row.nId).second) << row.nId;
        // A row needs both callbacks: one carries out the command, the other decides whether its
        // entry is enabled.
        EXPECT_TRUE(row.run && row.enabled) << row.nId;
    }
    EXPECT_EQ(rows, std::set<UINT>(std::begin(ids), std::end(ids)));
}

// Run carries out each row's own command on the clicked item.
TEST_F(CatTreeCommandsTest, RunReachesEachRowsCommand) {
    // The rows run in order and build on each other. "Color" is inserted and then edited to "Hue";
    // parameter "a" is renamed to "speed" and then moved down, so "b" comes first.
    const HTREEITEM hFolder = NewFolder(Tree().m_hBehaviors);
    const HTREEITEM hEmpty = NewFolder(Tree().m_hGlobals);
    NewBehavior("Patrol", nullptr, {"a", "b"});
    NewBehavior("Gone");
    // Looked up at each use rather than kept as a handle, since the rows change the tree under
    // Patrol.
    auto patrol = [&] { return Tree().FindBehaviorItem("Patrol"); };
    struct Case {
        const char* pWhat;
        UINT nId;
        // A function, not a handle, because some items exist only after an earlier row has run.
        std::function<HTREEITEM()> item;
        std::vector<CString> names;   // what the dialogs answer
        std::function<bool()> done;
    } cases[] = {
        {"insert behaviour", kCatCmdInsertBehavior, [&] { return hFolder; }, {"Guard"},
         [&] { return Tree().GetParentItem(Tree().FindBehaviorItem("Guard")) == hFolder; }},
        {"insert global", kCatCmdInsertGlobal, [&] { return Tree().m_hGlobals; }, {"gHealth"},
         [&] { return Catalog().GetGlobals().FindByName("gHealth") != nullptr; }},
        {"insert constant", kCatCmdInsertConstant, [&] { return Tree().m_hConstants; }, {"MAX"},
         [&] { return Catalog().GetConstants().FindByName("MAX") != nullptr; }},
        {"insert enum type", kCatCmdInsertEnumType, [&] { return Tree().m_hTypes; }, {"Color"},
         [&] { return Catalog().FindEnumType("Color") != nullptr; }},
        {"edit type", kCatCmdEditType, [&] { return Find("Color", Tree().m_hTypes); }, {"Hue"},
         [&] { return Catalog().FindEnumType("Hue") && Find("Hue", Tree().m_hTypes); }},
        {"edit variable", kCatCmdEditVariable, [&] { return Tree().GetChildItem(patrol()); }, {"speed"},
         [&] { return Tree().GetItemText(Tree().GetChildItem(patrol())).Left(5) == "speed"; }},
        {"move down", kCatCmdMoveDown, [&] { return Tree().GetChildItem(patrol()); }, {},
         [&] { return Tree().GetItemText(Tree().GetChildItem(patrol())).Left(1) == "b"; }},
        {"duplicate", kCatCmdDuplicate, patrol, {},
         [&] { return Behaviors().FindBehavior("Patrol1") != nullptr; }},
        {"on canvas", kCatCmdOnCanvas, patrol, {},
         [&] { return m_frame.pCurrent == Behaviors().FindBehavior("Patrol"); }},
        {"new folder", kCatCmdNewFolder, [&] { return Tree().m_hConstants; }, {},
         [&] { return Tree().IsFolderItem(Tree().GetChildItem(Tree().m_hConstants)); }},
        {"rename folder", kCatCmdRenameFolder, [&] { return hFolder; }, {},
         [&] { return m_listener.hEdited == hFolder; }},
        {"delete folder", kCatCmdDeleteFolder, [&] { return hEmpty; }, {},
         [&] { return !Tree().ItemExists(hEmpty); }},
        {"delete behaviour", kCatCmdDeleteBehavior, [&] { return Tree().FindBehaviorItem("Gone"); }, {},
         [&] { return !Behaviors().FindBehavior("Gone"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pWhat);
        // Replaces the queue, so a name left over from one row cannot be used by the next.
        m_dialogs.names.assign(c.names.begin(), c.names.end());
        // A Yes is queued for each row, whether or not its command asks a question.
        m_messages.Answer(IDYES);
        const HTREEITEM hItem = c.item();
        ASSERT_TRUE(Tree().ItemExists(hItem));
        // The result must not be there beforehand. Together with the check after Run this shows
        // that the command itself caused it.
        EXPECT_FALSE(c.done());
        Commands().Run(c.nId, hItem);
        EXPECT_TRUE(c.done());
    }
}

// Each guarded command with its read-only file: the exact text, and no change.
TEST_F(CatTreeCommandsTest, RefusalsNameTheReadOnlyFile) {
    // The second parameter is the one moved up below. That move is possible by position, so the
    // read-only flag is what stops it.
    const HTREEITEM hPatrol = NewBehavior("Patrol", nullptr, {"a", "b"});
    const HTREEITEM hSecond = Tree().GetLastChildItem(hPatrol);
    // Taken once, since no refused command may change the number of behaviours.
    const size_t nBehaviors = size_t(Behaviors().GetBehaviorCount());
    struct Case {
        std::function<void()> setFlag;
        std::function<void()> run;
        const char* pText;
    };
    CProjectBar& bar = *m_pBar;
    // Rows that pass no item leave the place to the command. The predicate insert then names the
    // module 'Project' in its refusal.
    const Case cases[] = {
        {[&] { bar.m_bProjectFileReadOnly = TRUE; }, [&] { Commands().NewModule(Tree().m_hActions); },
         "DQX file is read-only.  Cannot insert new module.   "},
        {[&] { bar.m_bProjectFileReadOnly = TRUE; }, [&] { Commands().ImportModule(nullptr); },
         "DQX file is read-only.  Cannot import module.   "},
        {[&] { bar.m_bProjectFileReadOnly = TRUE; }, [&] { Commands().InsertBehavior(nullptr); },
         "DQX file is read-only.  Cannot insert new behavior.   "},
        {[&] { bar.m_bProjectFileReadOnly = TRUE; }, [&] { Commands().ImportBehaviors(Tree().m_hBehaviors); },
         "DQX file is read-only.  Cannot import behaviors.   "},
        {[&] { bar.m_bProjectFileReadOnly = TRUE; }, [&] { Commands().InsertGlobal(nullptr); },
         "DQX file is read-only.  Cannot insert new global.   "},
        {[&] { bar.m_bProjectFileReadOnly = TRUE; }, [&] { Commands().Duplicate(hPatrol); },
         "DQX file is read-only.  Cannot duplicate behavior.   "},
        {[&] { bar.m_bProjectFileReadOnly = TRUE; }, [&] { Commands().MoveParameter(hSecond, true); },
         "DQX file is read-only.  Cannot move parameter.   "},
        {[&] { Behaviors().FindBehavior("Patrol")->SetReadOnly(true); },
         [&] { Commands().MoveParameter(hSecond, true); }, "BTN file is read-only.  Cannot move parameter.   "},
        {[&] { bar.m_bProjectApdReadOnly = TRUE; }, [&] { Commands().InsertConstant(nullptr); },
         "Project APD file is read-only.  Cannot insert new constant.   "},
        {[&] { bar.m_bProjectApdReadOnly = TRUE; }, [&] { Commands().ImportConstants(nullptr); },
         "Project APD file is read-only.  Cannot import new constants.   "},
        {[&] { bar.m_bProjectTpdReadOnly = TRUE; }, [&] { Commands().InsertEnumType(Tree().m_hTypes); },
         "Project TPD file is read-only.  Cannot insert new enumerated type.   "},
        {[&] { bar.m_bBaseTpdReadOnly = TRUE; }, [&] { Commands().InsertEnumType(Tree().m_hCoreClasses); },
         "Base.tpd file is read-only.  Cannot insert new enumerated type.   "},
        {[&] { bar.m_bProjectTpdReadOnly = TRUE; }, [&] { Commands().InsertClass(Tree().m_hTypes); },
         "Project TPD file is read-only.  Cannot insert new class.   "},
        {[&] { bar.m_bBaseTpdReadOnly = TRUE; }, [&] { Commands().InsertClass(Tree().m_hCoreClasses); },
         "Base.tpd file is read-only.  Cannot insert new class.   "},
        {[&] { Catalog().GetModules().GetProject().SetReadOnly(true); },
         [&] { Commands().InsertAction(Tree().m_hProjectActions); },
         "Module 'Project' is read-only.  Cannot insert new action.   "},
        {[&] { Catalog().GetModules().GetProject().SetReadOnly(true); },
         [&] { Commands().InsertPredicate(nullptr); },
         "Module 'Project' is read-only.  Cannot insert new predicate.   "},
        {[&] { bar.m_bProjectFileReadOnly = TRUE; }, [&] { Commands().DeleteCatalogItem(hPatrol, true); },
         "DQX file is read-only.  Cannot delete behavior.   "},
        {[&] { bar.m_bProjectFileReadOnly = TRUE; }, [&] { Commands().NewFolder(Tree().m_hGlobals); },
         "DQX file is read-only.  Cannot insert new folder.   "},
        {[&] { bar.m_bProjectTpdReadOnly = TRUE; }, [&] { Commands().NewFolder(Tree().m_hTypes); },
         "TPD file is read-only.  Cannot insert new folder.   "},
        {[&] { bar.m_bBaseTpdReadOnly = TRUE; }, [&] { Commands().NewFolder(Tree().m_hCoreClasses); },
         "Base.tpd is read-only.  Cannot insert new folder.   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pText);
        const UINT nItems = Tree().GetCount();
        m_messages.Clear();
        // With a name waiting, the dialog would succeed if it were reached. A missing refusal
        // would therefore show up as a changed count.
        m_dialogs.names = {"Fresh"};
        c.setFlag();
        c.run();
        // Exactly one box with exactly this text, so a second message would fail the case as well.
        EXPECT_EQ(Texts(), std::vector<CString>{c.pText});
        EXPECT_EQ(Tree().GetCount(), nItems);
        EXPECT_EQ(size_t(Behaviors().GetBehaviorCount()), nBehaviors);
        // The flags are cleared after each case, so a message comes from the case's own flag.
        // Moving a parameter, for one, is refused for the DQX file and for the BTN file with
        // different texts.
        bar.m_bProjectFileReadOnly = bar.m_bProjectApdReadOnly = FALSE;
        bar.m_bProjectTpdReadOnly = bar.m_bBaseTpdReadOnly = FALSE;
        Behaviors().FindBehavior("Patrol")->SetReadOnly(false);
        Catalog().GetModules().GetProject().SetReadOnly(false);
    }
    // While debugging nothing changes and nothing is asked.
    SetDebugModeFlag(true);
    // The recorder is emptied first, so the check below covers the three debug-mode commands and
    // not the refusals above. TearDown switches debug mode off again.
    m_messages.Clear();
    const UINT nItems = Tree().GetCount();
    m_dialogs.names = {"Fresh"};
    Commands().InsertBehavior(nullptr);
    Commands().DeleteCatalogItem(hPatrol, true);
    Commands().NewFolder(Tree().m_hBehaviors);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Tree().GetCount(), nItems);
}

TEST_F(CatTreeCommandsTest, NewModuleTakesTheNextFreeNameAndEditsItsLabel) {
    CModuleComposite& modules = Catalog().GetModules();
    // "Module" and "Module1" are taken in advance, so the first free name is "Module2".
    modules.AddModule(std::make_unique<CModule>("Module"));
    modules.AddModule(std::make_unique<CModule>("Module1"));
    // Switched off first, so the check below shows that the command itself turns modules on.
    m_pBar->GetSettings().bEnableModules = 0;
    Commands().Run(kCatCmdNewModule, Tree().m_hPredicates);
    ASSERT_TRUE(modules.FindModule("Module2"));
    // One module has an item under Actions and another under Predicates. The label edit starts on
    // the side the command was given, here Predicates.
    const HTREEITEM hItem = Tree().FindChildItem("Module2", Tree().m_hPredicates);
    ASSERT_TRUE(hItem);
    EXPECT_TRUE(Tree().FindChildItem("Module2", Tree().m_hActions));
    EXPECT_EQ(m_listener.hEdited, hItem);
    EXPECT_EQ(Tree().GetSelectedItem(), hItem);
    EXPECT_EQ(m_pBar->GetSettings().bEnableModules, 1);

    // Renaming: invalid and taken names are refused, a good one renames both items.
    EXPECT_FALSE(Commands().EndLabelEdit(hItem, nullptr));
    // Starts with a digit, which a module name may not do.
    const CString bad = "2bad";
    EXPECT_FALSE(Commands().EndLabelEdit(hItem, &bad));
    const CString taken = "Module1";
    EXPECT_FALSE(Commands().EndLabelEdit(hItem, &taken));
    const CString good = "Sensors";
    EXPECT_TRUE(Commands().EndLabelEdit(hItem, &good));
    // Three edits were refused but two messages came up: the null text, which is a cancelled edit,
    // is turned down silently.
    EXPECT_EQ(Texts(), (std::vector<CString>{"'2bad' is an invalid module name.     ", "Module name already exists.     "}));
    EXPECT_TRUE(modules.FindModule("Sensors"));
    // The edit was made on the Predicates item, and its twin under Actions has to follow.
    EXPECT_TRUE(Tree().FindChildItem("Sensors", Tree().m_hActions));
    EXPECT_TRUE(Tree().FindChildItem("Sensors", Tree().m_hPredicates));

    // Import Module switches modules on even when the dialog is cancelled.
    m_pBar->GetSettings().bEnableModules = 0;
    // No file has been set, so the fake chooser returns an empty list, which stands for Cancel.
    Commands().ImportModule(nullptr);
    EXPECT_EQ(m_dialogs.lastTitle, CString("Import Module"));
    EXPECT_EQ(m_pBar->GetSettings().bEnableModules, 1);
}

TEST_F(CatTreeCommandsTest, InsertedActionsTakeFreeIdsFromTheirModulesRange) {
    // Read before the inserts, since a new core function uses the id up.
    const int nCoreFree = Catalog().GetFreeId(0, true);
    // Taken in order: "walk" for the Project actions, "jump" for the Core actions and "near" for
    // the predicate, which goes to the Project module because no item is given.
    m_dialogs.names = {"walk", "jump", "near"};
    Commands().InsertAction(Tree().m_hProjectActions);
    Commands().InsertAction(Tree().m_hCoreActions);
    Commands().InsertPredicate(nullptr);
    CModuleComposite& modules = Catalog().GetModules();
    const CFunction* pWalk = modules.GetProject().GetActions().FindByName("walk");
    const CFunction* pJump = modules.GetCore().GetActions().FindByName("jump");
    const CFunction* pNear = modules.GetProject().GetPredicates().FindByName("near");
    ASSERT_TRUE(pWalk && pJump && pNear);
    // Project ids start at 128, while the core action gets exactly the free id read above.
    EXPECT_GE(pWalk->GetId(), 128);
    EXPECT_EQ(pJump->GetId(), nCoreFree);
    EXPECT_TRUE(pJump->IsCore());
    // The icon depends on the module as well as on the kind: a core action has a different image
    // from a project action.
    EXPECT_EQ(Tree().GetItemImage(Find(pWalk->GetDisplayName(), Tree().m_hProjectActions)), int(kCatAction));
    EXPECT_EQ(Tree().GetItemImage(Find(pJump->GetDisplayName(), Tree().m_hCoreActions)), int(kCatCoreAction));
    EXPECT_EQ(Tree().GetItemImage(Find(pNear->GetDisplayName(), Tree().m_hProjectPredicates)), int(kCatPredicate));
    // Each module's file has its own flag. The Project inserts mark the project APD and the Core
    // insert marks the base APD.
    EXPECT_TRUE(Catalog().IsProjectApdModified());
    EXPECT_TRUE(Catalog().IsBaseApdModified());

    // Cancel adds nothing.
    m_dialogs.bAccept = false;
    // The count is taken after the three inserts, so it shows the effect of the cancelled one
    // alone.
    const UINT nItems = Tree().GetCount();
    Commands().InsertAction(Tree().m_hProjectActions);
    EXPECT_EQ(Tree().GetCount(), nItems);
}

TEST_F(CatTreeCommandsTest, DuplicateNamesTheCopyAfterTheSourceInItsFolder) {
    const HTREEITEM hFolder = NewFolder(Tree().m_hBehaviors);
    // "Main1" sits in another folder and still blocks the name, because behaviour names are shared
    // by the whole project. The copy of "Main" therefore becomes "Main2".
    NewBehavior("Main1", hFolder);
    // Cleared first, so the check below can show that duplicating leaves the source unmodified.
    Behaviors().FindBehavior("Main")->SetModified(false);
    Commands().Duplicate(Tree().FindBehaviorItem("Main"));
    CBehavior* pCopy = Behaviors().FindBehavior("Main2");
    ASSERT_TRUE(pCopy);
    EXPECT_FALSE(pCopy->IsReadOnly());
    EXPECT_EQ(m_frame.pCurrent, pCopy);
    EXPECT_EQ(Tree().GetParentItem(Tree().FindBehaviorItem("Main2")), Tree().m_hBehaviors);
    EXPECT_FALSE(Behaviors().FindBehavior("Main")->IsModified());
    EXPECT_EQ(pCopy->GetPolymorphismCount(), Behaviors().FindBehavior("Main")->GetPolymorphismCount());

    // The number goes after the whole name.
    Commands().Duplicate(Tree().FindBehaviorItem("Main1"));
    // The copy of "Main1" is "Main11", the whole name plus 1, and not the next number after
    // "Main2". It lands in the source's folder, not in the section.
    EXPECT_EQ(Tree().GetParentItem(Tree().FindBehaviorItem("Main11")), hFolder);
    EXPECT_EQ(m_frame.combo.back(), CString("Main11"));
}

TEST_F(CatTreeCommandsTest, MoveParameterSwapsListAndTree) {
    // The order goes a b c, then b a c after the move up, a b c after the first move down and a c
    // b after the second. That is why "b" ends at index 2.
    const HTREEITEM hPatrol = NewBehavior("Patrol", nullptr, {"a", "b", "c"});
    CBehavior* pPatrol = Behaviors().FindBehavior("Patrol");
    // Tree items show the display text rather than the bare name, so the item is found by that
    // text.
    const CString strB = pPatrol->GetParams().GetAt(1)->GetDisplayText();
    HTREEITEM hB = Find(strB, hPatrol);
    Commands().MoveParameter(hB, true);
    EXPECT_EQ(pPatrol->GetParams().GetAt(0)->GetName(), CString("b"));
    EXPECT_EQ(Tree().GetItemText(Tree().GetChildItem(hPatrol)), strB);
    // The handle is fetched again from the selection, which the move leaves on the moved
    // parameter. The old handle is not used after a move.
    hB = Tree().GetSelectedItem();
    EXPECT_EQ(Tree().GetItemText(hB), strB);
    Commands().MoveParameter(hB, false);
    Commands().MoveParameter(Tree().GetSelectedItem(), false);
    EXPECT_EQ(pPatrol->GetParams().GetAt(2)->GetName(), CString("b"));
    EXPECT_EQ(Tree().GetItemText(Tree().GetLastChildItem(hPatrol)), strB);
    // Still three items, so the moves neither lost nor doubled one.
    EXPECT_EQ(Tree().GetChildCount(hPatrol), 3);
}

TEST_F(CatTreeCommandsTest, ImportBehaviorFileRefusesBadAndTakenNames) {
    // Puts a predicate called "near" in place, so the third import meets a name used by something
    // other than a behaviour.
    m_dialogs.names = {"near"};
    Commands().InsertPredicate(nullptr);
    // The name is the file name without folder and extension, and both "/" and "\\" separate
    // folders. The test writes none of these files: the name is refused before the contents
    // matter.
    Commands().ImportBehaviorFile(Tree().m_hBehaviors, "/elsewhere/My Behavior.btn");
    Commands().ImportBehaviorFile(Tree().m_hBehaviors, "C:\\old\\Main.btn");
    Commands().ImportBehaviorFile(Tree().m_hBehaviors, "/elsewhere/near.btn");
    // Three different reasons, in the order of the calls: a blank in the name, a behaviour of that
    // name, and a predicate of that name.
    EXPECT_EQ(Texts(), (std::vector<CString>{"'My Behavior' is an invalid name.     ",
                                             "Behavior 'Main' already exists.     ",
                                             "The name 'near' is already in use by a predicate.     "}));
}

TEST_F(CatTreeCommandsTest, ImportedConstantsGoIntoAFolderNamedAfterTheFile) {
    // The import makes a folder named after the file and skips names that are
    // not identifiers or are taken.
    const fs::path file = m_root / "Limits.txt";
    // Four lines: "speed 10" and "label" are taken, "2bad" is no identifier and the second "speed"
    // is a duplicate. The temporary stream closes at the end of the statement, so the file is
    // complete before the import.
    std::ofstream(file) << "speed 10\n2bad 3\nspeed 11\nlabel \"x\"\n";
    m_dialogs.files = {CString(file.string())};
    NewFolder(Tree().m_hConstants);   // "New Folder" is not in the way
    // The page is shared and may hold lines from elsewhere. It is emptied so that the line count
    // below belongs to this import.
    GetBuildPage().Clear();
    Commands().ImportConstants(Tree().m_hConstants);
    const HTREEITEM hFolder = Tree().FindFolderChild("Limits", Tree().m_hConstants);
    ASSERT_TRUE(hFolder);
    // Two constants out of four lines, "speed" and "label".
    EXPECT_EQ(Tree().GetChildCount(hFolder), 2);
    ASSERT_TRUE(Catalog().GetConstants().FindByName("speed"));
    // The first value stays: the later "speed 11" is skipped and does not overwrite it.
    EXPECT_EQ(Catalog().GetConstants().FindByName("speed")->GetValueText(), CString("10"));
    EXPECT_FALSE(Catalog().GetConstants().FindByName("2bad"));
    COutputPage& build = GetBuildPage();
    // One line for each skipped constant, "2bad" and the second "speed".
    ASSERT_EQ(build.GetLineCount(), 2);
    EXPECT_EQ(build.GetLine(0).strText, CString("Constant '2bad' not imported: invalid or duplicate name."));
    EXPECT_TRUE(Catalog().IsProjectApdModified());

    // A file that does not open makes no folder.
    m_dialogs.files = {CString((m_root / "missing.txt").string())};
    // Counted with the "Limits" folder already there, so an unchanged number means no second
    // folder was added.
    const UINT nItems = Tree().GetCount();
    Commands().ImportConstants(Tree().m_hConstants);
    EXPECT_EQ(Tree().GetCount(), nItems);
}

TEST_F(CatTreeCommandsTest, FoldersGetUniqueNamesAndValidatedRenames) {
    // NewFolder picks the name itself and starts the label edit at once, so the user can type over
    // "New Folder".
    const HTREEITEM hFirst = NewFolder(Tree().m_hGlobals);
    EXPECT_EQ(Tree().GetItemText(hFirst), CString("New Folder"));
    EXPECT_EQ(m_listener.hEdited, hFirst);
    // The first folder has the plain name, so the second gets " (1)" after it.
    const HTREEITEM hSecond = NewFolder(Tree().m_hGlobals);
    EXPECT_EQ(Tree().GetItemText(hSecond), CString("New Folder (1)"));
    // A "%" in a user's name is kept as typed.
    const HTREEITEM hPercent = Commands().InsertFolder(Tree().m_hGlobals, "100%d");
    EXPECT_EQ(Tree().GetItemText(hPercent), CString("100%d"));
    // The number is added after the text and the "%d" is not treated as a format, so the result is
    // "100%d (1)".
    EXPECT_EQ(Tree().GetItemText(Commands().InsertFolder(Tree().m_hGlobals, "100%d")), CString("100%d (1)"));

    const CString same = "New Folder (1)";
    const CString empty;
    const CString fresh = "Utilities";
    EXPECT_FALSE(Commands().EndLabelEdit(hSecond, &same));   // unchanged is taken too
    // Empty text is refused with a message of its own, unlike a taken name.
    EXPECT_FALSE(Commands().EndLabelEdit(hSecond, &empty));
    EXPECT_TRUE(Commands().EndLabelEdit(hSecond, &fresh));
    EXPECT_EQ(Tree().GetItemText(hSecond), fresh);
    // One message for each refused edit, and none for the successful rename to "Utilities".
    EXPECT_EQ(Texts(), (std::vector<CString>{"Folder name already exists.     ", "Please specify a folder name.     "}));
    EXPECT_EQ(Commands().MenuFor(hSecond).back().nId, UINT(kCatCmdRenameFolder));

    m_pBar->m_bProjectFileReadOnly = TRUE;
    m_messages.Clear();
    // Cleared because earlier folder commands have set it. Otherwise the check that no edit
    // started would see an old item.
    m_listener.hEdited = nullptr;
    Commands().RenameFolder(hSecond);
    EXPECT_EQ(Texts(), std::vector<CString>{"DQX file is read-only.  Cannot rename folder.   "});
    EXPECT_FALSE(m_listener.hEdited);
    m_pBar->m_bProjectFileReadOnly = FALSE;

    // Labels: folders and modules only. An open folder whose last item goes closes.
    EXPECT_TRUE(Commands().CanEditLabel(hSecond));
    // The Project module's item may start a label edit, while a section such as Globals may not.
    EXPECT_TRUE(Commands().CanEditLabel(Tree().m_hProjectActions));
    EXPECT_FALSE(Commands().CanEditLabel(Tree().m_hGlobals));
    m_dialogs.names = {"g"};
    Commands().InsertGlobal(hSecond);
    // No tree widget is involved, so the test reports the expansion itself. That report is what
    // switches the folder to its open icon.
    Commands().OnItemExpanded(hSecond, true);
    EXPECT_EQ(Tree().GetItemImage(hSecond), int(kCatFolderOpen));
    // The global was the folder's only item, so deleting it leaves the folder empty and its icon
    // goes back to closed.
    Commands().DeleteCatalogItem(Tree().GetChildItem(hSecond), true);
    EXPECT_EQ(Tree().GetItemImage(hSecond), int(kCatFolderClosed));
}

TEST_F(CatTreeCommandsTest, DeletingFoldersAsksOnceAndKeepsTheMainBehavior) {
    const HTREEITEM hFolder = NewFolder(Tree().m_hBehaviors);
    // A folder inside the folder, so the delete has to reach behaviours on two levels.
    const HTREEITEM hInner = Commands().InsertFolder(hFolder, "Inner");
    NewBehavior("Patrol", hFolder);
    NewBehavior("Guard", hInner);
    // The behaviour inserted last is the one shown. This has to hold here, or the later fall back
    // to "Main" would prove nothing.
    ASSERT_EQ(m_frame.pCurrent, Behaviors().FindBehavior("Guard"));

    // An empty folder goes without a question.
    const HTREEITEM hEmpty = Commands().InsertFolder(Tree().m_hBehaviors, "Empty");
    // No answer has been queued, and none is needed for an empty folder.
    Commands().DeleteCatalogItem(hEmpty, true);
    EXPECT_FALSE(Tree().ItemExists(hEmpty));
    EXPECT_TRUE(Texts().empty());

    // No keeps everything; Yes deletes every behaviour below, once.
    m_messages.Answer(IDNO);
    Commands().DeleteCatalogItem(hFolder, true);
    EXPECT_TRUE(Tree().ItemExists(hFolder));
    m_messages.Answer(IDYES);
    Commands().DeleteCatalogItem(hFolder, true);
    // The same question twice, once for the No and once for the Yes. The inner folder and the two
    // behaviours raise no question of their own.
    EXPECT_EQ(Texts(), (std::vector<CString>(2, "Are you sure you want to delete this folder and its contents?  ")));
    EXPECT_FALSE(Tree().ItemExists(hFolder));
    EXPECT_FALSE(Behaviors().FindBehavior("Patrol"));
    EXPECT_FALSE(Behaviors().FindBehavior("Guard"));
    // The shown behaviour went, so the main one is shown.
    EXPECT_EQ(m_frame.pCurrent, Behaviors().FindBehavior("Main"));
    // Patrol and Guard each leave the combo box, and each once.
    EXPECT_EQ(m_frame.removed.size(), 2u);

    // The main behaviour at any depth keeps its folder.
    const HTREEITEM hOuter = Commands().InsertFolder(Tree().m_hBehaviors, "Outer");
    const HTREEITEM hDeep = Commands().InsertFolder(hOuter, "Deep");
    const HTREEITEM hMain = Tree().FindBehaviorItem("Main");
    // Places "Main" two folders deep directly in the tree, without the move commands. hMain is not
    // valid after the next line.
    Tree().CopySubtree(hMain, hDeep);
    Tree().DeleteItem(hMain);
    m_messages.Clear();
    Commands().DeleteCatalogItem(hOuter, true);
    // The check looks through the nested folders first, so an error appears instead of the delete
    // question and nothing is removed.
    EXPECT_EQ(Texts(), std::vector<CString>{"Folder contains item(s) which cannot be deleted.     "});
    EXPECT_EQ(m_messages.Messages()[0].nType, MB_ICONERROR);
    EXPECT_TRUE(Behaviors().FindBehavior("Main"));
}

TEST_F(CatTreeCommandsTest, ClassInUseIsKeptWhileAnEnumeratedTypeGoes) {
    m_pBar->GetSettings().bEnableClasses = 1;
    // Shape is taken by the class name dialog and Colour by the enumerated type dialog. The class
    // editor in between takes no name.
    m_dialogs.names = {"Shape", "Colour"};
    Commands().InsertClass(Tree().m_hTypes);
    Commands().InsertEnumType(Tree().m_hTypes);
    CClass* pShape = Catalog().FindClass("Shape");
    ASSERT_TRUE(pShape && Catalog().FindEnumType("Colour"));
    m_dialogs.names = {"gShape", "gColour"};
    // Gives the next global the class as its type, which is what puts the class in use. The type
    // is then changed to Colour for the second global.
    m_dialogs.nVariableType = pShape->GetTypeId();
    Commands().InsertGlobal(nullptr);
    m_dialogs.nVariableType = Catalog().FindEnumType("Colour")->GetTypeId();
    Commands().InsertGlobal(nullptr);

    // The refusal comes without a question, and the class stays in the catalog.
    Commands().DeleteCatalogItem(Find("Shape", Tree().m_hTypes), true);
    EXPECT_EQ(Texts(), std::vector<CString>{"Class is in use in the project and cannot be deleted.   "});
    EXPECT_TRUE(Catalog().FindClass("Shape"));
    // gColour still has this type, yet the delete goes through: the check for use that protects a
    // class does not hold back an enumerated type.
    Commands().DeleteCatalogItem(Find("Colour", Tree().m_hTypes), true);
    EXPECT_FALSE(Catalog().FindEnumType("Colour"));
    // Compared with a name that was not registered, so the test does not depend on which id the
    // type manager returns for unknown names.
    EXPECT_EQ(m_pBar->GetTypeManager().GetTypeId("Colour"), m_pBar->GetTypeManager().GetTypeId("NoSuchType"));
    EXPECT_TRUE(Catalog().IsProjectTpdModified());
}

TEST_F(CatTreeCommandsTest, MultiSelectionDeletesModulesAndFoldersOnce) {
    CModuleComposite& modules = Catalog().GetModules();
    // Called twice, which gives "Module" and then "Module1".
    Commands().NewModule(Tree().m_hActions);
    Commands().NewModule(Tree().m_hActions);
    // One module gets an action and the other a predicate, so neither is empty when it is deleted.
    m_dialogs.names = {"a1", "p2"};
    Commands().InsertAction(Tree().FindChildItem("Module", Tree().m_hActions));
    Commands().InsertPredicate(Tree().FindChildItem("Module1", Tree().m_hPredicates));
    const HTREEITEM hFolder = NewFolder(Tree().m_hGlobals);
    m_dialogs.names = {"g1"};
    Commands().InsertGlobal(hFolder);
    const HTREEITEM hGlobal = Tree().GetChildItem(hFolder);

    // Core Classes and its types are never part of a deletable selection.
    Mark({hFolder, Tree().m_hCoreClasses});
    // Core Classes alone makes the selection undeletable, even though the folder marked with it
    // could go.
    EXPECT_FALSE(Commands().CanDeleteSelection());

    // A module picked on its Predicates side, another on Actions, a folder and
    // an item inside it: the plural module question, the singular folder one.
    Mark({Tree().FindChildItem("Module", Tree().m_hPredicates), Tree().FindChildItem("Module1", Tree().m_hActions),
          hFolder, hGlobal});
    ASSERT_TRUE(Commands().CanDeleteSelection());
    // Two answers for two questions: one for the modules together and one for the folder.
    m_messages.Answer(IDYES);
    m_messages.Answer(IDYES);
    Commands().DeleteSelection();
    // The modules are asked about first. The global inside the marked folder adds no question, as
    // it goes with its folder.
    EXPECT_EQ(Texts(), (std::vector<CString>{"Are you sure you want to delete the modules?  ",
                                             "Are you sure you want to delete the folder?  "}));
    EXPECT_FALSE(modules.FindModule("Module"));
    EXPECT_FALSE(modules.FindModule("Module1"));
    // Each module was marked on one side only, and here the items on the two sides are gone.
    EXPECT_FALSE(Tree().FindChildItem("Module", Tree().m_hPredicates));
    EXPECT_FALSE(Tree().FindChildItem("Module1", Tree().m_hActions));
    EXPECT_FALSE(Tree().ItemExists(hFolder));
    // The global is gone from the catalog as well as from the tree, although it was marked both by
    // itself and through its folder.
    EXPECT_TRUE(Catalog().GetGlobals().IsEmpty());

    // A refusal anywhere deletes nothing of the selection.
    const HTREEITEM hPatrol = NewBehavior("Patrol");
    m_dialogs.names = {"k"};
    Commands().InsertConstant(nullptr);
    // The insert leaves the new constant selected, which is how its handle is obtained.
    const HTREEITEM hConstant = Tree().GetSelectedItem();
    // Stops the constant but not the behaviour, which is kept in other files.
    m_pBar->m_bProjectApdReadOnly = TRUE;
    Mark({hPatrol, hConstant});
    m_messages.Clear();
    Commands().DeleteSelection();
    EXPECT_EQ(Texts(), std::vector<CString>{"Project APD file is read-only.  Cannot delete.   "});
    // Patrol could have been deleted by itself. It stays because the selection is checked as a
    // whole before anything is removed.
    EXPECT_TRUE(Behaviors().FindBehavior("Patrol"));
    EXPECT_TRUE(Tree().ItemExists(hConstant));
}

TEST_F(CatTreeCommandsTest, DoubleClickEditsOrShowsTheBehavior) {
    const HTREEITEM hPatrol = NewBehavior("Patrol");
    // Inserting Patrol made it the shown behaviour, so "Main" is put back to give the first double
    // click something to change.
    m_frame.pCurrent = Behaviors().FindBehavior("Main");
    // Reset because the insert above went through the same dialog. A value still at -1 then means
    // that the double click opened none.
    m_dialogs.lastMode = -1;
    EXPECT_TRUE(Commands().OnDoubleClick(hPatrol));
    EXPECT_EQ(m_frame.pCurrent, Behaviors().FindBehavior("Patrol"));
    EXPECT_EQ(m_dialogs.lastMode, -1);
    // The second double click finds Patrol already shown and opens its declaration instead. The
    // dialog is cancelled, so nothing is changed.
    m_dialogs.bAccept = false;
    EXPECT_TRUE(Commands().OnDoubleClick(hPatrol));
    EXPECT_EQ(m_dialogs.lastMode, 3);
    // False means the command did not handle the click, as for these two section items.
    EXPECT_FALSE(Commands().OnDoubleClick(Tree().m_hBehaviors));
    EXPECT_FALSE(Commands().OnDoubleClick(Tree().m_hPolymorphic));
    // Whether there is a polymorphic variable depends on the base files, so this part runs only if
    // the section has an item.
    if (const HTREEITEM hPoly = Tree().GetChildItem(Tree().m_hPolymorphic)) {
        EXPECT_TRUE(Commands().OnDoubleClick(hPoly));
        EXPECT_EQ(Texts().back(), CString("This is a global polymorphic variable.  Set value in initial behavior.  "));
    }
}

// ---- drag and drop ----

TEST_F(CatTreeCommandsTest, DragTargetsAndTreeMoveRefusals) {
    const HTREEITEM hFolder = NewFolder(Tree().m_hBehaviors);
    // Lies inside the first folder, as a valid target for its neighbours and as a descendant the
    // folder itself must not be moved into.
    const HTREEITEM hSub = Commands().InsertFolder(hFolder, "Sub");
    const HTREEITEM hPatrol = NewBehavior("Patrol", hFolder);
    const HTREEITEM hGuard = NewBehavior("Guard", hFolder);
    m_dialogs.names = {"walk", "jump"};
    // Uses "walk" for the project. "jump" is left in the queue for the core action two lines
    // below.
    Commands().InsertAction(Tree().m_hProjectActions);
    const HTREEITEM hWalk = Tree().GetSelectedItem();
    Commands().InsertAction(Tree().m_hCoreActions);
    const HTREEITEM hCoreAction = Tree().GetSelectedItem();
    ASSERT_TRUE(Tree().IsCore(hCoreAction));

    // One item: a leaf stands for its folder, a sibling stays (and is refused).
    Tree().ClearSelection();
    Tree().SelectItem(hPatrol);
    // BeginDrag takes over the selected items. The target calls that follow refer to them until
    // EndDrag.
    ASSERT_TRUE(Commands().BeginDrag(hPatrol));
    EXPECT_EQ(Commands().AdjustTarget(hGuard), hGuard);
    // Guard is in the same folder as Patrol, so dropping there would move nothing and the target
    // is refused.
    EXPECT_FALSE(Commands().UpdateDragTarget(hGuard));
    EXPECT_EQ(Commands().AdjustTarget(hSub), hSub);
    EXPECT_TRUE(Commands().UpdateDragTarget(hSub));
    // An accepted target is highlighted, and the refused one after it clears the highlight.
    EXPECT_EQ(Tree().GetDropHilightItem(), hSub);
    EXPECT_FALSE(Commands().UpdateDragTarget(Tree().m_hGlobals));   // another section
    EXPECT_FALSE(Tree().GetDropHilightItem());
    Commands().EndDrag();

    struct Case {
        HTREEITEM hDrag;
        HTREEITEM hTarget;
        std::function<void()> setFlag;
        const char* pText;   // null: refused or ignored without a message
    };
    // Each row is a complete drag that must fail. An empty setFlag means that no read-only flag is
    // needed for the refusal.
    const Case cases[] = {
        {hFolder, hSub, {}, "Cannot move New Folder: The destination is a descendant.     "},
        {hCoreAction, Tree().m_hProjectActions, {}, "Cannot move from Core Actions.     "},
        {hWalk, Tree().m_hCoreActions, {}, "Cannot move to Core Actions.     "},
        {hWalk, Tree().m_hActions, {}, nullptr},   // no module to take the function
        {hPatrol, hSub, [&] { m_pBar->m_bProjectFileReadOnly = TRUE; },
         "DQX file is read-only.  Cannot move behavior.   "},
        {hPatrol, hFolder, {}, nullptr},   // already there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Tree().GetItemText(c.hDrag).GetString());
        m_messages.Clear();
        // Calling an empty std::function would throw, so it is tested first.
        if (c.setFlag)
            c.setFlag();
        Tree().ClearSelection();
        Tree().SelectItem(c.hDrag);
        // Starting the drag succeeds in each row. The refusal comes at the drop.
        ASSERT_TRUE(Commands().BeginDrag(c.hDrag));
        EXPECT_FALSE(Commands().MoveDraggedItems(c.hTarget));
        Commands().EndDrag();
        EXPECT_EQ(Texts(), c.pText ? std::vector<CString>{c.pText} : std::vector<CString>{});
        // A refused move must leave the source item in place, under its old handle.
        EXPECT_TRUE(Tree().ItemExists(c.hDrag));
        m_pBar->m_bProjectFileReadOnly = FALSE;
    }
    // No drag while debugging, nor of a section or module item.
    EXPECT_FALSE(Commands().CanBeginDrag(Tree().m_hProjectActions));
    EXPECT_FALSE(Commands().CanBeginDrag(Tree().m_hBehaviors));
    SetDebugModeFlag(true);
    EXPECT_FALSE(Commands().CanBeginDrag(hPatrol));
}

TEST_F(CatTreeCommandsTest, TreeMovesRenameFoldersAndCarryFunctions) {
    // A folder named like one in the target gets the next free name.
    const HTREEITEM hA = Commands().InsertFolder(Tree().m_hGlobals, "A");
    Commands().InsertFolder(hA, "Utilities");
    const HTREEITEM hUtilities = Commands().InsertFolder(Tree().m_hGlobals, "Utilities");
    Tree().ClearSelection();
    Tree().SelectItem(hUtilities);
    ASSERT_TRUE(Commands().BeginDrag(hUtilities));
    EXPECT_TRUE(Commands().MoveDraggedItems(hA));
    Commands().EndDrag();
    // Folder A already has a "Utilities", so the moved one becomes "Utilities (1)".
    EXPECT_TRUE(Tree().FindFolderChild("Utilities (1)", hA));
    // The moved folder is a new item and the old handle is dead. Code that moves items must look
    // them up again afterwards.
    EXPECT_FALSE(Tree().ItemExists(hUtilities));

    // Two items, one already in the target: the other moves.
    m_dialogs.names = {"g1", "g2"};
    // g1 is put straight into A. g2 is inserted without an item and lands outside it.
    Commands().InsertGlobal(hA);
    const HTREEITEM hG1 = Tree().GetSelectedItem();
    Commands().InsertGlobal(nullptr);
    const HTREEITEM hG2 = Tree().GetSelectedItem();
    Mark({hG1, hG2});
    // Dragging one marked item takes the other with it, so both go to MoveDraggedItems.
    ASSERT_TRUE(Commands().BeginDrag(hG2));
    EXPECT_TRUE(Commands().MoveDraggedItems(hA));
    Commands().EndDrag();
    // g1 was already in A and is left alone, so its handle stays good, unlike that of a moved
    // item.
    EXPECT_TRUE(Tree().ItemExists(hG1));
    int nGlobalsInA = 0;
    // Counted by icon, so the two "Utilities" folders in A are left out.
    for (HTREEITEM h = Tree().GetChildItem(hA); h; h = Tree().GetNextSiblingItem(h))
        nGlobalsInA += Tree().GetItemImage(h) == kCatGlobal;
    EXPECT_EQ(nGlobalsInA, 2);

    // An action moved from the project module into another module goes with
    // its item, and both files are to be written.
    Commands().NewModule(Tree().m_hActions);
    CModule* pModule = Catalog().GetModules().FindModule("Module");
    m_dialogs.names = {"walk"};
    Commands().InsertAction(Tree().m_hProjectActions);
    const HTREEITEM hWalk = Tree().GetSelectedItem();
    // The inserts above have set these flags. They are cleared so that the checks below see the
    // effect of the move alone.
    Catalog().SetProjectApdModified(false);
    pModule->SetModified(false);
    Tree().ClearSelection();
    Tree().SelectItem(hWalk);
    ASSERT_TRUE(Commands().BeginDrag(hWalk));
    const HTREEITEM hModuleItem = Tree().FindChildItem("Module", Tree().m_hActions);
    EXPECT_TRUE(Commands().MoveDraggedItems(hModuleItem));
    Commands().EndDrag();
    // The function itself changes lists, not just its tree item, so each module would be saved
    // with its new contents.
    EXPECT_TRUE(pModule->GetActions().FindByName("walk"));
    EXPECT_FALSE(Catalog().GetModules().GetProject().GetActions().FindByName("walk"));
    EXPECT_TRUE(pModule->IsModified());
    EXPECT_TRUE(Catalog().IsProjectApdModified());
    // The selection follows the moved action to its new place.
    EXPECT_EQ(Tree().GetParentItem(Tree().GetSelectedItem()), hModuleItem);
}

TEST_F(CatTreeCommandsTest, CanvasDropsByItemKind) {
    // The names go to the predicate, the constant and the global in that order. The one parameter
    // "x" is used up by the predicate.
    m_dialogs.names = {"near", "k", "g"};
    m_dialogs.params = {"x"};
    Commands().InsertPredicate(nullptr);
    const HTREEITEM hNear = Tree().GetSelectedItem();
    Commands().InsertConstant(nullptr);
    const HTREEITEM hConstant = Tree().GetSelectedItem();
    Commands().InsertGlobal(nullptr);
    const HTREEITEM hGlobal = Tree().GetSelectedItem();
    // The default state: no current object and no placeholder on the canvas.
    const CCatTreeCommands::CCanvasState empty;
    CCatTreeCommands::CCanvasState placeholder;
    // An object is current and has a placeholder to fill.
    placeholder.bHasCurrentObject = placeholder.bHasPlaceholder = true;

    Tree().ClearSelection();
    Tree().SelectItem(hNear);
    ASSERT_TRUE(Commands().BeginDrag(hNear));
    EXPECT_TRUE(Commands().IsCanvasMode(true, true));
    // The second argument alone is enough to end canvas mode while the same drag goes on.
    EXPECT_FALSE(Commands().IsCanvasMode(true, false));
    // The last argument asks for the negated condition, which gives the leading "!". The
    // predicate's one parameter appears as "*".
    auto drop = Commands().CanvasDropFor(empty, CPoint(100, 40), true);
    EXPECT_EQ(drop.action, CCatTreeCommands::ECanvasDrop::insertCondition);
    EXPECT_EQ(drop.strText, CString("!near(*)"));
    // A condition is placed 35 to the right of the drop point, 100 + 35.
    EXPECT_EQ(drop.point.x, 135);
    // The same item dropped while a placeholder is waiting fills it instead of adding a condition.
    EXPECT_EQ(Commands().CanvasDropFor(placeholder, CPoint(100, 40), false).action,
              CCatTreeCommands::ECanvasDrop::fillPlaceholder);
    Commands().EndDrag();

    Tree().SelectItem(hConstant);
    ASSERT_TRUE(Commands().BeginDrag(hConstant));
    // A constant has no place on the canvas by itself. It is accepted only once there is a
    // placeholder to take it.
    EXPECT_FALSE(Commands().AcceptCanvasDrop(empty));
    EXPECT_EQ(Commands().CanvasDropFor(empty, CPoint(0, 0), false).action, CCatTreeCommands::ECanvasDrop::none);
    EXPECT_TRUE(Commands().AcceptCanvasDrop(placeholder));
    Commands().EndDrag();

    Tree().SelectItem(hGlobal);
    ASSERT_TRUE(Commands().BeginDrag(hGlobal));
    drop = Commands().CanvasDropFor(empty, CPoint(10, 10), false);
    EXPECT_EQ(drop.action, CCatTreeCommands::ECanvasDrop::dropVariable);
    EXPECT_EQ(drop.strText, CString("g"));
    // For a variable the shift is 25, 10 + 25, and not the 35 used for a condition.
    EXPECT_EQ(drop.point.x, 35);
    // A read-only behaviour on the canvas takes no drop.
    m_frame.pCurrent->SetReadOnly(true);
    // The same arguments were accepted at the start of the test. The read-only behaviour is what
    // changes the answer.
    EXPECT_FALSE(Commands().IsCanvasMode(true, true));
    Commands().EndDrag();
}

TEST_F(CatTreeCommandsTest, ExtractBehaviorCopiesTheSelectionToAFreshCanvas) {
    const HTREEITEM hFolder = NewFolder(Tree().m_hBehaviors);
    // Patrol has a parameter that the nodes do not use, so the checks can show that it is not
    // carried over.
    NewBehavior("Patrol", hFolder, {"a"});
    CBehavior* pPatrol = Behaviors().FindBehavior("Patrol");
    CNetwork& canvas = *pPatrol->GetPolymorphism(0);
    for (int i = 0; i < 2; ++i) {
        auto node = std::make_unique<CNode>();
        // The nodes span x 200 to 300 and 350 to 450, both from y 300 to 375, so their common top
        // left corner is at 200, 300.
        node->m_rect = CRect(200 + 150 * i, 300, 300 + 150 * i, 375);
        // Both are selected, because the extraction copies the selection.
        canvas.AddElement(std::move(node))->Select(true);
    }
    // Takes the name built from "Sub" and "Patrol", so the extracted behaviour has to become
    // "SubPatrol1".
    Behaviors().AddBehavior(std::make_unique<CBehavior>())->SetName("SubPatrol");

    CBehavior* const pShown = m_frame.pCurrent;
    CBehavior* pSub = Commands().ExtractBehavior(canvas, kExecOneTick);
    ASSERT_TRUE(pSub);
    EXPECT_EQ(pSub->GetName(), CString("SubPatrol1"));
    EXPECT_EQ(pSub->GetExecMode(), kExecOneTick);
    // The new behaviour has one canvas, and the copies are on it.
    ASSERT_EQ(pSub->GetPolymorphismCount(), 1);
    const CRect bounds = pSub->GetPolymorphism(0)->UnionBounds(CRect(), false);
    // The copies are shifted together by -125 and -250, which brings the corner from 200, 300 to
    // 75, 50.
    EXPECT_EQ(bounds.left, 75);
    EXPECT_EQ(bounds.top, 50);
    EXPECT_EQ(pSub->GetPolymorphism(0)->Elements().GetChildCount(), 2);
    EXPECT_EQ(canvas.Elements().GetChildCount(), 2);   // the source keeps its contents
    EXPECT_EQ(pSub->GetParams().GetSize(), 0);    // nothing used "a"
    // The new behaviour is filed next to the one it was extracted from, not directly under the
    // section.
    EXPECT_EQ(Tree().GetParentItem(Tree().FindBehaviorItem("SubPatrol1")), hFolder);
    EXPECT_EQ(m_frame.pCurrent, pShown);   // the editor stays where the frame was extracted

    m_pBar->m_bProjectFileReadOnly = TRUE;
    // A refusal returns null, so a caller has to test the result before using it.
    EXPECT_FALSE(Commands().ExtractBehavior(canvas, kExecOneTick));
    EXPECT_EQ(Texts().back(), CString("DQX file is read-only.  Cannot extract behavior.   "));
}

TEST_F(CatTreeCommandsTest, ImportedBehaviorsFromElsewhereAreSavedIntoTheProject) {
    fs::create_directories(m_root / "project");
    fs::create_directories(m_root / "other");
    // Writes a behaviour file through a composite of its own, so nothing of it is known to the
    // project under test. The assertion inside leaves this lambda only.
    auto writeBtn = [](const fs::path& dir, const char* pName) {
        CBehaviorComposite list;
        list.SetProjectDirectory(CString(dir.string()));
        CBehavior* p = list.AddBehavior(std::make_unique<CBehavior>());
        p->SetName(pName);
        p->AddPolymorphism(std::make_unique<CNetwork>());
        ASSERT_TRUE(list.SaveBehavior(*p));
    };
    writeBtn(m_root / "project", "Scout");
    writeBtn(m_root / "other", "Ranger");
    // Decides which folder counts as the project's own. The test does not write Demo.dqx itself;
    // its path is enough.
    m_pBar->SetProjectPath(CString((m_root / "project" / "Demo.dqx").string()));

    // Both files in one go, in the dialog's order; the other folder's one
    // must be written into the project at the next save.
    m_dialogs.files = {CString((m_root / "project" / "Scout.btn").string()),
                       CString((m_root / "other" / "Ranger.btn").string())};
    Commands().ImportBehaviors(Tree().m_hBehaviors);
    EXPECT_EQ(m_dialogs.lastTitle, CString("Import Behaviors"));
    CBehavior* pScout = Behaviors().FindBehavior("Scout");
    CBehavior* pRanger = Behaviors().FindBehavior("Ranger");
    ASSERT_TRUE(pScout && pRanger);
    // Scout already lies in the project's folder and needs no saving. Ranger comes from elsewhere,
    // so it is marked modified and its file time is 0.
    EXPECT_FALSE(pScout->IsModified());
    EXPECT_TRUE(pRanger->IsModified());
    EXPECT_EQ(pRanger->GetFileTime(), 0);
    EXPECT_TRUE(Tree().FindBehaviorItem("Scout"));
    // The last file in the list is the one shown at the end.
    EXPECT_EQ(m_frame.pCurrent, pRanger);
}

TEST_F(CatTreeCommandsTest, ImportModuleReadsTheFileOrClosesOnDamage) {
    class CClosingFrame : public CFakeFrame {
    public:
        // Records the request in a flag, so the test can see that the command asked the window to
        // close.
        void RequestClose() override { bClosed = true; }
        bool bClosed = false;
    };
    CClosingFrame frame;
    // A second command object on the same bar and dialogs, because the fixture's own one was built
    // with the plain fake frame.
    CCatTreeCommands commands(*m_pBar, m_dialogs, frame);
    CModuleComposite& modules = Catalog().GetModules();

    // A module file written by the project bar, then forgotten.
    CModule* pTools = modules.AddModule(std::make_unique<CModule>("Tools"));
    auto action = std::make_unique<CFunction>();
    action->SetName("hammer");
    // Within the range from 128 up that project functions use.
    action->SetId(130);
    pTools->AddAction(std::move(action));
    const fs::path file = m_root / "Tools.apd";
    ASSERT_TRUE(m_pBar->WriteApd(CString(file.string()), false, false, pTools));
    // Takes the module out of the catalog, so finding "Tools" later can only come from the file.
    // pTools must not be used after this.
    modules.RemoveModule(pTools);

    m_dialogs.files = {CString(file.string())};
    commands.ImportModule(nullptr);
    ASSERT_TRUE(modules.FindModule("Tools"));
    // The action inside the module comes back too, so the file's contents were read and not just
    // its name.
    EXPECT_TRUE(modules.FindModule("Tools")->GetActions().FindByName("hammer"));
    EXPECT_TRUE(Tree().FindChildItem("Tools", Tree().m_hActions));
    EXPECT_FALSE(frame.bClosed);

    // A damaged file: the message, no half-read module, and the window closes.
    const fs::path damaged = m_root / "Broken.apd";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // import opens the file.
    std::ofstream(damaged, std::ios::binary) << "this is no module file";
    m_dialogs.files = {CString(damaged.string())};
    // Counted with Tools already imported, so a half-read module left in the list would raise the
    // number.
    const int nModules = modules.GetModuleCount();
    m_messages.Clear();
    commands.ImportModule(nullptr);
    EXPECT_EQ(modules.GetModuleCount(), nModules);
    EXPECT_FALSE(modules.FindModule("*NEW*"));
    ASSERT_EQ(Texts().size(), 1u);
    // The recorded text is added to the output if the window was not asked to close, which shows
    // what the import complained about.
    EXPECT_TRUE(frame.bClosed) << Texts()[0].GetString();
}
