/*
 * Implements a tagged value, a counted handle to a shared array and a growable vector of values,
 * all drawing memory from one replaceable interface. A value of array type holds a handle to a
 * small block, which points to the vector and counts its users; copying such a value shares the
 * vector, while copying a text duplicates it. Memory goes back to the interface current at the
 * time of freeing, so that must be the one it came from. The vector builds its elements in raw
 * storage and destroys them itself before returning it.
 */
#include "expr/AI_Param.h"

#include "expr/AI_Interface.h"
#include "expr/EditorParamInterface.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

AI_Interface* g_interface = nullptr;

// Values made before the frame registers its interface (tests, batch
// tools) still need storage; the editor's own allocator serves them.
// Constant-initialised, so it outlives every value with static storage.
constinit QX_EditorParamInterface g_fallback;

}  // namespace

void AI_SetInterface(AI_Interface* iface) {
    g_interface = iface;
}

AI_Interface& AI_GetInterface() {
    return g_interface ? *g_interface : g_fallback;
}

void* AI_AllocParamArrayStorage(int n) {
    return AI_GetInterface().Allocate(kStorageElements, n);
}

void AI_FreeParamArrayStorage(void* p) {
    AI_GetInterface().Free(kStorageElements, p);
}

// ---- AI_ParamArrayRef

AI_ParamArrayRef::AI_ParamArrayRef(const AI_ParamArrayRef& other) : m_block(other.m_block) {
    if (m_block)
        ++m_block->count;
}

AI_ParamArrayRef::AI_ParamArrayRef(AI_ParamArrayRef&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}

AI_ParamArrayRef& AI_ParamArrayRef::operator=(const AI_ParamArrayRef& other) {
    if (m_block == other.m_block)  // already shared: the count stays
        return *this;
    Release();
    m_block = other.m_block;
    if (m_block)
        ++m_block->count;
    return *this;
}

AI_ParamArrayRef& AI_ParamArrayRef::operator=(AI_ParamArrayRef&& other) noexcept {
    // Without this test, Release() would drop the very block that is about to be taken over.
    if (this != &other) {
        Release();
        m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
}

void AI_ParamArrayRef::Release() {
    // The handle is emptied first, so a second Release() finds nothing; ~AI_Param calls it
    // explicitly.
    Block* block = std::exchange(m_block, nullptr);
    if (!block)
        return;
    // Compares the old count: 2 becomes 1 and the block stays, while 1 falls through and the last
    // user frees it.
    if (block->count-- > 1)
        return;
    AI_Interface& iface = AI_GetInterface();
    // The vector goes first, because its address is stored in the block.
    iface.Free(kStorageParamVec, block->vec);
    iface.Free(kStorageBytes, block);
}

// Takes ownership of vec, also on failure: if no block can be had, vec is freed before the throw.
// Null just leaves the handle empty.
void AI_ParamArrayRef::Reset(AI_ParamVec* vec) {
    Release();
    if (!vec)
        return;
    void* bytes = AI_GetInterface().Allocate(kStorageBytes, static_cast<int>(sizeof(Block)));
    if (!bytes) {
        AI_GetInterface().Free(kStorageParamVec, vec);
        throw std::bad_alloc();
    }
    m_block = ::new (bytes) Block{vec, 1};
}

// ---- AI_Param

static_assert(sizeof(AI_Vector) == 12, "three floats, as the wire form carries them");

// The source ends as kInvalid with an empty value, so its destructor has no text to free.
AI_Param::AI_Param(AI_Param&& other) noexcept
    : m_type(std::exchange(other.m_type, kInvalid)),
      m_value(std::exchange(other.m_value, Value{})),
      m_array(std::move(other.m_array)) {}

AI_Param& AI_Param::operator=(AI_Param&& other) noexcept {
    if (this != &other) {
        DropText();
        m_type = std::exchange(other.m_type, kInvalid);
        m_value = std::exchange(other.m_value, Value{});
        m_array = std::move(other.m_array);
    }
    return *this;
}

AI_Param::~AI_Param() {
    FreeStorage();
    m_array.Release();
}

void AI_Param::Assign(const AI_Param& other) {
    if (this == &other)
        return;
    // If the copy cannot be allocated, CopyString throws before this value has changed.
    if (other.m_type == kString) {
        // Copy before letting go of our own text: other may point into it.
        char* copy = CopyString(other.GetString());
        ResetTo(kString);
        m_value.s = copy;
        return;
    }
    DropText();
    m_type = other.m_type;
    // An array is shared, not copied, so a change to its elements shows through both values.
    switch (m_type) {
    case kArray: m_array = other.m_array; break;
    case kInvalid: break;
    default: m_value = other.m_value; break;
    }
}

void AI_Param::FreeStorage() {
    AI_GetInterface().Free(kStorageParam, this);
    // The interface leaves the pointer alone; a second free must find nothing.
    if (m_type == kString)
        m_value.s = nullptr;
}

// Never returns null: a value of another type, or a text without storage, reads as an empty text.
const char* AI_Param::GetString() const {
    if (m_type == kString && m_value.s)
        return m_value.s;
    return "";
}

char* AI_Param::CopyString(const char* text) {
    if (!text)
        text = "";
    const std::size_t length = std::strlen(text);
    // The length is passed to Allocate as an int, with one left over for the terminator.
    if (length > static_cast<std::size_t>(std::numeric_limits<int>::max() - 1))
        throw std::bad_alloc();
    // Asks for the length without the terminator, yet length + 1 bytes are copied: "abc" requests
    // 3 and writes 4. An interface must add that byte for kStorageText.
    char* copy = static_cast<char*>(AI_GetInterface().Allocate(kStorageText, static_cast<int>(length)));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Leaves the type at kString with no text behind it; callers set the type or the text next.
void AI_Param::DropText() {
    if (m_type != kString)
        return;
    FreeStorage();
    m_value = Value{};
}

// Common first step of the setters. It frees an old text before its pointer is overwritten, so a
// new text must be copied before this call.
void AI_Param::ResetTo(int32_t type) {
    DropText();
    m_type = type;
    m_value = Value{};
}

void AI_Param::SetType(int32_t type) {
    // Asking for the current type changes nothing, so an array keeps its elements.
    if (type == m_type)
        return;
    DropText();
    if (type == kString)  // a text value always reads as a text, never as the old number's bits
        m_value = Value{};
    m_type = type;
    if (type == kArray) {
        void* vec = AI_GetInterface().Allocate(kStorageParamVec, 0);
        if (!vec)
            throw std::bad_alloc();
        // The handle owns the new vector from here on and lets go of any array held before.
        m_array.Reset(static_cast<AI_ParamVec*>(vec));
    }
}

void AI_Param::SetString(const char* text) {
    // Copy first: text may be this value's own (p.SetString(p.GetString())).
    char* copy = CopyString(text);
    ResetTo(kString);
    m_value.s = copy;
}

void AI_Param::SetFloat(float f) {
    ResetTo(kFloat);
    m_value.f = f;
}

void AI_Param::SetInteger(int32_t i) {
    ResetTo(kInteger);
    m_value.i = i;
}

void AI_Param::SetBoolean(bool b) {
    ResetTo(kBoolean);
    m_value.b = b;
}

void AI_Param::SetEntity(AI_Entity e) {
    ResetTo(kEntity);
    m_value.i = e;
}

void AI_Param::SetVector(float x, float y, float z) {
    ResetTo(kVector);
    m_value.v = AI_Vector{x, y, z};
}

void AI_Param::SetData(void* data) {
    ResetTo(kData);
    m_value.data = data;
}

// ---- AI_ParamVec

AI_ParamVec::AI_ParamVec(size_type n) {
    resize(n);
}

AI_ParamVec::AI_ParamVec(std::initializer_list<AI_Param> values) {
    reserve(values.size());
    for (const AI_Param& value : values)
        push_back(value);
}

AI_ParamVec::AI_ParamVec(const AI_ParamVec& other) {
    reserve(other.m_size);
    for (const AI_Param& value : other)
        push_back(value);
}

AI_ParamVec::AI_ParamVec(AI_ParamVec&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

AI_ParamVec& AI_ParamVec::operator=(const AI_ParamVec& other) {
    if (this != &other) {
        // The full copy is made first, so if it throws, this vector keeps its old elements.
        AI_ParamVec copy(other);
        *this = std::move(copy);
    }
    return *this;
}

AI_ParamVec& AI_ParamVec::operator=(AI_ParamVec&& other) noexcept {
    if (this != &other) {
        clear();
        if (m_data)
            AI_FreeParamArrayStorage(m_data);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

AI_ParamVec::~AI_ParamVec() {
    clear();
    if (m_data)
        AI_FreeParamArrayStorage(m_data);
}

AI_Param& AI_ParamVec::at(size_type i) {
    if (i >= m_size)
        throw std::out_of_range("AI_ParamVec::at");
    return m_data[i];
}

const AI_Param& AI_ParamVec::at(size_type i) const {
    if (i >= m_size)
        throw std::out_of_range("AI_ParamVec::at");
    return m_data[i];
}

// newCapacity must not be below m_size. Both callers pass more than the current capacity, which
// ensures it.
void AI_ParamVec::Reallocate(size_type newCapacity) {
    if (newCapacity > static_cast<size_type>(std::numeric_limits<int>::max()))
        throw std::bad_alloc();
    // Obtained before any element moves, so a failure leaves the vector as it was.
    void* storage = AI_AllocParamArrayStorage(static_cast<int>(newCapacity));
    if (!storage)
        throw std::bad_alloc();
    AI_Param* fresh = static_cast<AI_Param*>(storage);
    // Moving never throws, so nothing can be half moved.
    for (size_type i = 0; i < m_size; ++i) {
        ::new (fresh + i) AI_Param(std::move(m_data[i]));
        m_data[i].~AI_Param();
    }
    if (m_data)
        AI_FreeParamArrayStorage(m_data);
    m_data = fresh;
    m_capacity = newCapacity;
}

void AI_ParamVec::Grow(size_type minCapacity) {
    if (minCapacity <= m_capacity)
        return;
    // Capacity runs 4, 8, 16 and so on. From 4, a request for 20 gets exactly 20, since doubling
    // gives only 8.
    size_type capacity = m_capacity ? m_capacity * 2 : 4;
    if (capacity < minCapacity)
        capacity = minCapacity;
    Reallocate(capacity);
}

void AI_ParamVec::reserve(size_type n) {
    if (n > m_capacity)
        Reallocate(n);
}

void AI_ParamVec::resize(size_type n) {
    // Surplus elements are destroyed from the back; the capacity stays.
    while (m_size > n)
        pop_back();
    if (n > m_size) {
        Grow(n);
        for (; m_size < n; ++m_size)
            ::new (m_data + m_size) AI_Param();
    }
}

void AI_ParamVec::clear() {
    while (m_size > 0)
        pop_back();
}

void AI_ParamVec::push_back(const AI_Param& value) {
    // Copy first: value may live in this vector and move when it grows.
    AI_Param copy(value);
    push_back(std::move(copy));
}

void AI_ParamVec::push_back(AI_Param&& value) {
    Grow(m_size + 1);
    ::new (m_data + m_size) AI_Param(std::move(value));
    // Raised only once the element exists, so m_size counts built elements only.
    ++m_size;
}

// Needs a vector that is not empty.
void AI_ParamVec::pop_back() {
    --m_size;
    m_data[m_size].~AI_Param();
}

AI_ParamVec::iterator AI_ParamVec::insert(const_iterator pos, const AI_Param& value) {
    // Kept as an index because push_back may move the storage and leave pos dangling.
    const size_type index = static_cast<size_type>(pos - m_data);
    AI_Param copy(value);
    push_back(std::move(copy));
    // Swaps the new last element down to its place: inserting X at 1 turns A B C X into A B X C,
    // then A X B C.
    for (size_type i = m_size - 1; i > index; --i)
        std::swap(m_data[i], m_data[i - 1]);
    return m_data + index;
}

AI_ParamVec::iterator AI_ParamVec::erase(const_iterator pos) {
    const size_type index = static_cast<size_type>(pos - m_data);
    // Carries the element to the end and drops it there: erasing index 1 of A B C gives A C B,
    // then A C. The result points to the element that followed, or to the end.
    for (size_type i = index; i + 1 < m_size; ++i)
        std::swap(m_data[i], m_data[i + 1]);
    pop_back();
    return m_data + index;
}
