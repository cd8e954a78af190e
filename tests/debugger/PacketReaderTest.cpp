/*
 * Checks how a byte stream is turned back into packets, each a 5-byte header followed by its
 * payload. Streams are built with the reader's own header writer, fed in pieces, and the packets
 * handed to the callback are compared with those framed. A second test feeds bare headers to pin
 * down which announced lengths are accepted and that a refusal is final.
 */
#include "debugger/PacketReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The header announces the payload's size, so an empty payload still gives a 5-byte frame.
Bytes Frame(int type, const std::string& payload) {
    Bytes b(5);
    KWX_PacketReader::WriteHeader(b.data(), type, int32_t(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

struct Got {
    int type;
    std::string payload;
    bool operator==(const Got&) const = default;
};

// Feeds `stream` cut at the given offsets, collecting what comes out.
std::vector<Got> FeedCut(KWX_PacketReader& reader, const Bytes& stream, const std::vector<size_t>& cuts, bool* ok) {
    std::vector<Got> got;
    size_t from = 0;
    *ok = true;
    std::vector<size_t> ends = cuts;
    // The stream's end is the last cut, so an empty list of cuts feeds everything in one call.
    ends.push_back(stream.size());
    // Feed stands left of the &&, so later pieces are still fed after a failure, while one failure
    // keeps the result false.
    for (size_t end : ends) {
        *ok = reader.Feed(stream.data() + from, end - from, [&](KWX_NetBase::Packet&& p) {
            got.push_back({p.type, std::string(p.payload.begin(), p.payload.end())});
        }) && *ok;
        from = end;
    }
    return got;
}

TEST(PacketReader, ReassemblesPacketsHoweverTheStreamIsCut) {
    Bytes stream = Frame(0, "hello world");  // 5 + 11 bytes
    const Bytes second = Frame(0, "");
    const Bytes third = Frame(1, "abc");
    stream.insert(stream.end(), second.begin(), second.end());  // ends at 21
    stream.insert(stream.end(), third.begin(), third.end());    // ends at 29
    const std::vector<Got> all{{0, "hello world"}, {0, ""}, {1, "abc"}};

    struct Case {
        const char* what;
        std::vector<size_t> cuts;
    } cases[] = {
        {"all in one read", {}},
        {"header whole, payload over three reads", {5, 8, 12}},
        {"cut inside the header", {2}},
        {"cut right after the header", {5}},
        {"cut inside the empty packet's header", {18}},
        {"cut right after a complete packet", {16, 21}},
        {"one byte per read", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<size_t> cuts = c.cuts;
        // Cuts at 1 to 28 split the 29 bytes into 29 reads.
        if (std::string(c.what) == "one byte per read")
            for (size_t i = 1; i < stream.size(); ++i)
                cuts.push_back(i);
        KWX_PacketReader reader;
        bool ok;
        EXPECT_EQ(FeedCut(reader, stream, cuts, &ok), all);
        EXPECT_TRUE(ok);
        // The stream ends on a packet's boundary, so no half-read packet may remain.
        EXPECT_FALSE(reader.InPacket());
    }
}

TEST(PacketReader, RefusesLengthsNoPeerMaySend) {
    struct Case {
        int32_t length;
        bool ok;
    } cases[] = {{-1, false}, {INT32_MIN, false}, {49996, false}, {INT32_MAX, false}, {49995, true}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Bytes header(5);
        KWX_PacketReader::WriteHeader(header.data(), 0, c.length);
        KWX_PacketReader reader;
        int packets = 0;
        // Only the header is fed: a bad length must be refused before any payload arrives, and
        // 49995 accepted while its payload is outstanding.
        const bool ok = reader.Feed(header.data(), header.size(), [&](KWX_NetBase::Packet&&) { ++packets; });
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(reader.Failed(), !c.ok);
        if (!c.ok) {
            EXPECT_EQ(reader.Error(), "the peer announced a packet of " + std::to_string(c.length) +
                                          " bytes (at most 49995 are allowed)");
            // A broken stream stays broken: nothing after it is taken for a packet.
            const Bytes next = Frame(0, "x");
            EXPECT_FALSE(reader.Feed(next.data(), next.size(), [&](KWX_NetBase::Packet&&) { ++packets; }));
            EXPECT_EQ(packets, 0);
        }
    }
}

}  // namespace
