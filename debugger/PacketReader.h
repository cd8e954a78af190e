#pragma once

#include "debugger/NetBase.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// Reassembles packets from the byte stream of one connection. The 5-byte
// header and the payload may each arrive split over any number of reads;
// several packets may arrive in one read. Every byte is the peer's, so an
// announced length is checked before anything is reserved for it.
class KWX_PacketReader {
public:
    // Feeds one read's bytes; each complete packet is handed to sink(Packet&&)
    // in stream order (the sink may take the payload or leave it). Returns false once the stream cannot be framed (a negative
    // length or one above kMaxPayload); Error() then says why and the reader
    // takes no further bytes.
    template <class Sink>
    bool Feed(const uint8_t* data, size_t size, Sink&& sink);

    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // True while a packet has started but not completed.
    bool InPacket() const { return m_headerFill > 0; }

    // Frames a packet header into `out` (5 bytes).
    static void WriteHeader(uint8_t* out, int type, int32_t length);

private:
    bool TakeHeader();

    uint8_t m_header[KWX_NetBase::kHeaderSize] = {};
    int m_headerFill = 0;
    int32_t m_length = 0;
    KWX_NetBase::Packet m_partial;
    std::string m_error;
};

template <class Sink>
bool KWX_PacketReader::Feed(const uint8_t* data, size_t size, Sink&& sink) {
    if (Failed())
        return false;
    size_t pos = 0;
    while (pos < size) {
        if (m_headerFill < KWX_NetBase::kHeaderSize) {
            const size_t take = std::min(size - pos, size_t(KWX_NetBase::kHeaderSize - m_headerFill));
            std::copy(data + pos, data + pos + take, m_header + m_headerFill);
            m_headerFill += int(take);
            pos += take;
            if (m_headerFill < KWX_NetBase::kHeaderSize)
                break;
            if (!TakeHeader())
                return false;
        }
        const size_t missing = size_t(m_length) - m_partial.payload.size();
        const size_t take = std::min(size - pos, missing);
        m_partial.payload.insert(m_partial.payload.end(), data + pos, data + pos + take);
        pos += take;
        if (m_partial.payload.size() == size_t(m_length)) {
            sink(std::move(m_partial));
            // A sink that only copied the payload leaves the buffer for the next packet.
            m_partial.payload.clear();
            m_headerFill = 0;
        }
    }
    return true;
}
