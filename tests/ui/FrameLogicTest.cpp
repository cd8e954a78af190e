// What the frame decides without a window: size, titles, history, the combo's
// prefix search, the close prompt and the recent-file list.
#include "ui/frame/FrameLogic.h"

#include "platform/Profile.h"
#include "platform/qt/DesktopOpener.h"

#include <gtest/gtest.h>

namespace {

TEST(MainWindowRect, FollowsTheScreen) {
    // The window is centred and then raised by 16: for 1920 x 1080, x is (1920 - 995) / 2 = 462
    // and y is (1080 - 725) / 2 - 16 = 161, both halves rounded down.
    struct Case { int w, h, x, y, cx, cy; } cases[] = {
        {1024, 768, 14, 5, 995, 725},
        {800, 600, 25, 21, 750, 525},
        {1920, 1080, 462, 161, 995, 725},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const CRect rect = MainWindowRect(c.w, c.h);
        EXPECT_EQ(rect.left, c.x);
        EXPECT_EQ(rect.top, c.y);
        EXPECT_EQ(rect.Width(), c.cx);
        EXPECT_EQ(rect.Height(), c.cy);
    }
}

// At a scale factor of 2 a 1600 x 1000 screen is 800 x 500: the placement for
// that size would put the title bar above the top edge.
TEST(MainWindowRect, StaysOnTheScreenWithItsTitleBar) {
    // A window that has room is moved, not shrunk: at 1024 x 768 the top goes from 5 to 32 and the
    // bottom from 730 to 757, so the height stays 725. On the 500-high screens the bottom is cut
    // at 500 instead. In the last row the available area begins at 24, which puts the top at 24 +
    // 32 = 56.
    struct Case { CRect available, fit; } cases[] = {
        {CRect(0, 0, 1024, 768), CRect(14, 32, 1009, 757)},
        {CRect(0, 0, 1920, 1050), CRect(462, 146, 1457, 871)},
        {CRect(0, 0, 800, 500), CRect(25, 32, 775, 500)},
        {CRect(0, 24, 800, 500), CRect(25, 56, 775, 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available.Width());
        const CRect start = MainWindowRect(c.available.Width(), c.available.bottom);
        EXPECT_EQ(FitOnScreen(start, c.available, 32), c.fit);
    }
}

// An empty behaviour name drops the brackets and the dash as well. The flag of MakeDocumentTitle
// decides whether the extension is added.
TEST(FrameTitle, NamesTheBehaviourAndItsReadOnlyState) {
    EXPECT_EQ(MakeFrameTitle("Main", false), "Orvalent - [Main]");
    EXPECT_EQ(MakeFrameTitle("Main", true), "Orvalent - [Main (Read-Only)]");
    EXPECT_EQ(MakeFrameTitle("", false), "Orvalent");
    EXPECT_EQ(MakeDocumentTitle("Demo", true), "Demo.dqx");
    EXPECT_EQ(MakeDocumentTitle("Untitled", false), "Untitled");
    EXPECT_EQ(MakeWindowCaption("Demo.dqx", "Orvalent - [Main]"), "Demo.dqx - Orvalent - [Main]");
}

// Both kinds of slash end the folder part, and the dot in "my.project" must not be taken for the
// start of the extension. The second argument counts when there is no path, and "Untitled" when
// both are empty.
TEST(SavePrompt, NamesTheBareProject) {
    EXPECT_EQ(SavePromptName("C:\\work\\Demo.dqx", "Demo.dqx"), "Demo");
    EXPECT_EQ(SavePromptName("/home/a/my.project/Demo.dqx", "Demo.dqx"), "Demo");
    EXPECT_EQ(SavePromptName("", "Untitled"), "Untitled");
    EXPECT_EQ(SavePromptName("", ""), "Untitled");
    EXPECT_EQ(SavePromptText("Demo"), "Save changes to project 'Demo'?");
}

TEST(NavigationHistory, KeepsTheLastTenVisits) {
    CNavigationHistory history;
    // Main, B1 ... B11 visited in a row: leaving each records it.
    CString strCurrent = "Main";
    // The eleven calls leave Main and B1 to B10. That is one more than the list holds, so Main,
    // the oldest, drops out; B11 is the current behaviour and not yet in the list.
    for (int i = 1; i <= 11; ++i) {
        history.Leave(strCurrent, true);
        strCurrent = "B" + std::to_string(i);
    }
    ASSERT_EQ(history.GetBack().size(), 10u);
    EXPECT_EQ(history.GetBack().front(), "B1");
    EXPECT_EQ(history.GetBack().back(), "B10");
    // Leaving without recording (Back, Forward, a reload) adds nothing.
    history.Leave(strCurrent, false);
    EXPECT_EQ(history.GetBack().size(), 10u);
}

TEST(NavigationHistory, PickingFromTheDropDownCanBeWalkedBack) {
    CNavigationHistory history;
    for (const char* name : {"A", "B", "C", "D"})
        history.Leave(name, true);
    // Now at E; Back holds A B C D. Entry 3 from the newest is B.
    EXPECT_EQ(history.PickBack("E", 3), "B");
    EXPECT_EQ(history.GetBack(), (std::vector<CString>{"A"}));
    // Forward is a stack with its next stop at the end. The current E goes in first, then the
    // skipped D and C, so C is the first one reached again.
    EXPECT_EQ(history.GetForward(), (std::vector<CString>{"E", "D", "C"}));
    // Forward walks the skipped behaviours back one by one.
    CString strCurrent = "B";
    // Each step forward records the behaviour it leaves, so B, C and D return to Back behind A.
    for (const char* expected : {"C", "D", "E"}) {
        strCurrent = history.GoForward(strCurrent);
        EXPECT_EQ(strCurrent, expected);
    }
    EXPECT_FALSE(history.HasForward());
    EXPECT_EQ(history.GetBack(), (std::vector<CString>{"A", "B", "C", "D"}));
    EXPECT_EQ(history.GoBack("E"), "D");
    EXPECT_EQ(history.GetForward(), (std::vector<CString>{"E"}));
    // Back holds only A, B and C here; an entry past the oldest gives an empty name.
    EXPECT_EQ(history.PickBack("D", 9), "");
}

TEST(NavigationHistory, FollowsDeletedAndRenamedBehaviours) {
    CNavigationHistory history;
    // A is visited twice, so Rename and Remove have to treat every occurrence, not just the first.
    // GoBack then takes C off Back and puts D on Forward, which lets the removal of D show that
    // both lists are searched.
    for (const char* name : {"A", "B", "A", "C"})
        history.Leave(name, true);
    history.GoBack("D");   // Forward: D
    history.Rename("A", "Alpha");
    EXPECT_EQ(history.GetBack(), (std::vector<CString>{"Alpha", "B", "Alpha"}));
    history.Remove("Alpha");
    history.Remove("D");
    EXPECT_EQ(history.GetBack(), (std::vector<CString>{"B"}));
    EXPECT_FALSE(history.HasForward());
}

TEST(BehaviorCombo, PrefixSearchIgnoresCase) {
    std::vector<CString> names{"patrol", "Main", "mapRead", "Attack", "MAX"};
    SortBehaviorNames(names);
    EXPECT_EQ(names, (std::vector<CString>{"Attack", "Main", "mapRead", "MAX", "patrol"}));
    // The result is the first match in sorted order, so "ma" finds Main at 1 although mapRead and
    // MAX match too. An empty prefix matches the first name, and a prefix longer than the name,
    // such as "Mainly", does not match it.
    EXPECT_EQ(FindBehaviorByPrefix(names, "ma"), 1);
    EXPECT_EQ(FindBehaviorByPrefix(names, "MAP"), 2);
    EXPECT_EQ(FindBehaviorByPrefix(names, "zzz"), -1);
    EXPECT_EQ(FindBehaviorByPrefix(names, ""), 0);
    EXPECT_EQ(FindBehaviorByPrefix(names, "Mainly"), -1);

    // Names equal but for case keep their order; a name before those it begins;
    // bytes past ASCII after the letters.
    std::vector<CString> variants{"zz", "ab", "\xe9t\xe9", "AB", "Ab_", "a"};
    // The comparison has to treat bytes as unsigned: as a signed char \xe9 is negative and would
    // come before "a".
    SortBehaviorNames(variants);
    EXPECT_EQ(variants, (std::vector<CString>{"a", "ab", "AB", "Ab_", "zz", "\xe9t\xe9"}));
}

TEST(RecentFiles, FourNewestFirstThroughTheProfile) {
    CRecentFileList list;
    // The fifth path pushes out a, the oldest. Adding c again moves it to the front instead of
    // listing it twice, which leaves c, e, d, b.
    for (const char* path : {"/p/a.dqx", "/p/b.dqx", "/p/c.dqx", "/p/d.dqx", "/p/e.dqx", "/p/c.dqx"})
        list.Add(path);
    EXPECT_EQ(list.GetFiles(), (std::vector<CString>{"/p/c.dqx", "/p/e.dqx", "/p/d.dqx", "/p/b.dqx"}));

    CMemoryProfile profile;
    list.Save(profile);
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1"), "/p/c.dqx");
    CRecentFileList loaded;
    loaded.Load(profile);
    EXPECT_EQ(loaded.GetFiles(), list.GetFiles());

    // Fewer entries remove the stale ones.
    loaded.Remove(0);
    loaded.Save(profile);
    // File4 held /p/b.dqx from the first save. Left in place, it would be loaded as a fourth
    // entry, a second copy of b.
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File4"), "");
    CRecentFileList again;
    again.Load(profile);
    EXPECT_EQ(again.GetFiles().size(), 3u);
}

TEST(Help, MessagesNameThePath) {
    const CString strPath = HelpFilePath("/opt/orvalent");
    EXPECT_EQ(strPath, "/opt/orvalent/Orvalent Help.html");
    // The trailing spaces belong to the message and are compared too.
    EXPECT_EQ(HelpMissingText(strPath), "Cannot find /opt/orvalent/Orvalent Help.html     ");
    EXPECT_EQ(CannotOpenText(strPath), "Cannot open /opt/orvalent/Orvalent Help.html     ");
}

}  // namespace

#include "model/decl/Binding.h"
#include "model/decl/Variable.h"

namespace {

TEST(BindingsCombo, ListsTheSelectedObjectsBindings) {
    // No object and an object without bindings differ: null gives one blank item and a disabled
    // combo, while an empty list stays enabled so that a first binding can be inserted.
    CBindingsComboState none = MakeBindingsComboState(nullptr, false, false);
    EXPECT_EQ(none.items, (std::vector<CString>{""}));
    EXPECT_FALSE(none.bEnabled);

    CBindings empty;
    CBindingsComboState state = MakeBindingsComboState(&empty, false, false);
    EXPECT_EQ(state.items, (std::vector<CString>{"(no bindings)", "Insert Binding..."}));
    EXPECT_TRUE(state.bEnabled);
    EXPECT_EQ(state.strEdit, "");

    CGlobal speed;
    speed.SetName("Speed");
    CGlobal range;
    range.SetName("Range");
    CBindings bindings;
    bindings.Add(CBinding(speed, CString(), "2 * 3"));
    bindings.Add(CBinding(range, CString(), "10"));
    state = MakeBindingsComboState(&bindings, false, false);
    ASSERT_EQ(state.items.size(), 3u);
    EXPECT_EQ(state.items[0], bindings.GetAt(0)->GetVariableText(true));
    EXPECT_EQ(state.items[2], "Insert Binding...");
    // The edit field shows the expression of the first binding, not its variable.
    EXPECT_EQ(state.strEdit, "2 * 3");
    // Nothing can be inserted while debugging or into a read-only behaviour.
    EXPECT_EQ(MakeBindingsComboState(&bindings, true, false).items.size(), 2u);
    EXPECT_EQ(MakeBindingsComboState(&bindings, false, true).items.size(), 2u);
}

TEST(ToolbarEdits, HandOutTheFirstLineOnly) {
    // The cut is at the carriage return, so no stray \r stays at the end of the text.
    EXPECT_EQ(FirstEditLine("a + b\r\nc"), "a + b");
    EXPECT_EQ(FirstEditLine("x\ny"), "x");
    // A line without a break is still limited: of 3000 characters 2499 remain.
    EXPECT_EQ(FirstEditLine(CString(std::string(3000, 'q'))).GetLength(), 2499);
}

}  // namespace
