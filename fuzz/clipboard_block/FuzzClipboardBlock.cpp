// Pastes arbitrary bytes as the canvas's clipboard block into a canvas with a node.
// A refused block must leave the canvas as it was; none may crash or hang; an
// accepted paste must undo to the canvas before it, every redo must give the same
// canvas, and what was pasted must copy and paste again. With
// ORV_FUZZ_WRITE_SEED=<file> the block of a canvas holding every kind of object is
// written there first, as a seed.
#include "ui/canvas/CanvasClipboardBlock.h"

#include "tests/model/BtnTestCanvas.h"

#include "model/canvas/Network.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

std::vector<uint8_t> Record(CNetwork& net) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    net.Serialize(ar);
    ar.Close();
    return file.Detach();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* pszSeed = std::getenv("ORV_FUZZ_WRITE_SEED")) {
        CNetwork net;
        btn_test::FillRichCanvas(net);
        net.Select(true);
        const std::vector<uint8_t> block = MakeClipboardBlock(net);
        std::ofstream(pszSeed, std::ios::binary).write(reinterpret_cast<const char*>(block.data()),
                                                       std::streamsize(block.size()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMessageBoxRecorder* s_pMessages = new CMessageBoxRecorder();
    s_pMessages->Clear();
    CNetwork net;
    btn_test::AddNode(net, "X()", 0, 0);
    const std::vector<uint8_t> before = Record(net);
    if (!PasteClipboardBlock(net, data, size)) {
        if (Record(net) != before)
            std::abort();   // a refused block changed the canvas
        return 0;
    }
    const std::vector<uint8_t> copy = MakeClipboardBlock(net);
    if (net.CanUndo()) {
        net.Undo();
        net.Select(false);
        if (Record(net) != before)
            std::abort();   // the undo of a paste left something behind
        // The redo reads the pasted objects back from an image, which keeps
        // coordinates within the stored limit: from then on each redo is the same.
        net.Redo();
        net.Select(false);
        const std::vector<uint8_t> redone = Record(net);
        net.Undo();
        net.Select(false);
        if (Record(net) != before)
            std::abort();
        net.Redo();
        net.Select(false);
        if (Record(net) != redone)
            std::abort();   // a redo that differs from the one before
    }
    CNetwork again;
    if (!PasteClipboardBlock(again, copy))
        std::abort();   // what was pasted must copy
    return 0;
}
