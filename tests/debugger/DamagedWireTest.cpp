// Damaged payloads and streams, from the fuzzers and by hand: each must give
// a refusal or a short message, never a crash. Files under
// tests/data/debug_wire/damaged/ replay here too.
#include "debugger/DebugMessage.h"
#include "debugger/PacketReader.h"

#include "expr/AI_Exception.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Decodes a payload and reads every field it has; true when it decoded.
bool DecodeAndRead(const Bytes& payload) {
    // Declared ahead of the try block because the field reads below still need the message after
    // decoding has succeeded.
    std::unique_ptr<QX_DebugMessage> message;
    try {
        message = QX_DebugMessage::CreateFromBytes(payload.data(), int(payload.size()));
    } catch (const AI_Exception& e) {
        // The decoder refuses a payload by throwing AI_Exception with code 1 and a text. An
        // exception of another type is not caught here and fails the test.
        EXPECT_EQ(e.code, 1);
        EXPECT_FALSE(e.message.empty());
        return false;
    }
    // A short payload still decodes to a message that holds the fields read so far. The loop
    // therefore asks HasField first, since a getter throws for a field that is missing.
    for (const QX_DMField& field : QX_DebugMessage::GetSchema(message->type)) {
        if (!message->HasField(field.name))
            continue;
        switch (field.type) {
        case QX_DM_STRING:
            message->GetString(field.name);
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
        // The integer kinds (int, long, id) all land here, as GetInt reads each of them.
        default:
            message->GetInt(field.name);
        }
    }
    // Serialize throws when a field is missing, so only a complete message is encoded again. The
    // result may be shorter than the input: a text of length 5 holding "ab", a NUL and "cd" is
    // kept as "ab" and loses three bytes.
    if (message->GetFieldCount() == QX_DebugMessage::GetSchema(message->type).size()) {
        EXPECT_LE(message->Serialize().size(), payload.size());
    }
    return true;
}

// Feeds the stream in chunks of step bytes, the last one cut to what is left, and counts the
// packets handed out. It stops early once Feed returns false. With 16 bytes and a step of 3 there
// are five chunks of 3 and one of 1. The step must not be 0, or pos would never advance.
size_t FeedStream(const Bytes& stream, size_t step) {
    KWX_PacketReader reader;
    size_t packets = 0;
    for (size_t pos = 0; pos < stream.size(); pos += step)
        if (!reader.Feed(stream.data() + pos, std::min(step, stream.size() - pos),
                         [&](KWX_NetBase::Packet&& p) {
                             EXPECT_LE(p.payload.size(), size_t(KWX_NetBase::kMaxPayload));
                             ++packets;
                         }))
            break;
    return packets;
}

TEST(DamagedWire, PayloadsFromTheTable) {
    const std::vector<Bytes> payloads = {
        {},
        {0xFF},
        {53},
        {0x00, 0xFF, 0xFF, 0xFF, 0x7F},                          // gui_init, a name of 2 GB
        {0x00, 0x00, 0x00, 0x00, 0x80},                          // a negative length
        {0x17, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 'v', 8, 0},   // a tag cut short
        {0x2E, 1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},  // 2^31 names, none there
        {0x34, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // test_msg, data tag
    };
    for (const Bytes& payload : payloads) {
        SCOPED_TRACE(::testing::PrintToString(payload));
        // The result is not compared, as the table mixes both outcomes: {53} lies one past the
        // last message type and is refused, while the gui_init rows decode with the name missing.
        DecodeAndRead(payload);
        // The same bytes also serve as a raw stream: byte by byte, in threes, and at once, since
        // no row reaches 64 bytes.
        for (size_t step : {1, 3, 64})
            FeedStream(payload, step);
    }
}

TEST(DamagedWire, FilesReplay) {
    const std::filesystem::path dir = std::filesystem::path(ORVALENT_TEST_DATA_DIR) / "debug_wire" / "damaged";
    // directory_iterator throws on a folder that does not exist, so its absence has to be caught
    // first.
    if (!std::filesystem::exists(dir))
        GTEST_SKIP() << "no damaged inputs stored";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        DecodeAndRead(bytes);
        // The first byte of a file chooses the chunk size and the rest is the stream. A first byte
        // of 20 gives 20 % 17 + 1 = 4. The added 1 keeps the step off zero, and an empty file has
        // no first byte to read.
        if (!bytes.empty())
            FeedStream(Bytes(bytes.begin() + 1, bytes.end()), size_t(bytes[0] % 17) + 1);
    }
}

}  // namespace
