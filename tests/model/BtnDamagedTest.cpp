// Damaged behaviour files: every one is refused with an exception (the list shows
// "Format error in ..."), none crashes, and nothing of it stays in the model. The
// table below is the replayed corpus; cases the fuzzer finds are added to it.
#include "model/canvas/Behavior.h"

#include "BtnTestCanvas.h"
#include "BtnTestWriter.h"
#include "model/project/FileVersions.h"
#include "model/project/LoadException.h"
#include "model/canvas/Network.h"
#include "platform/Archive.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace btn_test;

namespace {

// The start of a version-16 file up to its first canvas's element list.
CBtnBytes Header(int nCanvases = 1) {
    // Classes and objects share one numbering, which later back-references rely on. After this
    // header the next new class gets 3 and its object 4; a further object of a class already met
    // takes a single number.
    CBtnBytes b(16);
    b.NewObject("CBehavior");   // class 1, object 2
    b.Str("B");
    b.Int(0);
    b.Str("");
    b.Int(0);
    b.Int(-1);
    // The file version, which the "version zero" case sets to 0 in this same place.
    b.Int(16);
    b.Int(nCanvases);
    return b;
}

// Stops just before the element count, so the caller chooses that count and writes the elements
// itself.
void CanvasStart(CBtnBytes& b) {
    b.Point(1000, 1000);
    b.Int(0);   // texts
}

// An element record of a condition without bindings up to its outgoing count.
void ConditionStart(CBtnBytes& b) {
    b.Rect(0, 0, 100, 75);
    b.Str("");
    b.Str("");
    b.Str("P()");
    b.Int(0);
}

// Closes the record that ConditionStart opened. Between the two calls the caller writes the
// outgoing count and that many connectors, so whole records can nest there.
void ConditionEnd(CBtnBytes& b, int id) {
    b.Int(id);
    b.Int(kLabelTruncated);
    b.Null();
}

// Enough bytes after the damage that no count check refuses the file first.
void Pad(CBtnBytes& b) {
    for (int i = 0; i < 256; ++i)
        b.Byte(0);
}

// Belongs after the canvas's connector list, which the caller writes with its count.
void CanvasEnd(CBtnBytes& b) {
    b.Int(0);   // frames
    b.Int(0);   // locals
    b.StrList({});
}

void BehaviorEnd(CBtnBytes& b) {
    b.Int(0);
    b.Int(0);
    b.Str("");
}

// A connector record from start to end (both given as back-references).
void ConnectorBody(CBtnBytes& b, uint32_t start, uint32_t end, int id) {
    // Numbers start at 1, so 0 is free to mean that the connector has no element at this end.
    if (start)
        b.Ref(start);
    else
        b.Null();
    if (end)
        b.Ref(end);
    else
        b.Null();
    b.Point(0, 0);
    b.Point(10, 10);
    b.Int(1);
    b.Int(0);
    b.Int(0);
    b.Int(0);
    b.Int(id);
    b.Str("");
    b.Str("");
    b.Null();
}

// A canvas whose only element is written as a back-reference to number n.
std::vector<uint8_t> ElementAsReference(uint32_t n) {
    CBtnBytes b = Header();
    CanvasStart(b);
    b.Int(1);
    // The header has used up 1 and 2 only, so 40 refers to nothing, 1 to a class and 2 to the
    // behaviour that is still being read.
    b.Ref(n);
    Pad(b);
    return b.Bytes();
}

// The bytes are made by a function that runs when the test reaches the case; the text names the
// case in a failure.
struct DamagedCase {
    const char* what;
    std::function<std::vector<uint8_t>()> build;
};

// Many cases are written through to BehaviorEnd, so that their refusal cannot come from the data
// running out. Others stop right after the damaged value.
std::vector<DamagedCase> Corpus() {
    return {
        {"empty file", [] { return std::vector<uint8_t>{}; }},
        {"unknown class", [] {
             CBtnBytes b(16);
             b.NewObject("CWindow");
             b.Str("B");
             return b.Bytes();
         }},
        {"a text where the behaviour should be", [] {
             // The record itself is well formed and its class is known; only its type is wrong for
             // this place.
             CBtnBytes b(16);
             b.NewObject("CText");
             b.Rect(0, 0, 1, 1);
             b.Str("x");
             b.Int(0);
             return b.Bytes();
         }},
        {"wrong schema", [] {
             std::vector<uint8_t> bytes = Header().Bytes();
             // A new class is written as a two-byte tag followed by its schema number, so byte 2
             // is the low byte of the schema.
             bytes[2] = 1;
             return bytes;
         }},
        {"negative parameter count", [] {
             CBtnBytes b(16);
             b.NewObject("CBehavior");
             b.Str("B");
             b.Int(-1);
             return b.Bytes();
         }},
        {"huge canvas count", [] {
             // The largest positive 32-bit value passes a test for negative counts, so it has to
             // be measured against the data that is left.
             CBtnBytes b = Header(0x7FFFFFFF);
             return b.Bytes();
         }},
        {"negative element count", [] {
             CBtnBytes b = Header();
             CanvasStart(b);
             b.Int(-5);
             return b.Bytes();
         }},
        {"huge binding count", [] {
             CBtnBytes b = Header();
             CanvasStart(b);
             b.Int(1);
             b.NewObject("CCondition");
             b.Rect(0, 0, 100, 75);
             b.Str("");
             b.Str("");
             b.Str("P()");
             // Takes the place of the zero with which ConditionStart ends, the number of bindings.
             b.Int(0x10000000);
             return b.Bytes();
         }},
        {"a text in the element list", [] {
             CBtnBytes b = Header();
             CanvasStart(b);
             b.Int(1);
             b.NewObject("CText");
             b.Rect(0, 0, 1, 1);
             b.Str("x");
             b.Int(0);
             b.Int(0);
             CanvasEnd(b);
             BehaviorEnd(b);
             return b.Bytes();
         }},
        {"a condition in an outgoing list", [] {
             // Object 4 exists when the reference is met, though its own record is not finished.
             // The number is therefore valid and only the type of the object can give the damage
             // away.
             CBtnBytes b = Header();
             CanvasStart(b);
             b.Int(1);
             b.NewObject("CCondition");   // object 4
             ConditionStart(b);
             b.Int(1);
             b.Ref(4);                    // itself, as a connector
             ConditionEnd(b, 0);
             b.Int(0);
             CanvasEnd(b);
             BehaviorEnd(b);
             return b.Bytes();
         }},
        {"a back-reference never written", [] { return ElementAsReference(40); }},
        // Number 1 is the class CBehavior, not an object.
        {"a class number for an object", [] { return ElementAsReference(1); }},
        {"the behaviour as its own element", [] { return ElementAsReference(2); }},
        {"a connector only in an outgoing list", [] {
             // Connectors appear twice in a sound file, in the outgoing list of their start
             // element and in the canvas's connector list. Here the second list is empty, so the
             // two disagree.
             CBtnBytes b = Header();
             CanvasStart(b);
             b.Int(1);
             b.NewObject("CCondition");    // object 4
             ConditionStart(b);
             b.Int(1);
             b.NewObject("CConnector");    // class 5, object 6
             ConnectorBody(b, 4, 0, 0);
             ConditionEnd(b, 0);
             b.Int(0);   // the connector list leaves it out
             CanvasEnd(b);
             BehaviorEnd(b);
             return b.Bytes();
         }},
        {"a connector listed by an element it does not start at", [] {
             // The outer condition, object 4, lists connector 6 as outgoing, but that connector
             // starts at condition 7, whose own outgoing list is empty. The connector's fields are
             // written out here because ConnectorBody can only refer to a start that already has a
             // number.
             CBtnBytes b = Header();
             CanvasStart(b);
             b.Int(2);
             b.NewObject("CCondition");    // class 3, object 4
             ConditionStart(b);
             b.Int(1);
             b.NewObject("CConnector");    // class 5, object 6
             b.NewObject("CCondition");    // the connector's start: object 7
             ConditionStart(b);
             b.Int(0);
             ConditionEnd(b, 1);
             b.Null();
             b.Point(0, 0);
             b.Point(1, 1);
             b.Int(1);
             b.Int(0);
             b.Int(0);
             b.Int(0);
             b.Int(0);
             b.Str("");
             b.Str("");
             b.Null();
             ConditionEnd(b, 0);
             // The second element was already written in full inside the connector, so the list
             // only refers back to it.
             b.Ref(7);
             b.Int(1);
             b.Ref(6);
             CanvasEnd(b);
             BehaviorEnd(b);
             return b.Bytes();
         }},
        {"a connector listed twice", [] {
             CBtnBytes b = Header();
             CanvasStart(b);
             b.Int(1);
             b.NewObject("CCondition");    // object 4
             ConditionStart(b);
             // The first entry is the connector in full and the second a reference to it. The
             // canvas's own list names it once, as it should be.
             b.Int(2);
             b.NewObject("CConnector");    // class 5, object 6
             ConnectorBody(b, 4, 0, 0);
             b.Ref(6);
             ConditionEnd(b, 0);
             b.Int(1);
             b.Ref(6);
             CanvasEnd(b);
             BehaviorEnd(b);
             return b.Bytes();
         }},
        {"a connector ending on another canvas", [] {
             // Numbering runs on through the whole file, so a reference from the second canvas to
             // object 4 resolves without trouble. The refusal has to come from checking that both
             // ends lie on the connector's own canvas. CCondition is known by then, so the second
             // condition is 5 and the connector's class 6.
             CBtnBytes b = Header(2);
             CanvasStart(b);
             b.Int(1);
             b.NewObject("CCondition");    // class 3, object 4
             ConditionStart(b);
             b.Int(0);
             ConditionEnd(b, 0);
             b.Int(0);
             CanvasEnd(b);
             CanvasStart(b);
             b.Int(1);
             b.NewObject("CCondition");    // object 5
             ConditionStart(b);
             b.Int(1);
             b.NewObject("CConnector");    // class 6, object 7
             ConnectorBody(b, 5, 4, 0);    // ends at the first canvas's condition
             ConditionEnd(b, 0);
             b.Int(1);
             b.Ref(7);
             CanvasEnd(b);
             BehaviorEnd(b);
             return b.Bytes();
         }},
        {"one element in the list twice", [] {
             CBtnBytes b = Header();
             CanvasStart(b);
             b.Int(2);
             b.NewObject("CCondition");    // object 4
             ConditionStart(b);
             b.Int(0);
             ConditionEnd(b, 0);
             b.Ref(4);
             return b.Bytes();
         }},
        {"a frame member that is a text", [] {
             // Spelled out instead of calling CanvasStart, which writes a text count of 0; this
             // canvas needs one text for the frame to refer to.
             CBtnBytes b = Header();
             b.Point(1000, 1000);
             b.Int(1);
             b.NewObject("CText");          // class 3, object 4
             b.Rect(0, 0, 1, 1);
             b.Str("x");
             b.Int(0);
             b.Int(0);   // elements
             b.Int(0);   // connectors
             b.Int(1);
             b.NewObject("CSubBehavior");
             b.Int(1);
             b.Ref(4);
             b.Rect(0, 0, 10, 10);
             b.Int(4);
             b.Int(0);
             b.Int(0);
             b.StrList({});
             BehaviorEnd(b);
             return b.Bytes();
         }},
        {"nesting deeper than the reader follows", [] {
             // Each condition's only connector ends at a new condition, first met
             // inside the connector: a chain nested far past the limit.
             CBtnBytes b = Header();
             CanvasStart(b);
             b.Int(1);
             uint32_t previous = b.NewObject("CCondition");
             // Each pass opens two objects inside each other, a connector and a condition, and
             // closes neither. Half the limit plus one passes therefore exceed it, for an odd
             // limit too: 101 gives 51 passes and 102 objects.
             for (int i = 0; i < CArchive::kDefaultMaxObjectDepth / 2 + 1; ++i) {
                 ConditionStart(b);
                 b.Int(1);
                 b.NewObject("CConnector");
                 b.Ref(previous);
                 previous = b.NewObject("CCondition");
             }
             return b.Bytes();
         }},
        {"a unicode string", [] {
             CBtnBytes b(16);
             b.NewObject("CBehavior");
             // A length byte of 0xFF says that the length follows as a word, and 0xFFFE in that
             // word marks a string of wide characters.
             b.Byte(0xFF);
             b.Word(0xFFFE);
             return b.Bytes();
         }},
        {"version zero", [] {
             CBtnBytes b(16);
             b.NewObject("CBehavior");
             b.Str("B");
             b.Int(0);
             b.Str("");
             b.Int(0);
             b.Int(-1);
             b.Int(0);
             return b.Bytes();
         }},
    };
}

// Only a CException counts as a refusal. Any other exception leaves this function and fails the
// test that called it.
bool Refused(const std::vector<uint8_t>& bytes) {
    try {
        ReadBehavior(bytes);
    } catch (const CException&) {
        return true;
    }
    return false;
}

}  // namespace

TEST(BtnDamaged, CorpusIsRefused) {
    CMessageBoxRecorder messages;
    for (const DamagedCase& c : Corpus()) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Refused(c.build()));
        // A load that is broken off must not leave selection mode switched on for whatever comes
        // next.
        EXPECT_FALSE(IsSelectionMode());
    }
}

// The corpus's sound neighbours read: the refusals above come from the damage.
TEST(BtnDamaged, CorpusBuilderMakesReadableFiles) {
    // A connector that starts and ends at the same condition is valid, provided it stands once in
    // the outgoing list and once in the canvas's list.
    CBtnBytes b = Header();
    CanvasStart(b);
    b.Int(1);
    b.NewObject("CCondition");
    ConditionStart(b);
    b.Int(1);
    b.NewObject("CConnector");
    ConnectorBody(b, 4, 4, 0);
    ConditionEnd(b, 0);
    b.Int(1);
    b.Ref(6);
    CanvasEnd(b);
    BehaviorEnd(b);
    EXPECT_FALSE(Refused(b.Bytes()));
}

TEST(BtnDamaged, EveryTruncationIsRefused) {
    CMessageBoxRecorder messages;
    // Covers the layouts of versions 16 and 12 and the output of the present writer.
    const std::vector<std::vector<uint8_t>> files = {CBtnFixture::Build(16), CBtnFixture::Build(12),
                                                     WriteBehavior(*MakeRichBehavior())};
    for (const auto& file : files) {
        // Runs from the empty file to one byte short of the whole. Even the last byte must be
        // needed, so a reader that stopped early would be caught here.
        for (size_t n = 0; n < file.size(); ++n) {
            std::vector<uint8_t> part(file.begin(), file.begin() + std::ptrdiff_t(n));
            if (!Refused(part))
                ADD_FAILURE() << "a file cut at " << n << " of " << file.size() << " was read";
        }
        // The uncut file has to read, or the refusals above would prove nothing about the cuts.
        EXPECT_FALSE(Refused(file));
    }
}

// Single-byte damage anywhere must be refused or read; it must never crash, and
// whatever is read must write and read back.
TEST(BtnDamaged, FlippedBytesNeverCrash) {
    CMessageBoxRecorder messages;
    const std::vector<uint8_t> file = WriteBehavior(*MakeRichBehavior());
    const uint8_t values[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    for (size_t i = 0; i < file.size(); ++i) {
        for (uint8_t v : values) {
            std::vector<uint8_t> bytes = file;
            // Where the byte already has this value the file is unchanged and simply has to
            // survive the round trip below.
            bytes[i] = v;
            std::unique_ptr<CBehavior> b;
            try {
                b = ReadBehavior(bytes);
            } catch (const CException&) {
                continue;
            }
            // A changed name or coordinate may well be accepted. What counts is that the model it
            // gives can be stored and loaded again; the contents are not compared.
            EXPECT_NO_THROW(ReadBehavior(WriteBehavior(*b))) << "byte " << i << " = " << int(v);
        }
    }
}
