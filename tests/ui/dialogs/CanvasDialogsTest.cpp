// The small canvas dialogs: canvas size limits, the Quick-Zoom geometry and
// picking, and comments stored as the lines the edit shows.
#include "ui/dialogs/CanvasDialogs.h"

#include "ui/canvas/EditCommandApply.h"

#include "tests/ui/dialogs/CanvasDialogTestProject.h"

#include "model/canvas/Condition.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Node.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

// CheckCanvasDimension returns an empty string for acceptance. Both ends of the range count as
// inside: 150 and 2500 pass, 149 and 2501 do not. Spaces around the number are ignored, but a
// trailing letter refuses the whole text. 99999999999 does not fit a 32-bit int and must be
// refused, not wrapped round to some other number.
TEST(CanvasSize, AcceptsOnlyTheRange) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"149", false}, {"150", true}, {"2500", true}, {"2501", false},
                 {"", false},    {"12a", false}, {" 800 ", true}, {"99999999999", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int n = -1;
        const CString problem = CheckCanvasDimension(c.text, n);
        EXPECT_EQ(problem.IsEmpty(), c.ok);
    }
    // A number outside the range and a text that is no number get different messages.
    int n = 0;
    EXPECT_EQ(CheckCanvasDimension("149", n).str(), "Please enter an integer between 150 and 2500.");
    EXPECT_EQ(CheckCanvasDimension("x", n).str(), "Please enter an integer.");
}

// Both edits hold bad values at first, and either alone would bring up the same range message. The
// count of one message is therefore what shows that OnOK stops at the first refusal.
TEST(CanvasSize, DialogChecksTheHeightFirstThenApplies) {
    DialogApp();
    CMessageBoxRecorder messages;
    CNetwork net;
    CCanvasSizeDlg dlg;
    dlg.m_nWidth = net.m_nWidth;
    dlg.m_nHeight = net.m_nHeight;
    dlg.OnInitDialog();
    dlg.GetWidthEdit()->setText("100");
    dlg.GetHeightEdit()->setText("3000");
    dlg.OnOK();
    ASSERT_EQ(messages.Messages().size(), 1u);   // one refusal: the height's
    EXPECT_EQ(messages.Messages()[0].text.str(), "Please enter an integer between 150 and 2500.");
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // A refused OK does not copy the edit into the member: 3000 stays in the edit while m_nHeight
    // keeps the 1000 taken from the new canvas.
    EXPECT_EQ(dlg.m_nHeight, 1000);

    dlg.GetWidthEdit()->setText("1500");
    dlg.GetHeightEdit()->setText("800");
    dlg.OnOK();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // Accepting only fills the dialog's members. The canvas changes when the caller passes them to
    // ApplyCanvasSize, which makes the change undoable.
    CCanvasCommandContext context;
    context.pNetwork = &net;
    context.bEditable = true;
    EXPECT_TRUE(ApplyCanvasSize(context, dlg.m_nWidth, dlg.m_nHeight));
    EXPECT_EQ(net.m_nWidth, 1500);
    EXPECT_EQ(net.m_nHeight, 800);
    net.Undo();
    EXPECT_EQ(net.m_nWidth, 1000);
}

// The text is typed key by key because QLineEdit does not apply its validator to setText. Of
// "1x2-3 .4" the letter, minus, space and dot are dropped, which leaves 1234.
TEST(CanvasSize, FieldsTakeOnlyDigits) {
    DialogApp();
    CCanvasSizeDlg dlg;
    dlg.m_nWidth = 1000;
    dlg.m_nHeight = 800;
    dlg.OnInitDialog();
    for (QLineEdit* pEdit : {dlg.GetWidthEdit(), dlg.GetHeightEdit()}) {
        pEdit->clear();
        QTest::keyClicks(pEdit, "1x2-3 .4");
        EXPECT_EQ(pEdit->text().toStdString(), "1234");
    }
}

// The scale is canvas units per screen pixel: the larger of the two ratios, but at least 1, so a
// small canvas is not enlarged. Offsets are in canvas units. For 2000x1000 on 1024x768 the width
// decides, 2000 / 1024 = 1.953; the screen is then 768 * 1.953 = 1500 units high, and (1500 -
// 1000) / 2 = 250 centres the canvas.
TEST(QuickZoom, ScalesDownOnlyAndCentres) {
    struct Case {
        int w, h, sw, sh;
        double scale;
        int ox, oy;
    } cases[] = {
        {2000, 1000, 1024, 768, 2000.0 / 1024, 0, 250},
        {600, 400, 1024, 768, 1.0, 212, 184},
        {1000, 3072, 1024, 768, 4.0, 1548, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const CZoomGeometry zoom = ComputeZoomGeometry(c.w, c.h, c.sw, c.sh);
        EXPECT_DOUBLE_EQ(zoom.dScale, c.scale);
        EXPECT_EQ(zoom.nOffsetX, c.ox);
        EXPECT_EQ(zoom.nOffsetY, c.oy);
    }
    // At scale 1 the mapping only subtracts the offsets: 312 - 212 = 100 and 284 - 184 = 100.
    const CZoomGeometry zoom = ComputeZoomGeometry(600, 400, 1024, 768);
    EXPECT_EQ(ZoomToCanvas(zoom, 212, 184), CPoint(0, 0));
    EXPECT_EQ(ZoomToCanvas(zoom, 312, 284), CPoint(100, 100));
}

TEST(QuickZoom, PicksElementsBeforeConnectorsAndShowsThemSelected) {
    DialogApp();
    CNetwork net;
    net.m_nWidth = 2000;
    net.m_nHeight = 1000;
    auto node = std::make_unique<CNode>();
    node->m_rect = CRect(100, 100, 300, 250);
    CDrawable* pNode = net.AddElement(std::move(node));
    // ZoomPick takes canvas coordinates, not screen ones, and gives null where nothing lies.
    EXPECT_EQ(ZoomPick(net, CPoint(150, 150)), pNode);
    EXPECT_EQ(ZoomPick(net, CPoint(1500, 900)), nullptr);

    CZoomDlg dlg;
    dlg.m_pNetwork = &net;
    dlg.OnInitDialog(QSize(1024, 768));
    EXPECT_DOUBLE_EQ(dlg.m_dScale, 2000.0 / 1024);
    EXPECT_EQ(dlg.m_nOffsetY, 250);
    // Screen (100, 220) is canvas (195, 179): on the rectangle.
    dlg.OnMouseMove(QPoint(100, 220));
    EXPECT_EQ(dlg.m_pPicked, pNode);
    EXPECT_TRUE(pNode->IsSelected());
    // Screen (900, 700) maps to about (1757, 1117), below the canvas height of 1000. Leaving the
    // node must clear both the pick and the selection that hovering set.
    dlg.OnMouseMove(QPoint(900, 700));
    EXPECT_EQ(dlg.m_pPicked, nullptr);
    EXPECT_FALSE(pNode->IsSelected());
    // A click closes the dialog even with no element under it. The middle of the screen maps to
    // the middle of the canvas: 512 * 1.953 = 1000, and 384 * 1.953 - 250 = 500.
    dlg.OnLeftButtonDown(QPoint(512, 384));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_ptPicked, CPoint(1000, 500));
}

// The separator goes between lines only, so an empty line in the middle survives as two separators
// in a row. The result is cut at 2499 characters.
TEST(CommentText, DisplayedLinesJoinWithCrLf) {
    EXPECT_EQ(JoinDisplayedLines({}).str(), "");
    EXPECT_EQ(JoinDisplayedLines({"a", "", "b"}).str(), "a\r\n\r\nb");
    const CString longLine(std::string(3000, 'x').c_str());
    EXPECT_EQ(JoinDisplayedLines({longLine}).GetLength(), 2499);
}

TEST(CommentDialog, WrappedLinesBecomeLinesOfTheirOwn) {
    DialogApp();
    CTooltipDlg dlg;
    dlg.m_strText = "first\r\nsecond";
    dlg.show();
    EXPECT_EQ(dlg.GetEdit()->toPlainText().toStdString(), "first\nsecond");
    // The narrow width forces the text to wrap, and the events must run before accept so that the
    // layout it reads has the new width.
    dlg.GetEdit()->setFixedWidth(120);
    dlg.GetEdit()->setPlainText("one two three four five six seven eight nine ten eleven twelve");
    QApplication::processEvents();
    dlg.accept();
    const std::string text = dlg.m_strText.str();
    EXPECT_NE(text.find("\r\n"), std::string::npos) << text;
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        EXPECT_EQ(text[i - 1], '\r');
    EXPECT_EQ(text.back(), 'e');   // nothing after the last line
    dlg.close();
}

TEST(CommentDialog, ReminderAndReadOnly) {
    DialogApp();
    CTooltipDlg dlg;
    dlg.m_bReminder = true;
    dlg.m_bReadOnly = true;
    dlg.m_strText = "check";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Edit Reminder (Read-Only)");
    EXPECT_TRUE(dlg.GetEdit()->isReadOnly());

    // What the canvas does with it: nothing on a canvas that cannot be edited.
    CNetwork net;
    auto node = std::make_unique<CNode>();
    CDrawable* pNode = net.AddElement(std::move(node));
    // The context is not marked editable at first, so ApplyReminder refuses although a canvas and
    // a current node are set.
    CCanvasCommandContext context;
    context.pNetwork = &net;
    context.pCurrent = pNode;
    EXPECT_FALSE(ApplyReminder(context, dlg.m_strText));
    context.bEditable = true;
    EXPECT_TRUE(ApplyComment(context, "why"));
    // After one refused and one accepted call the history holds a single entry.
    EXPECT_EQ(net.GetHistorySize(), 1);
}
