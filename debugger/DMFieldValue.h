#pragma once

#include "expr/AI_Param.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Field type codes of the message schema.
enum QX_DMFieldType : int {
    QX_DM_STRING = 0,
    QX_DM_INT = 1,
    QX_DM_LONG = 2,
    QX_DM_ID = 3,
    QX_DM_PARAM = 4,
    QX_DM_STRING_ARRAY = 5,
    QX_DM_PARAM_ARRAY = 6,
};

// Bounds of a serialisation: values append at *pos and never write past capacity.
struct QX_DMWriteBuffer {
    uint8_t* data;
    int capacity;
};

// Thrown by a value that does not fit in the build buffer; the message turns
// it into an AI_Exception that names the message type.
struct QX_DMOverflow {};

// One field value of a debug message. Deserialize returns false, leaving *pos
// anywhere, when the value runs past the data; every byte read is the peer's.
class QX_DMFieldValue {
public:
    virtual ~QX_DMFieldValue() = default;
    virtual void Serialize(const QX_DMWriteBuffer& buffer, int* pos) const = 0;
    virtual bool Deserialize(const uint8_t* data, int len, int* pos) = 0;
    virtual std::unique_ptr<QX_DMFieldValue> Clone() const = 0;
    virtual std::string ToString() const = 0;
    virtual int GetFieldType() const = 0;

    // An empty value of a schema field type; throws for a code outside 0-6.
    static std::unique_ptr<QX_DMFieldValue> Create(int fieldType);
};

class QX_DMFieldValueString : public QX_DMFieldValue {
public:
    QX_DMFieldValueString() = default;
    explicit QX_DMFieldValueString(std::string value) : m_value(std::move(value)) {}
    explicit QX_DMFieldValueString(const char* value) : m_value(value ? value : "") {}
    void Serialize(const QX_DMWriteBuffer& buffer, int* pos) const override;
    bool Deserialize(const uint8_t* data, int len, int* pos) override;
    std::unique_ptr<QX_DMFieldValue> Clone() const override;
    std::string ToString() const override { return m_value; }
    int GetFieldType() const override { return QX_DM_STRING; }
    const std::string& GetValue() const { return m_value; }

private:
    std::string m_value;
};

// Int, Long and Id all hold and encode a 32-bit int; they differ in code and text only.
class QX_DMFieldValueInt : public QX_DMFieldValue {
public:
    QX_DMFieldValueInt() = default;
    explicit QX_DMFieldValueInt(int32_t value) : m_value(value) {}
    void Serialize(const QX_DMWriteBuffer& buffer, int* pos) const override;
    bool Deserialize(const uint8_t* data, int len, int* pos) override;
    std::unique_ptr<QX_DMFieldValue> Clone() const override;
    std::string ToString() const override { return std::to_string(m_value); }
    int GetFieldType() const override { return QX_DM_INT; }
    int32_t GetValue() const { return m_value; }

protected:
    int32_t m_value = 0;
};

class QX_DMFieldValueLong : public QX_DMFieldValueInt {
public:
    using QX_DMFieldValueInt::QX_DMFieldValueInt;
    std::unique_ptr<QX_DMFieldValue> Clone() const override;
    int GetFieldType() const override { return QX_DM_LONG; }
};

class QX_DMFieldValueId : public QX_DMFieldValueInt {
public:
    using QX_DMFieldValueInt::QX_DMFieldValueInt;
    std::unique_ptr<QX_DMFieldValue> Clone() const override;
    int GetFieldType() const override { return QX_DM_ID; }
};

class QX_DMFieldValueParam : public QX_DMFieldValue {
public:
    QX_DMFieldValueParam() = default;
    explicit QX_DMFieldValueParam(const AI_Param& value) : m_value(value) {}
    void Serialize(const QX_DMWriteBuffer& buffer, int* pos) const override;
    bool Deserialize(const uint8_t* data, int len, int* pos) override;
    std::unique_ptr<QX_DMFieldValue> Clone() const override;
    std::string ToString() const override { return "<param>"; }
    int GetFieldType() const override { return QX_DM_PARAM; }
    const AI_Param& GetValue() const { return m_value; }

private:
    AI_Param m_value;
};

// Base of the two array kinds: a 4-byte count, then the elements.
class QX_DMFieldValueArray : public QX_DMFieldValue {
public:
    void Serialize(const QX_DMWriteBuffer& buffer, int* pos) const override;
    bool Deserialize(const uint8_t* data, int len, int* pos) override;
    virtual int GetSize() const = 0;
    virtual void SerializeElement(const QX_DMWriteBuffer& buffer, int* pos, int index) const = 0;
    // Reads one element and appends it; false when it runs past the data.
    virtual bool DeserializeElement(const uint8_t* data, int len, int* pos) = 0;

protected:
    virtual void ClearElements() = 0;
};

class QX_DMFieldValueStringArray : public QX_DMFieldValueArray {
public:
    QX_DMFieldValueStringArray() = default;
    explicit QX_DMFieldValueStringArray(std::vector<std::string> value) : m_value(std::move(value)) {}
    std::unique_ptr<QX_DMFieldValue> Clone() const override;
    std::string ToString() const override { return "<string-array>"; }
    int GetFieldType() const override { return QX_DM_STRING_ARRAY; }
    int GetSize() const override { return int(m_value.size()); }
    void SerializeElement(const QX_DMWriteBuffer& buffer, int* pos, int index) const override;
    bool DeserializeElement(const uint8_t* data, int len, int* pos) override;
    const std::vector<std::string>& GetValue() const { return m_value; }

protected:
    void ClearElements() override { m_value.clear(); }

private:
    std::vector<std::string> m_value;
};

class QX_DMFieldValueParamArray : public QX_DMFieldValueArray {
public:
    QX_DMFieldValueParamArray() = default;
    explicit QX_DMFieldValueParamArray(const AI_ParamVec& value) : m_value(value) {}
    std::unique_ptr<QX_DMFieldValue> Clone() const override;
    std::string ToString() const override { return "<param-array>"; }
    int GetFieldType() const override { return QX_DM_PARAM_ARRAY; }
    int GetSize() const override { return int(m_value.size()); }
    void SerializeElement(const QX_DMWriteBuffer& buffer, int* pos, int index) const override;
    bool DeserializeElement(const uint8_t* data, int len, int* pos) override;
    const AI_ParamVec& GetValue() const { return m_value; }

protected:
    void ClearElements() override { m_value.clear(); }

private:
    AI_ParamVec m_value;
};

// The text an array value travels as: "{" elements joined by ", " "}".
std::string QX_ArrayParamText(const AI_Param& param);
