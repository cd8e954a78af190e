// The canvas view as a widget on the offscreen platform: painting, a click and a
// drag through Qt's events, the polymorphism tabs and the in-place text editor.
#include "ui/canvas/GraphContainer.h"
#include "ui/canvas/GraphView.h"
#include "ui/canvas/InPlaceEdit.h"
#include "ui/canvas/InPlaceEditLogic.h"

#include "model/canvas/DebugMode.h"
#include "model/canvas/ViewState.h"
#include "tests/model/BtnTestCanvas.h"
#include "tests/ui/UiTestSupport.h"

#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QPainter>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace btn_test;

namespace {

// A view of 400 x 300 over a 600 x 500 canvas with rectangle A (100,100)-(200,175)
// and a text at (250,250)-(350,290).
class GraphViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs an application object before any widget is created, so this comes first.
        UiApp();
        SetDebugModeFlag(false);
        CanvasViewState() = CCanvasViewState();
        net.m_nWidth = 600;
        net.m_nHeight = 500;
        a = AddNode(net, "A()", 100, 100);
        text = AddText(net, "note\r\nsecond line");
        text->m_rect = CRect(250, 250, 350, 290);
        view = std::make_unique<CGraphView>();
        // Smaller than the canvas in both directions, so that the view has something to scroll.
        view->resize(400, 300);
        view->show();
        view->SetNetwork(&net);
    }
    void TearDown() override {
        // The view is destroyed while the canvas it points to still exists, and the view state is
        // reset afterwards so that no pointer to this test's objects remains.
        view.reset();
        CanvasViewState() = CCanvasViewState();
    }

    CNetwork net;
    CNode* a = nullptr;
    CText* text = nullptr;
    std::unique_ptr<CGraphView> view;
};

TEST_F(GraphViewTest, PaintsTheCanvasOnWhiteAndGreyBeyondIt) {
    QImage image(700, 600, QImage::Format_RGB32);
    // Red is neither of the expected colors, so a pixel that was never painted would fail the
    // checks.
    image.fill(Qt::red);
    {
        // The inner block ends the painter before the pixels are read; an image should not be
        // inspected while a painter is active on it.
        QPainter painter(&image);
        view->DrawCanvas(painter, QRect(0, 0, 700, 600));
    }
    // (20,20) is on the 600 x 500 canvas and clear of both objects, while (650,550) is past its
    // right and bottom borders.
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(650, 550), QColor(128, 128, 128));
    // Something of the rectangle is drawn inside its box.
    bool bDrawn = false;
    // Stops at the first pixel that is not white. The test asks only whether something is drawn in
    // the box, not what it looks like.
    for (int y = 100; y < 175 && !bDrawn; ++y)
        for (int x = 100; x < 200 && !bDrawn; ++x)
            bDrawn = image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(bDrawn);

    // The widget paints through the same path.
    const QImage grabbed = view->viewport()->grab().toImage();
    EXPECT_FALSE(grabbed.isNull());
}

// With no canvas set, painting still has to fill the whole area. A white part remains that covers
// (50,50) but does not reach (150,150).
TEST_F(GraphViewTest, AnEmptyViewPaintsWithoutACanvas) {
    view->SetNetwork(nullptr);
    QImage image(200, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    view->DrawCanvas(painter, QRect(0, 0, 200, 200));
    // Ended by hand, because here the painter shares the scope of the checks that read the image.
    painter.end();
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(150, 150), QColor(128, 128, 128));
}

TEST_F(GraphViewTest, AClickSelectsTheObjectUnderIt) {
    // The view is not scrolled, so viewport and canvas coordinates agree and the point is on A.
    // The later click at (380,50) is right of A and above it, on empty canvas, and clears both the
    // selection and the current object.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 130));
    EXPECT_TRUE(a->IsSelected());
    EXPECT_EQ(CanvasViewState().pCurrent, a);
    EXPECT_EQ(CanvasViewState().nState, STATE_IDLE);
    EXPECT_EQ(net.GetHistorySize(), 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(380, 50));
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(CanvasViewState().pCurrent, nullptr);
}

TEST_F(GraphViewTest, ADragMovesTheObjectAndUndoPutsItBack) {
    QWidget* pViewport = view->viewport();
    QTest::mousePress(pViewport, Qt::LeftButton, Qt::NoModifier, QPoint(150, 130));
    QTest::mouseMove(pViewport, QPoint(160, 140));
    // The distance counts from the press, not from the previous move: (190-150, 170-130) is
    // (40,40), so the box lands at (140,140)-(240,215), and the two moves make one command.
    QTest::mouseMove(pViewport, QPoint(190, 170));
    QTest::mouseRelease(pViewport, Qt::LeftButton, Qt::NoModifier, QPoint(190, 170));
    EXPECT_EQ(a->m_rect, CRect(140, 140, 240, 215));
    ASSERT_EQ(net.GetHistorySize(), 1);
    net.Undo();
    EXPECT_EQ(a->m_rect, CRect(100, 100, 200, 175));
}

TEST_F(GraphViewTest, ClicksFollowTheScrollPosition) {
    // Brings the text at the lower right into view, which is what scrolls the canvas. The check
    // below makes sure of it, since with no scrolling the test would prove nothing.
    view->Interaction().ShowObject(text, true, true);
    const CPoint scroll = view->GetScrollPosition();
    EXPECT_GT(scroll.x + scroll.y, 0);
    // Cleared so that the selection found afterwards can only come from the click. The click
    // subtracts the scroll offset from A's canvas point, and the view has to add it again.
    net.Select(false);
    view->UpdateSelection();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(150 - scroll.x, 130 - scroll.y));
    EXPECT_TRUE(a->IsSelected());
    // The canvas keeps its own copy of the scroll position.
    EXPECT_EQ(net.m_ptScroll, scroll);
}

TEST_F(GraphViewTest, ArrowKeysMoveTheSelectionWithoutScrolling) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 130));
    // Sent to the view and not to its viewport. A scroll area would normally use arrow keys to
    // scroll, so the test checks both that A moved one pixel and that the position stayed at the
    // origin.
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_EQ(a->m_rect.left, 101);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
}

TEST_F(GraphViewTest, ToolFlagsShowTheirCursorsAndTheToolDrawsOneConnector) {
    view->m_bConnectorMode = true;
    // The cursor is checked after a move over the viewport, once for each tool.
    QTest::mouseMove(view->viewport(), QPoint(300, 50));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::BitmapCursor);
    QWidget* pViewport = view->viewport();
    QTest::mousePress(pViewport, Qt::LeftButton, Qt::NoModifier, QPoint(150, 130));
    QTest::mouseMove(pViewport, QPoint(250, 200));
    // The release point is right of A and above the text, so the end stays free. The tool is used
    // up by this one connector, and the arrow cursor is back without a further move.
    QTest::mouseRelease(pViewport, Qt::LeftButton, Qt::NoModifier, QPoint(250, 200));
    EXPECT_EQ(net.Connectors().GetChildCount(), 1);
    EXPECT_FALSE(view->m_bConnectorMode);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
    view->m_bTextMode = true;
    QTest::mouseMove(view->viewport(), QPoint(300, 60));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::IBeamCursor);
}

// ---------------------------------------------------------------------------
// In-place text editing

TEST_F(GraphViewTest, LeavingAnUnchangedTextRecordsNothing) {
    // The editor is obtained from the class and not from a view, so it is one shared object and
    // must be asked which view it is attached to.
    CEditText& editor = CGraphView::GetTextEditor();
    editor.Attach(view.get(), text, CPoint(260, 260));
    ASSERT_TRUE(editor.IsAttachedTo(view.get()));
    // The canvas text is hidden while the editor stands in its place; the commit has to undo this
    // even when nothing changed.
    EXPECT_EQ(text->m_nHandle, kTextHidden);
    EXPECT_EQ(editor.toPlainText(), QString("note\nsecond line"));
    const CRect window = EditRectToWindow(text->m_rect, view->GetScrollPosition());
    // The editor sits where the box maps to in the window, including its margins and the scroll
    // offset.
    EXPECT_EQ(editor.geometry(), QRect(window.left, window.top, window.Width(), window.Height()));
    editor.Commit();
    EXPECT_FALSE(editor.IsAttached());
    EXPECT_EQ(text->m_strText, CString("note\r\nsecond line"));
    EXPECT_EQ(text->m_rect, CRect(250, 250, 350, 290));
    EXPECT_EQ(text->m_nHandle, kTextHandleNone);
    EXPECT_EQ(net.GetHistorySize(), 0);
}

TEST_F(GraphViewTest, AnEditedTextIsOneCommandThatUndoes) {
    CEditText& editor = CGraphView::GetTextEditor();
    editor.Attach(view.get(), text, CPoint(260, 260));
    // Everything is selected so that typing replaces the old text. The commit stores text and box
    // in the same command, which is why undo brings back both.
    editor.selectAll();
    QTest::keyClicks(&editor, "changed");
    editor.Commit();
    EXPECT_EQ(text->m_strText, CString("changed"));
    ASSERT_EQ(net.GetHistorySize(), 1);
    net.Undo();
    EXPECT_EQ(text->m_strText, CString("note\r\nsecond line"));
    EXPECT_EQ(text->m_rect, CRect(250, 250, 350, 290));
}

TEST_F(GraphViewTest, ANewTypedTextIsInsertedAndUndoRemovesIt) {
    CEditText& editor = CGraphView::GetTextEditor();
    editor.Attach(view.get(), nullptr, CPoint(50, 250));
    // The new text is put on the canvas as soon as editing starts, before anything is typed. It
    // only becomes an insert command on commit, so the count is the same afterwards but the
    // history then holds one entry.
    EXPECT_EQ(net.Texts().GetChildCount(), 2);
    QTest::keyClicks(&editor, "hello");
    editor.Commit();
    ASSERT_EQ(net.Texts().GetChildCount(), 2);
    auto* pNew = dynamic_cast<CText*>(net.Texts().GetChild(1));
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->m_strText, CString("hello"));
    ASSERT_EQ(net.GetHistorySize(), 1);
    net.Undo();
    EXPECT_EQ(net.Texts().GetChildCount(), 1);
}

TEST_F(GraphViewTest, EscapeInAnEmptyNewTextLeavesNoTrace) {
    CEditText& editor = CGraphView::GetTextEditor();
    editor.Attach(view.get(), nullptr, CPoint(50, 250));
    // Leaving a new text empty takes the provisional object off the canvas again, without a
    // command for either the insert or the removal.
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(editor.IsAttached());
    EXPECT_EQ(net.Texts().GetChildCount(), 1);
    EXPECT_EQ(net.GetHistorySize(), 0);
}

TEST_F(GraphViewTest, EscapeWithTextCommitsAndSelectsIt) {
    CEditText& editor = CGraphView::GetTextEditor();
    editor.Attach(view.get(), text, CPoint(260, 260));
    QTest::keyClick(&editor, Qt::Key_End);
    QTest::keyClicks(&editor, "!");
    // Escape does not discard the edit: the added character is committed as one command. It
    // differs from a plain commit in that the text ends up selected and current.
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(editor.IsAttached());
    EXPECT_TRUE(text->IsSelected());
    EXPECT_EQ(CanvasViewState().pCurrent, text);
    EXPECT_EQ(net.GetHistorySize(), 1);
}

TEST_F(GraphViewTest, ClearingAnExistingTextDeletesItUndoably) {
    CEditText& editor = CGraphView::GetTextEditor();
    editor.Attach(view.get(), text, CPoint(260, 260));
    // Committing an existing text with nothing in it counts as deleting it, and undo restores both
    // the content and the box.
    editor.clear();
    editor.Commit();
    EXPECT_EQ(net.Texts().GetChildCount(), 0);
    ASSERT_EQ(net.GetHistorySize(), 1);
    net.Undo();
    ASSERT_EQ(net.Texts().GetChildCount(), 1);
    // Read from the canvas rather than through the fixture's pointer, since a deleted text need
    // not come back as the same object.
    auto* pBack = dynamic_cast<CText*>(net.Texts().GetChild(0));
    EXPECT_EQ(pBack->m_strText, CString("note\r\nsecond line"));
    EXPECT_EQ(pBack->m_rect, CRect(250, 250, 350, 290));
}

TEST_F(GraphViewTest, ADoubleClickOnATextOpensTheEditor) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 270));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 270));
    CEditText& editor = CGraphView::GetTextEditor();
    EXPECT_TRUE(editor.IsAttachedTo(view.get()));
    EXPECT_EQ(editor.GetText(), text);
    // Showing another canvas ends the edit first, on the canvas it belongs to.
    CNetwork other;
    // The edit has to end while the old canvas is still shown, because the hidden text belongs to
    // it and needs its normal handle state back.
    view->SetNetwork(&other);
    EXPECT_FALSE(editor.IsAttached());
    EXPECT_EQ(text->m_nHandle, kTextHandleNone);
    // The view returns to the fixture's canvas before the local one goes out of scope, so it is
    // not left pointing at a destroyed canvas.
    view->SetNetwork(&net);
}

TEST_F(GraphViewTest, TheToolbarFieldSelectsExpressionWords) {
    CEditMy field;
    field.setText("Move(speed+1)");
    // The field is shown so that it has its real width, which the search below relies on.
    field.show();
    // A point over the given character position.
    const auto pointAt = [&field](int nPos) {
        // Tries one pixel after another until the field reports the wanted caret position, so the
        // test does not depend on font metrics. If no pixel matches, the point returned lies
        // outside the field.
        for (int x = 0; x < field.width(); ++x)
            if (field.cursorPositionAt(QPoint(x, field.height() / 2)) == nPos)
                return QPoint(x, field.height() / 2);
        return QPoint(-1, -1);
    };
    // In "Move(speed+1)" the word speed covers positions 5 to 9, so 7 is inside it. Position 4 is
    // the parenthesis, which is selected alone.
    QTest::mouseDClick(&field, Qt::LeftButton, Qt::NoModifier, pointAt(7));
    EXPECT_EQ(field.selectedText(), QString("speed"));
    EXPECT_TRUE(EditHasSelection(&field));
    EXPECT_TRUE(IsEditControl(&field));
    EXPECT_FALSE(IsEditControl(view.get()));
    QTest::mouseDClick(&field, Qt::LeftButton, Qt::NoModifier, pointAt(4));
    EXPECT_EQ(field.selectedText(), QString("("));
}

TEST(InPlaceEditLogic, WindowAndTextBoxConvertBothWays) {
    const CRect box(250, 250, 350, 290);
    const CPoint scroll(30, 40);
    const CRect window = EditRectToWindow(box, scroll);
    // Taking off the scroll offset gives (220,210)-(320,250). The window then extends 2 further to
    // the left and top, 5 to the right and 4 to the bottom, and the way back must remove exactly
    // the same amounts.
    EXPECT_EQ(window, CRect(218, 208, 325, 254));
    EXPECT_EQ(WindowToEditRect(window, scroll), box);
}

TEST(InPlaceEditLogic, SmallTextsKeepAUsableBox) {
    // The last two cases add 7 to the width and 6 to the height, the sums of the window margins.
    // The first gives what a text of 10 x 16 would, so smaller texts are raised to that size
    // before the margins are added.
    EXPECT_EQ(FitEditorSize(CSize(5, 10)), CSize(17, 22));
    EXPECT_EQ(FitEditorSize(CSize(11, 17)), CSize(18, 23));
    EXPECT_EQ(FitEditorSize(CSize(120, 48)), CSize(127, 54));
}

TEST(InPlaceEditLogic, LineBreaksRoundTripBetweenStoredAndShownForms) {
    // Stored texts use carriage return and line feed, the editor a line feed alone. A break at the
    // very end must survive both directions, or an unchanged text would look edited.
    EXPECT_EQ(StoredToEditorText("a\r\nb\r\n"), CString("a\nb\n"));
    EXPECT_EQ(EditorToStoredText("a\nb\n"), CString("a\r\nb\r\n"));
    EXPECT_EQ(EditorToStoredText(StoredToEditorText("x\r\ny")), CString("x\r\ny"));
}

TEST(InPlaceEditLogic, ADoubleClickSelectsAWordOfTheExpression) {
    // The caret counts characters from 0 in a line of 13. A word runs from one delimiter to the
    // next, and a delimiter under the caret is selected by itself.
    struct Case {
        int caret;
        const char* word;
    } cases[] = {
        {6, "speed"},   // inside the word
        {5, "speed"},   // at its start
        {4, "("},       // a delimiter alone
        {10, "+"},
        {13, ""},       // the end of the line
        {0, "Move"},
    };
    const CString line = "Move(speed+1)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caret);
        // The range is half open: the end is the position after the last character. For caret 6
        // that is 5 to 10, so five characters are taken, and at the end of the line start and end
        // coincide.
        int nStart = -1, nEnd = -1;
        FindWordAt(line, c.caret, nStart, nEnd);
        EXPECT_EQ(line.Mid(nStart, nEnd - nStart), CString(c.word));
    }
    int nStart = -1, nEnd = -1;
    FindWordAt("a b", 1, nStart, nEnd);   // on a blank: the word before it
    EXPECT_EQ(CString("a b").Mid(nStart, nEnd - nStart), CString("a"));
}

// ---------------------------------------------------------------------------
// Polymorphism tabs

class GraphContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiApp();
        SetDebugModeFlag(false);
        CanvasViewState() = CCanvasViewState();
        behavior = std::make_unique<CBehavior>();
        behavior->SetName("Guard");
        // Each canvas gets its name both as its index, which becomes the tab text, and as the
        // expression of its only rectangle. The behavior takes over ownership of the canvases.
        for (const char* index : {"Day", "Night", "Dawn"}) {
            auto pNetwork = std::make_unique<CNetwork>();
            pNetwork->m_indices.Add(index);
            AddNode(*pNetwork, index, 50, 50);
            behavior->AddPolymorphism(std::move(pNetwork));
        }
        container = std::make_unique<CGraphContainer>();
        container->resize(500, 400);
        // The first hook supplies the indices for a newly inserted canvas. The others are left
        // empty, so these tests also run the container without them.
        container->SetHooks({[] {
                                 CStringArray indices;
                                 indices.Add("Any");
                                 return indices;
                             },
                             nullptr, nullptr, nullptr});
        container->show();
        // Comes last, since the tabs are built from the canvases the behavior holds at this
        // moment.
        container->SetBehavior(behavior.get());
    }
    void TearDown() override {
        // The pages refer to canvases owned by the behavior, so the container has to go first.
        container.reset();
        CanvasViewState() = CCanvasViewState();
        SetDebugModeFlag(false);
    }
    QStringList Texts() const {
        QStringList texts;
        for (int i = 0; i < container->count(); ++i)
            texts << container->tabText(i);
        return texts;
    }

    std::unique_ptr<CBehavior> behavior;
    std::unique_ptr<CGraphContainer> container;
};

TEST_F(GraphContainerTest, TabsFollowThePolymorphisms) {
    EXPECT_EQ(Texts(), (QStringList{"Day", "Night", "Dawn"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(container->GetView(i)->GetNetwork(), behavior->GetPolymorphism(i));
    // With three tabs, 3 is one past the end. An index outside the range changes nothing and
    // returns 0.
    EXPECT_EQ(container->SetTabText(3, "x"), 0);
    EXPECT_EQ(container->SetTabText(-1, "x"), 0);
    container->SetBehavior(nullptr);
    EXPECT_EQ(container->count(), 0);
}

TEST_F(GraphContainerTest, TheMenuIsGreyedWhenTheBehaviourCannotChange) {
    using C = CGraphContainer;
    // The last argument is the number of tabs. Deleting needs at least two, so that a behavior
    // keeps one canvas, while duplicating works with one. Debug mode and a read-only behavior each
    // rule out changes.
    EXPECT_TRUE(C::IsTabCommandEnabled(C::ID_INSERT_POLYMORPHISM, behavior.get(), 3));
    EXPECT_TRUE(C::IsTabCommandEnabled(C::ID_DELETE_POLYMORPHISM, behavior.get(), 3));
    EXPECT_FALSE(C::IsTabCommandEnabled(C::ID_DELETE_POLYMORPHISM, behavior.get(), 1));
    EXPECT_TRUE(C::IsTabCommandEnabled(C::ID_DUPLICATE_POLYMORPHISM, behavior.get(), 1));
    SetDebugModeFlag(true);
    EXPECT_FALSE(C::IsTabCommandEnabled(C::ID_INSERT_POLYMORPHISM, behavior.get(), 3));
    SetDebugModeFlag(false);
    behavior->SetReadOnly(true);
    EXPECT_FALSE(C::IsTabCommandEnabled(C::ID_DUPLICATE_POLYMORPHISM, behavior.get(), 3));
    // The command is called directly, without the menu, to show that execution checks the same
    // condition and does not rely on the greyed item.
    container->ExecTabCommand(0, C::ID_INSERT_POLYMORPHISM);   // refused
    EXPECT_EQ(container->count(), 3);
}

TEST_F(GraphContainerTest, InsertAppendsAPolymorphismWithTheDescriptorIndices) {
    // The tab given is 0, yet the new canvas goes to the end, at index 3, and becomes the active
    // page. Its label "Any" comes from the hook set in SetUp.
    container->ExecTabCommand(0, CGraphContainer::ID_INSERT_POLYMORPHISM);
    ASSERT_EQ(behavior->GetPolymorphismCount(), 4);
    EXPECT_EQ(Texts().last(), QString("Any"));
    EXPECT_EQ(container->currentIndex(), 3);
    EXPECT_TRUE(behavior->IsModified());
}

TEST_F(GraphContainerTest, DeleteRemovesTheClickedTabAndItsCanvas) {
    container->setCurrentIndex(1);
    // Makes the rectangle on the doomed canvas the current object. After the deletion pCurrent
    // must be null, or it would point into a canvas that is gone.
    container->GetView(1)->Interaction().ShowObject(
        behavior->GetPolymorphism(1)->Elements().GetChild(0), true, false);
    ASSERT_NE(CanvasViewState().pCurrent, nullptr);
    container->ExecTabCommand(1, CGraphContainer::ID_DELETE_POLYMORPHISM);
    EXPECT_EQ(Texts(), (QStringList{"Day", "Dawn"}));
    EXPECT_EQ(behavior->GetPolymorphismCount(), 2);
    EXPECT_EQ(CanvasViewState().pCurrent, nullptr);
}

TEST_F(GraphContainerTest, DuplicateCopiesTheCanvasWithAnEmptyHistory) {
    CNetwork* pSource = behavior->GetPolymorphism(1);
    pSource->m_nWidth = 1234;
    pSource->Elements().GetChild(0)->Select(true);
    // The arrow key puts one command into the source's history, so that the empty history of the
    // copy means something. The copy takes the size, indices and elements, and is added at the end
    // rather than next to its source.
    container->GetView(1)->Interaction().OnArrowKey(GraphArrow::Right);
    ASSERT_EQ(pSource->GetHistorySize(), 1);
    container->ExecTabCommand(1, CGraphContainer::ID_DUPLICATE_POLYMORPHISM);
    ASSERT_EQ(behavior->GetPolymorphismCount(), 4);
    CNetwork* pCopy = behavior->GetPolymorphism(3);
    EXPECT_EQ(pCopy->GetIndicesText(), CString("Night"));
    EXPECT_EQ(pCopy->m_nWidth, 1234);
    EXPECT_EQ(pCopy->Elements().GetChildCount(), 1);
    EXPECT_EQ(pCopy->GetHistorySize(), 0);
    EXPECT_EQ(Texts().last(), QString("Night"));
}

TEST_F(GraphContainerTest, DraggingTabZeroOntoTwoSwapsOnlyThoseTwo) {
    CNetwork* pDay = behavior->GetPolymorphism(0);
    CNetwork* pNight = behavior->GetPolymorphism(1);
    CNetwork* pDawn = behavior->GetPolymorphism(2);
    QTabBar* pBar = container->tabBar();
    const QPoint from = pBar->tabRect(0).center();
    const QPoint to = pBar->tabRect(2).center();
    QTest::mousePress(pBar, Qt::LeftButton, Qt::NoModifier, from);
    // Built by hand so that it carries the left button as held down. Five pixels to the right are
    // enough to turn the press into a tab drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(5, 0)), pBar->mapToGlobal(QPointF(from + QPoint(5, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pBar, &move);
    EXPECT_TRUE(container->IsDraggingTab());
    // The swap happens on release, and only the tab under the release point counts: Day and Dawn
    // change places while Night, in between, keeps its own.
    QTest::mouseRelease(pBar, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_FALSE(container->IsDraggingTab());
    EXPECT_EQ(behavior->GetPolymorphism(0), pDawn);
    EXPECT_EQ(behavior->GetPolymorphism(1), pNight);
    EXPECT_EQ(behavior->GetPolymorphism(2), pDay);
    EXPECT_EQ(Texts(), (QStringList{"Dawn", "Night", "Day"}));
    // Each page has to move with its canvas, not just the labels. The dragged tab stays the active
    // one, now at index 2.
    EXPECT_EQ(container->GetView(0)->GetNetwork(), pDawn);
    EXPECT_EQ(container->GetView(2)->GetNetwork(), pDay);
    EXPECT_EQ(container->currentIndex(), 2);
}

TEST_F(GraphContainerTest, ADropOnTheDraggedTabChangesNothing) {
    CNetwork* pDay = behavior->GetPolymorphism(0);
    container->SwapTabs(0, 0);
    // Index 7 does not exist with three tabs. Like a swap of a tab with itself, this is ignored
    // and does not mark the behavior as modified.
    container->SwapTabs(0, 7);
    EXPECT_EQ(behavior->GetPolymorphism(0), pDay);
    EXPECT_FALSE(behavior->IsModified());
}

TEST_F(GraphContainerTest, TheActivePageOwnsTheCurrentObject) {
    // A selected object on every canvas: only the active page's may be current.
    for (int i = 0; i < 3; ++i)
        behavior->GetPolymorphism(i)->Elements().GetChild(0)->Select(true);
    behavior->SetCurrentPolymorphism(1);
    // Setting the same behavior again rebuilds the pages and opens the one the behavior names as
    // current. The selected object of that page becomes pCurrent, and changing the tab hands it on
    // to the next page's object.
    container->SetBehavior(behavior.get());
    EXPECT_EQ(container->currentIndex(), 1);
    EXPECT_EQ(CanvasViewState().pCurrent, behavior->GetPolymorphism(1)->Elements().GetChild(0));
    container->setCurrentIndex(2);
    EXPECT_EQ(CanvasViewState().pCurrent, behavior->GetPolymorphism(2)->Elements().GetChild(0));
}

TEST_F(GraphContainerTest, ARightClickOnAnInactiveTabActivatesItAndDeleteRemovesIt) {
    QTabBar* pBar = container->tabBar();
    ASSERT_EQ(container->currentIndex(), 0);
    CNetwork* pDay = behavior->GetPolymorphism(0);
    CNetwork* pDawn = behavior->GetPolymorphism(2);
    bool bWasActive = false;
    bool bDeleteEnabled = false;
    // Choose "Delete Polymorphism" once the menu is open.
    QTimer::singleShot(0, [&] {
        auto* pMenu = dynamic_cast<QMenu*>(QApplication::activePopupWidget());
        if (!pMenu)
            return;
        // Noted while the menu is open, because after the deletion index 2 no longer exists. It
        // shows that the clicked tab is activated before the menu appears.
        bWasActive = container->currentIndex() == 2;
        for (QAction* pAction : pMenu->actions())
            if (pAction->text() == "Delete Polymorphism") {
                bDeleteEnabled = pAction->isEnabled();
                pMenu->setActiveAction(pAction);
            }
        QTest::keyClick(pMenu, Qt::Key_Return);
    });
    // The menu runs its own event loop, so the timer had to be started beforehand to choose an
    // item from within it. Execution continues here only after the menu has closed and its command
    // has run.
    emit pBar->customContextMenuRequested(pBar->tabRect(2).center());
    EXPECT_TRUE(bWasActive);
    EXPECT_TRUE(bDeleteEnabled);
    EXPECT_EQ(Texts(), (QStringList{"Day", "Night"}));
    EXPECT_EQ(behavior->GetPolymorphism(0), pDay);
    EXPECT_EQ(behavior->IndexOfPolymorphism(pDawn), -1);
}

}  // namespace
