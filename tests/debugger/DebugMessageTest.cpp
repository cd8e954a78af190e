/*
 * Checks the encoding of debugger messages from both sides: messages built field by field must
 * give the expected bytes, and hand-made bytes must decode to the expected fields. Small helpers
 * assemble the wire pieces (little-endian integers, length-prefixed texts) and parameter values,
 * and Fill populates any message type from its schema while predicting its encoded size. The tests
 * depend on two different outcomes for bad input. Data that ends too soon or carries an impossible
 * length leaves a field missing, while an empty message, an unknown type or an unknown parameter
 * tag throws AI_Exception, whose text ErrorOf captures for comparison.
 */
#include "debugger/DebugMessage.h"

#include "expr/AI_Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Lowest byte first. The value goes through uint32_t so that negative numbers shift as plain bits:
// -2 becomes FE FF FF FF.
Bytes Int32(int32_t v) {
    const uint32_t u = uint32_t(v);
    return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

// Four bytes of length and then the characters, with no terminator: "ab" takes 6 bytes and an
// empty text takes 4.
Bytes Str(const std::string& s) {
    Bytes b = Int32(int32_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return b;
}

// Concatenates byte pieces, so a fixture reads like the wire layout.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Runs f and returns the text of the AI_Exception it throws. When nothing is thrown, the
// placeholder text comes back, so a comparison with an expected error fails and shows why.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AI_Exception& e) {
        EXPECT_EQ(e.code, 1);
        return e.message;
    }
    return "(no exception)";
}

std::unique_ptr<QX_DebugMessage> Decode(const Bytes& b) {
    return QX_DebugMessage::CreateFromBytes(b.data(), int(b.size()));
}

AI_Param IntParam(int32_t i) {
    AI_Param p;
    p.SetInteger(i);
    return p;
}

AI_Param StrParam(const char* s) {
    AI_Param p;
    p.SetString(s);
    return p;
}

// An element may itself be an array, which is how ArrayText builds its nested case.
AI_Param ArrayParam(std::initializer_list<AI_Param> elements) {
    AI_Param p;
    p.SetType(AI_Param::kArray);
    for (const AI_Param& e : elements)
        p.GetArray().GetVector()->push_back(e);
    return p;
}

// Six values of different kinds. Fill adds up their encoded sizes by hand, so a change to this
// list needs a matching change there.
AI_ParamVec MixedParams() {
    AI_Param f, v, b, e;
    f.SetFloat(1.5f);
    v.SetVector(1, 2, 3);
    b.SetBoolean(true);
    e.SetEntity(9);
    return AI_ParamVec{f, StrParam("x"), v, b, IntParam(-3), e};
}

// Fills every schema field of a type with a value that depends on its
// position; returns the encoded length the wire layout predicts.
int Fill(QX_DebugMessage& m) {
    // The type byte comes first and is counted before any field.
    int length = 1;
    int index = 0;
    for (const QX_DMField& field : QX_DebugMessage::GetSchema(m.type)) {
        switch (field.type) {
        case QX_DM_STRING: {
            // The text contains the field's own name, so two string fields that trade places are
            // noticed. A field called "name" gets "v_name", which costs 4 + 6 = 10 bytes.
            const std::string text = std::string("v_") + field.name;
            m.SetString(field.name, text);
            length += 4 + int(text.size());
            break;
        }
        case QX_DM_INT:
        case QX_DM_LONG:
        case QX_DM_ID:
            // Subtracting the position gives neighbouring integer fields different values, so a
            // swap between them shows up in the comparison.
            m.SetInt(field.name, 1000 * field.type - index);
            length += 4;
            break;
        case QX_DM_PARAM:
            m.SetParam(field.name, IntParam(77 + index));
            // Four bytes of tag and four of integer.
            length += 8;
            break;
        case QX_DM_STRING_ARRAY:
            m.SetStringArray(field.name, {"a", "", "ccc"});
            // The count takes 4 bytes, "a" 5, the empty text 4 and "ccc" 7, which makes 20.
            length += 4 + 5 + 4 + 7;
            break;
        case QX_DM_PARAM_ARRAY:
            m.SetParamArray(field.name, MixedParams());
            // The count takes 4 bytes. Then come float 8, "x" 9, vector 16, boolean 5, integer 8
            // and entity 8, in the order of MixedParams. Each size includes the 4-byte tag.
            length += 4 + 8 + 9 + 16 + 5 + 8 + 8;
            break;
        }
        ++index;
    }
    return length;
}

// The types are compared first because the type of a decides which getter is used on both. A
// failed ASSERT leaves only this helper, and the calling test goes on with its next field. Floats
// are compared exactly, since their bits travel unchanged.
void ExpectSameParam(const AI_Param& a, const AI_Param& b) {
    ASSERT_EQ(a.GetType(), b.GetType());
    switch (a.GetType()) {
    case AI_Param::kFloat:
        EXPECT_EQ(a.GetFloat(), b.GetFloat());
        break;
    case AI_Param::kString:
        EXPECT_STREQ(a.GetString(), b.GetString());
        break;
    case AI_Param::kVector:
        EXPECT_EQ(a.GetVector().x, b.GetVector().x);
        EXPECT_EQ(a.GetVector().y, b.GetVector().y);
        EXPECT_EQ(a.GetVector().z, b.GetVector().z);
        break;
    case AI_Param::kBoolean:
        EXPECT_EQ(a.GetBoolean(), b.GetBoolean());
        break;
    // Integers and entities both end up here and are compared through GetInteger.
    default:
        EXPECT_EQ(a.GetInteger(), b.GetInteger());
        break;
    }
}

// Round trip for each type number below kTypeCount: fill, encode, decode, compare field by field,
// then encode again. A type added to the table is covered without touching this test, as long as
// Fill knows its field kinds.
TEST(DebugMessage, EveryTypeDecodesToTheFieldsItWasBuiltWith) {
    for (int type = 0; type < QX_DM::kTypeCount; ++type) {
        SCOPED_TRACE(QX_DebugMessage::GetTypeName(type));
        QX_DebugMessage sent(type);
        const int predicted = Fill(sent);
        const Bytes bytes = sent.Serialize();
        // Fill computes the length without the encoder, so an encoder and a decoder that share the
        // same mistake about a field's size are still caught here.
        ASSERT_EQ(int(bytes.size()), predicted);
        ASSERT_EQ(bytes[0], type);

        const auto got = Decode(bytes);
        ASSERT_EQ(got->type, type);
        ASSERT_EQ(got->GetFieldCount(), QX_DebugMessage::GetSchema(type).size());
        for (const QX_DMField& field : QX_DebugMessage::GetSchema(type)) {
            SCOPED_TRACE(field.name);
            EXPECT_EQ(got->FindField(field.name)->GetFieldType(), field.type);
            switch (field.type) {
            case QX_DM_STRING:
                EXPECT_EQ(got->GetString(field.name), sent.GetString(field.name));
                break;
            case QX_DM_INT:
            case QX_DM_LONG:
            case QX_DM_ID:
                EXPECT_EQ(got->GetInt(field.name), sent.GetInt(field.name));
                break;
            case QX_DM_PARAM:
                ExpectSameParam(got->GetParam(field.name), sent.GetParam(field.name));
                break;
            case QX_DM_STRING_ARRAY:
                EXPECT_EQ(got->GetStringArray(field.name), sent.GetStringArray(field.name));
                break;
            case QX_DM_PARAM_ARRAY: {
                const AI_ParamVec a = got->GetParamArray(field.name), b = sent.GetParamArray(field.name);
                // Equal sizes are required before the loop, as it indexes b by the size of a.
                ASSERT_EQ(a.size(), b.size());
                for (size_t i = 0; i < a.size(); ++i)
                    ExpectSameParam(a[i], b[i]);
                break;
            }
            }
        }
        // Encoding the decoded message again must give identical bytes, which also covers anything
        // the comparison by field does not look at.
        EXPECT_EQ(got->Serialize(), bytes);
    }
}

TEST(DebugMessage, NamesAndShapesOfTheProtocol) {
    // A sample of the table, checked against the protocol's own listing.
    struct Case {
        int type;
        const char* name;
        std::vector<std::string> fields;
    } cases[] = {
        {0, "gui_init", {"simfileName", "simfileVersion", "simFormatVersion"}},
        {8, "gui_add_break_beh", {"breakpointId", "behavior", "polyIndices", "entity", "iterations", "constraint"}},
        {26, "gui_shutdown_ok", {}},
        {32, "eng_frame_created", {"entity", "frame", "parent", "behavior", "polyIndices", "currentNode", "interrupt"}},
        {42, "eng_step_finished", {"entity", "frame", "alive", "query"}},
        {48, "eng_entity_info", {"entity", "stackSize", "behavior", "polyIndices", "alive", "updates"}},
        {52, "test_msg", {"one", "two", "three", "four", "five", "six"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(QX_DebugMessage::GetTypeName(c.type), c.name);
        std::vector<std::string> fields;
        for (const QX_DMField& f : QX_DebugMessage::GetSchema(c.type))
            fields.push_back(f.name);
        // The whole list is compared, so the order of the fields counts as well as their names;
        // the wire carries fields by position and without names.
        EXPECT_EQ(fields, c.fields);
    }
    // Type 45 is eng_frame_info and 32 is eng_frame_created; both describe a frame with the same
    // number of fields.
    EXPECT_EQ(QX_DebugMessage::GetSchema(45).size(), QX_DebugMessage::GetSchema(32).size());
    // One past the last type the name is an empty text and not a null pointer, which EXPECT_STREQ
    // would tell apart.
    EXPECT_STREQ(QX_DebugMessage::GetTypeName(53), "");
}

// Compares with bytes written out by hand. The round trip alone would accept a layout that encoder
// and decoder both get wrong in the same way.
TEST(DebugMessage, GoldenBytes) {
    QX_DebugMessage stop(QX_DM::gui_stop);
    EXPECT_EQ(stop.Serialize(), Bytes{0x01});
    QX_DebugMessage shutdown(QX_DM::gui_shutdown);
    EXPECT_EQ(shutdown.Serialize(), Bytes{0x19});

    QX_DebugMessage init(QX_DM::gui_init);
    init.SetString("simfileName", "abcd.sim");
    init.SetInt("simfileVersion", 3);
    init.SetInt("simFormatVersion", 13);
    const Bytes initBytes{0x00, 8, 0, 0, 0, 'a', 'b', 'c', 'd', '.', 's', 'i', 'm', 3, 0, 0, 0, 13, 0, 0, 0};
    EXPECT_EQ(init.Serialize(), initBytes);
    // One type byte, 4 + 8 for the name and 4 for each of the two versions give 21.
    EXPECT_EQ(initBytes.size(), 21u);

    // An element breakpoint on a polymorphism with two hierarchy indices, any entity.
    QX_DebugMessage add(QX_DM::gui_add_break_elem);
    add.SetInt("breakpointId", 5);
    add.SetString("behavior", "Patrol");
    add.SetStringArray("polyIndices", {"0", "12"});
    add.SetInt("elemId", 3);
    add.SetInt("type", 1);
    add.SetInt("entity", -1);
    add.SetInt("iterations", 2);
    add.SetString("constraint", "");
    // The Int32(2) after "Patrol" is the number of indices, while the Int32(2) near the end is the
    // iterations. The empty constraint is written as a bare length of 0.
    EXPECT_EQ(add.Serialize(), Cat({{0x0B}, Int32(5), Str("Patrol"), Int32(2), Str("0"), Str("12"), Int32(3),
                                    Int32(1), {0xFF, 0xFF, 0xFF, 0xFF}, Int32(2), Int32(0)}));

    // Values by tag: float as IEEE single, vector as three, boolean as one byte.
    AI_Param f, v, b;
    f.SetFloat(1.5f);
    v.SetVector(1.0f, -2.0f, 0.5f);
    b.SetBoolean(true);
    QX_DebugMessage set(QX_DM::gui_set_local);
    set.SetInt("entity", 7);
    set.SetInt("frame", 2);
    set.SetString("varName", "speed");
    // Each value is its 4-byte tag followed by its data, low byte first. 1.5f is 0x3FC00000 and so
    // reads 00 00 C0 3F; -2.0f is 0xC0000000 and reads 00 00 00 C0.
    for (const auto& [param, wire] : std::vector<std::pair<AI_Param, Bytes>>{
             {f, {0, 0, 0, 0, 0x00, 0x00, 0xC0, 0x3F}},
             {v, {3, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F}},
             {b, {7, 0, 0, 0, 1}},
             {IntParam(-2), {6, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
         }) {
        // The same message is used for all four values: setting the field again replaces the
        // earlier value, so each encoding ends with one value only.
        set.SetParam("varValue", param);
        EXPECT_EQ(set.Serialize(), Cat({{0x17}, Int32(7), Int32(2), Str("speed"), wire}));
    }

    // A param array of count 0 is four zero bytes.
    QX_DebugMessage globals(QX_DM::eng_global_vars_info);
    globals.SetInt("entity", 1);
    globals.SetStringArray("varNames", {});
    globals.SetParamArray("varValues", AI_ParamVec{});
    EXPECT_EQ(globals.Serialize(), Cat({{47}, Int32(1), Int32(0), Int32(0)}));
}

// Invalid and array values are sent as readable text. Decoding gives that text back as a string
// parameter, so the original kind does not survive the trip.
TEST(DebugMessage, ValuesThatTravelAsText) {
    QX_DebugMessage set(QX_DM::gui_set_global);
    set.SetInt("entity", 1);
    set.SetString("varName", "v");

    set.SetParam("varValue", AI_Param());  // kInvalid
    Bytes bytes = set.Serialize();
    EXPECT_EQ(bytes, Cat({{24}, Int32(1), Str("v"), Int32(1), Str("<INVALID>")}));
    AI_Param back = Decode(bytes)->GetParam("varValue");
    EXPECT_EQ(back.GetType(), AI_Param::kString);
    EXPECT_STREQ(back.GetString(), "<INVALID>");

    set.SetParam("varValue", ArrayParam({IntParam(3), StrParam("ab")}));
    bytes = set.Serialize();
    // An array keeps a tag of its own, 8, unlike the invalid value above, which goes out under the
    // string tag 1. The length 9 that Str writes counts the quotes, the braces and the blank.
    EXPECT_EQ(bytes, Cat({{24}, Int32(1), Str("v"), Int32(8), Str("{3, \"ab\"}")}));
    back = Decode(bytes)->GetParam("varValue");
    // Despite tag 8 the receiver gets a string; the array is not rebuilt from its text.
    EXPECT_EQ(back.GetType(), AI_Param::kString);
    EXPECT_STREQ(back.GetString(), "{3, \"ab\"}");
}

TEST(DebugMessage, ArrayText) {
    AI_Param v, t, fa, data, any, entity;
    v.SetVector(1.0f, 2.5f, -3.0f);
    t.SetBoolean(true);
    fa.SetBoolean(false);
    data.SetData(reinterpret_cast<void*>(uintptr_t(0x1234abcd)));
    any.SetType(AI_Param::kAny);
    entity.SetEntity(7);
    auto floats = [](std::initializer_list<float> values) {
        AI_Param p;
        p.SetType(AI_Param::kArray);
        for (float value : values) {
            AI_Param e;
            e.SetFloat(value);
            p.GetArray().GetVector()->push_back(e);
        }
        return p;
    };
    // Floats show six significant digits: 100000 still fits as it is, 1e6 turns into 1e+06,
    // 1234567 is rounded to 1.23457e+06, and negative zero keeps its sign. Vectors stand in
    // brackets without commas, booleans are 1 or 0, and a data pointer is upper-case hex without a
    // prefix.
    struct Case {
        AI_Param array;
        const char* text;
    } cases[] = {
        {ArrayParam({}), "{}"},
        {floats({0.1f, 1.5f, 100000.0f, 1e6f, 1234567.0f, -0.0f}), "{0.1, 1.5, 100000, 1e+06, 1.23457e+06, -0}"},
        {ArrayParam({v}), "{[1 2.5 -3]}"},
        {ArrayParam({t, fa}), "{1, 0}"},
        {ArrayParam({ArrayParam({IntParam(1)}), ArrayParam({IntParam(2), IntParam(3)})}), "{{1}, {2, 3}}"},
        {ArrayParam({StrParam("a\"b")}), "{\"a\"b\"}"},  // nothing escaped
        {ArrayParam({AI_Param(), any, entity, data}), "{<INVALID>, UNKNOWN, 7, 1234ABCD}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QX_ArrayParamText(c.array), c.text);
    }
}

TEST(DebugMessage, ShortAndOddInputKeepsWhatItCouldRead) {
    // A string whose length runs past the data: the id stays, the name is missing.
    auto created = Decode(Cat({{27}, Int32(5), Int32(10), {'a', 'b', 'c'}}));
    // The length claims 10 characters where 3 follow. Reading the field then throws with the names
    // of message and field; it does not return an empty or partial text.
    EXPECT_EQ(created->GetInt("entity"), 5);
    EXPECT_FALSE(created->HasField("name"));
    EXPECT_EQ(ErrorOf([&] { created->GetString("name"); }),
              "Debugging message 'eng_entity_created' missing field 'name'");

    // A NUL cuts the text; the next field is read after the full length.
    auto changed = Decode(Cat({{29}, Int32(1), Int32(5), {'a', 'b', 0, 'c', 'd'}, Int32(1), Str("0")}));
    EXPECT_EQ(changed->GetString("behavior"), "ab");
    EXPECT_EQ(changed->GetStringArray("polyIndices"), std::vector<std::string>{"0"});

    // Lengths a string can never have.
    for (int32_t length : {-1, INT32_MIN, 50000, INT32_MAX}) {
        SCOPED_TRACE(length);
        Bytes bytes = Cat({{51}, Int32(length)});
        // Enough characters follow for a length of 50000, so that one is refused for its size and
        // not because the data ran out.
        bytes.resize(bytes.size() + 50001, 'x');
        EXPECT_FALSE(Decode(bytes)->HasField("message"));
    }
    // 49999 is the longest text accepted. This message has 1 + 4 + 49999 = 50004 bytes, more than
    // Serialize can build, so the decoder's limit concerns the text and not the whole message.
    Bytes longest = Cat({{51}, Int32(49999)});
    longest.resize(longest.size() + 49999, 'x');
    EXPECT_EQ(Decode(longest)->GetString("message").size(), 49999u);

    // Array counts: negative is empty; a huge one runs out of data, quickly.
    EXPECT_TRUE(Decode(Cat({{29}, Int32(1), Str("b"), Int32(-4)}))->GetStringArray("polyIndices").empty());
    // One name is present, yet the field is absent as a whole: an array that cannot be completed
    // is not kept in part.
    EXPECT_FALSE(Decode(Cat({{29}, Int32(1), Str("b"), Int32(INT32_MAX), Str("0")}))->HasField("polyIndices"));

    // GetInt reads a Long field.
    auto step = Decode(Cat({{42}, Int32(3), Int32(1), Int32(3725), Int32(0)}));
    EXPECT_EQ(step->FindField("alive")->GetFieldType(), QX_DM_LONG);
    EXPECT_EQ(step->GetInt("alive"), 3725);
}

TEST(DebugMessage, EveryPrefixOfAMessageDecodesSafely) {
    QX_DebugMessage full(QX_DM::test_msg);
    Fill(full);
    const Bytes bytes = full.Serialize();
    size_t fields = 0;
    // Only the length passed in shrinks, while the bytes behind it stay readable. Starting at 1
    // avoids the empty message, which throws. The field count must not drop as bytes are added: a
    // field cut in the middle adds nothing until its last byte is there.
    for (size_t n = 1; n <= bytes.size(); ++n) {
        auto m = QX_DebugMessage::CreateFromBytes(bytes.data(), int(n));
        EXPECT_GE(m->GetFieldCount(), fields);
        fields = m->GetFieldCount();
    }
    EXPECT_EQ(fields, 6u);
}

TEST(DebugMessage, DecodedFrameInfo) {
    // The five integers all differ (7, 2, 1, 4, 0), so a field read from the wrong position cannot
    // pass unnoticed.
    auto info = Decode(Cat({{45}, Int32(7), Int32(2), Int32(1), Str("Go"), Int32(2), Str("0"), Str("3"), Int32(4),
                            Int32(0)}));
    EXPECT_STREQ(info->GetTypeName(), "eng_frame_info");
    EXPECT_EQ(info->GetInt("entity"), 7);
    EXPECT_EQ(info->GetInt("frame"), 2);
    EXPECT_EQ(info->GetInt("parent"), 1);
    EXPECT_EQ(info->GetString("behavior"), "Go");
    EXPECT_EQ(info->GetStringArray("polyIndices"), (std::vector<std::string>{"0", "3"}));
    EXPECT_EQ(info->GetInt("currentNode"), 4);
    EXPECT_EQ(info->GetInt("interrupt"), 0);
}

TEST(DebugMessage, ErrorTexts) {
    QX_DebugMessage init(QX_DM::gui_init);
    init.SetString("simfileName", "a.sim");
    // simFormatVersion is missing too; the error names the first gap in schema order.
    EXPECT_EQ(ErrorOf([&] { init.Serialize(); }),
              "Attempted to serialize missing message field 'simfileVersion' in message type 'gui_init'");

    EXPECT_EQ(ErrorOf([] { QX_DMFieldValue::Create(7); }), "Unknown debugging message field type 7");

    QX_DebugMessage set(QX_DM::gui_set_global);
    set.SetInt("entity", 1);
    set.SetString("varName", "v");
    AI_Param odd;
    odd.SetType(9);
    // Setting a value of an unknown type is accepted, and the refusal comes when the message is
    // encoded.
    set.SetParam("varValue", odd);
    EXPECT_EQ(ErrorOf([&] { set.Serialize(); }), "Error in message field: unknown parameter type 9");

    // An unknown tag leaves the size of the value undetermined, so the whole message is refused
    // and no field is kept. The tag is reported as a signed number, hence "-1".
    for (int32_t tag : {9, -1}) {
        const Bytes bytes = Cat({{24}, Int32(1), Str("v"), Int32(tag), Int32(0)});
        EXPECT_EQ(ErrorOf([&] { Decode(bytes); }),
                  "Error in message field: unknown parameter type " + std::to_string(tag));
    }

    QX_DebugMessage hit(QX_DM::eng_breakpoint_hit);
    EXPECT_EQ(ErrorOf([&] { hit.GetInt("breakpointId"); }),
              "Debugging message 'eng_breakpoint_hit' missing field 'breakpointId'");
    // Asking a string field for an int is as good as missing.
    hit.SetString("frame", "2");
    EXPECT_EQ(ErrorOf([&] { hit.GetInt("frame"); }), "Debugging message 'eng_breakpoint_hit' missing field 'frame'");

    // Too long for the build buffer: refused, nothing written past it.
    QX_DebugMessage msg(QX_DM::eng_msg);
    msg.SetString("message", std::string(50000, 'x'));
    // 50000 characters would need 50005 bytes with the type and the length. The 49995 tried next
    // make exactly 50000, which still fits.
    EXPECT_EQ(ErrorOf([&] { msg.Serialize(); }), "Debugging message 'eng_msg' does not fit in 50000 bytes");
    msg.SetString("message", std::string(49995, 'x'));
    EXPECT_EQ(msg.Serialize().size(), 50000u);

    EXPECT_EQ(ErrorOf([] { QX_DebugMessage::CreateFromBytes(nullptr, 0); }), "Received an empty debugging message");
    // The type byte is unsigned: 255 has to be reported as 255 and not as -1.
    for (uint8_t type : {uint8_t(53), uint8_t(255)}) {
        const Bytes bytes{type, 0, 0, 0, 0};
        EXPECT_EQ(ErrorOf([&] { Decode(bytes); }),
                  "Received a debugging message of unknown type " + std::to_string(type));
    }
}

TEST(DebugMessage, CopiedBytesAndValueTexts) {
    QX_DebugMessage init(QX_DM::gui_init);
    Fill(init);
    int length = 0;
    // With true as second argument the caller receives an array of its own and must free it with
    // delete[], which this unique_ptr form does. The length comes back through the pointer.
    std::unique_ptr<uint8_t[]> copy(init.Serialize(&length, true));
    EXPECT_EQ(Bytes(copy.get(), copy.get() + length), init.Serialize());

    QX_DebugMessage clone(init);
    EXPECT_EQ(clone.Serialize(), init.Serialize());

    // Scalar values print their content, while parameters and arrays print only a placeholder for
    // their kind.
    EXPECT_EQ(QX_DMFieldValueId(-7).ToString(), "-7");
    EXPECT_EQ(QX_DMFieldValueString("abc").ToString(), "abc");
    EXPECT_EQ(QX_DMFieldValueParam().ToString(), "<param>");
    EXPECT_EQ(QX_DMFieldValueStringArray().ToString(), "<string-array>");
    EXPECT_EQ(QX_DMFieldValueParamArray().ToString(), "<param-array>");
}

}  // namespace
