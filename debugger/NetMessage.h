#pragma once

#include <cstdint>

// Base of every network message: the type byte.
class KWX_NetMessage {
public:
    explicit KWX_NetMessage(uint8_t nType) : type(nType) {}
    virtual ~KWX_NetMessage() = default;

    // Returns the encoded bytes and sets *pLen. Without bCopy the bytes live in
    // this thread's build buffer until its next serialisation; with bCopy they
    // are a new block the caller frees with delete[].
    virtual uint8_t* Serialize(int* pLen, bool bCopy) const;
    // Reads the type byte; false when there is none.
    virtual bool Deserialize(const uint8_t* pData, int nLen, int* pPos);

    uint8_t type;
};
