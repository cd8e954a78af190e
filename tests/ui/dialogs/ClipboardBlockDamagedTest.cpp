// Damaged canvas clipboard blocks (tests/data/clipboard_block/damaged/, the fuzz
// target's finds among them), pasted without a display: a refused block leaves the
// canvas as it was; an accepted one undoes to the canvas before it and every redo
// gives the same canvas.
#include "ui/canvas/CanvasClipboardBlock.h"

#include "tests/model/BtnTestCanvas.h"

#include "model/canvas/Drawable.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "platform/Archive.h"
#include "platform/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path DamagedDir() { return fs::path(ORVALENT_TEST_DATA_DIR) / "clipboard_block" / "damaged"; }

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Record(CNetwork& net) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    net.Serialize(ar);
    ar.Close();
    return file.Detach();
}

// Pastes the block into a canvas with one rectangle; true when it was accepted.
// Either way the canvas must behave as the comment at the top says.
bool PasteAndCheck(const std::vector<uint8_t>& block) {
    CNetwork net;
    btn_test::AddNode(net, "X()", 0, 0);
    const std::vector<uint8_t> before = Record(net);
    if (!PasteClipboardBlock(net, block)) {
        EXPECT_EQ(Record(net), before);
        EXPECT_FALSE(net.CanUndo());
        return false;
    }
    if (!net.CanUndo())
        return true;   // an empty image: nothing was added
    net.Undo();
    net.Select(false);
    EXPECT_EQ(Record(net), before);
    net.Redo();
    net.Select(false);
    const std::vector<uint8_t> redone = Record(net);
    net.Undo();
    net.Select(false);
    EXPECT_EQ(Record(net), before);
    net.Redo();
    net.Select(false);
    EXPECT_EQ(Record(net), redone);
    return true;
}

TEST(ClipboardBlockDamaged, KnownBlocks) {
    const struct {
        const char* file;
        bool bAccepted;
    } cases[] = {
        // A condition at coordinates far beyond the reach of any canvas.
        {"beyond_stored_limit.bin", false},
        {"count_past_end.bin", false},   // the count names one byte more than follows
        {"cut_image.bin", false},        // the image ends inside a record
        // A box turned inside out with a connector to a far free end: routing
        // once left the integer range on it.
        {"inside_out_node.bin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(PasteAndCheck(ReadBytes(DamagedDir() / c.file)), c.bAccepted);
    }
}

// A block whose objects lie within reach but far off any canvas: pasted, they
// land on the canvas (its right edge), where they can be stored and reached.
TEST(ClipboardBlockDamaged, PasteOfFarObjectsBringsThemOntoTheCanvas) {
    CNetwork source;
    CElement* pNode = btn_test::AddNode(source, "Far()", 0, 0);
    pNode->m_rect = CRect(kMaxStoredCoordinate - 60, 0, kMaxStoredCoordinate - 5, 40);
    source.Select(true);
    const std::vector<uint8_t> block = MakeClipboardBlock(source);

    CNetwork net;
    btn_test::AddNode(net, "X()", 0, 0);
    ASSERT_TRUE(PasteClipboardBlock(net, block));   // (10, 10) further, then back onto the canvas
    EXPECT_EQ(net.UnionBounds(CRect(), true), CRect(net.m_nWidth - 55, 10, net.m_nWidth, 50));
    ASSERT_TRUE(net.CanUndo());
    net.Undo();
    const CPoint topLeft(100, 100);
    ASSERT_TRUE(PasteClipboardBlock(net, block, &topLeft));
    EXPECT_EQ(net.UnionBounds(CRect(), true).TopLeft(), topLeft);
}

// Every file of the folder, also those added later.
TEST(ClipboardBlockDamaged, EveryDamagedBlockPastesWithoutHarm) {
    int nFiles = 0;
    for (const auto& entry : fs::directory_iterator(DamagedDir())) {
        SCOPED_TRACE(entry.path().filename().string());
        ++nFiles;
        PasteAndCheck(ReadBytes(entry.path()));
    }
    EXPECT_GE(nFiles, 4);
}

}  // namespace
