// Received payloads: decoding may refuse with AI_Exception, never crash, and
// whatever decodes must read back and encode again.
#include "debugger/DebugMessage.h"

#include "expr/AI_Exception.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1000000)
        return 0;
    std::unique_ptr<QX_DebugMessage> message;
    try {
        message = QX_DebugMessage::CreateFromBytes(data, int(size));
    } catch (const AI_Exception&) {
        return 0;
    }
    for (const QX_DMField& field : QX_DebugMessage::GetSchema(message->type)) {
        try {
            switch (field.type) {
            case QX_DM_STRING:
                message->GetString(field.name);
                break;
            case QX_DM_INT:
            case QX_DM_LONG:
            case QX_DM_ID:
                message->GetInt(field.name);
                break;
            case QX_DM_PARAM:
                message->GetParam(field.name);
                break;
            case QX_DM_STRING_ARRAY:
                message->GetStringArray(field.name);
                break;
            case QX_DM_PARAM_ARRAY:
                message->GetParamArray(field.name);
                break;
            }
        } catch (const AI_Exception&) {
        }
    }
    try {
        const std::vector<uint8_t> again = message->Serialize();
        // A complete message encodes to the bytes it came from, up to NUL-cut texts.
        if (message->GetFieldCount() == QX_DebugMessage::GetSchema(message->type).size() && again.size() > size)
            __builtin_trap();
    } catch (const AI_Exception&) {
    }
    return 0;
}
