// The canvas clipboard: the block's bytes through QMimeData, paste placement,
// fresh ids and kept marks, undo and redo of a paste, and damaged blocks that are
// refused with the canvas and its history left as they were.
#include "ui/canvas/CanvasClipboard.h"

#include "ui/canvas/CanvasClipboardBlock.h"
#include "ui/canvas/EditCommand.h"

#include "UiTestSupport.h"
#include "tests/model/BtnTestCanvas.h"

#include "model/canvas/Drawable.h"
#include "model/canvas/ViewState.h"
#include "model/canvas/Network.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace btn_test;

namespace {

// Checks canvas copy, cut and paste without a frame, calling the edit commands directly on
// networks. A copied selection becomes a block, a four-byte count followed by the serialized
// image, which travels in a QMimeData, through the application clipboard or as plain bytes.
// Pasting reads it back, gives the copies new ids, selects them and records one history step. The
// tests observe this through selection references, element lookups and byte snapshots of the whole
// canvas, so a refused paste can be shown to have changed nothing.
std::vector<CElemRef> Selection(const CNetwork& net) {
    std::vector<CElemRef> refs;
    SaveSelectionRefs(net, refs);
    return refs;
}

// The class is part of the lookup because rectangles and connectors are numbered separately:
// connector 0 exists beside rectangle 0.
CNode* NodeById(const CNetwork& net, int id) {
    return dynamic_cast<CNode*>(net.Elements().FindById(id, RUNTIME_CLASS(CNode)));
}

// A(0) initial, B(1), connector A->B, C(2) unselected; A, B and the connector selected.
struct Canvas {
    CNetwork net;
    CNode* a;
    CNode* b;
    Canvas() {
        // Clipboard access and text drawing in Qt need an application object, so this comes before
        // any canvas work.
        UiApp();
        a = AddNode(net, "A()", 100, 100);
        b = AddNode(net, "B()", 300, 100);
        Connect(net, a, b);
        AddNode(net, "C()", 500, 400);
        net.Connectors().RerouteAll();
        // Clears whatever is selected first, so that exactly A, B and their connector are copied
        // and C shows that unselected objects stay behind.
        net.Select(false);
        a->Select(true);
        b->Select(true);
        net.Connectors().GetChild(0)->Select(true);
    }
};

// The elements of a QByteArray are char, which may be signed. As uint8_t a byte of 0xFF is 255
// rather than -1, which the shifts and comparisons rely on.
std::vector<uint8_t> Bytes(const QByteArray& array) {
    return std::vector<uint8_t>(array.begin(), array.end());
}

}  // namespace

TEST(CanvasClipboard, MimeDataCarriesTheCountAndTheSelectionImage) {
    Canvas f;
    // Drawn once, as a shown canvas is: the labels are laid out.
    CanvasEditCommands::MakePicture(f.net);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    f.net.SerializeSelected(ar);
    // Closing flushes what the archive still buffers; detaching the memory earlier could give a
    // short image.
    ar.Close();
    const std::vector<uint8_t> image = file.Detach();

    const std::unique_ptr<QMimeData> data = CanvasEditCommands::MakeMimeData(f.net);
    ASSERT_TRUE(data->hasFormat(CanvasClipboardMimeType()));
    const std::vector<uint8_t> block = Bytes(data->data(CanvasClipboardMimeType()));
    ASSERT_EQ(block.size(), image.size() + 4);
    // The count is stored low byte first: an image of 300 bytes starts with 44, 1, 0, 0, since 44
    // + 1 * 256 = 300. Each byte is widened before its shift so the top one cannot overflow a
    // signed int.
    const uint32_t n = uint32_t(block[0]) | uint32_t(block[1]) << 8 | uint32_t(block[2]) << 16 |
                       uint32_t(block[3]) << 24;
    EXPECT_EQ(n, image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), block.begin() + 4));
    // Copying changes nothing, the selection included.
    EXPECT_EQ(Selection(f.net), (std::vector<CElemRef>{{0, 0}, {0, 1}, {2, 0}}));

    // The picture covers the selection with 20 to spare on every side.
    ASSERT_TRUE(data->hasImage());
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    CRect bounds = f.net.Connectors().UnionHandleBounds(f.net.UnionBounds(CRect(), true), true);
    // 20 on the left plus 20 on the right; the height works the same way.
    EXPECT_EQ(picture.width(), bounds.Width() + 40);
    EXPECT_EQ(picture.height(), bounds.Height() + 40);
    // One rectangle is 100 wide, while A and B together reach from 100 to 400, so a picture of
    // only one of them would fail here.
    EXPECT_GT(bounds.Width(), 150);   // both rectangles
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));
}

TEST(CanvasClipboard, PastingTwicePutsBothCopiesAtTheSamePlaceWithFreshIds) {
    Canvas f;
    const std::unique_ptr<QMimeData> data = CanvasEditCommands::MakeMimeData(f.net);
    const int before = f.net.GetHistorySize();
    ASSERT_TRUE(CanvasEditCommands::Paste(f.net, data.get()));
    // Rectangles 0 to 2 and connector 0 are taken, so the copies become 3, 4 and connector 1. The
    // second paste continues with 5, 6 and connector 2.
    EXPECT_EQ(Selection(f.net), (std::vector<CElemRef>{{0, 3}, {0, 4}, {2, 1}}));
    EXPECT_EQ(NodeById(f.net, 3)->m_rect, CRect(110, 110, 210, 185));
    ASSERT_TRUE(CanvasEditCommands::Paste(f.net, data.get()));
    EXPECT_EQ(Selection(f.net), (std::vector<CElemRef>{{0, 5}, {0, 6}, {2, 2}}));
    // The shift of 10 is measured from the copied position, not from the previous paste: A at 100,
    // 100 gives 110, 110 both times.
    EXPECT_EQ(NodeById(f.net, 5)->m_rect, CRect(110, 110, 210, 185));
    EXPECT_EQ(NodeById(f.net, 6)->GetExpression(), "B()");
    EXPECT_EQ(f.net.GetHistorySize(), before + 2);
    // The pasted connector joins the pasted rectangles.
    auto* k = dynamic_cast<CConnector*>(f.net.Connectors().FindById(2, RUNTIME_CLASS(CConnector)));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->m_pStart, NodeById(f.net, 5));
    EXPECT_EQ(k->m_pEnd, NodeById(f.net, 6));
    // The canvas's own initial rectangle keeps the mark; the pasted copy of it does not take it.
    EXPECT_EQ(f.net.Elements().GetInitialNode(), NodeById(f.net, 0));
    EXPECT_FALSE(NodeById(f.net, 3)->m_bInitial);
}

TEST(CanvasClipboard, PasteFromTheContextMenuPutsTheTopLeftAtThePoint) {
    Canvas f;
    const std::unique_ptr<QMimeData> data = CanvasEditCommands::MakeMimeData(f.net);
    // This state is shared and not part of the canvas. The paste has to return it to idle, which
    // is checked below.
    CanvasViewState().nState = STATE_PASTE_AT_POINT;
    const CPoint point(700, 600);
    ASSERT_TRUE(CanvasEditCommands::Paste(f.net, data.get(), &point));
    EXPECT_EQ(CanvasViewState().nState, STATE_IDLE);
    // Passing true limits the bounds to the selection, which after a paste is the copy alone. With
    // every object counted, the left edge would be A's 100.
    const CRect bounds = f.net.UnionBounds(CRect(), true);
    EXPECT_EQ(bounds.left, 700);
    EXPECT_EQ(bounds.top, 600);
}

TEST(CanvasClipboard, UndoAndRedoOfAPasteKeepTheIds) {
    Canvas f;
    const std::vector<uint8_t> block = MakeClipboardBlock(f.net);
    CNetwork target;
    AddNode(target, "X()", 0, 0);
    const std::vector<uint8_t> before = WriteCanvas(target);
    ASSERT_TRUE(PasteClipboardBlock(target, block));
    // Pasted into a canvas with its own initial rectangle: A's copy is not initial.
    EXPECT_EQ(target.Elements().GetInitialNode(), NodeById(target, 0));
    // The selection is cleared before each later snapshot, so that what paste, undo or redo leaves
    // selected plays no part in the byte comparison.
    target.Select(false);
    const std::vector<uint8_t> pasted = WriteCanvas(target);

    target.Undo();
    target.Select(false);
    EXPECT_EQ(WriteCanvas(target), before);
    target.Redo();
    // X holds rectangle 0, so A and B come in as 1 and 2. The target had no connector, so the
    // pasted one gets 0.
    EXPECT_EQ(Selection(target), (std::vector<CElemRef>{{0, 1}, {0, 2}, {2, 0}}));
    target.Select(false);
    EXPECT_EQ(WriteCanvas(target), pasted);
    // A second round shows that redo can be repeated and does not hand out new ids each time.
    target.Undo();
    target.Redo();
    target.Select(false);
    EXPECT_EQ(WriteCanvas(target), pasted);
}

TEST(CanvasClipboard, DamagedBlocksAreRefusedAndChangeNothing) {
    Canvas f;
    const std::vector<uint8_t> good = MakeClipboardBlock(f.net);
    // Replaces only the count at the front and leaves the image intact, so a refusal can come only
    // from the count.
    auto withCount = [&](int32_t n) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data(), &n, 4);
        return b;
    };
    std::vector<uint8_t> truncated = good;
    truncated.resize(good.size() / 2);
    std::vector<uint8_t> truncatedWithCount = truncated;
    // Makes the count agree with the shortened data. A check of the length alone then passes, and
    // the damage shows only while the image is being read.
    const int32_t half = int32_t(truncated.size() - 4);
    std::memcpy(truncatedWithCount.data(), &half, 4);
    std::vector<uint8_t> garbage = good;
    // Starts after the count, so the stated length still matches and the refusal has to come from
    // the contents.
    for (size_t i = 8; i < garbage.size(); i += 3)
        garbage[i] = 0xFF;
    // A class name no drawable has, where the first text's class would be.
    const uint8_t foreign[] = {13, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 3, 0, 'C', 'Z', 'z'};
    // A rectangle's record where the texts are: a class the archive knows, of the wrong kind.
    std::vector<uint8_t> wrongKind;
    {
        CNetwork source;
        AddNode(source, "A()", 0, 0)->Select(true);
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        {
            // The inner block ends the selection mode right after this one Serialize, before the
            // loop below checks that the mode is off.
            CSelectionModeScope selectionMode;
            source.Elements().Serialize(ar);   // count and objects, as the texts' part would be
        }
        ar.Close();
        const std::vector<uint8_t> image = file.Detach();
        // With a correct count in front, the block is well formed and only the kind of its object
        // is wrong.
        const int32_t n = int32_t(image.size());
        wrongKind.resize(4);
        std::memcpy(wrongKind.data(), &n, 4);
        wrongKind.insert(wrongKind.end(), image.begin(), image.end());
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
    } cases[] = {
        {"empty", {}},
        {"short count", {1, 0}},
        {"negative count", withCount(-1)},
        {"count past the data", withCount(int32_t(good.size()))},
        {"truncated with the old count", truncated},
        {"truncated image", truncatedWithCount},
        {"overwritten bytes", garbage},
        {"foreign class", std::vector<uint8_t>(std::begin(foreign), std::end(foreign))},
        {"a rectangle among the texts", wrongKind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one canvas, so the snapshots are taken anew for each and a failure is
        // reported against the case that caused it.
        const std::vector<uint8_t> before = WriteCanvas(f.net);
        const std::vector<CElemRef> selection = Selection(f.net);
        const int history = f.net.GetHistorySize();
        // A new recorder for each case, so the count of one message below belongs to this paste
        // alone.
        CMessageBoxRecorder messages;
        QMimeData data;
        data.setData(CanvasClipboardMimeType(),
                     QByteArray(reinterpret_cast<const char*>(c.block.data()), qsizetype(c.block.size())));
        EXPECT_FALSE(CanvasEditCommands::Paste(f.net, &data));
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(std::string(messages.Messages()[0].text), "Unable to get Clipboard data");
        // Reading a block may stop midway. The mode must be off again even then, since it would
        // otherwise affect later serialization of whole canvases.
        EXPECT_FALSE(IsSelectionMode());
        EXPECT_EQ(WriteCanvas(f.net), before);
        EXPECT_EQ(Selection(f.net), selection);
        EXPECT_EQ(f.net.GetHistorySize(), history);
    }
}

TEST(CanvasClipboard, PasteWithoutTheFormatSaysSo) {
    Canvas f;
    CMessageBoxRecorder messages;
    QMimeData text;
    text.setText("A()");
    EXPECT_FALSE(CanvasEditCommands::CanPaste(&text, true));
    EXPECT_FALSE(CanvasEditCommands::Paste(f.net, &text));
    // Two calls but one message: CanPaste answers silently and only Paste reports.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(std::string(messages.Messages()[0].text), "Unable to get Clipboard data");
}

TEST(CanvasClipboard, CutThroughTheApplicationClipboardThenPaste) {
    Canvas f;
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    // Plain text first, so the watcher starts from a clipboard without a canvas block and the
    // change to true can only come from the cut.
    clipboard->setText("plain");
    CCanvasClipboardWatcher watcher;
    EXPECT_FALSE(watcher.HasCanvasFormat());
    ASSERT_TRUE(CanvasEditCommands::Cut(f.net));
    EXPECT_TRUE(watcher.HasCanvasFormat());
    // Cutting A and B leaves only C of the three rectangles.
    EXPECT_EQ(f.net.Elements().CountOfClass(RUNTIME_CLASS(CNode)), 1);
    EXPECT_TRUE(CanvasEditCommands::CanPaste(clipboard->mimeData(), true));
    CNetwork other;
    // Without a QMimeData argument the paste takes its data from the application clipboard, which
    // the cut has just filled.
    ASSERT_TRUE(CanvasEditCommands::Paste(other));
    EXPECT_EQ(other.Elements().CountOfClass(RUNTIME_CLASS(CNode)), 2);
    // Cut is undone as the delete it recorded.
    ASSERT_TRUE(CanvasEditCommands::Undo(f.net));
    EXPECT_EQ(f.net.Elements().CountOfClass(RUNTIME_CLASS(CNode)), 3);
}

TEST(CanvasClipboard, EnablingFollowsTheSelectionAndFrames) {
    Canvas f;
    EXPECT_TRUE(CanvasEditCommands::CanCopy(f.net));
    EXPECT_TRUE(CanvasEditCommands::CanCut(f.net, true));
    EXPECT_FALSE(CanvasEditCommands::CanCut(f.net, false));
    // Building the fixture records no undo step, so there is nothing to undo yet.
    EXPECT_FALSE(CanvasEditCommands::CanUndo(f.net, true));
    // A member of an unselected frame cannot be cut alone.
    auto frame = CSubBehavior::CreateFromSelection(f.net);
    ASSERT_NE(frame, nullptr);
    f.net.AddSubBehavior(std::move(frame));
    f.net.Select(false);
    f.a->Select(true);
    EXPECT_TRUE(CanvasEditCommands::CanCopy(f.net));
    EXPECT_FALSE(CanvasEditCommands::CanCut(f.net, true));
    f.net.Select(false);
    EXPECT_FALSE(CanvasEditCommands::CanCopy(f.net));
    // With nothing selected, Delete reports that it did nothing.
    EXPECT_FALSE(CanvasEditCommands::Delete(f.net));
    CanvasEditCommands::SelectAll(f.net);
    // HasSelection returns a count: three rectangles, one connector and the frame make 5.
    EXPECT_EQ(f.net.HasSelection(), 5);
}
