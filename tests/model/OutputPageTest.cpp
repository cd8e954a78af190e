/*
 * Checks how an output page keeps coloured lines with links, leads from a line to its object,
 * steps through errors, and shows and replaces search results. A recording target plays the model:
 * the page calls it, and the tests compare the recorded calls, so their order counts as well.
 * Replacements really change the target's texts, and later results meet the changed text. The
 * search tests follow a fixed order: set the find settings, collect, show the next result, then
 * replace the one shown. The remaining tests cover logging, deferred pages and held views.
 */
#include "model/OutputPage.h"
#include "model/OutputWindow.h"
#include "model/decl/Binding.h"

#include "platform/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A model that knows a few objects and records what the page asks of it.
class CRecordingTarget : public COutputLinkTarget {
public:
    // A name missing from its set plays an object deleted or renamed since the line was written.
    std::set<std::string> globals{"speed"}, constants{"MAX"}, classes{"Point"};
    std::set<std::string> behaviors{"Patrol"}, parameters{"target"}, locals{"count"};
    int elementCount = 3;     // ids 0..2 of every kind exist
    int bindingCount = 1;
    bool refuseEdits = false;
    // Shared by the elements, so a replacement in one shows in the others too, except in those
    // that have an entry in expressionOf.
    COutputElementTexts texts;   // what every element reads as
    std::map<int, CString> expressionOf;   // an element's own expression, where it has one
    std::vector<std::string> calls;

    void Beep() override { calls.push_back("beep"); }
    bool SelectGlobal(const CString& s) override { return Select("global", s, globals); }
    bool SelectConstant(const CString& s) override { return Select("constant", s, constants); }
    bool SelectClass(const CString& s) override { return Select("class", s, classes); }
    // Only the behaviour's name decides; indices and position are ignored. A failure leaves no
    // record, so a beep in the calls comes from the page itself.
    bool ShowPolymorphism(const COutputNetworkRef& n, bool bBehaviorOnly) override {
        if (!behaviors.count(n.strBehavior.str()))
            return false;
        calls.push_back(std::string(bBehaviorOnly ? "behavior " : "polymorphism ") + n.strBehavior.str());
        return true;
    }
    bool SelectParameter(const COutputNetworkRef&, const CString& s) override { return Select("parameter", s, parameters); }
    bool SelectLocal(const COutputNetworkRef&, const CString& s) override { return Select("local", s, locals); }
    void ShowDescriptorsTab() override { calls.push_back("descriptors"); }
    // Ids from elementCount upwards count as deleted. The centring request goes into the record
    // because only pages set to centre elements make it.
    bool SelectElement(const COutputLink& l, bool bCentre) override {
        if (l.nElementId >= elementCount)
            return false;
        calls.push_back("element " + std::to_string(l.nElementId) + (bCentre ? " centred" : ""));
        return true;
    }
    bool SelectBinding(const COutputLink& l) override {
        if (l.nBinding >= bindingCount)
            return false;
        calls.push_back("binding " + std::to_string(l.nBinding));
        return true;
    }
    void ClearCanvasSelection() override { calls.push_back("clear"); }
    bool IsOpenProject(const COutputLink& l) override { return l.nProject == openProject; }
    // Zero suits the tests that give the page no project source, since their links carry no
    // project number either.
    uint64_t openProject = 0;
    bool GetElementTexts(const COutputLink& l, COutputElementTexts& t) override {
        if (l.nElementId >= elementCount)
            return false;
        t = texts;
        // Whether the text is a binding's depends on the link, not on the stored texts, so one set
        // of texts serves both kinds of hit.
        t.bBinding = l.HasBinding();
        if (const auto it = expressionOf.find(l.nElementId); it != expressionOf.end())
            t.strExpression = it->second;
        return true;
    }
    // As the model replaces: in the expression, or in a binding's variable or expression.
    bool ReplaceText(const COutputLink& l, int nOffset, int nLength, const CString& strNew) override {
        if (refuseEdits)
            return false;
        COutputElementTexts now;
        GetElementTexts(l, now);
        if (now.bBinding) {
            CVariable variable;
            variable.SetName(now.strVariableText);
            CBinding binding(variable, "", now.strExpression);
            // Offsets count through the whole text "variable = expression". In "speed = speed +
            // speed2" offset 0 lies in the variable and offset 8 in the expression; a failed
            // replacement leaves the stored texts untouched.
            if (!ReplaceInBindingText(binding, nOffset, nLength, strNew))
                return false;
            calls.push_back("binding " + binding.GetVariableText(true).str() + " = " + binding.GetExpression().str());
            // Both parts are written back because the change may be in either, and the next
            // replacement is checked against them.
            texts.strVariableText = binding.GetVariableText(true);
            texts.strExpression = binding.GetExpression();
            return true;
        }
        // Cuts out the match and puts the new text in its place: "Move(speed)" with offset 5,
        // length 5 and "pace" gives "Move(pace)".
        const CString e = now.strExpression.Left(nOffset) + strNew + now.strExpression.Mid(nOffset + nLength);
        calls.push_back("expression " + e.str());
        if (const auto it = expressionOf.find(l.nElementId); it != expressionOf.end())
            it->second = e;
        else
            texts.strExpression = e;
        return true;
    }

private:
    // Records the call only when the name is known, so an unknown name shows up in the tests as a
    // beep without a selection.
    bool Select(const char* what, const CString& name, const std::set<std::string>& known) {
        if (!known.count(name.str()))
            return false;
        calls.push_back(std::string(what) + " " + name.str());
        return true;
    }
};

COutputNetworkRef Patrol() {
    COutputNetworkRef n;
    n.strBehavior = "Patrol";
    n.indices.Add("Default");
    n.nPosition = 0;
    return n;
}

// A binding of -1 makes the link name the element itself instead of one of its bindings.
COutputLink ElementLink(int id, int binding = -1) {
    COutputLink l;
    l.network = Patrol();
    l.nElementKind = 0;
    l.nElementId = id;
    l.nBinding = binding;
    return l;
}

COutputLink ObjectLink(int kind, const char* name) {
    COutputLink l;
    l.nKind = kind;
    l.strObject = name;
    // Kinds are bits and can be combined. Parameters, locals and behaviours are found through
    // their network, while globals, constants and classes need none.
    if (kind & (kLinkParameter | kLinkLocal | kLinkBehavior))
        l.network = Patrol();
    return l;
}

class OutputPageTest : public ::testing::Test {
protected:
    OutputPageTest() { page.SetLinkTarget(&target); }
    // Red text and a link together make an error line; the colour stays set on the page until the
    // next change.
    void Error(const CString& text, const COutputLink& link) {
        page.SetTextColor(COutputPage::kRed);
        page.AddLine(text, link);
    }
    void Normal(const CString& text) {
        page.SetTextColor(COutputPage::kBlack);
        page.AddLine(text);
    }

    COutputPage page{"Build"};
    CRecordingTarget target;
};

TEST(OutputWindow, HasThreeNamedPages) {
    EXPECT_EQ(GetBuildPage().GetName(), "Build");
    EXPECT_EQ(GetDebugPage().GetName(), "Debug");
    // The blanks belong to the name, so a lookup by "Find" would not match it.
    EXPECT_EQ(GetFindPage().GetName(), " Find ");
    EXPECT_EQ(&GetOutputPage(EOutputPage::find), &GetFindPage());
}

// A line keeps the colour that was current when it was added; later colour changes do not touch
// it.
TEST_F(OutputPageTest, LinesTakeThePagesCurrentColours) {
    Normal("Compiling...");
    Error("ERROR: Missing initial node.", ElementLink(0));
    page.SetTextColor(COutputPage::kGreen);
    page.AddText("received");
    ASSERT_EQ(page.GetLineCount(), 3);
    EXPECT_EQ(page.GetLine(0).crText, 0u);
    EXPECT_EQ(page.GetLine(1).crText, 0x0000FFu);   // red in 0x00BBGGRR
    EXPECT_EQ(page.GetLine(2).crText, 0x00C000u);
    EXPECT_FALSE(page.IsErrorLine(0));
    EXPECT_TRUE(page.IsErrorLine(1));
    EXPECT_FALSE(page.IsErrorLine(2));
}

TEST_F(OutputPageTest, RedLineWithoutLinkIsNoError) {
    Error("ERROR: 'out.sim' is read-only.", COutputLink());
    EXPECT_FALSE(page.IsErrorLine(0));
    // -1 stands for no error at all, as the red line names nothing to go to.
    EXPECT_EQ(page.GetLastError(), -1);
    EXPECT_FALSE(page.HasNextError());
}

// The expected calls fix the order: first the behaviour or polymorphism is shown, then the object
// in it is selected. The canvas selection is cleared unless an element was selected; for a deleted
// element the clearing comes before the beep. A parameter needs only its behaviour, a local its
// polymorphism.
TEST_F(OutputPageTest, GoingToLinesShowsTheirObjects) {
    COutputLink binding = ElementLink(1, 0);
    COutputLink poly;
    poly.network = Patrol();
    poly.nKind = kLinkPolymorphism;
    COutputLink param = ObjectLink(kLinkBehavior | kLinkParameter, "target");
    struct Case {
        const char* name;
        COutputLink link;
        std::vector<std::string> calls;
    } cases[] = {
        {"global", ObjectLink(kLinkGlobal, "speed"), {"global speed", "clear"}},
        {"deleted global beeps", ObjectLink(kLinkGlobal, "gone"), {"beep", "clear"}},
        {"constant", ObjectLink(kLinkConstant, "MAX"), {"constant MAX", "clear"}},
        {"class", ObjectLink(kLinkClass, "Point"), {"class Point", "clear"}},
        {"parameter", param, {"behavior Patrol", "parameter target", "clear"}},
        {"local", ObjectLink(kLinkLocal, "count"), {"polymorphism Patrol", "local count", "clear"}},
        {"deleted local beeps", ObjectLink(kLinkLocal, "old"), {"polymorphism Patrol", "beep", "clear"}},
        {"polymorphism", poly, {"polymorphism Patrol", "descriptors", "clear"}},
        {"element and binding", binding, {"polymorphism Patrol", "element 1", "binding 0"}},
        {"deleted element", ElementLink(7), {"polymorphism Patrol", "clear", "beep"}},
        {"deleted binding", ElementLink(1, 4), {"polymorphism Patrol", "element 1", "beep"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.Clear();
        // Page and record are both emptied, so each case has its line at index 0 and sees only its
        // own calls.
        target.calls.clear();
        Error("line", c.link);
        page.GoToLine(0);
        EXPECT_EQ(target.calls, c.calls);
        // The line is selected even when its object is gone.
        EXPECT_EQ(page.GetSelectedLine(), 0);
    }
}

TEST_F(OutputPageTest, StaleOrMissingLinksDoNothingButBeep) {
    COutputLink gone = ElementLink(0);
    gone.network.strBehavior = "Renamed";
    Error("about a behaviour renamed since", gone);
    Normal("no link");
    page.GoToLine(0);
    // When the polymorphism cannot be shown the page stops there: no element is tried and the
    // canvas selection stays.
    EXPECT_EQ(target.calls, std::vector<std::string>{"beep"});
    target.calls.clear();
    page.GoToLine(1);   // no network, no kind: only a beep, no selection
    EXPECT_EQ(target.calls, std::vector<std::string>{"beep"});
    EXPECT_EQ(page.GetSelectedLine(), 0);
    target.calls.clear();
    page.GoToLine(5);   // beyond the last line
    EXPECT_TRUE(target.calls.empty());
}

// Each linked line learns the project open when it was added; once another is
// open, going to it clears the canvas selection and beeps, whatever it names.
TEST_F(OutputPageTest, LinesOfAProjectClosedSinceOnlyBeep) {
    uint64_t nOpen = 7;
    // The source reads nOpen by reference, so assigning to it later plays the opening of another
    // project.
    page.SetProjectSource([&nOpen] { return nOpen; });
    Error("ERROR: Unknown global.", ObjectLink(kLinkGlobal, "speed"));
    Error("ERROR: in an element", ElementLink(1));
    Normal("no link");
    EXPECT_EQ(page.GetRecord(0).nProject, 7u);
    EXPECT_EQ(page.GetRecord(2).nProject, 0u);   // a line without a link names no project
    target.openProject = 7;
    page.GoToLine(0);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"global speed", "clear"}));
    nOpen = 8;
    target.openProject = 8;
    for (int nLine : {0, 1}) {
        target.calls.clear();
        page.GoToLine(nLine);
        // The global "speed" still exists in the target, but the project number is checked first,
        // so it is never looked up.
        EXPECT_EQ(target.calls, (std::vector<std::string>{"clear", "beep"})) << nLine;
    }
    // The source refers to a local variable and the page outlives this body, so it must be taken
    // off again.
    page.SetProjectSource({});
}

TEST_F(OutputPageTest, DebugPageLinesHaveNoLinks) {
    COutputPage debug("Debug");
    debug.SetLinkTarget(&target);
    for (int i = 0; i < COutputPage::kMaxLines + 20; ++i)
        debug.AppendLog("gui_step");
    EXPECT_EQ(debug.GetLineCount(), COutputPage::kMaxLines);
    debug.GoToLine(0);
    debug.GoToLine(COutputPage::kMaxLines - 1);
    // Log lines have no record, and going to one does not even beep, unlike a line added without a
    // link.
    EXPECT_TRUE(target.calls.empty());
    EXPECT_EQ(debug.GetSelectedLine(), -1);
    EXPECT_EQ(debug.GetLineLink(3), nullptr);
}

// Lines scroll off but records stay: after 600 messages 500 lines are left, and shown line i
// belongs to record i + 100.
TEST_F(OutputPageTest, KeepsTheLast500LinesAndTheirRecords) {
    for (int i = 0; i < 600; ++i)
        Error(CString("message ") + std::to_string(i + 1), ElementLink(i % 3));
    EXPECT_EQ(page.GetLineCount(), 500);
    EXPECT_EQ(page.GetRecordCount(), 600);
    EXPECT_EQ(page.GetLine(0).strText, "message 101");
    const COutputLink* first = page.GetLineLink(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, &page.GetRecord(100));
    page.GoToLine(0);
    EXPECT_EQ(target.calls.back(), "element " + std::to_string(100 % 3));
    // The first error scrolled off with its line: stepping starts at the first shown.
    EXPECT_EQ(page.GetFirstError(), 100);
    EXPECT_EQ(page.GetLastError(), 599);
}

// Clearing, unlike scrolling, drops the records as well, so numbering starts again at 0.
TEST_F(OutputPageTest, AddingAfterClearStartsTheRecordsOver) {
    Error("one", ElementLink(0));
    page.Clear();
    EXPECT_EQ(page.GetRecordCount(), 0);
    EXPECT_FALSE(page.HasNextError());
    EXPECT_FALSE(page.HasPrevError());
    Normal("two");
    EXPECT_EQ(page.GetRecordCount(), 1);
}

TEST_F(OutputPageTest, StepsThroughErrors) {
    Normal("Compiling...");
    Error("first", ElementLink(0));
    Normal("Patrol");
    Error("second", ElementLink(1));
    Error("third", ElementLink(2));

    EXPECT_TRUE(page.HasNextError());    // no selection yet
    EXPECT_FALSE(page.HasPrevError());
    page.NextError();
    EXPECT_EQ(page.GetSelectedLine(), 1);
    EXPECT_FALSE(page.HasPrevError());   // on the first error
    page.NextError();
    EXPECT_EQ(page.GetSelectedLine(), 3);
    EXPECT_TRUE(page.HasPrevError());
    page.NextError();
    EXPECT_EQ(page.GetSelectedLine(), 4);
    EXPECT_FALSE(page.HasNextError());
    page.PrevError();
    EXPECT_EQ(page.GetSelectedLine(), 3);
    page.PrevError();
    EXPECT_EQ(page.GetSelectedLine(), 1);
    page.PrevError();
    EXPECT_EQ(page.GetSelectedLine(), 1);

    page.Clear();
    EXPECT_FALSE(page.HasNextError());
    EXPECT_FALSE(page.HasPrevError());
    EXPECT_EQ(page.GetClipboardText(false), "");
}

TEST_F(OutputPageTest, NextErrorFromNothingGoesToTheFirstErrorStillShown) {
    Error("scrolls off", ElementLink(0));
    for (int i = 0; i < 499; ++i)
        Normal("filler");
    Error("shown", ElementLink(2));
    page.NextError();
    EXPECT_EQ(page.GetSelectedLine(), 499);
    EXPECT_EQ(page.GetLine(499).strText, "shown");
    EXPECT_EQ(page.GetFirstError(), 500);
}

TEST_F(OutputPageTest, SelectionStaysWithItsLineWhenTheTopScrollsOff) {
    for (int i = 0; i < 500; ++i)
        Normal(CString("line ") + std::to_string(i));
    page.SetSelectedLine(10);
    Normal("one more");
    EXPECT_EQ(page.GetSelectedLine(), 9);
    EXPECT_EQ(page.GetLine(9).strText, "line 10");
}

TEST_F(OutputPageTest, WarningsCanBeSuppressed) {
    bool suppressed = true;
    // The filter is asked for each warning as it arrives, and true drops the line; a later change
    // does not bring it back.
    page.SetWarningFilter([&] { return suppressed; });
    page.AddWarningLine("WARNING: hidden");
    suppressed = false;
    page.AddWarningLine("WARNING: shown");
    ASSERT_EQ(page.GetLineCount(), 1);
    EXPECT_EQ(page.GetLine(0).strText, "WARNING: shown");
}

// A deferred page shows nothing; replayed, its lines and calls reach the page in
// the order and colours they were made in, warnings through the page's own
// filter, and the page is left in the colours the deferred page ended in.
TEST_F(OutputPageTest, DeferredLinesReachThePageInOrderWhenReplayed) {
    page.SetWarningFilter([] { return true; });
    COutputPage deferred("Build", COutputPage::Deferred());
    std::vector<std::string> calls;
    deferred.SetTextColor(COutputPage::kBlack);
    deferred.AddLine("Patrol", ElementLink(0));
    deferred.SetTextColor(COutputPage::kRed);
    deferred.AddLine("ERROR: Missing initial node.", ElementLink(1));
    // The call is queued between the lines. When it runs, the page holds "Compiling...", "Patrol"
    // and the error, hence "box after 3", with the log line still to come.
    deferred.Defer([&] { calls.push_back("box after " + std::to_string(page.GetLineCount())); });
    deferred.AddWarningLine("WARNING: hidden by the page's filter");
    deferred.AppendLog("log line");
    deferred.SetTextColor(COutputPage::kGreen);
    EXPECT_EQ(deferred.GetLineCount(), 0);
    EXPECT_TRUE(calls.empty());

    // Added after the deferred lines but before the replay, so it comes first on the page.
    Normal("Compiling...");
    deferred.ReplayOnto(page);
    ASSERT_EQ(page.GetLineCount(), 4);
    EXPECT_EQ(page.GetLine(1).strText, "Patrol");
    EXPECT_EQ(page.GetLine(1).crText, COutputPage::kBlack);
    EXPECT_EQ(page.GetLine(2).strText, "ERROR: Missing initial node.");
    EXPECT_TRUE(page.IsErrorLine(2));
    EXPECT_EQ(page.GetLine(3).strText, "log line");
    // A log line stays one after the replay: it has no record, shown by -1.
    EXPECT_EQ(page.GetLine(3).nRecord, -1);
    EXPECT_EQ(calls, std::vector<std::string>{"box after 3"});
    EXPECT_EQ(page.GetTextColor(), COutputPage::kGreen);
    // "Patrol" has a link too but is black, so the first error is record 2.
    EXPECT_EQ(page.GetFirstError(), 2);

    deferred.ReplayOnto(page);   // kept once only
    EXPECT_EQ(page.GetLineCount(), 4);
}

// On a page that is not deferred, a deferred call is made at once.
TEST_F(OutputPageTest, DeferOnAPageShownIsACallAtOnce) {
    // The counter is checked right after the call, with no replay in between.
    int nCalls = 0;
    page.Defer([&] { ++nCalls; });
    EXPECT_EQ(nCalls, 1);
}

TEST_F(OutputPageTest, ClipboardTextUsesLineFeeds) {
    Normal("a");
    Normal("b");
    EXPECT_EQ(page.GetClipboardText(true), "a\nb\n");
    // True takes every line, false only the selected one, and with no selection the text is empty.
    EXPECT_EQ(page.GetClipboardText(false), "");   // Copy needs a selection
    page.SetSelectedLine(1);
    EXPECT_EQ(page.GetClipboardText(false), "b\n");
}

TEST_F(OutputPageTest, LogFileGetsEveryLineWithCrLf) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orvalent-output-log";
    std::filesystem::create_directories(dir);
    const CString path = (dir / "build.txt").string();
    // A file left over from an earlier run would spoil the comparison of the whole content.
    std::filesystem::remove(path.str());

    page.SetLogFileName(path);
    // Naming the file does not start logging; only lines added between the two SetLogging calls
    // are written.
    Normal("before logging");
    ASSERT_TRUE(page.SetLogging(true));
    Normal("Compiling...");
    Error("ERROR: Missing initial node.", ElementLink(0));
    ASSERT_TRUE(page.SetLogging(false));
    Normal("after logging");

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    // Compared as bytes, because the log ends its lines with CR LF while the clipboard text uses
    // LF alone.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Compiling...\r\nERROR: Missing initial node.\r\n");

    COutputPage unnamed("Build");
    CString reason;
    // Without a file name logging cannot start, and the caller gets a reason to show.
    EXPECT_FALSE(unnamed.SetLogging(true, &reason));
    EXPECT_FALSE(reason.IsEmpty());

    // A log that cannot be written is reported, not lost silently.
    page.SetLogFileName((dir / "missing-folder" / "build.txt").string());
    // Starting succeeds although the folder does not exist; the failed write comes out when
    // logging is switched off, so that result must not be ignored.
    ASSERT_TRUE(page.SetLogging(true));
    Normal("x");
    EXPECT_FALSE(page.SetLogging(false, &reason));
    std::filesystem::remove_all(dir);
}

TEST(FindReferencedPolymorphism, PrefersTheRememberedPositionAmongEqualIndices) {
    CStringArray a, b;
    a.Add("Default");
    b.Add("Fast");
    const std::vector<CStringArray> polys{a, b, a};
    COutputNetworkRef ref;
    ref.strBehavior = "Patrol";
    ref.indices = a;
    ref.nPosition = 2;
    // Positions 0 and 2 hold equal indices; the remembered position settles which one is meant.
    EXPECT_EQ(FindReferencedPolymorphism(ref, polys), 2);
    ref.nPosition = 1;   // moved: the first with those indices
    EXPECT_EQ(FindReferencedPolymorphism(ref, polys), 0);
    ref.indices.Add("x");
    // Indices that match no polymorphism give -1, even though the remembered position is within
    // the list.
    EXPECT_EQ(FindReferencedPolymorphism(ref, polys), -1);
}

class FindPageTest : public OutputPageTest {
protected:
    FindPageTest() {
        page.SetCentreElements(true);
        target.texts.strPrefix = MakeElementPrefix("Patrol", "Default");
        target.texts.strVariableText = "speed";
        // "speed2" begins with the searched name, so a replacement at the wrong place or of too
        // much text would show in the result.
        target.texts.strExpression = "speed + speed2";
    }
    // A binding hit at a position of "speed = speed + speed2".
    void Collect(int position) {
        // Works on a copy, so the texts shared by the target are not marked as a binding's. The
        // position is counted without the "Patrol: Default: " prefix.
        COutputElementTexts texts = target.texts;
        texts.bBinding = true;
        page.AddElementMessage(ElementLink(1, 0), texts, position);
    }
};

TEST_F(FindPageTest, CollectsResultsAndShowsThemOneByOne) {
    page.AddText("Searching for 'speed'...");
    page.SetFindSettings("speed", true, true, true);
    page.SetCollect(true);
    Collect(0);
    Collect(8);
    // While collecting, hits are only kept as pending; the one line shown is the text added
    // before.
    EXPECT_EQ(page.GetLineCount(), 1);
    EXPECT_EQ(page.GetPendingCount(), 2);
    ASSERT_TRUE(page.HasMoreLines());

    ASSERT_TRUE(page.ShowNextFindResult(true));
    EXPECT_EQ(page.GetLineCount(), 2);
    EXPECT_EQ(page.GetLine(1).strText, "Patrol: Default: speed = speed + speed2");
    EXPECT_EQ(page.GetSelectedLine(), 1);
    const COutputLink* link = page.GetLineLink(1);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->nHighlightStart, 17);   // "Patrol: Default: "
    EXPECT_EQ(link->nHighlightPos, 17);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"polymorphism Patrol", "element 1 centred"}));

    ASSERT_TRUE(page.ShowNextFindResult(false));
    // The prefix takes 17 characters and the hit is at 8 in the text, so the match starts at 25.
    EXPECT_EQ(page.GetLineLink(2)->nHighlightPos, 25);
    EXPECT_FALSE(page.ShowNextFindResult(false));

    page.ClearFindResults();
    EXPECT_FALSE(page.IsCollecting());
    // Clearing the results ends collecting and leaves the lines already shown in place.
    EXPECT_EQ(page.GetLineCount(), 3);
}

TEST_F(FindPageTest, ReplacesInTheVariableThenInTheExpression) {
    page.SetFindSettings("speed", true, true, true);
    page.SetCollect(true);
    Collect(0);    // the bound variable
    Collect(8);    // the first word of the expression
    // Ending the collection keeps the pending results; they are shown and replaced afterwards.
    page.SetCollect(false);

    ASSERT_TRUE(page.ShowNextFindResult(false));
    ASSERT_TRUE(page.ReplaceCurrent("velocity", false));
    EXPECT_EQ(target.calls.back(), "binding velocity = speed + speed2");
    EXPECT_EQ(page.GetLine(1).strText, "REPLACED: velocity = speed + speed2");
    const COutputLink* replaced = page.GetLineLink(1);
    // Negative values mark a replaced line: the new text starts at 10, after "REPLACED: ", and
    // ends at 18, after the 8 letters of "velocity".
    EXPECT_EQ(replaced->nHighlightStart, -10);
    EXPECT_EQ(replaced->nHighlightPos, -18);

    // The second hit moved by the length difference and still finds its word.
    ASSERT_TRUE(page.ShowNextFindResult(false));
    EXPECT_EQ(page.GetLine(2).strText, "Patrol: Default: velocity = speed + speed2");
    ASSERT_TRUE(page.ReplaceCurrent("velocity", false));
    EXPECT_EQ(target.calls.back(), "binding velocity = velocity + speed2");
    EXPECT_EQ(page.GetLine(3).strText, "REPLACED: velocity = velocity + speed2");
    // "velocity" is 3 longer than "speed", so the hit collected at 8 is now at 11, plus 10 for
    // "REPLACED: ".
    EXPECT_EQ(page.GetLineLink(3)->nHighlightStart, -(10 + 11));
}

TEST_F(FindPageTest, ReplacesAnElementsExpression) {
    target.texts.strVariableText.Empty();
    target.texts.strExpression = "Move(speed)";
    page.SetFindSettings("speed", true, true, true);
    page.SetCollect(true);
    COutputElementTexts texts = target.texts;
    page.AddElementMessage(ElementLink(0), texts, 5);
    ASSERT_TRUE(page.ShowNextFindResult(false));
    ASSERT_TRUE(page.ReplaceCurrent("pace", false));
    EXPECT_EQ(target.calls.back(), "expression Move(pace)");
    // The same text needs no edit but still reports the line.
    page.AddElementMessage(ElementLink(0), target.texts, 5);
    page.SetFindSettings("pace", true, true, true);
    ASSERT_TRUE(page.ShowNextFindResult(false));
    // Emptied before replacing "pace" by itself, so the check below proves that the target was
    // neither asked for an edit nor told to beep.
    target.calls.clear();
    ASSERT_TRUE(page.ReplaceCurrent("pace", true));
    EXPECT_TRUE(target.calls.empty());
    // The second argument of ReplaceCurrent chooses the wording, "RENAMED" instead of "REPLACED".
    EXPECT_EQ(page.GetLine(page.GetLineCount() - 1).strText, "RENAMED: Move(pace)");
}

// A replacement moves the later results in its own text, however the search
// collected them among those of other texts, and no other result.
TEST_F(FindPageTest, AReplacementMovesTheLaterResultsOfItsTextOnly) {
    target.texts.strVariableText.Empty();
    target.expressionOf = {{0, "speed + speed + speed"}, {1, "speed * 2"}, {2, "2 * speed"}};
    page.SetFindSettings("speed", true, true, true);
    page.SetCollect(true);
    // Pairs of element id and position. The three hits of element 0 are mixed with the others;
    // each replacement adds 3, so they are found at 0, 8 + 3 = 11 and 16 + 6 = 22, while the hits
    // of elements 1 and 2 must not move.
    const std::pair<int, int> hits[] = {{0, 0}, {1, 0}, {0, 8}, {2, 4}, {0, 16}};
    for (const auto& [id, position] : hits)
        page.AddElementMessage(ElementLink(id), target.texts, position);
    page.SetCollect(false);
    while (page.ShowNextFindResult(false))
        ASSERT_TRUE(page.ReplaceCurrent("velocity", false));
    EXPECT_EQ(target.expressionOf[0], "velocity + velocity + velocity");
    EXPECT_EQ(target.expressionOf[1], "velocity * 2");
    EXPECT_EQ(target.expressionOf[2], "2 * velocity");
    // A new search starts its own count of what moved.
    target.expressionOf[0] = "speed + speed";
    // Without a fresh start the old shift of element 0 would be added to the new positions. Now
    // "v" is 4 shorter than "speed", so the second hit moves from 8 to 4.
    page.ClearFindResults();
    page.SetCollect(true);
    page.AddElementMessage(ElementLink(0), target.texts, 0);
    page.AddElementMessage(ElementLink(0), target.texts, 8);
    page.SetCollect(false);
    while (page.ShowNextFindResult(false))
        ASSERT_TRUE(page.ReplaceCurrent("v", false));
    EXPECT_EQ(target.expressionOf[0], "v + v");
}

TEST_F(FindPageTest, HighlightsTheMatchAndTheReplacement) {
    target.texts.strExpression = "Speed + speed2";
    page.SetFindSettings("speed", false, false, true);
    page.SetCollect(true);
    Collect(8);
    ASSERT_TRUE(page.ShowNextFindResult(false));
    COutputHighlight h;
    ASSERT_TRUE(page.GetLineHighlight(0, h));
    // 17 for the prefix and 8 for "speed = ".
    EXPECT_EQ(h.nStart, 25);
    EXPECT_EQ(h.strText, "Speed");   // ignoring case: the line's own spelling
    EXPECT_FALSE(h.bReplacement);
    // The highlight is worked out when asked for, from the settings of that moment, so the same
    // line gives another spelling now.
    page.SetFindSettings("speed", true, false, true);
    ASSERT_TRUE(page.GetLineHighlight(0, h));
    EXPECT_EQ(h.strText, "speed");   // respecting case: the find text

    page.SetFindSettings("speed", false, false, true);   // as the search was
    ASSERT_TRUE(page.ReplaceCurrent("pace", false));
    ASSERT_TRUE(page.GetLineHighlight(1, h));
    EXPECT_TRUE(h.bReplacement);
    EXPECT_EQ(page.GetLine(1).strText.Mid(h.nStart, h.nLength), "pace");
    EXPECT_EQ(h.strText, "pace");

    page.SetCollect(false);
    page.AddText("2 occurrences have been found.");
    // A plain text line has no match to mark, although find settings are still in force.
    EXPECT_FALSE(page.GetLineHighlight(2, h));
}

// A result that cannot be replaced changes nothing and says so on a line of
// its own, so a Replace All never passes it in silence.
TEST_F(FindPageTest, RefusedOrStaleReplacementsChangeNothingAndSaySo) {
    page.SetFindSettings("speed", true, true, true);
    EXPECT_FALSE(page.ReplaceCurrent("x", false));   // nothing shown yet
    page.SetCollect(true);
    // Three results, one for each way to fail below: the model refuses, the text has changed, the
    // element is gone.
    Collect(0);
    Collect(8);
    Collect(8);
    ASSERT_TRUE(page.ShowNextFindResult(false));
    target.refuseEdits = true;     // a read-only behaviour
    const int lines = page.GetLineCount();
    EXPECT_FALSE(page.ReplaceCurrent("velocity", false));
    ASSERT_EQ(page.GetLineCount(), lines + 1);
    EXPECT_EQ(page.GetLine(lines).strText, "NOT REPLACED: speed = speed + speed2");
    COutputHighlight h;
    ASSERT_TRUE(page.GetLineHighlight(lines, h));   // the match, still in red
    EXPECT_FALSE(h.bReplacement);
    // "NOT REPLACED: " has 14 characters and the match is at the very start of the text; the value
    // marks the old word, as nothing was replaced.
    EXPECT_EQ(h.nStart, 14);
    EXPECT_EQ(target.calls.back(), "beep");

    // The text no longer holds the match where the search found it.
    target.refuseEdits = false;
    // Position 8 now reads "sped ", which is not the searched word, so the replacement must stop
    // before the target changes anything.
    target.texts.strExpression = "sped + speed2";
    ASSERT_TRUE(page.ShowNextFindResult(false));
    EXPECT_FALSE(page.ReplaceCurrent("velocity", true));
    EXPECT_EQ(page.GetLine(page.GetLineCount() - 1).strText, "NOT RENAMED: speed = sped + speed2");

    target.elementCount = 0;       // the element was deleted since the search
    ASSERT_TRUE(page.ShowNextFindResult(false));
    // The element can no longer be read, so the line shows the text as it was when collected and
    // not the "sped" set above. The failure line below repeats it, prefix included.
    EXPECT_EQ(page.GetLine(page.GetLineCount() - 1).strText, "Patrol: Default: speed = speed + speed2");
    EXPECT_FALSE(page.ReplaceCurrent("velocity", false));
    EXPECT_EQ(page.GetLine(page.GetLineCount() - 1).strText,
              "NOT REPLACED: Patrol: Default: speed = speed + speed2");
}

}  // namespace

namespace {

// Counts what a page tells its view, and the lines it had each time.
class CCountingView : public COutputPageView {
public:
    explicit CCountingView(const COutputPage& page) : m_page(page) {}
    // One entry for each notification, holding the line count at that moment: the size of the list
    // tells how often the page spoke, the values what it had by then.
    void OnPageChanged() override { seen.push_back(m_page.GetLineCount()); }
    void EnsureLineVisible(int) override {}
    std::vector<int> seen;

private:
    const COutputPage& m_page;
};

}  // namespace

TEST_F(OutputPageTest, AHeldViewHearsOnceAtTheEndOrWhenAskedBeforeAMessage) {
    CCountingView view(page);
    page.SetView(&view);
    {
        const COutputViewHold hold(page);
        Normal("one");
        Normal("two");
        EXPECT_TRUE(view.seen.empty());
        page.ShowHeldLines();   // as before a message box
        // Both lines reach the view in a single notification, and the hold goes on afterwards.
        EXPECT_EQ(view.seen, std::vector<int>{2});
        page.ShowHeldLines();   // nothing new
        {
            // Holds nest: the end of the inner one tells the view nothing, and the third line
            // waits for the outer one.
            const COutputViewHold inner(page);
            Normal("three");
        }
        EXPECT_EQ(view.seen, std::vector<int>{2});   // the outer hold still holds
        EXPECT_TRUE(page.IsViewHeld());
    }
    // The end of the outer hold reports only what came after ShowHeldLines, one notification with
    // 3 lines.
    EXPECT_EQ(view.seen, (std::vector<int>{2, 3}));
    EXPECT_FALSE(page.IsViewHeld());
    Normal("four");
    EXPECT_EQ(view.seen, (std::vector<int>{2, 3, 4}));
    {
        const COutputViewHold quiet(page);   // nothing added: nothing to tell
    }
    EXPECT_EQ(view.seen.size(), 3u);
    // The view is a local variable and the page a member of the fixture, so the page would
    // otherwise keep a pointer to a destroyed view.
    page.SetView(nullptr);
}
