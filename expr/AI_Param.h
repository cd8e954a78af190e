#pragma once

// The runtime engine's variant value. Every byte of storage a value needs
// (texts, shared arrays, array elements) comes from the registered
// AI_Interface, so that a module and the engine agree on who frees what.
//
// Reference counts are plain integers: a value is never shared between
// threads (the network worker decodes received debug messages and hands them
// over whole; everything else is the UI thread's), so no atomics are needed.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

class AI_Param;
class AI_ParamVec;

using AI_ProcId = int32_t;
using AI_Entity = int32_t;
using AI_String = std::string;

// What AI_Interface::Allocate and Free are asked for.
enum AI_StorageKind : int {
    kStorageParam = 0,     // Free only: the text of a kString AI_Param
    kStorageText = 1,      // n + 1 bytes for a text of n characters
    kStorageParamVec = 2,  // a new empty AI_ParamVec (n ignored)
    kStorageElements = 3,  // room for n AI_Param values
    kStorageBytes = 4,     // n raw bytes (the shared array block)
};

struct AI_Vector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Handle of a shared array block (vector plus reference count). Copies
// share the block; the vector and the block are freed with the last handle.
class AI_ParamArrayRef {
public:
    AI_ParamArrayRef() = default;
    AI_ParamArrayRef(const AI_ParamArrayRef& other);
    AI_ParamArrayRef(AI_ParamArrayRef&& other) noexcept;
    AI_ParamArrayRef& operator=(const AI_ParamArrayRef& other);
    AI_ParamArrayRef& operator=(AI_ParamArrayRef&& other) noexcept;
    ~AI_ParamArrayRef() { Release(); }

    // Lets go of the block; the last holder frees the vector and the block.
    void Release();
    // Releases the old block and, for a non-null vector, holds it in a new
    // block with count 1. The vector must come from Allocate (kStorageParamVec).
    void Reset(AI_ParamVec* vec);

    AI_ParamVec* GetVector() const { return m_block ? m_block->vec : nullptr; }
    int32_t GetRefCount() const { return m_block ? m_block->count : 0; }
    bool IsNull() const { return m_block == nullptr; }
    bool SharesBlockWith(const AI_ParamArrayRef& other) const { return m_block == other.m_block; }

private:
    struct Block {
        AI_ParamVec* vec;
        int32_t count;
    };
    Block* m_block = nullptr;
};

class AI_Param {
public:
    enum Type : int32_t {
        kInvalid = -1,
        kFloat = 0,
        kString = 1,
        kEntity = 2,
        kVector = 3,
        kData = 4,
        kAny = 5,
        kInteger = 6,
        kBoolean = 7,
        kArray = 8,
    };

    AI_Param() = default;
    AI_Param(const AI_Param& other) { Assign(other); }
    AI_Param(AI_Param&& other) noexcept;
    AI_Param& operator=(const AI_Param& other) {
        Assign(other);
        return *this;
    }
    AI_Param& operator=(AI_Param&& other) noexcept;
    ~AI_Param();

    // Takes the other's tag and value; an array is shared, a text copied.
    void Assign(const AI_Param& other);
    // Hands the text of a kString value back to the interface; the value
    // keeps its tag and reads as the empty text afterwards.
    void FreeStorage();

    int32_t GetType() const { return m_type; }

    float GetFloat() const { return m_value.f; }
    bool GetBoolean() const { return m_value.b; }
    AI_Vector GetVector() const { return m_value.v; }
    int32_t GetInteger() const { return m_value.i; }
    AI_Entity GetEntity() const { return m_value.i; }
    // The text of a kString value; "" for any other tag and after FreeStorage.
    const char* GetString() const;
    void* GetData() const { return m_value.data; }
    // A handle sharing the array block (its count rises while it lives).
    AI_ParamArrayRef GetArray() const { return m_array; }

    // The value's bytes, for in-place writes of numbers. Texts must go
    // through SetString so that they are owned.
    void* GetValuePtr() { return &m_value; }

    // Changing to kArray attaches a new empty array (an array keeps its
    // own); changing away from kString frees the text; changing to kString
    // gives the empty text.
    void SetType(int32_t type);
    void SetString(const char* text);
    void SetString(const std::string& text) { SetString(text.c_str()); }
    void SetFloat(float f);
    void SetInteger(int32_t i);
    void SetBoolean(bool b);
    void SetEntity(AI_Entity e);
    void SetVector(float x, float y, float z);
    void SetData(void* data);

    // For storage interfaces: the owned text pointer of a kString value
    // (null otherwise), which Free (kStorageParam) hands back.
    char* GetTextStorage() const { return m_type == kString ? m_value.s : nullptr; }

private:
    union Value {
        uint64_t raw[2];  // first, so that Value{} zeroes every byte
        float f;
        char* s;
        int32_t i;  // integer and entity
        bool b;
        void* data;  // user data, not owned
        AI_Vector v;
    };

    static char* CopyString(const char* text);
    void DropText();
    // Lets go of an own text and holds a zeroed value of the type, for the
    // caller to fill.
    void ResetTo(int32_t type);

    int32_t m_type = kInvalid;
    Value m_value{};
    AI_ParamArrayRef m_array;
};

// A vector of values whose element storage comes from the interface
// (AI_AllocParamArrayStorage / AI_FreeParamArrayStorage).
class AI_ParamVec {
public:
    using value_type = AI_Param;
    using iterator = AI_Param*;
    using const_iterator = const AI_Param*;
    using size_type = std::size_t;

    AI_ParamVec() = default;
    explicit AI_ParamVec(size_type n);
    AI_ParamVec(std::initializer_list<AI_Param> values);
    AI_ParamVec(const AI_ParamVec& other);
    AI_ParamVec(AI_ParamVec&& other) noexcept;
    AI_ParamVec& operator=(const AI_ParamVec& other);
    AI_ParamVec& operator=(AI_ParamVec&& other) noexcept;
    ~AI_ParamVec();

    size_type size() const { return m_size; }
    size_type capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }

    AI_Param& operator[](size_type i) { return m_data[i]; }
    const AI_Param& operator[](size_type i) const { return m_data[i]; }
    AI_Param& at(size_type i);
    const AI_Param& at(size_type i) const;
    AI_Param& front() { return m_data[0]; }
    const AI_Param& front() const { return m_data[0]; }
    AI_Param& back() { return m_data[m_size - 1]; }
    const AI_Param& back() const { return m_data[m_size - 1]; }
    AI_Param* data() { return m_data; }
    const AI_Param* data() const { return m_data; }

    iterator begin() { return m_data; }
    iterator end() { return m_data + m_size; }
    const_iterator begin() const { return m_data; }
    const_iterator end() const { return m_data + m_size; }

    void reserve(size_type n);
    void resize(size_type n);
    void clear();
    void push_back(const AI_Param& value);
    void push_back(AI_Param&& value);
    void pop_back();
    iterator insert(const_iterator pos, const AI_Param& value);
    iterator erase(const_iterator pos);

private:
    void Grow(size_type minCapacity);
    void Reallocate(size_type newCapacity);

    AI_Param* m_data = nullptr;
    size_type m_size = 0;
    size_type m_capacity = 0;
};

void* AI_AllocParamArrayStorage(int n);
void AI_FreeParamArrayStorage(void* p);
