// The locals panel's tree, commands and refresh rules on a bare canvas.
#include "ui/trees/LocalsPanel.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Network.h"
#include "model/decl/Variable.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Drives the locals panel through its bar and tree over one behaviour with one network, with
// scripted dialogs and a minimal frame around it. A test queues variable names and calls tree
// commands; the variable dialog takes the front name, or acts as cancelled when the queue is
// empty. The test then compares the network's list of locals with the tree's items, the recorded
// message boxes and the arguments the dialog last received.
class CLocalDialogs : public CCatalogDialogs {
public:
    bool EditDeclaration(CFunction&, int, CCatalog&, bool, bool&) override { return false; }
    bool EditVariable(CVariable& variable, ECatVariableMode mode, CFunction*, bool bReadOnly) override {
        // Recorded before the empty-queue return, so even a cancelled call shows how the dialog
        // was opened. The read-only edit test relies on this, as it queues no name.
        lastMode = mode;
        lastReadOnly = bReadOnly;
        if (names.empty())
            return false;
        variable.SetName(names.front());
        variable.SetType(1);
        names.pop_front();
        return true;
    }
    bool EditEnumType(CEnumType&, bool) override { return false; }
    bool AskClassName(CString&, CString&) override { return false; }
    bool EditClass(CClass&, bool) override { return false; }
    std::vector<CString> ChooseFiles(const CString&, const CString&, bool) override { return {}; }

    std::deque<CString> names;
    ECatVariableMode lastMode = ECatVariableMode::global;
    bool lastReadOnly = false;
};

class CLocalFrame : public CCatalogFrame {
public:
    CBehavior* GetCurrentBehavior() override { return pCurrent; }
    void SetCurrentBehavior(CBehavior* p) override { pCurrent = p; }
    CBehavior* pCurrent = nullptr;
};

class LocalsPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Ownership passes to the behaviour, and m_pNetwork stays a plain pointer into it. The
        // back pointer and the frame's current behaviour are in place before the first Refresh
        // fills the panel.
        m_pNetwork = m_behavior.AddPolymorphism(std::make_unique<CNetwork>());
        m_pNetwork->m_pBehavior = &m_behavior;
        m_frame.pCurrent = &m_behavior;
        m_bar.Refresh(m_pNetwork, true, false);
    }
    // The debug flag lives outside the fixture, so a test that sets it would otherwise affect the
    // tests after it.
    void TearDown() override { SetDebugModeFlag(false); }

    CLocalsTreeCtrl& Tree() { return m_bar.GetTree(); }
    std::vector<CString> ItemTexts() {
        std::vector<CString> texts;
        for (HTREEITEM h = Tree().GetChildItem(Tree().GetRootItem()); h; h = Tree().GetNextSiblingItem(h))
            texts.push_back(Tree().GetItemText(h));
        return texts;
    }
    void Insert(std::initializer_list<const char*> names) {
        // Each name is queued just before the insert that consumes it, so names reach the panel in
        // the order given.
        for (const char* p : names) {
            m_dialogs.names.push_back(p);
            Tree().InsertLocal();
        }
    }

    CMessageBoxRecorder m_messages;
    CLocalDialogs m_dialogs;
    CLocalFrame m_frame;
    // Initialised from m_dialogs and m_frame, so it has to stay declared after them.
    CLocalsBar m_bar{m_dialogs, m_frame};
    CBehavior m_behavior;
    CNetwork* m_pNetwork = nullptr;
};

}  // namespace

TEST_F(LocalsPanelTest, InsertKeepsListAndTreeInTheSameOrder) {
    // Alpha is inserted second but must end up at index 0, which shows that an insert sorts rather
    // than appends. It is also the item left selected.
    Insert({"beta", "Alpha"});
    ASSERT_EQ(m_pNetwork->m_locals.GetSize(), 2);
    EXPECT_EQ(m_pNetwork->m_locals.GetAt(0)->GetName(), CString("Alpha"));
    EXPECT_EQ(m_pNetwork->m_locals.GetAt(1)->GetName(), CString("beta"));
    EXPECT_EQ(ItemTexts(), (std::vector<CString>{m_pNetwork->m_locals.GetAt(0)->GetDisplayText(),
                                                 m_pNetwork->m_locals.GetAt(1)->GetDisplayText()}));
    EXPECT_EQ(m_dialogs.lastMode, ECatVariableMode::local);
    EXPECT_TRUE(m_behavior.IsModified());
    EXPECT_EQ(Tree().DropName(Tree().GetSelectedItem()), CString("Alpha"));
}

TEST_F(LocalsPanelTest, ReadOnlyBehaviorRefusesAndCaptionFollows) {
    Insert({"a", "b"});
    EXPECT_EQ(m_bar.GetCaption(), CString("Local Variables"));
    EXPECT_FALSE(m_bar.UpdateCaption());   // unchanged: not rewritten
    m_behavior.SetReadOnly(true);
    EXPECT_TRUE(m_bar.UpdateCaption());
    EXPECT_EQ(m_bar.GetCaption(), CString("Local Variables (Read-Only)"));

    const HTREEITEM hA = Tree().GetChildItem(Tree().GetRootItem());
    const HTREEITEM hB = Tree().GetNextSiblingItem(hA);
    // Three refusals follow, each with its own text: the insert, a delete with only hA selected,
    // and a delete after hB joins the selection. CanDragLocal refuses silently, so the count stays
    // at 3.
    Tree().InsertLocal();
    Tree().SelectItem(hA);
    Tree().DeleteSelection();
    Tree().SetItemState(hB, TVIS_SELECTED, TVIS_SELECTED);
    Tree().DeleteSelection();
    EXPECT_FALSE(Tree().CanDragLocal(hA));
    EXPECT_EQ(m_messages.Messages().size(), 3u);
    EXPECT_EQ(m_messages.Messages()[0].text, CString("BTN file is read-only.  Cannot insert new local.   "));
    EXPECT_EQ(m_messages.Messages()[1].text, CString("BTN file is read-only.  Cannot delete local.   "));
    EXPECT_EQ(m_messages.Messages()[2].text, CString("BTN file is read-only.  Cannot delete selection.   "));
    EXPECT_EQ(m_pNetwork->m_locals.GetSize(), 2);
    // Edits open read-only.
    Tree().EditLocal(hA);
    EXPECT_TRUE(m_dialogs.lastReadOnly);
}

TEST_F(LocalsPanelTest, DeletesMenusAndDragRules) {
    Insert({"a", "b", "c"});
    const HTREEITEM hRoot = Tree().GetRootItem();
    Tree().ClearSelection();
    Tree().SelectItem(hRoot);
    Tree().OnDeleteKey();   // the root: nothing
    EXPECT_EQ(m_pNetwork->m_locals.GetSize(), 3);
    EXPECT_TRUE(Tree().MenuFor(hRoot)[0].bEnabled);

    const HTREEITEM hA = Tree().GetChildItem(hRoot);
    const HTREEITEM hC = Tree().GetLastChildItem(hRoot);
    EXPECT_TRUE(Tree().CanDragLocal(hA));
    Tree().ClearSelection();
    Tree().SetItemState(hA, TVIS_SELECTED, TVIS_SELECTED);
    Tree().SetItemState(hC, TVIS_SELECTED, TVIS_SELECTED);
    EXPECT_FALSE(Tree().CanDragLocal(hA));   // never a multi-selection
    const auto menu = Tree().MenuFor(hA);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_TRUE(menu[0].bEnabled);
    // The command covers the whole selection although only hA is passed: a and c go, 3 - 2 = 1,
    // and b remains.
    Tree().Run(menu[0].nId, hA);
    EXPECT_TRUE(m_messages.Messages().empty());   // no confirmation
    ASSERT_EQ(m_pNetwork->m_locals.GetSize(), 1);
    EXPECT_EQ(m_pNetwork->m_locals.GetAt(0)->GetName(), CString("b"));

    SetDebugModeFlag(true);
    EXPECT_FALSE(Tree().MenuFor(hRoot)[0].bEnabled);
    // Looked up afresh because the delete changed the tree; b is now the root's first child.
    const HTREEITEM hB = Tree().GetChildItem(hRoot);
    Tree().ClearSelection();
    Tree().SelectItem(hB);
    EXPECT_FALSE(Tree().CanDeleteLocals());
    EXPECT_FALSE(Tree().CanDragLocal(hB));
}

TEST_F(LocalsPanelTest, RefreshRulesAndNoCanvas) {
    Insert({"a"});
    // The same canvas shown again selects and opens the root and asks for focus.
    Tree().SelectItem(Tree().GetChildItem(Tree().GetRootItem()));
    EXPECT_TRUE(m_bar.Refresh(m_pNetwork, true, true));
    EXPECT_EQ(Tree().GetSelectedItem(), Tree().GetRootItem());

    // A hidden panel ignores refreshes that do not show it.
    m_bar.SetVisible(false);
    CNetwork other;
    // With the second argument false the hidden panel stays hidden, returns false and keeps its
    // old network.
    EXPECT_FALSE(m_bar.Refresh(&other, false, false));
    EXPECT_EQ(m_bar.GetNetwork(), m_pNetwork);

    // No canvas: the panel empties and its commands do nothing.
    m_bar.Refresh(nullptr, true, false);
    EXPECT_TRUE(m_bar.IsVisible());
    // Zero items means that the root is gone too, not just the locals below it.
    EXPECT_EQ(Tree().GetCount(), 0u);
    EXPECT_EQ(Tree().m_pLocals, nullptr);
    // With a name queued, an empty queue cannot be what stops the insert. The count of 1 below
    // also shows that emptying the panel leaves the network's own list alone.
    m_dialogs.names = {"x"};
    Tree().InsertLocal();
    Tree().DeleteSelection();
    EXPECT_EQ(m_pNetwork->m_locals.GetSize(), 1);
    EXPECT_TRUE(Tree().MenuFor(nullptr).empty());
}
