// The descriptor tree of the started main frame, driven as a user would: its
// two menus and their commands, naming by label edits with the refused names,
// F2, the Delete key, drops within the tree, and a click on a descriptor's
// icon, which changes the polymorphism of the canvas shown.
#include "ui/frame/MainFrame.h"

#include "PopupDriver.h"
#include "StartedFrameTest.h"
#include "model/decl/Catalog.h"
#include "model/project/DescriptorTree.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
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

namespace {

std::vector<std::string> Values(const CStringArray& values) {
    std::vector<std::string> out;
    for (int i = 0; i < values.GetSize(); ++i)
        out.push_back(values.GetAt(i).str());
    return out;
}

class DescriptorTreeViewTest : public StartedFrameTest {
protected:
    void SetUp() override {
        SavedProjectTest::SetUp();
        StartFrame();
        m_pView = m_frame->GetDescriptorView();
        m_frame->GetProjectTabs()->setCurrentWidget(m_pView);
        m_pView->setFocus();
    }
    CPolyTreeCtrl& Tree() { return m_frame->GetProjectBar().GetDescriptorTree(); }
    HTREEITEM Item(const char* pszName) { return Tree().FindItem(pszName, Tree().GetRootItem()); }
    QRect Rect(HTREEITEM hItem) {
        m_pView->SyncExpansion();
        m_pView->HitTest(QPoint());   // lays out the rows the store just opened
        m_pView->scrollTo(m_pView->GetModel()->IndexOf(hItem));
        return m_pView->visualRect(m_pView->GetModel()->IndexOf(hItem));
    }
    // A click on the label (the item becomes the highlight), then the Menu key.
    std::vector<std::string> MenuOn(HTREEITEM hItem, const char* pszEntry) {
        QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, Rect(hItem).center() + QPoint(20, 0));
        EXPECT_EQ(Tree().GetSelectedItem(), hItem);
        CPopupDriver driver(pszEntry);
        QTest::keyClick(m_pView, Qt::Key_Menu);
        m_menuEnabled.clear();
        for (const std::string& entry : driver.Entries())
            m_menuEnabled.push_back(driver.IsEnabled(entry));
        return driver.Entries();
    }
    void TypeLabel(const char* pszText) {
        QPointer<QLineEdit> pEditor = qobject_cast<QLineEdit*>(m_pView->GetLabelEditor());
        ASSERT_TRUE(pEditor);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pEditor->hasFocus(); }));
        pEditor->selectAll();
        QTest::keyClick(pEditor, Qt::Key_Backspace);
        QTest::keyClicks(pEditor, pszText);
        QTest::keyClick(pEditor, Qt::Key_Return);
        QTRY_VERIFY(!m_pView->IsEditingLabel());
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : m_boxes.Messages())
            texts.push_back(m.text.str());
        return texts;
    }
    std::vector<std::string> CanvasValues() { return Values(m_frame->GetCurrentNetwork()->GetIndices()); }
    std::vector<std::string> PolyGlobals() {
        std::vector<std::string> names;
        const CVariables<CGlobal>& globals = m_frame->GetProjectBar().GetCatalog().GetPolymorphicGlobals();
        for (int i = 0; i < globals.GetSize(); ++i)
            names.push_back(globals.GetAt(i)->GetName().str());
        return names;
    }
    // Mood with the descriptors Angry and Calm, made through the menus.
    void MakeMood() {
        MenuOn(Tree().GetRootItem(), "&Insert Descriptor Category");
        TypeLabel("Mood");
        for (const char* pszName : {"Angry", "Calm"}) {
            MenuOn(Item("Mood"), "&Insert Descriptor");
            TypeLabel(pszName);
        }
        ASSERT_TRUE(Item("Angry") && Item("Calm"));
    }

    CTreeView* m_pView = nullptr;
    CMessageBoxRecorder m_boxes;
    std::vector<bool> m_menuEnabled;
};

}  // namespace

TEST_F(DescriptorTreeViewTest, TheRootsMenuInsertsACategoryNamedInItsLabel) {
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
    EXPECT_EQ(m_menuEnabled, (std::vector<bool>{true, false, false, false, true, true}));
    MakeMood();
    MenuOn(Item("Mood"), "Move &Up");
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
    EXPECT_EQ(Tree().GetItemImage(Item("Mood")), kPolyHierarchyValue);

    // The Delete key; with every hierarchy marked it does nothing.
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, Rect(Item("Calm")).center() + QPoint(20, 0));
    QTest::keyClick(m_pView, Qt::Key_Delete);
    EXPECT_FALSE(Item("Calm"));
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, Rect(Item("Mood")).center() + QPoint(20, 0));
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      Rect(Item("Empty")).center() + QPoint(20, 0));
    ASSERT_EQ(Tree().GetSelectedCount(), 2u);
    CPopupDriver driver(nullptr);
    QTest::keyClick(m_pView, Qt::Key_Menu);
    EXPECT_EQ(driver.Entries(), (std::vector<std::string>{"Delete"}));
    EXPECT_FALSE(driver.IsEnabled("Delete"));
    QTest::keyClick(m_pView, Qt::Key_Delete);
    EXPECT_TRUE(Item("Mood") && Item("Empty"));
}

TEST_F(DescriptorTreeViewTest, AReadOnlyProjectApdRefusesTheCommands) {
    std::filesystem::permissions(m_root / "project" / "Project.apd", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    m_frame = CreateMainFrame(Program(), m_profile);
    ASSERT_TRUE(m_frame->StartWith(Project()));
    m_frame->show();
    m_pView = m_frame->GetDescriptorView();
    m_frame->GetProjectTabs()->setCurrentWidget(m_pView);
    MenuOn(Tree().GetRootItem(), "&Insert Descriptor Category");
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Project APD file is read-only.  Cannot insert new descriptor catagory.   "}));
    EXPECT_FALSE(m_pView->IsEditingLabel());
    std::filesystem::permissions(m_root / "project" / "Project.apd", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

namespace {

// A drop of the tree's running drag at the item, as the view receives it.
void DropAt(CTreeView& view, CPolyTreeCtrl& tree, const QPoint& point) {
    std::unique_ptr<QMimeData> pData(MakeTreeDragData(tree, tree.m_draggedItems));
    QDragMoveEvent move(point, Qt::MoveAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
    // The view takes the drag when it enters, then its moves and the drop.
    QDragEnterEvent enter(point, Qt::MoveAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &enter);
    QCoreApplication::sendEvent(view.viewport(), &move);
    QDropEvent drop(QPointF(point), Qt::MoveAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &drop);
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
    EXPECT_EQ(Tree().GetItemImage(Item("Angry")), kPolyDescriptorValue);
    EXPECT_EQ(Tree().GetItemImage(Item("Mood")), kPolyHierarchyValue);
    EXPECT_EQ(Tree().GetSelectedItem(), Item("Angry"));
}
