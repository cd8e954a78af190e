/*
 * Turns debugging messages into bytes and back, driven by one constant table that gives each type
 * code its name and its fields in wire order. Sending goes from the setters, which fill a map of
 * named values, through Serialize, which walks the table and writes the values after a type byte.
 * Receiving goes the other way: CreateFromBytes checks the type byte, Deserialize reads the values
 * in table order, and the getters fetch them by name. Both ends must hold the same table, since
 * the bytes carry no field names. Encoding shares one buffer per thread, so bytes that are not
 * copied last until the next encoding on that thread.
 */
#include "debugger/DebugMessage.h"

#include "expr/AI_Exception.h"
#include "expr/FormatString.h"

#include <cstring>

namespace {

// Short names for the field kinds, so that a row of the table below fits on a line or two.
constexpr int S = QX_DM_STRING;
constexpr int I = QX_DM_INT;
constexpr int L = QX_DM_LONG;
constexpr int Id = QX_DM_ID;
constexpr int P = QX_DM_PARAM;
constexpr int SA = QX_DM_STRING_ARRAY;
constexpr int PA = QX_DM_PARAM_ARRAY;

struct TypeEntry {
    const char* name;
    std::vector<QX_DMField> fields;  // in wire order
};

// The index of a row is its type code, so the rows must stand in the order of the QX_DM enum: a
// row put in the middle shifts the codes of those after it. The fields of a row are just as fixed:
// gui_init is the byte 0, then the string simfileName, then the integers simfileVersion and
// simFormatVersion. A new type needs its enum value, its row and a higher kTypeCount together.
const TypeEntry kTypes[QX_DM::kTypeCount] = {
    {"gui_init", {{"simfileName", S}, {"simfileVersion", I}, {"simFormatVersion", I}}},
    {"gui_stop", {}},
    {"gui_pause", {}},
    {"gui_start", {}},
    {"gui_step", {}},
    {"gui_step_into", {}},
    {"gui_step_one_tick", {{"stepEntity", Id}}},
    {"gui_run_to_final", {{"stepEntity", Id}, {"frame", I}}},
    {"gui_add_break_beh",
     {{"breakpointId", I}, {"behavior", S}, {"polyIndices", SA}, {"entity", Id}, {"iterations", I},
      {"constraint", S}}},
    {"gui_add_break_func",
     {{"breakpointId", I}, {"name", S}, {"type", I}, {"entity", Id}, {"iterations", I}, {"constraint", S}}},
    {"gui_add_break_var",
     {{"breakpointId", I}, {"behavior", S}, {"polyIndices", SA}, {"variable", S}, {"entity", Id},
      {"iterations", I}, {"constraint", S}}},
    {"gui_add_break_elem",
     {{"breakpointId", I}, {"behavior", S}, {"polyIndices", SA}, {"elemId", I}, {"type", I}, {"entity", Id},
      {"iterations", I}, {"constraint", S}}},
    {"gui_disable_breakpoint", {{"breakpointId", I}}},
    {"gui_enable_breakpoint", {{"breakpointId", I}}},
    {"gui_remove_breakpoint", {{"breakpointId", I}}},
    {"gui_select_entity", {{"entity", Id}}},
    {"gui_select_frame", {{"entity", Id}, {"frame", I}}},
    {"gui_add_to_watch", {{"entity", Id}}},
    {"gui_remove_from_watch", {{"entity", Id}}},
    {"gui_get_frame", {{"entity", Id}, {"frame", I}}},
    {"gui_get_local_vars", {{"entity", Id}, {"frame", I}}},
    {"gui_get_global_vars", {{"entity", Id}}},
    {"gui_get_entity", {{"entity", Id}}},
    {"gui_set_local", {{"entity", Id}, {"frame", I}, {"varName", S}, {"varValue", P}}},
    {"gui_set_global", {{"entity", Id}, {"varName", S}, {"varValue", P}}},
    {"gui_shutdown", {}},
    {"gui_shutdown_ok", {}},
    {"eng_entity_created", {{"entity", Id}, {"name", S}}},
    {"eng_entity_destroyed", {{"entity", Id}}},
    {"eng_behavior_changed", {{"entity", Id}, {"behavior", S}, {"polyIndices", SA}}},
    {"eng_entity_starting", {{"entity", Id}}},
    {"eng_entity_ending", {{"entity", Id}}},
    {"eng_frame_created",
     {{"entity", Id}, {"frame", I}, {"parent", I}, {"behavior", S}, {"polyIndices", SA}, {"currentNode", I},
      {"interrupt", I}}},
    {"eng_frame_completed", {{"entity", Id}, {"frame", I}}},
    {"eng_frame_discarded", {{"entity", Id}, {"frame", I}}},
    {"eng_frame_current", {{"entity", Id}, {"frame", I}}},
    {"eng_var_changed", {{"entity", Id}, {"frame", I}, {"varName", S}, {"value", P}}},
    {"eng_node_changed", {{"entity", Id}, {"frame", I}, {"nodeId", I}}},
    {"eng_global_changed", {{"entity", Id}, {"frame", I}, {"varName", S}, {"value", P}}},
    {"eng_condition_checked", {{"entity", Id}, {"frame", I}, {"conditionId", I}, {"conditionValue", P}}},
    {"eng_condition_followed", {{"entity", Id}, {"frame", I}, {"conditionId", I}}},
    {"eng_breakpoint_hit", {{"breakpointId", I}, {"entity", Id}, {"frame", I}, {"iteration", I}}},
    {"eng_step_finished", {{"entity", Id}, {"frame", I}, {"alive", L}, {"query", I}}},
    {"eng_init_ok", {{"engineVersion", S}}},
    {"eng_init_failed", {{"simfileName", S}, {"simfileVersion", I}}},
    {"eng_frame_info",
     {{"entity", Id}, {"frame", I}, {"parent", I}, {"behavior", S}, {"polyIndices", SA}, {"currentNode", I},
      {"interrupt", I}}},
    {"eng_local_vars_info", {{"entity", Id}, {"frame", I}, {"varNames", SA}, {"varValues", PA}}},
    {"eng_global_vars_info", {{"entity", Id}, {"varNames", SA}, {"varValues", PA}}},
    {"eng_entity_info",
     {{"entity", Id}, {"stackSize", I}, {"behavior", S}, {"polyIndices", SA}, {"alive", L}, {"updates", L}}},
    {"eng_shutdown", {}},
    {"eng_shutdown_ok", {}},
    {"eng_msg", {{"message", S}}},
    {"test_msg", {{"one", I}, {"two", S}, {"three", Id}, {"four", P}, {"five", PA}, {"six", SA}}},
};

// GetSchema returns a reference, so the empty schema of an unknown code needs an object that
// outlives the call.
const std::vector<QX_DMField> kNoFields;

// One per thread, so that a test peer on its own thread can encode too; the
// editor encodes on its user-interface thread only.
thread_local uint8_t t_buildBuffer[QX_DebugMessage::kBufferSize];

}  // namespace

QX_DebugMessage::QX_DebugMessage(int nType) : KWX_NetMessage(uint8_t(nType)) {}

// The map owns its values, so a copy clones each one; the two messages can then be changed or
// destroyed independently.
QX_DebugMessage::QX_DebugMessage(const QX_DebugMessage& other) : KWX_NetMessage(other.type) {
    for (const auto& [name, value] : other.m_fields)
        m_fields.emplace(name, value->Clone());
}

QX_DebugMessage::~QX_DebugMessage() = default;

void QX_DebugMessage::InitSchema() {
    // The schema is a constant table, complete before the first message exists.
}

// A code outside the table gets an empty schema instead of an index past its end. A message of
// type 60, for instance, would be encoded as its type byte alone.
const std::vector<QX_DMField>& QX_DebugMessage::GetSchema(int nType) {
    return nType >= 0 && nType < QX_DM::kTypeCount ? kTypes[nType].fields : kNoFields;
}

const char* QX_DebugMessage::GetTypeName(int nType) {
    return nType >= 0 && nType < QX_DM::kTypeCount ? kTypes[nType].name : "";
}

// The length is set to 0 first and gets its real value after the last field, so it stays 0 when an
// exception leaves the method. With bCopy the caller receives an array from new[] and must
// delete[] it; without it the pointer leads into the thread's build buffer, which the next call on
// this thread overwrites.
uint8_t* QX_DebugMessage::Serialize(int* pLen, bool bCopy) const {
    *pLen = 0;
    const QX_DMWriteBuffer buffer{t_buildBuffer, kBufferSize};
    int length = 0;
    buffer.data[length++] = type;
    try {
        for (const QX_DMField& field : GetSchema(type)) {
            // The schema leads, not the map: the order in which fields were set does not matter,
            // and a field that the schema does not name is left out of the bytes.
            const QX_DMFieldValue* value = FindField(field.name);
            if (!value)
                throw AI_Exception(QX_FormatString("Attempted to serialize missing message field '%s' in message type '%s'",
                                                   field.name, GetTypeName()),
                                   1);
            value->Serialize(buffer, &length);
        }
    } catch (const QX_DMOverflow&) {
        // Running out of buffer becomes an AI_Exception, so callers meet the same exception type
        // as for a missing field.
        throw AI_Exception(
            QX_FormatString("Debugging message '%s' does not fit in %d bytes", GetTypeName(), kBufferSize), 1);
    }
    *pLen = length;
    if (!bCopy)
        return buffer.data;
    uint8_t* bytes = new uint8_t[size_t(length)];
    std::memcpy(bytes, buffer.data, size_t(length));
    return bytes;
}

std::vector<uint8_t> QX_DebugMessage::Serialize() const {
    int length = 0;
    // The uncopied form is enough here, as the vector takes its own copy before the buffer can be
    // used again.
    const uint8_t* bytes = Serialize(&length, false);
    return std::vector<uint8_t>(bytes, bytes + length);
}

// The schema is looked up after the base class has read its part, so it follows the type that the
// message holds by then. pPos moves on through the data from value to value.
bool QX_DebugMessage::Deserialize(const uint8_t* pData, int nLen, int* pPos) {
    if (!KWX_NetMessage::Deserialize(pData, nLen, pPos))
        return false;
    for (const QX_DMField& field : GetSchema(type)) {
        std::unique_ptr<QX_DMFieldValue> value = QX_DMFieldValue::Create(field.type);
        // A value enters the map once it has been read whole. An eng_frame_completed cut off after
        // its entity keeps "entity" and returns false; GetInt("frame") then throws.
        if (!value->Deserialize(pData, nLen, pPos))
            return false;
        m_fields[field.name] = std::move(value);
    }
    return true;
}

std::unique_ptr<QX_DebugMessage> QX_DebugMessage::CreateFromBytes(const uint8_t* pData, int nLen) {
    if (nLen <= 0 || !pData)
        throw AI_Exception("Received an empty debugging message", 1);
    // This test comes before the message is made, so that a received type can index the table. The
    // byte is unsigned, which leaves 53 to 255 to refuse.
    if (pData[0] >= QX_DM::kTypeCount)
        throw AI_Exception(QX_FormatString("Received a debugging message of unknown type %d", int(pData[0])), 1);
    auto message = std::make_unique<QX_DebugMessage>(pData[0]);
    // Reading starts at the type byte itself, which is part of what Deserialize goes through.
    int pos = 0;
    // A message that ends early keeps the fields it has; its getters say what is missing.
    message->Deserialize(pData, nLen, &pos);
    return message;
}

// The pointer still belongs to the message: it is good until that field is set again or the
// message is destroyed.
const QX_DMFieldValue* QX_DebugMessage::FindField(std::string_view name) const {
    auto it = m_fields.find(name);
    return it == m_fields.end() ? nullptr : it->second.get();
}

// A missing field gives a null pointer, and dynamic_cast passes null on, so the one test below
// covers both a missing field and a field of another kind.
template <class T>
const T& QX_DebugMessage::Field(std::string_view name) const {
    // A field of another kind is as good as missing: reading it as this kind
    // would read memory that is not there.
    const T* value = dynamic_cast<const T*>(FindField(name));
    if (!value)
        throw AI_Exception(
            QX_FormatString("Debugging message '%s' missing field '%s'", GetTypeName(), std::string(name).c_str()), 1);
    return *value;
}

// The two getters every report goes through tell the kind by its tag, which
// costs far less than a dynamic_cast; the kinds are the classes below.
std::string QX_DebugMessage::GetString(std::string_view name) const {
    const QX_DMFieldValue* value = FindField(name);
    if (value && value->GetFieldType() == QX_DM_STRING)
        return static_cast<const QX_DMFieldValueString*>(value)->GetValue();
    // Reached when the field is missing or its tag differs; Field then throws the usual text with
    // the message's and the field's name.
    return Field<QX_DMFieldValueString>(name).GetValue();
}

int32_t QX_DebugMessage::GetInt(std::string_view name) const {
    const QX_DMFieldValue* value = FindField(name);
    if (value) {
        const int nKind = value->GetFieldType();
        // The cast below holds because the Long and Id values are kinds of QX_DMFieldValueInt.
        // Another integer kind may join this test only if its class derives from it too.
        if (nKind == QX_DM_INT || nKind == QX_DM_LONG || nKind == QX_DM_ID)
            return static_cast<const QX_DMFieldValueInt*>(value)->GetValue();
    }
    return Field<QX_DMFieldValueInt>(name).GetValue();
}

AI_Param QX_DebugMessage::GetParam(std::string_view name) const {
    return Field<QX_DMFieldValueParam>(name).GetValue();
}

std::vector<std::string> QX_DebugMessage::GetStringArray(std::string_view name) const {
    return Field<QX_DMFieldValueStringArray>(name).GetValue();
}

AI_ParamVec QX_DebugMessage::GetParamArray(std::string_view name) const {
    return Field<QX_DMFieldValueParamArray>(name).GetValue();
}

// Takes over the value and frees the one it replaces. Name and kind are not compared with the
// schema here, so the caller must choose the kind that the schema names.
void QX_DebugMessage::SetField(const std::string& name, std::unique_ptr<QX_DMFieldValue> value) {
    m_fields[name] = std::move(value);
}

void QX_DebugMessage::SetString(const std::string& name, const std::string& value) {
    SetField(name, std::make_unique<QX_DMFieldValueString>(value));
}

// Looks the field up in the schema so that the value gets the right kind on the wire: in
// gui_get_frame, "entity" becomes an Id and "frame" an Int; in eng_step_finished, "alive" becomes
// a Long.
void QX_DebugMessage::SetInt(const std::string& name, int32_t value) {
    int fieldType = QX_DM_INT;
    for (const QX_DMField& field : GetSchema(type))
        if (name == field.name)
            fieldType = field.type;
    if (fieldType == QX_DM_LONG)
        SetField(name, std::make_unique<QX_DMFieldValueLong>(value));
    else if (fieldType == QX_DM_ID)
        SetField(name, std::make_unique<QX_DMFieldValueId>(value));
    else
        SetField(name, std::make_unique<QX_DMFieldValueInt>(value));
}

void QX_DebugMessage::SetParam(const std::string& name, const AI_Param& value) {
    SetField(name, std::make_unique<QX_DMFieldValueParam>(value));
}

void QX_DebugMessage::SetStringArray(const std::string& name, const std::vector<std::string>& value) {
    SetField(name, std::make_unique<QX_DMFieldValueStringArray>(value));
}

void QX_DebugMessage::SetParamArray(const std::string& name, const AI_ParamVec& value) {
    SetField(name, std::make_unique<QX_DMFieldValueParamArray>(value));
}
