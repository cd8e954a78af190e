// The descriptor tree of the started main frame, driven as a user would: its
// two menus and their commands, naming by label edits with the refused names,
// F2, the Delete key, drops within the tree, and a click on a descriptor's
// icon, which changes the polymorphism of the canvas shown.
#include "ui/frame/MainFrame.h"

#include "PopupDriver.h"
#include "StartedFrameTest.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/Breakpoint.h"
#include "model/canvas/BreakpointList.h"
#include "model/canvas/Condition.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "model/decl/Binding.h"
#include "model/decl/Catalog.h"
#include "model/OutputWindow.h"
#include "model/project/ProjectBar.h"
#include "platform/File.h"
#include "ui/frame/Commands.h"
#include "model/project/DescriptorTree.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/TreeIterator.h"
#include "ui/frame/CommandIcons.h"
#include "ui/trees/CatalogTreeDragQt.h"
#include "ui/trees/TreeView.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

// Copies an MFC-style string array into a standard vector, order kept, so that the assertions can
// compare a whole list at once and print it when it differs. An empty array gives an empty vector.
std::vector<std::string> Values(const CStringArray& values) {
    std::vector<std::string> out;
    for (int i = 0; i < values.GetSize(); ++i)
        out.push_back(values.GetAt(i).str());
    return out;
}

// Fixture for the tests that act on the tree with real mouse and key events. The helpers look
// items up by label at the moment of use rather than keep handles, since the edits under test
// rename, move and remove items.
class DescriptorTreeViewTest : public StartedFrameTest {
protected:
    // The saved project has to exist before the frame starts, and the view comes from the frame,
    // so it is fetched last. The view's tab is made current before it gets the focus, as the
    // clicks and keys that follow are meant for a view on screen.
    void SetUp() override {
        SavedProjectTest::SetUp();
        StartFrame();
        m_pView = m_frame->GetDescriptorView();
        m_frame->GetProjectTabs()->setCurrentWidget(m_pView);
        m_pView->setFocus();
    }
    CPolyTreeCtrl& Tree() { return m_frame->GetProjectBar().GetDescriptorTree(); }
    // Finds an item by its label, searching from the root. The result is null when no item has
    // that label, which is how the tests check that something was deleted.
    HTREEITEM Item(const char* pszName) { return Tree().FindItem(pszName, Tree().GetRootItem()); }
    // Gives the item's rectangle in viewport coordinates, with the row scrolled into view. The
    // order matters: the expansion is brought over from the tree first, then the rows are laid
    // out, then scrolled, and only then measured. A later scroll or a change of the rows makes the
    // rectangle stale, so take it just before the click that uses it.
    QRect Rect(HTREEITEM hItem) {
        m_pView->SyncExpansion();
        m_pView->HitTest(QPoint());   // lays out the rows the store just opened
        m_pView->scrollTo(m_pView->GetModel()->IndexOf(hItem));
        return m_pView->visualRect(m_pView->GetModel()->IndexOf(hItem));
    }
    // A click on the label (the item becomes the highlight), then the Menu key.
    std::vector<std::string> MenuOn(HTREEITEM hItem, const char* pszEntry) {
        // The click lands 20 pixels right of the row's centre to hit the label. The icon at the
        // left end must be missed, because a click there changes the canvas.
        QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, Rect(hItem).center() + QPoint(20, 0));
        EXPECT_EQ(Tree().GetSelectedItem(), hItem);
        // The driver has to be in place before the key opens the popup. It picks the given entry;
        // a null entry is for callers that only want to read the menu.
        CPopupDriver driver(pszEntry);
        QTest::keyClick(m_pView, Qt::Key_Menu);
        // Rebuilt at each call and filled in the order of the returned entries, so flag i belongs
        // to entry i.
        m_menuEnabled.clear();
        for (const std::string& entry : driver.Entries())
            m_menuEnabled.push_back(driver.IsEnabled(entry));
        return driver.Entries();
    }
    // Replaces the text in the open label editor and commits it with Return. The caller must have
    // started the edit already. A fatal failure in here ends only this helper, not the test that
    // called it.
    void TypeLabel(const char* pszText) {
        // Waiting for the focus runs the event loop, in which the editor could be destroyed; the
        // guarded pointer would then turn null instead of dangling.
        QPointer<QLineEdit> pEditor = qobject_cast<QLineEdit*>(m_pView->GetLabelEditor());
        ASSERT_TRUE(pEditor);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pEditor->hasFocus(); }));
        pEditor->selectAll();
        // Selecting everything and pressing Backspace empties the field first. Typing \"\"
        // therefore commits an empty label, not the old one.
        QTest::keyClick(pEditor, Qt::Key_Backspace);
        QTest::keyClicks(pEditor, pszText);
        QTest::keyClick(pEditor, Qt::Key_Return);
        // Runs the event loop until the view reports that the edit is over, so the caller sees the
        // tree after the commit or the refusal.
        QTRY_VERIFY(!m_pView->IsEditingLabel());
    }
    // The texts of the recorded message boxes, oldest first, since the last Clear. Tests compare
    // the whole list, so an unexpected extra box fails them as well.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : m_boxes.Messages())
            texts.push_back(m.text.str());
        return texts;
    }
    // The shown canvas holds one value per hierarchy, in the order of the hierarchies. A hierarchy
    // at its default is represented by its own name: {Empty, Mood} becomes {Empty, Angry} once
    // Angry is chosen in Mood.
    std::vector<std::string> CanvasValues() { return Values(m_frame->GetCurrentNetwork()->GetIndices()); }
    // The names of the catalog's polymorphic globals in their stored order. There is one for each
    // hierarchy, named with a g in front, so Mood gives gMood, and the order follows the
    // hierarchies when they are moved.
    std::vector<std::string> PolyGlobals() {
        std::vector<std::string> names;
        const CVariables<CGlobal>& globals = m_frame->GetProjectBar().GetCatalog().GetPolymorphicGlobals();
        for (int i = 0; i < globals.GetSize(); ++i)
            names.push_back(globals.GetAt(i)->GetName().str());
        return names;
    }
    // Mood with the descriptors Angry and Calm, made through the menus.
    void MakeMood() {
        // Inserting opens the label editor on the new item at once, so each menu command here is
        // followed by typing the name.
        MenuOn(Tree().GetRootItem(), "&Insert Descriptor Category");
        TypeLabel("Mood");
        for (const char* pszName : {"Angry", "Calm"}) {
            // Mood is looked up and clicked again for each descriptor, because the insertion
            // before it ended on the new item.
            MenuOn(Item("Mood"), "&Insert Descriptor");
            TypeLabel(pszName);
        }
        ASSERT_TRUE(Item("Angry") && Item("Calm"));
    }

    // Belongs to the running frame. A test that replaces m_frame must fetch it again before using
    // any helper.
    CTreeView* m_pView = nullptr;
    // A member, so it is constructed before SetUp runs and also records the boxes shown while the
    // frame starts.
    CMessageBoxRecorder m_boxes;
    // Whether each entry of the last menu opened by MenuOn was enabled, in the order of the
    // entries it returned.
    std::vector<bool> m_menuEnabled;
};

}  // namespace

TEST_F(DescriptorTreeViewTest, TheRootsMenuInsertsACategoryNamedInItsLabel) {
    // The null entry only reads the menu; nothing is inserted until the next call.
    EXPECT_EQ(MenuOn(Tree().GetRootItem(), nullptr), (std::vector<std::string>{"&Insert Descriptor Category"}));
    MenuOn(Tree().GetRootItem(), "&Insert Descriptor Category");
    ASSERT_TRUE(m_pView->IsEditingLabel());
    TypeLabel("Mood");
    ASSERT_TRUE(Item("Mood"));
    EXPECT_TRUE(Tree().IsHierarchyItem(Item("Mood")));
    // Every canvas takes the new hierarchy, at its default.
    EXPECT_EQ(CanvasValues(), (std::vector<std::string>{"Empty", "Mood"}));
    EXPECT_EQ(PolyGlobals(), (std::vector<std::string>{"gEmpty", "gMood"}));
    EXPECT_TRUE(m_frame->GetDocument().IsModified());
}

TEST_F(DescriptorTreeViewTest, TakenAndEmptyNamesAreRefusedAndF2Renames) {
    MakeMood();
    m_boxes.Clear();
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, Rect(Item("Calm")).center() + QPoint(20, 0));
    // Mood is refused although it names a hierarchy and Calm is a descriptor, so names are unique
    // across the tree and not just within one level. Calm stays selected after a refusal, which
    // lets the second F2 work without another click.
    for (const char* pszName : {"Mood", ""}) {
        QTest::keyClick(m_pView, Qt::Key_F2);
        TypeLabel(pszName);
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Name already exists somewhere in hierarchy.     ",
                                                 "You must type in something.     "}));
    EXPECT_TRUE(Item("Calm"));
    // Renaming a hierarchy renames its value in every canvas and its global.
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, Rect(Item("Empty")).center() + QPoint(20, 0));
    QTest::keyClick(m_pView, Qt::Key_F2);
    TypeLabel("Place");
    EXPECT_EQ(CanvasValues(), (std::vector<std::string>{"Place", "Mood"}));
    EXPECT_EQ(PolyGlobals(), (std::vector<std::string>{"gPlace", "gMood"}));
}

TEST_F(DescriptorTreeViewTest, AnIconClickMakesTheDescriptorTheShownCanvasesValue) {
    MakeMood();
    const HTREEITEM hAngry = Item("Angry");
    const QRect rect = Rect(hAngry);
    // Six pixels in from the left edge of the item's rectangle is on the icon; the height comes
    // from the middle of the row.
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 6, rect.center().y()));
    EXPECT_EQ(CanvasValues(), (std::vector<std::string>{"Empty", "Angry"}));
    // The value is drawn apart from the other items of its hierarchy.
    EXPECT_EQ(Tree().GetItemImage(hAngry), kPolyDescriptorValue);
    EXPECT_EQ(Tree().GetItemImage(Item("Mood")), kPolyHierarchy);
    EXPECT_EQ(Tree().GetItemImage(Item("Calm")), kPolyDescriptor);
    // A click on the label only highlights.
    const QRect calm = Rect(Item("Calm"));
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, calm.center() + QPoint(20, 0));
    EXPECT_EQ(CanvasValues(), (std::vector<std::string>{"Empty", "Angry"}));
    // Select Descriptor does what the icon does.
    MenuOn(Item("Calm"), "&Select Descriptor");
    EXPECT_EQ(CanvasValues(), (std::vector<std::string>{"Empty", "Calm"}));
}

TEST_F(DescriptorTreeViewTest, MoveAndDeleteFollowTheirGreyingAndReachTheCanvases) {
    // One hierarchy: it cannot go, nor move.
    const std::vector<std::string> entries = MenuOn(Item("Empty"), nullptr);
    EXPECT_EQ(entries, (std::vector<std::string>{"&Insert Descriptor", "Move &Up", "Move &Down", "&Delete",
                                                 "&Rename", "&Select Descriptor"}));
    // The flags follow the entries above: with a single hierarchy, Move Up, Move Down and Delete
    // are greyed, while inserting, renaming and selecting stay possible.
    EXPECT_EQ(m_menuEnabled, (std::vector<bool>{true, false, false, false, true, true}));
    MakeMood();
    MenuOn(Item("Mood"), "Move &Up");
    // Mood is now the root's first child. The canvas values and the globals must be reordered
    // along with the tree, because a value belongs to its hierarchy by position.
    EXPECT_EQ(Tree().GetChildItem(Tree().GetRootItem()), Item("Mood"));
    EXPECT_EQ(CanvasValues(), (std::vector<std::string>{"Mood", "Empty"}));
    EXPECT_EQ(PolyGlobals(), (std::vector<std::string>{"gMood", "gEmpty"}));

    // Deleting the value falls back to the hierarchy's default.
    const QRect angry = Rect(Item("Angry"));
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(angry.left() + 6, angry.center().y()));
    EXPECT_EQ(CanvasValues(), (std::vector<std::string>{"Angry", "Empty"}));
    MenuOn(Item("Angry"), "&Delete");
    EXPECT_FALSE(Item("Angry"));
    EXPECT_EQ(CanvasValues(), (std::vector<std::string>{"Mood", "Empty"}));
    // With Angry gone the canvas holds Mood itself, so the hierarchy takes the value image.
    EXPECT_EQ(Tree().GetItemImage(Item("Mood")), kPolyHierarchyValue);

    // The Delete key; with every hierarchy marked it does nothing.
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, Rect(Item("Calm")).center() + QPoint(20, 0));
    QTest::keyClick(m_pView, Qt::Key_Delete);
    EXPECT_FALSE(Item("Calm"));
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, Rect(Item("Mood")).center() + QPoint(20, 0));
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      Rect(Item("Empty")).center() + QPoint(20, 0));
    ASSERT_EQ(Tree().GetSelectedCount(), 2u);
    // The popup is driven directly here because MenuOn begins with a plain click, which would
    // reduce the selection to one item. With two items marked the menu has a single entry of its
    // own.
    CPopupDriver driver(nullptr);
    QTest::keyClick(m_pView, Qt::Key_Menu);
    EXPECT_EQ(driver.Entries(), (std::vector<std::string>{"Delete"}));
    EXPECT_FALSE(driver.IsEnabled("Delete"));
    // The key has to obey the same rule as the greyed entry: deleting both would leave no
    // hierarchy.
    QTest::keyClick(m_pView, Qt::Key_Delete);
    EXPECT_TRUE(Item("Mood") && Item("Empty"));
}

TEST_F(DescriptorTreeViewTest, AReadOnlyProjectApdRefusesTheCommands) {
    // The fixture's frame opened the project while the file was writable. The protection is set
    // now and a second frame started, so that the project is opened read-only.
    std::filesystem::permissions(m_root / "project" / "Project.apd", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    m_frame.reset();   // frames follow one another, as in the program
    m_frame = CreateMainFrame(Program(), m_profile);
    ASSERT_TRUE(m_frame->StartWith(Project()));
    m_frame->show();
    // The earlier view went away with the earlier frame, and the helpers work through this
    // pointer.
    m_pView = m_frame->GetDescriptorView();
    m_frame->GetProjectTabs()->setCurrentWidget(m_pView);
    MenuOn(Tree().GetRootItem(), "&Insert Descriptor Category");
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Project APD file is read-only.  Cannot insert new descriptor catagory.   "}));
    // The refusal comes before the edit starts: no new item is left waiting for a name.
    EXPECT_FALSE(m_pView->IsEditingLabel());
    // Write permission is given back so that the fixture's teardown finds the file as it was.
    std::filesystem::permissions(m_root / "project" / "Project.apd", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

namespace {

// A drop of the tree's running drag at the item, as the view receives it.
void DropAt(CTreeView& view, CPolyTreeCtrl& tree, const QPoint& point) {
    // The tree must already have a drag running, as the data is made from its dragged items. The
    // drag events only point to the data, so this owner has to outlive the three sends below.
    std::unique_ptr<QMimeData> pData(MakeTreeDragData(tree, tree.m_draggedItems));
    QDragMoveEvent move(point, Qt::MoveAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
    // The view takes the drag when it enters, then its moves and the drop.
    QDragEnterEvent enter(point, Qt::MoveAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once and returns when the view has handled the event, so events on the
    // stack are fine and the order enter, move, drop is exact.
    QCoreApplication::sendEvent(view.viewport(), &enter);
    QCoreApplication::sendEvent(view.viewport(), &move);
    QDropEvent drop(QPointF(point), Qt::MoveAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &drop);
    // Ends the drag the caller began with BeginDrag, whether the drop was accepted or refused, so
    // that the next one can start.
    tree.EndDrag();
}

}  // namespace

TEST_F(DescriptorTreeViewTest, ADescriptorDroppedOnAnotherHierarchyMovesThereAndTheCanvasesFollow) {
    MakeMood();
    const QRect angry = Rect(Item("Angry"));
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(angry.left() + 6, angry.center().y()));
    ASSERT_EQ(CanvasValues(), (std::vector<std::string>{"Empty", "Angry"}));

    // Onto one of its own descendants: refused, with the item's name.
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, Rect(Item("Mood")).center() + QPoint(20, 0));
    ASSERT_TRUE(Tree().BeginDrag(Item("Mood")));
    DropAt(*m_pView, Tree(), Rect(Item("Calm")).center());
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Cannot move Mood: The destination is a descendant.     "}));
    EXPECT_EQ(Tree().GetParentItem(Item("Mood")), Tree().GetRootItem());

    // Angry into Empty: it stays the canvas's value there, and Mood falls back.
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, Rect(Item("Angry")).center() + QPoint(20, 0));
    ASSERT_TRUE(Tree().BeginDrag(Item("Angry")));
    DropAt(*m_pView, Tree(), Rect(Item("Empty")).center());
    EXPECT_EQ(Tree().GetParentItem(Item("Angry")), Item("Empty"));
    EXPECT_EQ(CanvasValues(), (std::vector<std::string>{"Angry", "Mood"}));
    // Angry keeps the value image after the move, now as Empty's value, and Mood gains it as its
    // own default.
    EXPECT_EQ(Tree().GetItemImage(Item("Angry")), kPolyDescriptorValue);
    EXPECT_EQ(Tree().GetItemImage(Item("Mood")), kPolyHierarchyValue);
    EXPECT_EQ(Tree().GetSelectedItem(), Item("Angry"));
}

namespace {

// Role (Guard, Scout) and Mood2; Main (shown), Patrol and Flee each have canvases
// over both, saved.
class DescriptorFollowTest : public DescriptorTreeViewTest {
protected:
    // Does not call the base fixture's SetUp, because that would start the frame at once. The
    // project is first changed and saved through a project bar of its own, and the frame then
    // opens the result from disk.
    void SetUp() override {
        SavedProjectTest::SetUp();
        CProjectBar bar(Program());
        ASSERT_TRUE(bar.OpenProject(Project()));
        CBehaviorComposite& behaviors = GetBehaviorComposite(bar.GetCatalog());
        CDescriptorHierarchies& hierarchies = bar.GetDescriptorTree().GetHierarchies();
        // Renaming returns the edits that the canvases must follow. Each is passed on to the
        // behaviors; without that the canvases would still hold the old name.
        for (const CHierarchyEdit& edit : hierarchies.Rename(*hierarchies.GetHierarchy(0), "Role"))
            behaviors.UpdateDescriptorIndices(edit);
        hierarchies.InsertDescriptor(*hierarchies.GetHierarchy(0), "Guard");
        hierarchies.InsertDescriptor(*hierarchies.GetHierarchy(0), "Scout");
        // Announcing the new hierarchy yields the edit that gives the existing canvases a value
        // for it. Their single value Role thus becomes {Role, Mood2}.
        behaviors.UpdateDescriptorIndices(hierarchies.AnnounceHierarchy(hierarchies.InsertHierarchy("Mood2", false)));
        CCatTreeCtrl& tree = bar.GetCatalogTree();
        std::unique_ptr<CFunction> flee = bar.CreateEmptyBehavior("Flee");
        // The tree item is made from the function before ownership moves to the composite, since
        // the pointer is empty after the move.
        tree.InsertFunctionItem(tree.m_hBehaviors, *flee);
        behaviors.Add(std::move(flee));
        // Patrol ends up with {Role, Mood2}, {Guard, Mood2} and {Scout, Mood2}. No two of a
        // behavior's canvases may have the same values.
        AddCanvas(*behaviors.FindBehavior("Patrol"), "Guard");
        AddCanvas(*behaviors.FindBehavior("Patrol"), "Scout");
        // Flee gets {Scout, Mood2} and below {Guard, Mood2}, and so has no canvas at Role's
        // default. The tests on moving and deleting count on that difference from Patrol.
        behaviors.FindBehavior("Flee")->GetPolymorphism(0)->SetIndices(Array({"Scout", "Mood2"}));
        AddStartNode(*behaviors.FindBehavior("Flee")->GetPolymorphism(0));
        AddCanvas(*behaviors.FindBehavior("Flee"), "Guard");
        // The model was changed directly, so everything is marked as modified by hand for the save
        // to write it.
        for (int i = 0; i < behaviors.GetBehaviorCount(); ++i)
            behaviors.GetBehavior(i)->SetModified(true);
        bar.SetModified(true);
        hierarchies.SetModified(true);
        ASSERT_TRUE(bar.SaveProject(Project(), Project()));
        StartFrame();
        m_pView = m_frame->GetDescriptorView();
        m_frame->GetProjectTabs()->setCurrentWidget(m_pView);
        m_pView->setFocus();
    }
    // The reverse of Values: builds the string array that a canvas takes, in the same order.
    static CStringArray Array(const std::vector<std::string>& values) {
        CStringArray out;
        for (const std::string& v : values)
            out.Add(CString(v));
        return out;
    }
    // The one rectangle a canvas needs to compile: where it starts and ends.
    static void AddStartNode(CNetwork& network) {
        auto node = std::make_unique<CNode>();
        node->m_bInitial = 1;
        node->m_bFinal = 1;
        network.AddElement(std::move(node));
    }
    static void AddCanvas(CBehavior& behavior, const char* pszRole) {
        auto pNetwork = std::make_unique<CNetwork>();
        pNetwork->SetIndices(Array({pszRole, "Mood2"}));
        AddStartNode(*pNetwork);
        behavior.AddPolymorphism(std::move(pNetwork));
    }
    // Each canvas's values as the saved file holds them.
    std::vector<std::vector<std::string>> Saved(const char* pszFile) {
        CFile file;
        if (!file.Open(ProjectFile(pszFile).GetString(), CFile::modeRead))
            return {};
        std::unique_ptr<CBehavior> pBehavior = ReadBehaviorImage(file, CString(pszFile));
        std::vector<std::vector<std::string>> out;
        for (const auto& pNetwork : pBehavior->GetPolymorphisms())
            out.push_back(Values(pNetwork->GetIndices()));
        return out;
    }
    // The build page's lines that contain ERROR. Find gives the position, with 0 for a line that
    // starts with the word, and a negative number when it is absent.
    std::vector<std::string> BuildErrors() {
        std::vector<std::string> errors;
        for (int i = 0; i < GetBuildPage().GetLineCount(); ++i)
            if (GetBuildPage().GetLine(i).strText.Find("ERROR") >= 0)
                errors.push_back(GetBuildPage().GetLine(i).strText.str());
        return errors;
    }
};

}  // namespace

TEST_F(DescriptorFollowTest, ADescriptorMovedToAnotherHierarchyKeepsEveryBehavioursCanvasesApart) {
    ASSERT_EQ(CanvasValues(), (std::vector<std::string>{"Role", "Mood2"}));   // Main is shown
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, Rect(Item("Scout")).center() + QPoint(20, 0));
    ASSERT_TRUE(Tree().BeginDrag(Item("Scout")));
    // If Scout's canvases just fell back to Role, Patrol's third canvas would become {Role,
    // Mood2}, the same as its first. Instead the value has to move to Mood2's place.
    DropAt(*m_pView, Tree(), Rect(Item("Mood2")).center());
    ASSERT_EQ(Tree().GetParentItem(Item("Scout")), Item("Mood2"));
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(CanvasValues(), (std::vector<std::string>{"Role", "Mood2"}));

    m_frame->ExecuteCommand(ID_COMPILE);   // saves first
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list. The same pattern is used further down.
    EXPECT_TRUE(BuildErrors().empty()) << BuildErrors().front();
    // The third canvas went from {Scout, Mood2} to {Role, Scout}: Role's place falls back to its
    // default and Scout takes over Mood2's. The Guard canvas is untouched.
    EXPECT_EQ(Saved("Patrol.btn"), (std::vector<std::vector<std::string>>{
                                       {"Role", "Mood2"}, {"Guard", "Mood2"}, {"Role", "Scout"}}));
    EXPECT_EQ(Saved("Flee.btn"), (std::vector<std::vector<std::string>>{{"Role", "Scout"}, {"Guard", "Mood2"}}));
    EXPECT_EQ(Saved("Main.btn"), (std::vector<std::vector<std::string>>{{"Role", "Mood2"}}));
}

TEST_F(DescriptorFollowTest, ADeletionThatWouldMakeTwoCanvasesAlikeIsRefused) {
    // Patrol's Guard canvas would become its Role canvas.
    MenuOn(Item("Guard"), "&Delete");
    // Only Patrol is named. Flee's Guard canvas would become {Role, Mood2} as well, but Flee has
    // no other canvas with those values.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Cannot delete descriptor: behavior 'Patrol' would have two "
                                                 "polymorphisms with the same descriptors.     "}));
    EXPECT_TRUE(Item("Guard"));
    m_frame->ExecuteCommand(ID_COMPILE);
    EXPECT_TRUE(BuildErrors().empty());
}

// The caret set while the tree is behind the Catalog tab is in view once the
// Descriptors tab is clicked.
TEST_F(DescriptorTreeViewTest, TheCaretSetBehindItsTabIsInViewWhenTheTabIsClicked) {
    MakeMood();
    m_frame->resize(640, 300);   // a tree a few rows high
    QTabWidget* pTabs = m_frame->GetProjectTabs();
    QTabBar* pBar = pTabs->tabBar();
    const int nCatalog = pTabs->indexOf(m_frame->GetCatalogView());
    const int nDescriptors = pTabs->indexOf(m_pView);
    // Puts the tree at its top before it is hidden, so that Calm's row can come into view only
    // through the later selection.
    Tree().SelectItem(Tree().GetRootItem());   // the tree at its top
    QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, pBar->tabRect(nCatalog).center());
    ASSERT_FALSE(m_pView->isVisible());
    const QRect viewport = m_pView->viewport()->rect();

    // Selected while the view is hidden; the scrolling has to be made up for when the tab is
    // shown.
    Tree().SelectItem(Item("Calm"));
    QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, pBar->tabRect(nDescriptors).center());
    ASSERT_TRUE(m_pView->isVisible());
    // Measured directly, not with Rect, because Rect scrolls to the item and the check below would
    // then pass whatever the view had done.
    const QRect row = m_pView->visualRect(m_pView->GetModel()->IndexOf(Item("Calm")));
    ASSERT_LT(viewport.height(), 6 * row.height()) << "the six rows fit: nothing to scroll";
    EXPECT_TRUE(m_pView->viewport()->rect().contains(row)) << row.y();
}

namespace {

// Flee's file is write-protected once the frame runs, and its first canvas has
// a condition that names Role's global.
class ReadOnlyFollowerTest : public DescriptorFollowTest {
protected:
    void SetUp() override {
        DescriptorFollowTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the frame is used.
        if (HasFatalFailure())
            return;
        CBehavior* pFlee = Behaviors().FindBehavior("Flee");
        // Added in memory only, after the project was saved. It makes Flee depend on the global
        // gRole in addition to its values.
        pFlee->GetPolymorphism(0)->AddElement(std::make_unique<CCondition>())->SetExpression("gRole == \"Guard\"");
        std::filesystem::permissions(m_root / "project" / "Flee.btn", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        // The behavior was loaded while its file was still writable. Activating the application
        // makes it look at the file again.
        m_frame->OnActivateApp();   // the protection is noticed
        ASSERT_TRUE(pFlee->IsReadOnly());
        m_boxes.Clear();
    }
    // Runs even when SetUp failed fatally, so the write permission is put back before the base
    // fixture cleans up.
    void TearDown() override {
        std::filesystem::permissions(m_root / "project" / "Flee.btn", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
        DescriptorFollowTest::TearDown();
    }
    CBehaviorComposite& Behaviors() { return GetBehaviorComposite(m_frame->GetProjectBar().GetCatalog()); }
    // The tree's items in pre-order, every canvas's values and expressions, the globals.
    std::vector<std::string> State() {
        // A snapshot as plain lines, so that one comparison covers the tree, the canvases and the
        // globals, and a failure shows the line that differs.
        std::vector<std::string> state;
        for (CTreeIterator it(Tree()); !it.IsDone(); it.Next())
            state.push_back("item " + Tree().GetItemText(it.GetItem()).str());
        for (int b = 0; b < Behaviors().GetBehaviorCount(); ++b)
            for (const auto& pNetwork : Behaviors().GetBehavior(b)->GetPolymorphisms()) {
                // One line per canvas: the behavior's name, its values, then each element's
                // expression in brackets, as in 'Flee: Scout Mood2' followed by the expressions.
                std::string line = Behaviors().GetBehavior(b)->GetName().str() + ":";
                for (const std::string& value : Values(pNetwork->GetIndices()))
                    line += " " + value;
                for (const CElement* pElement : pNetwork->Elements().GetElements())
                    line += " [" + pElement->GetExpression().str() + "]";
                state.push_back(line);
            }
        for (const std::string& name : PolyGlobals())
            state.push_back("global " + name);
        return state;
    }
};

}  // namespace

// Each edit of the hierarchies that Flee's canvases would have to follow, its
// values or its use of a global, is refused naming Flee's file, and nothing
// changes: the tree, any canvas, the globals, the document.
TEST_F(ReadOnlyFollowerTest, EditsThatWouldChangeAReadOnlyBehaviourAreRefused) {
    const auto f2 = [this](const char* pszItem, const char* pszName) {
        QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                          Rect(Item(pszItem)).center() + QPoint(20, 0));
        QTest::keyClick(m_pView, Qt::Key_F2);
        if (m_pView->IsEditingLabel())   // a refused rename opens no editor
            TypeLabel(pszName);
    };
    const struct {
        const char* what;
        std::function<void()> edit;
        // The words that complete the refusal after 'Cannot', so 'move descriptor' is expected as
        // 'Cannot move descriptor.'
        const char* action;
    } cases[] = {
        {"a value Flee uses, renamed", [&] { f2("Scout", "Scouter"); }, "rename descriptor"},
        {"the hierarchy whose global Flee uses, renamed", [&] { f2("Role", "Roles"); }, "rename descriptor"},
        {"Rename from the menu", [&] { MenuOn(Item("Mood2"), "&Rename"); }, "rename descriptor"},
        {"a hierarchy moved", [&] { MenuOn(Item("Mood2"), "Move &Up"); }, "move descriptor"},
        {"a hierarchy deleted", [&] { MenuOn(Item("Mood2"), "&Delete"); }, "delete descriptor"},
        {"a hierarchy inserted", [&] { MenuOn(Tree().GetRootItem(), "&Insert Descriptor Category"); },
         "insert new descriptor catagory"},
        {"a value Flee uses, dropped on another hierarchy",
         [&] {
             QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                               Rect(Item("Scout")).center() + QPoint(20, 0));
             // A failure here leaves only the lambda; the loop still makes its checks for this
             // case.
             ASSERT_TRUE(Tree().BeginDrag(Item("Scout")));
             DropAt(*m_pView, Tree(), Rect(Item("Mood2")).center());
         },
         "move selection"},
    };
    // Taken once for the whole loop: as no edit may change anything, each case starts from and
    // must return to this same state.
    const std::vector<std::string> before = State();
    const bool bModified = m_frame->GetDocument().IsModified();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.Clear();
        c.edit();
        EXPECT_EQ(Texts(), (std::vector<std::string>{"BTN file 'Flee.btn' is read-only.  Cannot " +
                                                     std::string(c.action) + ".   "}));
        EXPECT_FALSE(m_pView->IsEditingLabel());
        EXPECT_EQ(State(), before);
        EXPECT_EQ(m_frame->GetDocument().IsModified(), bModified);
    }
    // A value no read-only canvas holds is renamed as before.
    m_boxes.Clear();
    // Inserting a descriptor changes no canvas, so it is allowed although Flee uses Guard. The new
    // Sentry is then renamed freely, since no canvas has it as a value.
    MenuOn(Item("Guard"), "&Insert Descriptor");
    TypeLabel("Sentry");
    f2("Sentry", "Sentinel");
    EXPECT_TRUE(Texts().empty()) << Texts().front();
    EXPECT_TRUE(Item("Sentinel"));
}

// Renaming a hierarchy renames its global and every use of it, in every
// behaviour's expressions, bindings and compound actions: the project still
// compiles without an error.
TEST_F(DescriptorFollowTest, AHierarchyRenamedKeepsTheExpressionsUsingItsGlobalValid) {
    CBehaviorComposite& behaviors = GetBehaviorComposite(m_frame->GetProjectBar().GetCatalog());
    CNetwork& mainCanvas = *behaviors.FindBehavior("Main")->GetPolymorphism(0);
    // The compound action below binds a variable called role, so the canvas gets a local string of
    // that name for the project to compile.
    auto pRole = std::make_unique<CVariable>();
    pRole->SetName("role");
    pRole->SetType(1);   // string
    mainCanvas.m_locals.Add(std::move(pRole));
    CElement* pCondition = mainCanvas.AddElement(std::make_unique<CCondition>());
    // Names the global twice as a bare word and once inside a string, to show that the rename
    // reaches both.
    pCondition->SetExpression("gRole == \"Guard\" || gRole == \"gRole\"");
    auto pMulti = std::make_unique<CMultiNode>();
    CVariable role;
    role.SetName("role");
    pMulti->m_entries.Add(std::make_unique<CMultiEntry>(CBinding(role, "", "gRole")));
    // AddElement takes ownership and returns the base type, so the cast gets back the compound
    // node, whose entries are checked after the rename.
    auto* pCompound = static_cast<CMultiNode*>(mainCanvas.AddElement(std::move(pMulti)));
    // Patrol's Guard canvas, which is not the one shown: the rename must reach canvases the user
    // is not looking at.
    CNetwork& patrol = *behaviors.FindBehavior("Patrol")->GetPolymorphism(1);
    CElement* pPatrolCondition = patrol.AddElement(std::make_unique<CCondition>());
    pPatrolCondition->SetExpression("gRole != \"\" && gMood2 != gRole");
    behaviors.FindBehavior("Main")->SetModified(true);
    behaviors.FindBehavior("Patrol")->SetModified(true);
    // A clean compile before the rename, so that an error in the second one can only come from the
    // rename.
    m_frame->ExecuteCommand(ID_COMPILE);
    ASSERT_TRUE(BuildErrors().empty()) << BuildErrors().front();

    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, Rect(Item("Role")).center() + QPoint(20, 0));
    QTest::keyClick(m_pView, Qt::Key_F2);
    TypeLabel("Roles");
    EXPECT_TRUE(Texts().empty()) << Texts().front();
    EXPECT_EQ(PolyGlobals(), (std::vector<std::string>{"gRoles", "gMood2"}));
    // Whole words only: the text inside the string is a word too, as a Replace All finds it.
    EXPECT_EQ(pCondition->GetExpression(), "gRoles == \"Guard\" || gRoles == \"gRoles\"");
    EXPECT_EQ(pCompound->m_entries.GetAt(0)->m_pBinding->GetExpression(), "gRoles");
    // Both uses of gRole changed and gMood2, the other hierarchy's global, did not.
    EXPECT_EQ(pPatrolCondition->GetExpression(), "gRoles != \"\" && gMood2 != gRoles");
    m_frame->ExecuteCommand(ID_COMPILE);
    EXPECT_TRUE(BuildErrors().empty()) << BuildErrors().front();
}

// The breakpoints' constraints name the hierarchy's global too: they follow
// the rename the same whole-word way, and the list is to be written again.
TEST_F(DescriptorFollowTest, AHierarchyRenamedRewritesTheBreakpointConstraintsUsingItsGlobal) {
    CBehaviorComposite& behaviors = GetBehaviorComposite(m_frame->GetProjectBar().GetCatalog());
    CNetwork& mainCanvas = *behaviors.FindBehavior("Main")->GetPolymorphism(0);
    CBreakpointList& list = m_frame->GetBreakpoints();
    // In the first constraint gRoles2 merely begins with the old name and must stay as it is,
    // while the bare and the quoted gRole change. The second names only the other global and must
    // come through unchanged.
    const char* constraints[] = {"gRole == \"Guard\" && gRoles2 == \"gRole\"", "gMood2 != \"\""};
    for (const char* pszConstraint : constraints) {
        // Each breakpoint gets a condition of its own to sit on. Their expressions avoid gRole, so
        // only the constraints are affected by the rename.
        CElement* pCondition = mainCanvas.AddElement(std::make_unique<CCondition>());
        pCondition->SetExpression("gMood2 != \"\"");
        CBreakpoint* pBreakpoint = list.AddBreakpoint(std::make_unique<CBreakpoint>(&mainCanvas, pCondition));
        ASSERT_NE(pBreakpoint, nullptr);
        pBreakpoint->m_strConstraint = pszConstraint;
    }
    // Adding the breakpoints may have marked the list, so the mark is cleared; the check further
    // down then proves that the rename set it.
    list.SetDirty(false);

    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, Rect(Item("Role")).center() + QPoint(20, 0));
    QTest::keyClick(m_pView, Qt::Key_F2);
    TypeLabel("Roles");
    ASSERT_TRUE(Texts().empty()) << Texts().front();
    const std::vector<std::string> expected = {"gRoles == \"Guard\" && gRoles2 == \"gRoles\"", "gMood2 != \"\""};
    const auto Constraints = [](const CBreakpointList& breakpoints) {
        std::vector<std::string> texts;
        for (int i = 0; i < breakpoints.GetCount(); ++i)
            texts.push_back(breakpoints.GetAt(i)->m_strConstraint.str());
        // Sorted, as is the expected list, so that the comparison does not depend on the order in
        // which the list keeps or reloads its breakpoints.
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Constraints(list), sorted);
    EXPECT_TRUE(list.IsDirty());

    // Written by the next save, and read back so.
    m_frame->ExecuteCommand(ID_FILE_SAVE);
    // Emptied before loading, so that the constraints compared next can only have come from the
    // saved file.
    list.RemoveAll();
    ASSERT_TRUE(list.Load(CString((m_root / "project").string()), m_frame->GetProjectBar().GetCatalog()));
    EXPECT_EQ(Constraints(list), sorted);
}
