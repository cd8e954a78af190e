// The trees of the started main frame driven with the keyboard and the mouse:
// naming and renaming folders and modules by editing their labels, the
// context menu of the highlighted item, the description tooltips, and the
// image of each item kind.
#include "ui/frame/MainFrame.h"

#include "PopupDriver.h"
#include "StartedFrameTest.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/decl/Variable.h"
#include "model/decl/Module.h"
#include "model/project/CatalogTree.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "model/canvas/Network.h"
#include "model/project/DescriptorHierarchies.h"
#include "model/project/DescriptorTree.h"
#include "model/project/ProjectBar.h"
#include "ui/canvas/GraphContainer.h"
#include "ui/frame/FrameCanvas.h"
#include "ui/frame/CommandIcons.h"
#include "ui/trees/LocalsPanelWindow.h"
#include "ui/trees/TreeView.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <set>

namespace {

// Drives the catalog tree of a started main frame as a user would, with key and mouse events sent
// to its view, and checks the outcome in the tree store, the catalog and the recorded message
// boxes. SetUp brings the catalog tab to the front; a test then highlights an item, since the menu
// and F2 act on the highlight, and types into the label editor that this opens. Messages pile up
// in the shared recorder until it is cleared. LocalsFollowTest, further down, replaces the set-up
// to start the frame on a project with two canvases and tests the locals panel.
class TreeEditingTest : public StartedFrameTest {
protected:
    void SetUp() override {
        // Goes straight to SavedProjectTest, past StartedFrameTest, and starts the frame itself on
        // the next line.
        SavedProjectTest::SetUp();
        StartFrame();
        m_pView = m_frame->GetCatalogView();
        // The tab comes before the focus: a view behind another tab is hidden and cannot take the
        // keyboard.
        m_frame->GetProjectTabs()->setCurrentWidget(m_pView);
        m_pView->setFocus();
    }
    CCatTreeCtrl& Tree() { return m_frame->GetProjectBar().GetCatalogTree(); }
    QPoint Centre(HTREEITEM hItem) {
        // Scrolling comes first because visualRect is in viewport coordinates and depends on the
        // scroll position; the centre of a row out of sight would lie outside the viewport and a
        // click there would miss.
        m_pView->scrollTo(m_pView->GetModel()->IndexOf(hItem));
        return m_pView->visualRect(m_pView->GetModel()->IndexOf(hItem)).center();
    }
    // Arrow keys from the root down to the item (it must be shown).
    void HighlightWithArrows(HTREEITEM hItem) {
        // The click on the root gives the arrows a known start, whatever was selected before.
        QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(Tree().GetRootItem()));
        // The limit of 50 steps ends the walk when the item is not among the shown rows; the check
        // below then fails instead of the loop running for good.
        for (int i = 0; i < 50 && Tree().GetSelectedItem() != hItem; ++i)
            QTest::keyClick(m_pView, Qt::Key_Down);
        // A failed ASSERT leaves only this helper, so the calling test still goes on with the
        // wrong item highlighted.
        ASSERT_EQ(Tree().GetSelectedItem(), hItem);
    }
    // The open label editor once it has the keyboard.
    QLineEdit* Editor() {
        // Null when no line edit is open; callers have to check for it.
        auto* pEditor = qobject_cast<QLineEdit*>(m_pView->GetLabelEditor());
        if (pEditor) {
            // The focus may arrive only once events are processed, so this runs the event loop
            // until it does or the wait times out.
            EXPECT_TRUE(QTest::qWaitFor([pEditor] { return pEditor->hasFocus(); }));
        }
        return pEditor;
    }
    // Types a label over the old one (null: keeps it) and ends the edit with the key given.
    void TypeLabel(const char* pszText, Qt::Key endKey = Qt::Key_Return) {
        // A QPointer turns null if the editor is deleted while it handles a key, where a plain
        // pointer would dangle.
        QPointer<QLineEdit> pEditor = Editor();
        ASSERT_TRUE(pEditor);
        // Null and "" differ: null sends the old text back unchanged, while "" erases it and ends
        // the edit with an empty label.
        if (pszText) {
            pEditor->selectAll();
            QTest::keyClick(pEditor, Qt::Key_Backspace);
            QTest::keyClicks(pEditor, pszText);
        }
        QTest::keyClick(pEditor, endKey);
        // Asks the view and not the editor, which may be gone by now.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_pView->IsEditingLabel(); }));
    }
    // The menu of the highlighted item, from the Menu key; the entry is chosen.
    void MenuKeyChoose(const char* pszEntry) {
        // The driver has to exist before the key is sent, because the menu opens and is answered
        // within keyClick; when this returns, the chosen command has already run.
        CPopupDriver driver(pszEntry);
        QTest::keyClick(m_pView, Qt::Key_Menu);
    }
    // Every message since the last Clear, so a test clears the recorder before a step whose
    // messages it wants to compare on their own.
    std::vector<std::string> Texts() const { return MessageTexts(m_boxes); }

    // Borrowed from the frame and set in SetUp; a derived fixture that replaces SetUp has to set
    // it too.
    CTreeView* m_pView = nullptr;
    CMessageBoxRecorder m_boxes;
};

}  // namespace

TEST_F(TreeEditingTest, ANewFolderIsNamedInItsLabelAndTakenNamesAreRefused) {
    HighlightWithArrows(Tree().m_hGlobals);
    MenuKeyChoose("&New Folder");
    // The label edit is open at once, on the new folder.
    ASSERT_TRUE(m_pView->IsEditingLabel());
    EXPECT_EQ(Editor()->text(), QString("New Folder"));
    TypeLabel("Tools");
    const HTREEITEM hTools = Tree().FindFolderChild("Tools", Tree().m_hGlobals);
    ASSERT_TRUE(hTools);
    EXPECT_TRUE(m_boxes.Messages().empty());
    EXPECT_TRUE(m_frame->GetDocument().IsModified());

    // A second folder may not take the name; it keeps its own.
    HighlightWithArrows(Tree().m_hGlobals);
    // The first folder was renamed to Tools, so the default name is free again and the second
    // folder starts as "New Folder".
    MenuKeyChoose("&New Folder");
    TypeLabel("Tools");
    // Message texts are compared in full, including their trailing blanks.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Folder name already exists.     "}));
    const HTREEITEM hNew = Tree().FindFolderChild("New Folder", Tree().m_hGlobals);
    ASSERT_TRUE(hNew);
    // The refused folder stays selected and the view has the keyboard back, which the F2 presses
    // below rely on.
    EXPECT_EQ(Tree().GetSelectedItem(), hNew);
    EXPECT_TRUE(m_pView->hasFocus());

    // F2 renames; the unchanged name and an empty one are refused, Escape
    // cancels without a word.
    m_boxes.Clear();
    QTest::keyClick(m_pView, Qt::Key_F2);
    // Null sends "New Folder" back unchanged; the folder's own name counts as taken, hence the
    // first of the two messages expected below.
    TypeLabel(nullptr);
    QTest::keyClick(m_pView, Qt::Key_F2);
    TypeLabel("");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Folder name already exists.     ",
                                                 "Please specify a folder name.     "}));
    m_boxes.Clear();
    QTest::keyClick(m_pView, Qt::Key_F2);
    TypeLabel("Other", Qt::Key_Escape);
    EXPECT_TRUE(m_boxes.Messages().empty());
    EXPECT_EQ(Tree().GetItemText(hNew), CString("New Folder"));
    // Tab takes the text as Enter does, and edits no other label.
    QTest::keyClick(m_pView, Qt::Key_F2);
    // By default a Qt item view answers Tab in an editor by opening the next item's editor.
    // TypeLabel waits until no label is being edited, so that would fail here.
    TypeLabel("Spare", Qt::Key_Tab);
    EXPECT_EQ(Tree().GetItemText(hNew), CString("Spare"));
}

TEST_F(TreeEditingTest, ANewModuleIsNamedInItsLabelAndRenamedWithF2) {
    HighlightWithArrows(Tree().m_hActions);
    MenuKeyChoose("&New Module");
    TypeLabel("2fast");
    // A refused name leaves the module in place under its default name, "Module", which the lookup
    // below confirms.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"'2fast' is an invalid module name.     "}));
    CModuleComposite& modules = m_frame->GetProjectBar().GetCatalog().GetModules();
    ASSERT_NE(modules.FindModule("Module"), nullptr);
    // The module's item is the caret: F2 is its Rename.
    m_boxes.Clear();
    QTest::keyClick(m_pView, Qt::Key_F2);
    // Project is the name of a module that is already there, so this is refused as taken, not as
    // invalid.
    TypeLabel("Project");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Module name already exists.     "}));
    QTest::keyClick(m_pView, Qt::Key_F2);
    TypeLabel("Movement");
    EXPECT_NE(modules.FindModule("Movement"), nullptr);
    EXPECT_EQ(modules.FindModule("Module"), nullptr);
    // Both of its items follow.
    EXPECT_TRUE(Tree().FindChildItem("Movement", Tree().m_hActions));
    EXPECT_TRUE(Tree().FindChildItem("Movement", Tree().m_hPredicates));
    // The skeleton's own modules cannot be renamed: F2 does nothing there.
    HighlightWithArrows(Tree().m_hProjectActions);
    QTest::keyClick(m_pView, Qt::Key_F2);
    EXPECT_FALSE(m_pView->IsEditingLabel());
}

TEST_F(TreeEditingTest, TheKeyboardsMenuBelongsToTheItemTheArrowsHighlighted) {
    struct Case {
        HTREEITEM hItem;
        // Compared with the menu's text as it stands, including the & that marks the shortcut
        // letter.
        const char* pszFirstEntry;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Both ways to ask for a menu by keyboard are covered, the Menu key and Shift+F10.
    const Case cases[] = {
        {Tree().m_hGlobals, "&Insert Global...", Qt::Key_Menu, Qt::NoModifier},
        {Tree().m_hConstants, "Insert Constant...", Qt::Key_F10, Qt::ShiftModifier},
        {Tree().m_hBehaviors, "&Insert Behavior...", Qt::Key_Menu, Qt::NoModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Tree().GetItemText(c.hItem).str());
        HighlightWithArrows(c.hItem);
        // The view's current item is the highlight, wherever the view puts a menu.
        EXPECT_EQ(CTreeModel::ItemOf(m_pView->currentIndex()), c.hItem);
        // With null no entry is chosen and the driver only records what the menu offered. A new
        // driver for each case keeps the entries of one menu out of the next check.
        CPopupDriver driver(nullptr);
        QTest::keyClick(m_pView, c.key, c.modifiers);
        ASSERT_FALSE(driver.Entries().empty());
        EXPECT_EQ(driver.Entries().front(), c.pszFirstEntry);
    }
}

TEST_F(TreeEditingTest, ARightClickOnNoItemClearsTheSelectionAndShowsNoMenu) {
    // Something must be selected first, or the last check would pass without the click clearing
    // anything.
    HighlightWithArrows(Tree().m_hGlobals);
    CPopupDriver driver(nullptr);
    // Three pixels above the lower edge, which is below the last row as long as the tree does not
    // fill the view.
    const QPoint below(5, m_pView->viewport()->height() - 3);
    // The event is built by hand and sent to the viewport, so the test does not depend on the
    // platform turning a right press into a menu request.
    QContextMenuEvent event(QContextMenuEvent::Mouse, below, m_pView->viewport()->mapToGlobal(below));
    QCoreApplication::sendEvent(m_pView->viewport(), &event);
    EXPECT_TRUE(driver.Entries().empty());
    EXPECT_FALSE(Tree().GetSelectedItem());
}

TEST_F(TreeEditingTest, TheDescriptionOfAGlobalIsItsTooltip) {
    CGlobal* pSpeed = m_frame->GetProjectBar().GetCatalog().GetGlobals().FindByName("Speed");
    ASSERT_NE(pSpeed, nullptr);
    pSpeed->SetDescription("How fast the agent walks.");
    HighlightWithArrows(Tree().m_hGlobals);
    // The store is opened first and the view then brought in line with it, so that the global's
    // row has a place on screen for Centre to find.
    Tree().Expand(Tree().m_hGlobals, TVE_EXPAND);
    m_pView->SyncExpansion();
    // The row carries the global's display text, so the search uses that and not the bare name.
    const HTREEITEM hSpeed = Tree().FindItem(pSpeed->GetDisplayText(), Tree().m_hGlobals);
    ASSERT_TRUE(hSpeed);
    const QPoint point = Centre(hSpeed);
    // Sending the help event directly skips the hover delay.
    QHelpEvent help(QEvent::ToolTip, point, m_pView->viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(m_pView->viewport(), &help);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible(); }));
    EXPECT_TRUE(QToolTip::text().contains("How fast the agent walks."));
    // The section item has no description: no tip.
    const QPoint section = Centre(Tree().m_hGlobals);
    // The first tip is still up at this point, so this also checks that moving to an item without
    // a description takes it down; Qt hides a tip after a short delay, hence the wait.
    QHelpEvent none(QEvent::ToolTip, section, m_pView->viewport()->mapToGlobal(section));
    QCoreApplication::sendEvent(m_pView->viewport(), &none);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QToolTip::isVisible(); }));
}

namespace {

// Icons have no comparison of their own, so they are drawn at 16 by 16 and compared as pixels. A
// missing icon gives a null image, and two null images are equal.
QImage ImageOf(const QVariant& decoration) {
    return decoration.value<QIcon>().pixmap(16, 16).toImage();
}

// Every item of a view shows its kind's image; answers the kinds seen.
std::set<int> ExpectKindImages(CTreeView& view, const std::function<QIcon(int)>& imageOfKind) {
    std::set<int> kinds;
    CTreeCtrl& tree = view.GetTree();
    // A std::function, since the lambda calls itself and needs a name with a declared type to do
    // so.
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM hParent) {
        // Walks the store and not the view's rows, so items under closed parents are checked too.
        for (HTREEITEM h = tree.GetChildItem(hParent); h; h = tree.GetNextSiblingItem(h)) {
            // The image number kept in the store is the item's kind, and imageOfKind turns it into
            // the expected icon.
            const int nKind = tree.GetItemImage(h);
            kinds.insert(nKind);
            SCOPED_TRACE(tree.GetItemText(h).str());
            EXPECT_EQ(ImageOf(view.GetModel()->data(view.GetModel()->IndexOf(h), Qt::DecorationRole)),
                      imageOfKind(nKind).pixmap(16, 16).toImage());
            walk(h);
        }
    };
    walk(TVI_ROOT);
    return kinds;
}

}  // namespace

TEST_F(TreeEditingTest, EachItemShowsTheImageOfItsKind) {
    CNetwork* pCanvas = m_frame->GetCurrentNetwork();
    ASSERT_NE(pCanvas, nullptr);
    auto local = std::make_unique<CVariable>();
    local->SetName("steps");
    // The local is added so that the panel has a kCatLocal item to check; the refresh below puts
    // it in the tree.
    pCanvas->m_locals.Add(std::move(local));
    m_frame->GetLocalsPanel()->Refresh(pCanvas, true, false);

    const std::set<int> catalogKinds = ExpectKindImages(*m_pView, CatalogItemIcon);
    // The catalog may hold further kinds, so these only have to be among those seen; the
    // descriptor and locals trees are compared as exact sets.
    for (int nKind : {kCatRoot, kCatSection, kCatModule, kCatBehavior, kCatMainBehavior, kCatGlobal,
                      kCatFolderClosed})
        EXPECT_TRUE(catalogKinds.count(nKind)) << nKind;
    const std::set<int> descriptorKinds = ExpectKindImages(*m_frame->GetDescriptorView(), DescriptorItemIcon);
    EXPECT_EQ(descriptorKinds, (std::set<int>{kPolyRoot, kPolyHierarchyValue}));
    const std::set<int> localKinds = ExpectKindImages(m_frame->GetLocalsPanel()->GetView(), CatalogItemIcon);
    EXPECT_EQ(localKinds, (std::set<int>{kCatSection, kCatLocal}));

    // The kind is the image: the main behaviour is no folder, a local no file.
    const QImage folder = CatalogItemIcon(kCatFolderClosed).pixmap(16, 16).toImage();
    // Needed beside the walks above, which would also pass if every kind had the same image or
    // none at all.
    for (int nKind : {kCatMainBehavior, kCatBehavior, kCatGlobal, kCatModule, kCatLocal})
        EXPECT_NE(CatalogItemIcon(nKind).pixmap(16, 16).toImage(), folder) << nKind;
}

namespace {

// Main has a second canvas ("Alt"); the first holds the local a0, the second b1 and b2.
class LocalsFollowTest : public TreeEditingTest {
protected:
    // Builds and saves the project through a project bar of its own before the frame starts, so
    // the frame finds both canvases when it opens the project.
    void SetUp() override {
        SavedProjectTest::SetUp();
        CProjectBar bar(Program());
        ASSERT_TRUE(bar.OpenProject(Project()));
        CDescriptorHierarchies& hierarchies = bar.GetDescriptorTree().GetHierarchies();
        // The descriptor goes into the first hierarchy before the second canvas names it as its
        // index.
        hierarchies.InsertDescriptor(*hierarchies.GetHierarchy(0), "Alt");
        hierarchies.SetModified(true);
        CBehavior* pMain = GetBehaviorComposite(bar.GetCatalog()).FindBehavior("Main");
        auto pAlt = std::make_unique<CNetwork>();
        CStringArray alt;
        alt.Add("Alt");
        pAlt->SetIndices(alt);
        // pAlt is empty after the move; the returned pointer is the way to reach the canvas from
        // here on.
        CNetwork* pSecond = pMain->AddPolymorphism(std::move(pAlt));
        AddLocal(*pMain->GetPolymorphism(0), "a0");
        AddLocal(*pSecond, "b1");
        AddLocal(*pSecond, "b2");
        pMain->SetModified(true);
        bar.SetModified(true);
        ASSERT_TRUE(bar.SaveProject(Project(), Project()));
        StartFrame(true);
        // The base SetUp is not called, so the view has to be set here.
        m_pView = m_frame->GetCatalogView();
    }
    static void AddLocal(CNetwork& network, const char* pszName) {
        auto pLocal = std::make_unique<CVariable>();
        pLocal->SetName(pszName);
        network.m_locals.Add(std::move(pLocal));
    }
    CLocalsPanelWindow& Panel() { return *m_frame->Canvas().GetLocalsPanel(); }
    // Keeps the first two characters of each row, so the fixture's locals need names of exactly
    // two letters: "b1" and "b12" would both read as "b1".
    std::vector<std::string> Rows() {
        CLocalsTreeCtrl& tree = Panel().GetTree();
        std::vector<std::string> rows;
        for (HTREEITEM h = tree.GetChildItem(tree.GetRootItem()); h; h = tree.GetNextSiblingItem(h))
            rows.push_back(tree.GetItemText(h).Left(2).str());
        return rows;
    }
    void ClickTab(int nTab) {
        QTabBar* pBar = m_frame->Canvas().GetTabs()->tabBar();
        // tabRect is in the tab bar's coordinates, so the bar is clicked and not the tab widget.
        QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, pBar->tabRect(nTab).center());
        ASSERT_EQ(m_frame->Canvas().GetTabs()->currentIndex(), nTab);
    }
    // A click on the local's row in the panel, then Delete.
    void DeleteRow(const char* pszName) {
        CLocalsTreeCtrl& tree = Panel().GetTree();
        HTREEITEM hRow = nullptr;
        for (HTREEITEM h = tree.GetChildItem(tree.GetRootItem()); h; h = tree.GetNextSiblingItem(h))
            if (tree.GetItemText(h).Left(2) == pszName)
                hRow = h;
        ASSERT_TRUE(hRow);
        CTreeView& view = Panel().GetView();
        // Unlike Centre this does not scroll, so the row must already be in sight in the panel.
        const QRect rect = view.visualRect(view.GetModel()->IndexOf(hRow));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::keyClick(&view, Qt::Key_Delete);
    }
};

}  // namespace

TEST_F(LocalsFollowTest, ThePanelShowsAndEditsTheShownCanvasesLocals) {
    m_frame->Canvas().RefreshLocals(true, false);
    // The panel needs its place on screen before DeleteRow can click a row in it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Panel()));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a0"}));
    ClickTab(1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"b1", "b2"}));
    DeleteRow("b1");
    CBehavior* pMain = m_frame->GetCurrentBehavior();
    // The second canvas goes from two locals to one and the first keeps its one, so the deletion
    // went to the canvas whose tab is up.
    EXPECT_EQ(pMain->GetPolymorphism(1)->m_locals.GetSize(), 1);
    EXPECT_EQ(pMain->GetPolymorphism(0)->m_locals.GetSize(), 1);
    ClickTab(0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a0"}));
}

TEST_F(LocalsFollowTest, AReadOnlyBehavioursLocalsAreRefusedWhateverTheCaptionSays) {
    m_frame->Canvas().RefreshLocals(true, false);
    ClickTab(1);
    CBehavior* pMain = m_frame->GetCurrentBehavior();
    pMain->SetReadOnly(true);   // the file became read-only; nothing showed it yet
    // Starts empty, so the counts below are those of the two refused commands alone.
    CMessageBoxRecorder boxes;
    DeleteRow("b1");
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, CString("BTN file is read-only.  Cannot delete local.   "));
    // Both b1 and b2 are still there: the refusal comes before anything is removed.
    EXPECT_EQ(pMain->GetPolymorphism(1)->m_locals.GetSize(), 2);
    // Called on the tree directly, so the refusal has to come from the command itself and not from
    // a disabled menu entry.
    Panel().GetTree().InsertLocal();
    ASSERT_EQ(boxes.Messages().size(), 2u);
    EXPECT_EQ(boxes.Messages()[1].text, CString("BTN file is read-only.  Cannot insert new local.   "));
}
