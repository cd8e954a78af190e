#pragma once
// The canvas's private clipboard block, without a display: a little-endian int32
// byte count n, then n bytes of the selection image of the copied objects (the
// canvas image written in the selection mode). Paste reads such a block into a
// canvas and records the paste.
#include "platform/Geometry.h"

#include <cstdint>
#include <vector>

class CNetwork;

// The block of the canvas's selected objects.
std::vector<uint8_t> MakeClipboardBlock(CNetwork& network);

// Pastes the block's objects, selected, at (10, 10) from where they were copied,
// or with the top-left of their bounds at *pTopLeft; they get fresh ids, cannot
// take over the canvas's initial, catch and always marks, and one paste command
// is appended (already done). A damaged block (count out of range, an image the
// archive refuses) is refused: false, with the canvas and its history as they were.
bool PasteClipboardBlock(CNetwork& network, const uint8_t* pData, size_t nSize, const CPoint* pTopLeft = nullptr);
inline bool PasteClipboardBlock(CNetwork& network, const std::vector<uint8_t>& block,
                                const CPoint* pTopLeft = nullptr) {
    return PasteClipboardBlock(network, block.data(), block.size(), pTopLeft);
}
