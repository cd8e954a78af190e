#include "debugger/NetMessage.h"

#include <cstring>

namespace {
// One per thread: encoded bytes stay valid until the same thread encodes again.
thread_local uint8_t t_typeBuffer[1];
}  // namespace

uint8_t* KWX_NetMessage::Serialize(int* pLen, bool bCopy) const {
    *pLen = 1;
    if (bCopy) {
        uint8_t* bytes = new uint8_t[1];
        bytes[0] = type;
        return bytes;
    }
    t_typeBuffer[0] = type;
    return t_typeBuffer;
}

bool KWX_NetMessage::Deserialize(const uint8_t* pData, int nLen, int* pPos) {
    if (nLen < 1)
        return false;
    type = pData[0];
    *pPos = 1;
    return true;
}
