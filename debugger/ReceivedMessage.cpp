#include "debugger/ReceivedMessage.h"

#include "debugger/DMFieldValue.h"
#include "debugger/DebugMessage.h"
#include "debugger/FormattedText.h"
#include "expr/AI_Param.h"

#include <charconv>
#include <exception>
#include <string_view>

namespace {

// A variable report read straight into its fields, in the order its schema
// gives them (entity, frame, varName, value) and by the fields' own readers,
// without making the message and its map of fields: floods are made of these.
// False for a report that ends early or holds a bad value; the message is then
// decoded whole, which keeps what it has or says what is wrong.
bool ReadReportFields(const uint8_t* pData, int nLen, QX_VariableReport* pReport) {
    QX_DMFieldValueId entity;
    QX_DMFieldValueInt frame;
    QX_DMFieldValueString name;
    QX_DMFieldValueParam value;
    int pos = 1;
    try {
        if (!entity.Deserialize(pData, nLen, &pos) || !frame.Deserialize(pData, nLen, &pos) ||
            !name.Deserialize(pData, nLen, &pos) || !value.Deserialize(pData, nLen, &pos))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    pReport->nType = pData[0];
    pReport->nEntity = entity.GetValue();
    pReport->nFrame = frame.GetValue();
    pReport->strName = CString(name.GetValue());
    pReport->strValue = QX_FormatDebugValue(value.GetValue());
    return true;
}

}  // namespace

bool QX_IsVariableReport(int nType) {
    return nType == QX_DM::eng_var_changed || nType == QX_DM::eng_global_changed;
}

QX_VariableReport QX_ReadVariableReport(const QX_DebugMessage& m) {
    QX_VariableReport report;
    report.nType = m.type;
    report.nEntity = m.GetInt("entity");
    report.nFrame = m.GetInt("frame");
    report.strName = CString(m.GetString("varName"));
    report.strValue = QX_FormatDebugValue(m.GetParam("value"));
    return report;
}

QX_ReceivedMessage QX_DecodeReceived(const uint8_t* pData, int nLen) {
    QX_ReceivedMessage received;
    if (pData && nLen > 0 && QX_IsVariableReport(pData[0]) && ReadReportFields(pData, nLen, &received.report))
        return received;
    try {
        received.message = QX_DebugMessage::CreateFromBytes(pData, nLen);
    } catch (const std::exception& e) {
        received.error = e.what();
        return received;
    }
    if (QX_IsVariableReport(received.message->type)) {
        try {
            received.report = QX_ReadVariableReport(*received.message);
            received.message.reset();
        } catch (const std::exception&) {
            received.report = QX_VariableReport();   // stays a message
        }
    }
    return received;
}

CString QX_FormatDebugValue(const AI_Param& value) {
    switch (value.GetType()) {
    case AI_Param::kFloat:
        return Formatted("%f", double(value.GetFloat()));
    case AI_Param::kString:
        return CString(value.GetString() ? value.GetString() : "");
    case AI_Param::kEntity:
        return Formatted("%d", int(value.GetEntity()));
    case AI_Param::kVector: {
        const AI_Vector v = value.GetVector();
        return Formatted("(%f,%f,%f)", double(v.x), double(v.y), double(v.z));
    }
    case AI_Param::kData:
        return value.GetData() ? "non-NULL" : "NULL";
    case AI_Param::kInteger: {
        // The commonest value of a flood of reports: no printf for it.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, int(value.GetInteger())).ptr;
        return CString(std::string_view(digits, size_t(end - digits)));
    }
    case AI_Param::kBoolean:
        return value.GetBoolean() ? "true" : "false";
    default:
        return CString();
    }
}

void QX_AppendDescription(std::string& out, const QX_VariableReport& report) {
    // Floods are made of these: the text is put together without printf.
    const auto appendInt = [&out](int n) {
        char digits[16];
        out.append(digits, size_t(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
    };
    const size_t start = out.size();
    out += QX_DebugMessage::GetTypeName(report.nType);
    out += " [id = ";
    appendInt(report.nEntity);
    out += ", frame = ";
    appendInt(report.nFrame);
    out += ", var = ";
    out += report.strName.GetString();   // as %s: up to a NUL
    out += ", value = ";
    out += report.strValue.GetString();
    out += ']';
    if (out.size() - start > 499)
        out.resize(start + 499);
}
