// Received messages reach the session in batches, one per read of the
// connection, decoded on the network worker. Wherever the stream is cut, each
// message is logged in the order sent, a report folds into the waiting report
// of its variable even when a batch ends between them, and the stop applies
// every variable's latest value.
#include "SessionFixture.h"
#include "WaitUntil.h"

#include "debugger/NetInterface.h"

#include <numeric>

namespace {

class BatchTest : public SessionTest {
protected:
    static QX_DebugMessage Report(int nType, const char* pszName, int nValue) {
        QX_DebugMessage m = Entity(nType, 5);
        m.SetInt("frame", 1);
        m.SetString("varName", pszName);
        AI_Param value;
        value.SetInteger(nValue);
        m.SetParam("value", value);
        return m;
    }
    static QX_DebugMessage Global(const char* pszName, int nValue) {
        return Report(QX_DM::eng_global_changed, pszName, nValue);
    }
    static QX_DebugMessage Local(const char* pszName, int nValue) {
        return Report(QX_DM::eng_var_changed, pszName, nValue);
    }

    void SetUp() override {
        // The stop asks for the entity's globals: the engine knows none.
        QX_DebugMessage globals = Entity(QX_DM::eng_global_vars_info, 5);
        globals.SetStringArray("varNames", {});
        globals.SetParamArray("varValues", AI_ParamVec());
        engine.Answer(QX_DM::gui_get_global_vars, {&globals});
        ConnectOk();
        engine.SendMessage(EntityCreated(5, "Guard"));
        ASSERT_TRUE(TickUntil([&] { return session->FindEntity(5) != nullptr; }));
        session->OnStepInto();
        GetDebugPage().Clear();
    }

    // Sends the bytes and waits until the editor's side holds every packet
    // they complete (nPayload payload bytes in all), so that the next bytes
    // come in a read, and a batch, of their own.
    void Deliver(const ScriptedEngine::Bytes& bytes, size_t nPayload) {
        engine.SendRaw({bytes});
        ASSERT_TRUE(WaitUntil([&] { return session->GetNetInterface().GetIncomingBytes() == nPayload; }));
    }
};

TEST_F(BatchTest, OrderAndFoldingHoldAcrossBatches) {
    const std::vector<QX_DebugMessage> stream = {
        Global("speed", 1), Global("heading", 2), Global("speed", 3),
        // The second batch: its first report folds into the last of the first.
        Global("speed", 4), Local("count", 5), Message(QX_DM::eng_msg), Local("count", 6),
        // The third batch begins inside the report before it.
        Global("heading", 7), Global("heading", 8),
    };
    std::vector<ScriptedEngine::Bytes> framed;
    std::vector<size_t> payloads;
    for (const QX_DebugMessage& m : stream) {
        QX_DebugMessage copy(m);
        if (copy.type == QX_DM::eng_msg)
            copy.SetString("message", "half way");
        payloads.push_back(copy.Serialize().size());
        framed.push_back(ScriptedEngine::Frame(0, copy.Serialize()));
    }
    const auto join = [&](size_t from, size_t to) {
        ScriptedEngine::Bytes out;
        for (size_t i = from; i < to; ++i)
            out.insert(out.end(), framed[i].begin(), framed[i].end());
        return out;
    };
    const auto payloadOf = [&](size_t n) { return std::accumulate(payloads.begin(), payloads.begin() + n, size_t(0)); };

    Deliver(join(0, 3), payloadOf(3));
    ScriptedEngine::Bytes second = join(3, 6);
    ScriptedEngine::Bytes third = join(6, framed.size());
    const size_t nCut = 9;   // the header and part of the payload of "count" 6
    second.insert(second.end(), third.begin(), third.begin() + nCut);
    third.erase(third.begin(), third.begin() + nCut);
    Deliver(second, payloadOf(6));
    Deliver(third, payloadOf(framed.size()));

    // speed 4, count 5, the note, count 6 (not across the note), heading 8.
    ASSERT_TRUE(TickUntil([&] { return session->GetNetInterface().GetIncomingBytes() == 0; }));
    EXPECT_EQ(session->GetPendingCount(), 5u);
    const std::vector<std::string> expected = {
        "Received eng_global_changed [id = 5, frame = 1, var = speed, value = 1]",
        "Received eng_global_changed [id = 5, frame = 1, var = heading, value = 2]",
        "Received eng_global_changed [id = 5, frame = 1, var = speed, value = 3]",
        "Received eng_global_changed [id = 5, frame = 1, var = speed, value = 4]",
        "Received eng_var_changed [id = 5, frame = 1, var = count, value = 5]",
        "Received eng_msg [message = half way]",
        "Received eng_var_changed [id = 5, frame = 1, var = count, value = 6]",
        "Received eng_global_changed [id = 5, frame = 1, var = heading, value = 7]",
        "Received eng_global_changed [id = 5, frame = 1, var = heading, value = 8]",
    };
    std::vector<std::string> received;
    for (const std::string& line : DebugLines())
        if (line.rfind("Received eng_", 0) == 0)
            received.push_back(line);
    EXPECT_EQ(received, expected);

    QX_DebugMessage finished = Entity(QX_DM::eng_step_finished, 5);
    finished.SetInt("frame", 1);
    finished.SetInt("alive", 3);
    finished.SetInt("query", 0);
    engine.SendMessage(finished);
    ASSERT_TRUE(TickUntil([&] { return session->IsStopReported(); }));
    EXPECT_EQ(session->GetPendingCount(), 0u);
    CEntity* pEntity = session->FindEntity(5);
    ASSERT_NE(pEntity, nullptr);
    EXPECT_EQ(pEntity->m_globals["speed"].strText, "4");
    EXPECT_EQ(pEntity->m_globals["heading"].strText, "8");
    EXPECT_EQ(pEntity->m_globals["heading"].nStep, session->GetStepCount());
}

// Readers of whole messages get the reports whole too, as they were sent.
TEST(ReceivedMessages, AReportReadAsAMessageKeepsItsFields) {
    ScriptedEngine engine;
    KWX_NetInterface net;
    net.Start();
    const std::string name = net.Connect("127.0.0.1", engine.Port(), 2000);
    ASSERT_FALSE(name.empty());
    QX_DebugMessage report(QX_DM::eng_var_changed);
    report.SetInt("entity", 3);
    report.SetInt("frame", 2);
    report.SetString("varName", "target");
    AI_Param value;
    value.SetString("north gate");
    report.SetParam("value", value);
    engine.SendMessage(report);
    ASSERT_TRUE(net.WaitForPacket(std::chrono::seconds(5)));
    std::unique_ptr<QX_DebugMessage> message;
    std::string from;
    ASSERT_EQ(net.ReceiveMessage(&message, &from), 0);
    ASSERT_TRUE(message);
    EXPECT_EQ(from, name);
    EXPECT_EQ(message->type, QX_DM::eng_var_changed);
    EXPECT_EQ(message->GetInt("entity"), 3);
    EXPECT_EQ(message->GetInt("frame"), 2);
    EXPECT_EQ(message->GetString("varName"), "target");
    EXPECT_STREQ(message->GetParam("value").GetString(), "north gate");
}

}  // namespace
