// Find and Replace: the mode and history rules, and the Replace walk over the
// Find page filled by a search of a small project, each replacement an undoable
// edit of the canvas.
#include "ui/dialogs/FindReplace.h"
#include "ui/dialogs/FindReplaceDlg.h"

#include "ui/canvas/EditCommandApply.h"

#include "tests/ui/dialogs/CanvasDialogTestProject.h"

#include "model/canvas/Condition.h"
#include "model/canvas/Element.h"
#include "model/canvas/Node.h"
#include "model/OutputWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the entries in index order into a standard vector, so a single EXPECT_EQ checks count,
// order and text together.
std::vector<std::string> Items(const CStringArray& a) {
    std::vector<std::string> out;
    for (int i = 0; i < a.GetSize(); ++i)
        out.push_back(a[i].str());
    return out;
}

// The frame's side of Find results, over one canvas: texts are read from the
// elements and replacements recorded as canvas commands.
class CCanvasLinkTarget : public COutputLinkTarget {
public:
    explicit CCanvasLinkTarget(CNetwork& net) : m_net(net) {}

    // Walks the canvas's elements and returns the first whose id and kind both match, or null if
    // there is none. Kind 1 stands for a condition and every other value for anything else, so a
    // link to node 3 can't land on a condition that also has id 3.
    CElement* Resolve(const COutputLink& link) const {
        for (int i = 0; i < m_net.Elements().GetChildCount(); ++i) {
            auto* p = static_cast<CElement*>(m_net.Elements().GetChild(i));
            const bool bCondition = dynamic_cast<CCondition*>(p) != nullptr;
            if (p->m_nId == link.nElementId && (link.nElementKind == 1) == bCondition)
                return p;
        }
        return nullptr;
    }
    void Beep() override { ++nBeeps; }
    bool SelectGlobal(const CString&) override { return false; }
    bool SelectConstant(const CString&) override { return false; }
    bool SelectClass(const CString&) override { return false; }
    bool ShowPolymorphism(const COutputNetworkRef&, bool) override { return true; }
    bool SelectParameter(const COutputNetworkRef&, const CString&) override { return false; }
    bool SelectLocal(const COutputNetworkRef&, const CString&) override { return false; }
    void ShowDescriptorsTab() override {}
    // Counts the call even when the link resolves to nothing. The Replace All test reads this
    // counter to see how often the view was moved.
    bool SelectElement(const COutputLink& link, bool) override {
        ++nNavigations;
        return Resolve(link) != nullptr;
    }
    bool SelectBinding(const COutputLink&) override { return true; }
    void ClearCanvasSelection() override {}
    // Reads the expression from the element at the time of the call, so text changed by an earlier
    // replacement is seen here. An unresolved link returns false and leaves texts untouched.
    bool GetElementTexts(const COutputLink& link, COutputElementTexts& texts) override {
        CElement* p = Resolve(link);
        if (!p)
            return false;
        texts.strPrefix = MakeElementPrefix("Patrol", m_net.GetIndicesText());
        texts.bBinding = false;
        texts.strExpression = p->GetExpression();
        return true;
    }
    // Builds the whole new expression and applies it as one field edit. The offset counts from the
    // start of the expression, not of the output line with its prefix: offset 0, length 4 and
    // "Run" turn "Walk(target)" into "" + "Run" + "(target)".
    bool ReplaceText(const COutputLink& link, int nOffset, int nLength, const CString& strNew) override {
        CElement* p = Resolve(link);
        // A link into a binding is refused, because the edit below writes nothing but the
        // element's own expression.
        if (!p || link.HasBinding())
            return false;
        CCanvasCommandContext context;
        context.pNetwork = &m_net;
        context.pCurrent = p;
        context.bEditable = true;
        const CString strExpression = p->GetExpression();
        return ApplyExpressionField(context, strExpression.Left(nOffset) + strNew + strExpression.Mid(nOffset + nLength))
            .bChanged;
    }

    int nBeeps = 0;
    int nNavigations = 0;

private:
    CNetwork& m_net;
};

class FindReplaceTest : public ::testing::Test {
protected:
    // The shared find state and the Find page outlive a single test, so both are emptied first;
    // otherwise history or results from the previous test would change the search counts. The
    // order of the nodes matters too: pFirst is expected to be the first hit for "Walk" and
    // pSecond the next, while "Jump()" is there as a non-match.
    void SetUp() override {
        DialogApp();
        FindReplaceShared() = CFindReplaceShared();
        page.SetCollect(false);
        page.Clear();
        SetOutputLinkTarget(&target);
        pFirst = AddNode("Walk(target)");
        pSecond = AddNode("Walk(pt)");
        AddNode("Jump()");
    }
    // The target is a member of the fixture, so its registration has to go before the fixture is
    // destroyed, or the global pointer would dangle.
    void TearDown() override {
        SetOutputLinkTarget(nullptr);
        page.SetCollect(false);
        page.Clear();
    }
    // The network takes ownership of the node; the returned pointer is only borrowed and is good
    // as long as the element exists.
    CNode* AddNode(const char* expression) {
        auto p = std::make_unique<CNode>();
        p->SetExpression(expression);
        return static_cast<CNode*>(project.pNet->AddElement(std::move(p)));
    }
    // Returns an opened walker that searches all behaviors. Its callback captures this fixture to
    // count the searches in nSearches, so the walker must not outlive the test. The texts are
    // filled in before OnOpen(), as they would be in an open dialog.
    CReplaceWalker Walker(const char* find, const char* replace) {
        CReplaceWalker walker(page, [this](const CString& s, int mode, bool all, bool bReplace) {
            ++nSearches;
            return SearchCurrentBehaviors(s, mode, all, bReplace);
        });
        walker.m_strFind = find;
        walker.m_strReplace = replace;
        walker.m_bAllBehaviors = true;
        walker.OnOpen();
        return walker;
    }

    CCanvasDialogProject project;
    // Must stay below project: members are initialized in declaration order, and this one
    // dereferences project.pNet.
    CCanvasLinkTarget target{*project.pNet};
    COutputPage& page = GetFindPage();
    CMessageBoxRecorder messages;
    CNode* pFirst = nullptr;
    CNode* pSecond = nullptr;
    int nSearches = 0;
};

}  // namespace

TEST(FindReplaceRules, ModesAndHistory) {
    // The first flag adds 1 and the second adds 2 to a base of 7, so both together give 10.
    EXPECT_EQ(FindSearchMode(false, false), 7);
    EXPECT_EQ(FindSearchMode(true, false), 8);
    EXPECT_EQ(FindSearchMode(false, true), 9);
    EXPECT_EQ(FindSearchMode(true, true), 10);

    CStringArray history;
    // The newest entry is at the end, and an empty text is stored like any other. After "walk" the
    // list is speed, Speed, walk; the second "speed" takes the first one out and appends it again.
    for (const char* text : {"speed", "Speed", "walk", "speed", ""})
        AddToHistory(history, text);
    // The repeated text moved to the newest place; case makes another entry.
    EXPECT_EQ(Items(history), (std::vector<std::string>{"Speed", "walk", "speed", ""}));
}

TEST_F(FindReplaceTest, ChangingOnlyMatchCaseSearchesAgain) {
    CReplaceWalker walker = Walker("Walk", "Run");
    walker.FindNext();
    EXPECT_EQ(nSearches, 1);
    // The same text and options as the finished search, so its results can still be walked.
    EXPECT_FALSE(NeedNewSearch(page, "Walk", false, false, true));
    walker.FindNext();   // moves on
    EXPECT_EQ(nSearches, 1);
    EXPECT_TRUE(NeedNewSearch(page, "Walk", true, false, true));
    // The find text itself is compared with case, even though Match Case is off in this call.
    EXPECT_TRUE(NeedNewSearch(page, "walk", false, false, true));
    walker.m_bMatchCase = true;
    // The changed option forces the second search, and the walker also writes its state back to
    // the shared one. Three Find Next calls leave a single "Run" in the replace history, since a
    // repeated text moves instead of being added.
    walker.FindNext();
    EXPECT_EQ(nSearches, 2);
    EXPECT_EQ(Items(FindReplaceShared().replaceHistory), (std::vector<std::string>{"Run"}));
    EXPECT_TRUE(FindReplaceShared().bMatchCase);
}

TEST_F(FindReplaceTest, ReplaceFindsAndReplacesInOneClickThenTheNext) {
    CReplaceWalker walker = Walker("Walk", "Run");
    // No Find Next came before, so this one call has to search, select the first hit and replace
    // it. The second node must still be unchanged afterwards.
    walker.Replace();
    EXPECT_EQ(std::string(pFirst->GetExpression()), "Run(target)");
    EXPECT_EQ(std::string(pSecond->GetExpression()), "Walk(pt)");
    walker.Replace();
    EXPECT_EQ(std::string(pSecond->GetExpression()), "Run(pt)");
    // Each replacement is its own undo step. The two Undo() calls below therefore restore the
    // second node first and then the first one.
    EXPECT_EQ(project.pNet->GetHistorySize(), 2);
    // Nothing left: the walk ends with the message.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.str(), "Finished searching for 'Walk'.     ");
    EXPECT_EQ(page.GetSelectedLine(), -1);
    project.pNet->Undo();
    project.pNet->Undo();
    EXPECT_EQ(std::string(pFirst->GetExpression()), "Walk(target)");
}

TEST_F(FindReplaceTest, ReplaceAllWithoutHitsTellsOnceAndAddsOneEmptyLine) {
    CReplaceWalker walker = Walker("zzz", "Run");
    walker.ReplaceAll();
    // An ASSERT rather than an EXPECT, because the next line reads element 0 of the list.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text.str(), "Finished searching for 'zzz'.     ");
    ASSERT_GE(page.GetLineCount(), 1);
    EXPECT_TRUE(page.GetLine(page.GetLineCount() - 1).strText.IsEmpty());
    EXPECT_FALSE(page.GetLine(page.GetLineCount() - 2).strText.IsEmpty());   // one empty line, not two
}

TEST_F(FindReplaceTest, ReplaceAllReplacesEveryHitWithoutAMessage) {
    CReplaceWalker walker = Walker("Walk", "Run");
    // Taken after the walker is opened, so the difference below covers Replace All alone.
    const int nNavigationsBefore = target.nNavigations;
    walker.ReplaceAll();
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(std::string(pFirst->GetExpression()), "Run(target)");
    EXPECT_EQ(std::string(pSecond->GetExpression()), "Run(pt)");
    EXPECT_EQ(page.GetSelectedLine(), -1);
    // Only the first result was brought into view (by the search's Find Next).
    EXPECT_EQ(target.nNavigations - nNavigationsBefore, 1);
}

// With nothing to find, neither command may call the search or leave an entry in the find history,
// even though a replacement text is given.
TEST_F(FindReplaceTest, EmptyFindTextDoesNothing) {
    CReplaceWalker walker = Walker("", "Run");
    walker.ReplaceAll();
    walker.FindNext();
    EXPECT_EQ(nSearches, 0);
    EXPECT_TRUE(FindReplaceShared().findHistory.IsEmpty());
}

TEST_F(FindReplaceTest, FindDialogCollectsTextAndOptions) {
    AddToHistory(FindReplaceShared().findHistory, "old");
    AddToHistory(FindReplaceShared().findHistory, "Walk");
    FindReplaceShared().bWholeWord = true;
    CFindDlg dlg;
    dlg.OnInitDialog();
    // The combo lists the history from newest to oldest, the reverse of the stored order, so
    // "Walk", added last, comes first.
    EXPECT_EQ(dlg.GetFindCombo()->itemText(0).toStdString(), "Walk");
    EXPECT_EQ(dlg.GetFindCombo()->itemText(1).toStdString(), "old");
    EXPECT_TRUE(dlg.GetWholeWordCheck()->isChecked());
    EXPECT_TRUE(dlg.GetFindButton()->isEnabled());
    dlg.GetFindCombo()->setEditText("");
    EXPECT_FALSE(dlg.GetFindButton()->isEnabled());
    // Picking an older text makes it the newest again: the stored order old, Walk becomes Walk,
    // old.
    dlg.GetFindCombo()->setEditText("old");
    dlg.GetAllBehaviorsRadio()->setChecked(true);
    dlg.OnOK();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // Whole Word came from the shared state and Match Case is off: 7 + 2 = 9.
    EXPECT_EQ(dlg.GetMode(), 9);
    EXPECT_EQ(Items(FindReplaceShared().findHistory), (std::vector<std::string>{"Walk", "old"}));
    EXPECT_TRUE(FindReplaceShared().bAllBehaviors);

    // The canvas view then searches; the Find page gets the results and the count.
    EXPECT_EQ(SearchCurrentBehaviors("Walk", 7, true, false), 2);
    // The count is the last line on the page. "Walk(target)" and "Walk(pt)" match and "Jump()"
    // doesn't, which gives 2.
    EXPECT_EQ(page.GetLine(page.GetLineCount() - 1).strText.str(), "2 occurrences have been found.");
}

TEST_F(FindReplaceTest, OpeningReplaceForgetsAnEarlierFindsResults) {
    SearchCurrentBehaviors("Walk", 7, true, true);   // an earlier search left results
    const int nLines = page.GetLineCount();
    ASSERT_TRUE(page.HasMoreLines());
    AddToHistory(FindReplaceShared().findHistory, "Walk");
    FindReplaceShared().bAllBehaviors = true;
    CReplaceDlg dlg(page, [this](const CString& s, int mode, bool all, bool bReplace) {
        ++nSearches;
        return SearchCurrentBehaviors(s, mode, all, bReplace);
    });
    // Opening drops the pending walk but not the text on the page. The find text needs no typing
    // here, as it comes from the history entry added above.
    dlg.OnInitDialog();
    EXPECT_FALSE(page.HasMoreLines());
    EXPECT_EQ(page.GetLineCount(), nLines);   // its lines stay
    EXPECT_EQ(page.GetSelectedLine(), -1);
    dlg.GetReplaceCombo()->setEditText("Run");
    dlg.OnFindNext();
    // The earlier results were forgotten, so Find Next has to run a search of its own.
    EXPECT_EQ(nSearches, 1);
    // Replaces the hit that Find Next has just selected; if it moved on first, the second node
    // would change instead.
    dlg.OnReplace();
    EXPECT_EQ(std::string(pFirst->GetExpression()), "Run(target)");
    dlg.reject();
    EXPECT_FALSE(page.HasMoreLines());
}
