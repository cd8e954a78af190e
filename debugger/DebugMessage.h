#pragma once

#include "debugger/DMFieldValue.h"
#include "debugger/NetMessage.h"

#include "expr/AI_Param.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Message type codes; "gui_" go from the editor to the engine, "eng_" back.
struct QX_DM {
    enum : int {
        gui_init = 0,
        gui_stop,
        gui_pause,
        gui_start,
        gui_step,
        gui_step_into,
        gui_step_one_tick,
        gui_run_to_final,
        gui_add_break_beh,
        gui_add_break_func,
        gui_add_break_var,
        gui_add_break_elem,
        gui_disable_breakpoint,
        gui_enable_breakpoint,
        gui_remove_breakpoint,
        gui_select_entity,
        gui_select_frame,
        gui_add_to_watch,
        gui_remove_from_watch,
        gui_get_frame,
        gui_get_local_vars,
        gui_get_global_vars,
        gui_get_entity,
        gui_set_local,
        gui_set_global,
        gui_shutdown,
        gui_shutdown_ok,
        eng_entity_created,
        eng_entity_destroyed,
        eng_behavior_changed,
        eng_entity_starting,
        eng_entity_ending,
        eng_frame_created,
        eng_frame_completed,
        eng_frame_discarded,
        eng_frame_current,
        eng_var_changed,
        eng_node_changed,
        eng_global_changed,
        eng_condition_checked,
        eng_condition_followed,
        eng_breakpoint_hit,
        eng_step_finished,
        eng_init_ok,
        eng_init_failed,
        eng_frame_info,
        eng_local_vars_info,
        eng_global_vars_info,
        eng_entity_info,
        eng_shutdown,
        eng_shutdown_ok,
        eng_msg,
        test_msg,
    };
    static constexpr int kTypeCount = 53;
};

// One (name, field type) of a message type's schema.
struct QX_DMField {
    const char* name;
    int type;  // QX_DMFieldType
};

// One debug message: the type byte and its named field values. The schema of
// the type fixes which fields travel and in what order; names never travel.
class QX_DebugMessage : public KWX_NetMessage {
public:
    // Encoded messages are built in a buffer of this size.
    static constexpr int kBufferSize = 50000;

    explicit QX_DebugMessage(int nType);
    QX_DebugMessage(const QX_DebugMessage& other);
    QX_DebugMessage& operator=(const QX_DebugMessage&) = delete;
    ~QX_DebugMessage() override;

    // Encodes every schema field in order. A field missing from the message,
    // a value of unknown type or a message beyond kBufferSize throws AI_Exception.
    uint8_t* Serialize(int* pLen, bool bCopy) const override;
    std::vector<uint8_t> Serialize() const;
    // Reads the schema's fields after the type byte; false when a value runs
    // past the data (the fields before it stay). Throws AI_Exception for a
    // parameter tag outside 0-8.
    bool Deserialize(const uint8_t* pData, int nLen, int* pPos) override;

    // A message from received bytes, kept even when it ends early: such a
    // message lacks its last fields and their getters throw. An empty payload
    // or a type above 52 throws AI_Exception, as does a bad parameter tag.
    static std::unique_ptr<QX_DebugMessage> CreateFromBytes(const uint8_t* pData, int nLen);

    static void InitSchema();
    static const std::vector<QX_DMField>& GetSchema(int nType);
    static const char* GetTypeName(int nType);  // "" for a code outside 0-52
    const char* GetTypeName() const { return GetTypeName(type); }

    // Getters by field name; a field that is missing (or of another kind) throws
    // "Debugging message '%s' missing field '%s'".
    std::string GetString(std::string_view name) const;
    int32_t GetInt(std::string_view name) const;  // Int, Long or Id
    AI_Param GetParam(std::string_view name) const;
    std::vector<std::string> GetStringArray(std::string_view name) const;
    AI_ParamVec GetParamArray(std::string_view name) const;

    // Setters; a field already there is replaced. SetInt makes the Int, Long
    // or Id value that the schema names for the field (Int for other names).
    void SetField(const std::string& name, std::unique_ptr<QX_DMFieldValue> value);
    void SetString(const std::string& name, const std::string& value);
    void SetInt(const std::string& name, int32_t value);
    void SetParam(const std::string& name, const AI_Param& value);
    void SetStringArray(const std::string& name, const std::vector<std::string>& value);
    void SetParamArray(const std::string& name, const AI_ParamVec& value);

    const QX_DMFieldValue* FindField(std::string_view name) const;
    bool HasField(std::string_view name) const { return FindField(name) != nullptr; }
    size_t GetFieldCount() const { return m_fields.size(); }

private:
    template <class T>
    const T& Field(std::string_view name) const;

    // Found by the name as the callers write it, without making a string of it.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, std::unique_ptr<QX_DMFieldValue>, NameHash, std::equal_to<>> m_fields;
};
