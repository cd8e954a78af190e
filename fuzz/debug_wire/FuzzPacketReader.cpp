// A connection's byte stream, cut into reads by the input itself: packets come
// out whole, in order, never longer than a peer may send.
#include "debugger/PacketReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte chooses the read size, so the same stream is cut many ways.
    const size_t step = size_t(data[0] % 17) + 1;
    ++data;
    --size;
    KWX_PacketReader whole, cut;
    std::vector<KWX_NetBase::Packet> a, b;
    const bool okWhole = whole.Feed(data, size, [&](KWX_NetBase::Packet&& p) { a.push_back(std::move(p)); });
    bool okCut = true;
    for (size_t pos = 0; pos < size && okCut; pos += step)
        okCut = cut.Feed(data + pos, std::min(step, size - pos),
                         [&](KWX_NetBase::Packet&& p) { b.push_back(std::move(p)); });
    if (okWhole != okCut || a.size() != b.size())
        __builtin_trap();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type || a[i].payload != b[i].payload ||
            a[i].payload.size() > size_t(KWX_NetBase::kMaxPayload))
            __builtin_trap();
    return 0;
}
