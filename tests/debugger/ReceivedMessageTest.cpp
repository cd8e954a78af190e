// The network worker reads a variable report straight into its fields; that
// must give what decoding the whole message and reading its fields gives, for
// every value and for every damaged or short report.
#include "debugger/DebugMessage.h"
#include "debugger/ReceivedMessage.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void AppendInt32(Bytes& out, int32_t v) {
    const uint32_t u = uint32_t(v);
    out.insert(out.end(), {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)});
}

Bytes Report(int nType, const AI_Param& value) {
    QX_DebugMessage m(nType);
    m.SetInt("entity", 12);
    m.SetInt("frame", 3);
    m.SetString("varName", "speed");
    m.SetParam("value", value);
    return m.Serialize();
}

// What the whole message gives: its error, or its fields as a report, or the
// message itself when a field is missing.
void ExpectAsTheMessageGives(const Bytes& bytes) {
    const QX_ReceivedMessage received = QX_DecodeReceived(bytes.data(), int(bytes.size()));
    std::unique_ptr<QX_DebugMessage> pWhole;
    try {
        pWhole = QX_DebugMessage::CreateFromBytes(bytes.data(), int(bytes.size()));
    } catch (const std::exception& e) {
        EXPECT_EQ(received.error, e.what());
        EXPECT_FALSE(received.message);
        return;
    }
    EXPECT_TRUE(received.error.empty());
    QX_VariableReport expected;
    try {
        expected = QX_ReadVariableReport(*pWhole);
    } catch (const std::exception&) {
        ASSERT_TRUE(received.message);
        EXPECT_EQ(received.message->GetFieldCount(), pWhole->GetFieldCount());
        return;
    }
    ASSERT_TRUE(received.IsReport());
    EXPECT_EQ(received.report.nType, expected.nType);
    EXPECT_EQ(received.report.nEntity, expected.nEntity);
    EXPECT_EQ(received.report.nFrame, expected.nFrame);
    EXPECT_EQ(received.report.strName, expected.strName);
    EXPECT_EQ(received.report.strValue, expected.strValue);
}

std::vector<AI_Param> EveryKindOfValue() {
    std::vector<AI_Param> values(9);
    values[0].SetFloat(2.5f);
    values[1].SetString("north gate");
    values[2].SetEntity(7);
    values[3].SetVector(1, -2, 3.5f);
    values[4].SetData(nullptr);
    values[5].SetInteger(-42);
    values[6].SetBoolean(true);
    values[7].SetType(AI_Param::kArray);
    values[7].GetArray().GetVector()->push_back(values[5]);
    // values[8] stays invalid: it travels as the text "<INVALID>"
    return values;
}

TEST(ReceivedMessage, AReportReadByItsFieldsIsWhatTheMessageGives) {
    for (const int nType : {int(QX_DM::eng_var_changed), int(QX_DM::eng_global_changed)}) {
        SCOPED_TRACE(nType);
        for (const AI_Param& value : EveryKindOfValue()) {
            SCOPED_TRACE(int(value.GetType()));
            const Bytes bytes = Report(nType, value);
            // Every prefix, the whole report, and the report with bytes after it.
            for (size_t n = 1; n <= bytes.size(); ++n)
                ExpectAsTheMessageGives(Bytes(bytes.begin(), bytes.begin() + long(n)));
            Bytes longer = bytes;
            longer.insert(longer.end(), {1, 2, 3});
            ExpectAsTheMessageGives(longer);
        }
        // A NUL ends the name; a value tag no sender writes; a name longer than the data.
        Bytes withNul = {uint8_t(nType)};
        AppendInt32(withNul, 12);
        AppendInt32(withNul, 3);
        AppendInt32(withNul, 4);
        withNul.insert(withNul.end(), {'s', 0, 'p', 'd'});
        Bytes badTag = withNul;
        AppendInt32(withNul, AI_Param::kInteger);
        AppendInt32(withNul, 9);
        ExpectAsTheMessageGives(withNul);
        AppendInt32(badTag, 99);
        ExpectAsTheMessageGives(badTag);
        Bytes longName = {uint8_t(nType)};
        AppendInt32(longName, 12);
        AppendInt32(longName, 3);
        AppendInt32(longName, 1000);
        ExpectAsTheMessageGives(longName);
    }
}

}  // namespace
