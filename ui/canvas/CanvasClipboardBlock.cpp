#include "ui/canvas/CanvasClipboardBlock.h"

#include "ui/canvas/EditCommand.h"
#include "ui/canvas/EditCommandSupport.h"

#include "model/canvas/CanvasLimits.h"
#include "model/canvas/Connector.h"
#include "model/canvas/Element.h"
#include "model/canvas/Network.h"
#include "model/canvas/Node.h"
#include "platform/Archive.h"
#include "platform/Exception.h"
#include "platform/File.h"

#include <cstring>

std::vector<uint8_t> MakeClipboardBlock(CNetwork& network) {
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        network.SerializeSelected(ar);
        ar.Close();
    }
    const std::vector<uint8_t> image = file.Detach();
    const auto n = uint32_t(image.size());
    std::vector<uint8_t> block(4 + image.size());
    block[0] = uint8_t(n);
    block[1] = uint8_t(n >> 8);
    block[2] = uint8_t(n >> 16);
    block[3] = uint8_t(n >> 24);
    if (!image.empty())
        std::memcpy(block.data() + 4, image.data(), image.size());
    return block;
}

bool PasteClipboardBlock(CNetwork& network, const uint8_t* pData, size_t nSize, const CPoint* pTopLeft) {
    // Any program can put bytes under the format: the count must fit what came.
    if (!pData || nSize < 4)
        return false;
    const int32_t n = int32_t(uint32_t(pData[0]) | uint32_t(pData[1]) << 8 | uint32_t(pData[2]) << 16 |
                              uint32_t(pData[3]) << 24);
    if (n < 0 || size_t(n) > nSize - 4)
        return false;

    CElementComposite& elements = network.Elements();
    CNode* pInitial = elements.GetInitialNode();
    CNode* pCatch = elements.GetCatchNode();
    CNode* pAlways = elements.GetAlwaysNode();
    std::vector<CDrawable*> selectedBefore;
    network.CollectSelected(selectedBefore);
    CMemFile file(pData + 4, size_t(n));
    try {
        // The reader deselects the canvas and selects what it adds; a damaged image
        // takes its objects out again and leaves the selection as it was.
        CArchive ar(&file, CArchive::load, 4096);
        network.SerializeSelected(ar);
    } catch (const CException&) {
        return false;
    }
    if (network.HasSelection() == 0)
        return true;   // an empty image: nothing to paste, nothing to undo

    CSize offset(10, 10);
    if (pTopLeft) {
        const CRect bounds = network.UnionBounds(CRect(), true);
        offset = CSize(pTopLeft->x - bounds.left, pTopLeft->y - bounds.top);
    }
    // Pasted near the right or bottom edge, the copies stay on the canvas.
    CRect placed = network.UnionBounds(CRect(), true);
    placed.OffsetRect(offset.cx, offset.cy);
    offset += OffsetIntoCanvas(placed, network.m_nWidth, network.m_nHeight);
    if (!network.CanOffsetSelection(offset.cx, offset.cy)) {
        // Placed there, the objects could not be stored: take them out again.
        network.DetachSelected();
        network.DeleteSelected();
        network.Select(false);
        for (CDrawable* p : selectedBefore)
            p->Select(true);
        return false;
    }
    network.Offset(offset.cx, offset.cy, true);
    network.Connectors().UpdateTwins();
    network.Connectors().RerouteAll();
    if (pInitial)
        elements.SetInitialNode(pInitial);
    if (pCatch)
        elements.SetCatchNode(pCatch);
    if (pAlways)
        elements.SetAlwaysNode(pAlways);
    edit_command::RelinkToCatalog(network);
    network.ClearIds(true);
    network.ResetIds();
    network.AddCommand(std::make_unique<CPasteCommand>(&network));
    return true;
}
