/*
 * Encodes and decodes the field values of debug messages as little-endian bytes. The helpers in
 * the unnamed namespace do the byte work at a position that moves along with each value, and the
 * QX_DMFieldValue classes call them for their own kind. Writing reports lack of room by throwing
 * QX_DMOverflow, while reading reports short data by returning false. Parameters carry a type tag
 * before their payload, and an unknown tag throws AI_Exception. Arrays inside a parameter travel
 * as text, so they come back as strings.
 */
#include "debugger/DMFieldValue.h"

#include "expr/AI_Exception.h"
#include "expr/FormatString.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// Strings are read through a work buffer of this size in the protocol, so no
// longer text (with its terminator) can come through.
constexpr int kWorkBufferSize = 50000;
// Arrays nested deeper than this are not something the editor builds; the
// bound keeps a self-sharing array from recursing without end.
constexpr int kMaxArrayDepth = 64;

// Called before bytes are stored. With capacity 10 and pos 8 there are 2 bytes left, so a 4-byte
// value throws and nothing of it is written.
void Need(const QX_DMWriteBuffer& buffer, int pos, size_t n) {
    if (pos < 0 || size_t(buffer.capacity - pos) < n)
        throw QX_DMOverflow();
}

// Stores the low byte first whatever the machine's byte order: 0x01020304 goes out as 04 03 02 01.
// The unsigned copy keeps the shifts well defined for negative values.
void WriteInt32(const QX_DMWriteBuffer& buffer, int* pos, int32_t value) {
    Need(buffer, *pos, 4);
    const uint32_t u = uint32_t(value);
    uint8_t* out = buffer.data + *pos;
    out[0] = uint8_t(u);
    out[1] = uint8_t(u >> 8);
    out[2] = uint8_t(u >> 16);
    out[3] = uint8_t(u >> 24);
    *pos += 4;
}

// Sends the bit pattern unchanged, so no precision is lost: 1.0f is 0x3F800000 and goes out as 00
// 00 80 3F.
void WriteFloat(const QX_DMWriteBuffer& buffer, int* pos, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    WriteInt32(buffer, pos, int32_t(bits));
}

// A 4-byte length, then the bytes without a terminator: "abc" takes 7 bytes. If the text does not
// fit, the length is already written and *pos has moved by 4, so the caller must drop the partial
// output.
void WriteString(const QX_DMWriteBuffer& buffer, int* pos, const char* text, size_t length) {
    if (length > size_t(INT32_MAX))
        throw QX_DMOverflow();
    WriteInt32(buffer, pos, int32_t(length));
    Need(buffer, *pos, length);
    if (length)
        std::memcpy(buffer.data + *pos, text, length);
    *pos += int(length);
}

// True when n more bytes are there at *pos, without overflowing on a hostile position.
bool Have(int len, int pos, int64_t n) {
    // The sum is made in 64 bits: pos 2147483647 plus n 4 gives 2147483651, which an int could not
    // hold.
    return pos >= 0 && n >= 0 && int64_t(pos) + n <= int64_t(len);
}

// On short data neither *pos nor *value changes.
bool ReadInt32(const uint8_t* data, int len, int* pos, int32_t* value) {
    if (!Have(len, *pos, 4))
        return false;
    const uint8_t* in = data + *pos;
    *value = int32_t(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24);
    *pos += 4;
    return true;
}

bool ReadFloat(const uint8_t* data, int len, int* pos, float* value) {
    int32_t bits;
    if (!ReadInt32(data, len, pos, &bits))
        return false;
    std::memcpy(value, &bits, 4);
    return true;
}

bool ReadString(const uint8_t* data, int len, int* pos, std::string* value) {
    int32_t length;
    if (!ReadInt32(data, len, pos, &length))
        return false;
    // The longest accepted text is 49999 bytes, which leaves room for a terminator in the work
    // buffer. A refusal here leaves *pos behind the length already read.
    if (length < 0 || length >= kWorkBufferSize || !Have(len, *pos, length))
        return false;
    // With length 5 and the bytes a, b, NUL, c, d, the value becomes "ab" while *pos moves by 5 to
    // the next value.
    const char* text = reinterpret_cast<const char*>(data + *pos);
    // The text ends at an embedded NUL; the position still moves by the full length.
    value->assign(text, strnlen(text, size_t(length)));
    *pos += length;
    return true;
}

void FormatFloat(std::string& out, float value) {
    // The default stream form: six significant digits, shortest, never a locale comma.
    char text[32];
    // 0.1f prints as "0.1" and 1234567 as "1.23457e+06". to_chars writes no terminator, so the
    // text ends at result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, double(value), std::chars_format::general, 6);
    out.append(text, result.ptr);
}

// Appends the readable form of one value, recursing for arrays. Strings are quoted but not
// escaped, so a quote inside one appears as it is. A kAny element has no case here and becomes
// "UNKNOWN".
void AppendElementText(std::string& out, const AI_Param& param, int depth) {
    switch (param.GetType()) {
    case AI_Param::kFloat:
        FormatFloat(out, param.GetFloat());
        break;
    case AI_Param::kString:
        out += '"';
        out += param.GetString();
        out += '"';
        break;
    case AI_Param::kEntity:
    case AI_Param::kInteger:
        out += std::to_string(param.GetInteger());
        break;
    case AI_Param::kVector: {
        const AI_Vector v = param.GetVector();
        out += '[';
        FormatFloat(out, v.x);
        out += ' ';
        FormatFloat(out, v.y);
        out += ' ';
        FormatFloat(out, v.z);
        out += ']';
        break;
    }
    case AI_Param::kData: {
        // The value as the engine's 32-bit stream printed a pointer.
        char text[16];
        // Only the low 32 bits are printed, padded to eight digits: 0x1234 becomes "00001234".
        std::snprintf(text, sizeof text, "%08X", unsigned(uint32_t(reinterpret_cast<uintptr_t>(param.GetData()))));
        out += text;
        break;
    }
    case AI_Param::kBoolean:
        out += param.GetBoolean() ? '1' : '0';
        break;
    case AI_Param::kArray: {
        // The outermost array has depth 0, so 64 levels are expanded and an array below them
        // prints as "UNKNOWN".
        if (depth >= kMaxArrayDepth) {
            out += "UNKNOWN";
            break;
        }
        out += '{';
        const AI_ParamArrayRef array = param.GetArray();
        // An array reference without a vector prints as "{}", the same as an empty array.
        if (const AI_ParamVec* vec = array.GetVector()) {
            for (size_t i = 0; i < vec->size(); ++i) {
                if (i)
                    out += ", ";
                AppendElementText(out, (*vec)[i], depth + 1);
            }
        }
        out += '}';
        break;
    }
    case AI_Param::kInvalid:
        out += "<INVALID>";
        break;
    default:
        out += "UNKNOWN";
        break;
    }
}

// Writes the type tag, then a payload whose form depends on it, so ReadParam must accept the same
// layout for each tag. Integer 5 takes 8 bytes: the tag, then 05 00 00 00. A change to a payload
// here has to be made there too.
void WriteParam(const QX_DMWriteBuffer& buffer, int* pos, const AI_Param& param) {
    const int32_t type = param.GetType();
    switch (type) {
    case AI_Param::kInvalid:
        // Travels as a string, so the other side reads back "<INVALID>".
        WriteInt32(buffer, pos, AI_Param::kString);
        WriteString(buffer, pos, "<INVALID>", 9);
        return;
    case AI_Param::kFloat:
        WriteInt32(buffer, pos, type);
        WriteFloat(buffer, pos, param.GetFloat());
        return;
    case AI_Param::kString: {
        // The length comes from strlen, so the text sent ends at the first NUL.
        const char* text = param.GetString();
        WriteInt32(buffer, pos, type);
        WriteString(buffer, pos, text, std::strlen(text));
        return;
    }
    case AI_Param::kEntity:
    case AI_Param::kInteger:
        WriteInt32(buffer, pos, type);
        WriteInt32(buffer, pos, param.GetInteger());
        return;
    case AI_Param::kVector: {
        const AI_Vector v = param.GetVector();
        WriteInt32(buffer, pos, type);
        WriteFloat(buffer, pos, v.x);
        WriteFloat(buffer, pos, v.y);
        WriteFloat(buffer, pos, v.z);
        return;
    }
    case AI_Param::kData:
        // Four bytes on the wire: the low half of a pointer on this machine.
        WriteInt32(buffer, pos, type);
        WriteInt32(buffer, pos, int32_t(uint32_t(reinterpret_cast<uintptr_t>(param.GetData()))));
        return;
    case AI_Param::kAny:
        // The 32-bit word of an "any" value is no text this process can read;
        // it goes as the empty text.
        WriteInt32(buffer, pos, type);
        WriteString(buffer, pos, "", 0);
        return;
    case AI_Param::kBoolean:
        WriteInt32(buffer, pos, type);
        Need(buffer, *pos, 1);
        buffer.data[(*pos)++] = param.GetBoolean() ? 1 : 0;
        return;
    case AI_Param::kArray: {
        // An array holding the integer 1 and the string a is sent as the 8 characters {1, "a"}.
        const std::string text = QX_ArrayParamText(param);
        WriteInt32(buffer, pos, type);
        WriteString(buffer, pos, text.data(), text.size());
        return;
    }
    default:
        WriteInt32(buffer, pos, type);
        // The tag has been written by now, so the buffer holds an incomplete value when this is
        // thrown. It is an AI_Exception, not the QX_DMOverflow that means lack of room.
        throw AI_Exception(QX_FormatString("Error in message field: unknown parameter type %d", int(type)), 1);
    }
}

// Returns false when the data is too short and throws when the tag is out of range, so callers
// have two kinds of failure to handle. *param is set only after its whole payload has been read.
bool ReadParam(const uint8_t* data, int len, int* pos, AI_Param* param) {
    int32_t tag;
    if (!ReadInt32(data, len, pos, &tag))
        return false;
    // The range test relies on kFloat and kArray being the lowest and highest tags accepted; a new
    // type outside them would be rejected here.
    if (tag < AI_Param::kFloat || tag > AI_Param::kArray)
        throw AI_Exception(QX_FormatString("Error in message field: unknown parameter type %d", int(tag)), 1);
    switch (tag) {
    case AI_Param::kFloat: {
        float f;
        if (!ReadFloat(data, len, pos, &f))
            return false;
        param->SetFloat(f);
        return true;
    }
    case AI_Param::kString:
    case AI_Param::kAny:    // sent as its text
    case AI_Param::kArray: {  // sent as its text, comes back as a string
        std::string text;
        if (!ReadString(data, len, pos, &text))
            return false;
        param->SetString(text);
        return true;
    }
    case AI_Param::kEntity:
    case AI_Param::kInteger: {
        int32_t i;
        if (!ReadInt32(data, len, pos, &i))
            return false;
        if (tag == AI_Param::kEntity)
            param->SetEntity(i);
        else
            param->SetInteger(i);
        return true;
    }
    case AI_Param::kVector: {
        float x, y, z;
        // The || operators run left to right, which keeps the reads in the order x, y, z that
        // WriteParam used.
        if (!ReadFloat(data, len, pos, &x) || !ReadFloat(data, len, pos, &y) || !ReadFloat(data, len, pos, &z))
            return false;
        param->SetVector(x, y, z);
        return true;
    }
    case AI_Param::kData: {
        int32_t word;
        if (!ReadInt32(data, len, pos, &word))
            return false;
        // Going through uint32_t fills the upper half of a 64-bit pointer with zeros instead of
        // copies of the sign bit. The sender dropped that half, so the result serves as a number
        // and not as an address to follow.
        param->SetData(reinterpret_cast<void*>(uintptr_t(uint32_t(word))));
        return true;
    }
    case AI_Param::kBoolean:
        // A boolean is a single byte, unlike the 4-byte words of the other fixed-size types. Any
        // non-zero byte reads as true.
        if (!Have(len, *pos, 1))
            return false;
        param->SetBoolean(data[(*pos)++] != 0);
        return true;
    }
    // A tag within the range but without a case above ends here and counts as unreadable.
    return false;
}

}  // namespace

// Starts the recursion at depth 0, from which the nesting limit is counted.
std::string QX_ArrayParamText(const AI_Param& param) {
    std::string text;
    AppendElementText(text, param, 0);
    return text;
}

// Picks the class whose GetFieldType returns the given code, so a new field type needs a case here
// as well. The caller owns the result and usually fills it through Deserialize.
std::unique_ptr<QX_DMFieldValue> QX_DMFieldValue::Create(int fieldType) {
    switch (fieldType) {
    case QX_DM_STRING:
        return std::make_unique<QX_DMFieldValueString>();
    case QX_DM_INT:
        return std::make_unique<QX_DMFieldValueInt>();
    case QX_DM_LONG:
        return std::make_unique<QX_DMFieldValueLong>();
    case QX_DM_ID:
        return std::make_unique<QX_DMFieldValueId>();
    case QX_DM_PARAM:
        return std::make_unique<QX_DMFieldValueParam>();
    case QX_DM_STRING_ARRAY:
        return std::make_unique<QX_DMFieldValueStringArray>();
    case QX_DM_PARAM_ARRAY:
        return std::make_unique<QX_DMFieldValueParamArray>();
    }
    throw AI_Exception(QX_FormatString("Unknown debugging message field type %d", fieldType), 1);
}

// ---- String

void QX_DMFieldValueString::Serialize(const QX_DMWriteBuffer& buffer, int* pos) const {
    WriteString(buffer, pos, m_value.data(), m_value.size());
}

// m_value keeps its old text when the read fails.
bool QX_DMFieldValueString::Deserialize(const uint8_t* data, int len, int* pos) {
    return ReadString(data, len, pos, &m_value);
}

std::unique_ptr<QX_DMFieldValue> QX_DMFieldValueString::Clone() const {
    return std::make_unique<QX_DMFieldValueString>(*this);
}

// ---- Int, Long, Id

void QX_DMFieldValueInt::Serialize(const QX_DMWriteBuffer& buffer, int* pos) const {
    WriteInt32(buffer, pos, m_value);
}

bool QX_DMFieldValueInt::Deserialize(const uint8_t* data, int len, int* pos) {
    return ReadInt32(data, len, pos, &m_value);
}

std::unique_ptr<QX_DMFieldValue> QX_DMFieldValueInt::Clone() const {
    return std::make_unique<QX_DMFieldValueInt>(*this);
}

// Long and Id inherit the encoding of Int but need their own Clone: the inherited one would build
// a plain QX_DMFieldValueInt, and the copy would report QX_DM_INT.
std::unique_ptr<QX_DMFieldValue> QX_DMFieldValueLong::Clone() const {
    return std::make_unique<QX_DMFieldValueLong>(*this);
}

std::unique_ptr<QX_DMFieldValue> QX_DMFieldValueId::Clone() const {
    return std::make_unique<QX_DMFieldValueId>(*this);
}

// ---- Param

void QX_DMFieldValueParam::Serialize(const QX_DMWriteBuffer& buffer, int* pos) const {
    WriteParam(buffer, pos, m_value);
}

// Besides returning false, this lets the AI_Exception for an unknown tag pass through.
bool QX_DMFieldValueParam::Deserialize(const uint8_t* data, int len, int* pos) {
    return ReadParam(data, len, pos, &m_value);
}

std::unique_ptr<QX_DMFieldValue> QX_DMFieldValueParam::Clone() const {
    return std::make_unique<QX_DMFieldValueParam>(*this);
}

// ---- Arrays

void QX_DMFieldValueArray::Serialize(const QX_DMWriteBuffer& buffer, int* pos) const {
    const int size = GetSize();
    WriteInt32(buffer, pos, size);
    for (int i = 0; i < size; ++i)
        SerializeElement(buffer, pos, i);
}

bool QX_DMFieldValueArray::Deserialize(const uint8_t* data, int len, int* pos) {
    // Elements are appended one by one, so old ones must go first or a reused object would keep
    // them. After a failure the elements read so far remain.
    ClearElements();
    int32_t count;
    if (!ReadInt32(data, len, pos, &count))
        return false;
    // Nothing is reserved for the count: it is the peer's, and each element
    // takes at least four bytes, so the data runs out long before memory does.
    for (int32_t i = 0; i < count; ++i)
        if (!DeserializeElement(data, len, pos))
            return false;
    return true;
}

std::unique_ptr<QX_DMFieldValue> QX_DMFieldValueStringArray::Clone() const {
    return std::make_unique<QX_DMFieldValueStringArray>(*this);
}

// The index must lie between 0 and GetSize() - 1; it is not checked here.
void QX_DMFieldValueStringArray::SerializeElement(const QX_DMWriteBuffer& buffer, int* pos, int index) const {
    const std::string& text = m_value[size_t(index)];
    WriteString(buffer, pos, text.data(), text.size());
}

bool QX_DMFieldValueStringArray::DeserializeElement(const uint8_t* data, int len, int* pos) {
    std::string text;
    if (!ReadString(data, len, pos, &text))
        return false;
    m_value.push_back(std::move(text));
    return true;
}

std::unique_ptr<QX_DMFieldValue> QX_DMFieldValueParamArray::Clone() const {
    return std::make_unique<QX_DMFieldValueParamArray>(*this);
}

void QX_DMFieldValueParamArray::SerializeElement(const QX_DMWriteBuffer& buffer, int* pos, int index) const {
    WriteParam(buffer, pos, m_value[size_t(index)]);
}

// Each element is read into a fresh parameter and appended only once complete, so a failed read
// adds nothing to the array.
bool QX_DMFieldValueParamArray::DeserializeElement(const uint8_t* data, int len, int* pos) {
    AI_Param param;
    if (!ReadParam(data, len, pos, &param))
        return false;
    m_value.push_back(std::move(param));
    return true;
}
