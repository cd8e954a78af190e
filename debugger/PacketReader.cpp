/*
 * Converts between the five header bytes and a packet's type and little-endian payload length,
 * refusing a length out of range before memory is reserved.
 */
#include "debugger/PacketReader.h"

#include <cstdio>

bool KWX_PacketReader::TakeHeader() {
    // Feed works out the missing bytes from the payload's size, so it must start empty.
    m_partial.payload.clear();
    m_partial.connection.clear();
    m_partial.type = m_header[0];
    // A last byte of 0x80 or more gives a negative length, refused below.
    m_length = int32_t(uint32_t(m_header[1]) | uint32_t(m_header[2]) << 8 | uint32_t(m_header[3]) << 16 |
                       uint32_t(m_header[4]) << 24);
    if (m_length < 0 || m_length > KWX_NetBase::kMaxPayload) {
        char text[128];
        std::snprintf(text, sizeof text, "the peer announced a packet of %d bytes (at most %d are allowed)",
                      int(m_length), KWX_NetBase::kMaxPayload);
        m_error = text;
        return false;
    }
    m_partial.payload.reserve(size_t(m_length));
    return true;
}

void KWX_PacketReader::WriteHeader(uint8_t* out, int type, int32_t length) {
    // Lowest byte first: a length of 300 goes out as 44, 1, 0, 0.
    const uint32_t n = uint32_t(length);
    out[0] = uint8_t(type);
    out[1] = uint8_t(n);
    out[2] = uint8_t(n >> 8);
    out[3] = uint8_t(n >> 16);
    out[4] = uint8_t(n >> 24);
}
