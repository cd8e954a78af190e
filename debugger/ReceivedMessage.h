#pragma once
// What the network worker makes of a received data packet before the session
// takes it. The worker decodes every message; the variable reports that
// floods are made of it reduces to their few fields right there, so that the
// user-interface thread neither decodes them nor frees them, and holds
// nothing bigger than these fields until the engine stops.
#include "debugger/DebugMessage.h"
#include "platform/String.h"

#include <cstdint>
#include <memory>
#include <string>

// An eng_var_changed or eng_global_changed as its fields, the value as its
// display text.
struct QX_VariableReport {
    int nType = -1;
    int nEntity = -1;
    int nFrame = -1;
    CString strName;
    CString strValue;
};

// A received message: a variable report as its fields (message null), any
// other message whole, or why the payload is no message.
struct QX_ReceivedMessage {
    std::unique_ptr<QX_DebugMessage> message;
    QX_VariableReport report;
    std::string error;   // the decoding error; then neither of the above
    bool IsReport() const { return !message && error.empty(); }
};

bool QX_IsVariableReport(int nType);
// Throws AI_Exception for a missing field, as the message's getters do.
QX_VariableReport QX_ReadVariableReport(const QX_DebugMessage& m);
// Decodes a payload. A variable report that lacks a field stays a message,
// so that the session reports what is missing when it takes it.
QX_ReceivedMessage QX_DecodeReceived(const uint8_t* pData, int nLen);

// The display text of a value: %f floats, texts as they are, "(%f,%f,%f)"
// vectors, "non-NULL"/"NULL" data, "true"/"false"; other types give "".
CString QX_FormatDebugValue(const AI_Param& value);
// Appends "<type> [id = %d, frame = %d, var = %s, value = %s]", the
// description cut to 499 characters as the original's 500-byte buffer did.
void QX_AppendDescription(std::string& out, const QX_VariableReport& report);
