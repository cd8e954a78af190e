#pragma once
// CObject and runtime-class records: a class that can be stored in an archive
// records its name, schema and base, and registers a factory under its name, so
// that a reader can create objects by the class name found in the file and check
// them against the class it expects.
//
//   class CNode : public CElement {
//       DECLARE_SERIAL(CNode)
//   public:
//       void Serialize(CArchive& ar) override;
//   };
//   IMPLEMENT_SERIAL(CNode, CElement, 0)        // in Node.cpp
//   IMPLEMENT_DYNAMIC(CElement, CDrawable)      // an abstract base: not creatable
//
// Registration runs when the file holding IMPLEMENT_SERIAL is linked in. A class
// that only an archive ever creates must be referenced somewhere (for example a
// RUNTIME_CLASS list in the reader), or a static library may leave it out.
#include "platform/Types.h"

#include <memory>
#include <string_view>
#include <type_traits>

class CArchive;
class CObject;

struct CRuntimeClass {
    using Factory = std::unique_ptr<CObject> (*)();

    CRuntimeClass(const char* pszClassName, WORD wSchema, Factory pfnCreate, const CRuntimeClass* pBaseClass);
    CRuntimeClass(const CRuntimeClass&) = delete;
    CRuntimeClass& operator=(const CRuntimeClass&) = delete;

    std::unique_ptr<CObject> CreateObject() const;   // null for a class that is not creatable
    // Inline: kind checks run for every object of a canvas walk.
    bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
        for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
            if (p == pBaseClass)
                return true;
        return false;
    }
    bool IsSerializable() const { return m_pfnCreateObject != nullptr; }

    // The creatable class registered under this name, or null.
    static const CRuntimeClass* FromName(std::string_view name);

    const char* m_lpszClassName;
    WORD m_wSchema;                     // 0xFFFF: not storable
    Factory m_pfnCreateObject;
    const CRuntimeClass* m_pBaseClass;
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const { return &classCObject; }
    virtual void Serialize(CArchive&) {}
    bool IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

    using ThisClass = CObject;
    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                               \
public:                                                                           \
    using ThisClass = class_name;                                                 \
    static const CRuntimeClass class##class_name;                                 \
    static const CRuntimeClass* GetThisClass() { return &class##class_name; }     \
    const CRuntimeClass* GetRuntimeClass() const override { return &class##class_name; }

#define DECLARE_SERIAL(class_name)                                                \
    DECLARE_DYNAMIC(class_name)                                                   \
    static std::unique_ptr<CObject> CreateObject();

// A class record names a real C++ base of its class, so that a runtime-class
// check (IsKindOf) proves what a C++ cast may assume (DynamicDowncast).
#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                            \
    static_assert(std::is_base_of_v<base_class_name, class_name>);               \
    const CRuntimeClass class_name::class##class_name(#class_name, 0xFFFF, nullptr, \
                                                      RUNTIME_CLASS(base_class_name));

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                    \
    static_assert(std::is_base_of_v<base_class_name, class_name>);               \
    std::unique_ptr<CObject> class_name::CreateObject() {                          \
        return std::unique_ptr<CObject>(new class_name);                          \
    }                                                                             \
    const CRuntimeClass class_name::class##class_name(#class_name, wSchema,       \
                                                      &class_name::CreateObject,  \
                                                      RUNTIME_CLASS(base_class_name));

// The object as a T when its runtime class derives from T's, else null. The
// class records follow the C++ bases, so the check is a walk up a short chain
// of records rather than a search of the C++ type hierarchy.
template <class T>
T* DynamicDowncast(CObject* pOb) {
    static_assert(std::is_same_v<typename T::ThisClass, T>, "T needs a class record of its own");
    return pOb && pOb->IsKindOf(T::GetThisClass()) ? static_cast<T*>(pOb) : nullptr;
}
template <class T>
const T* DynamicDowncast(const CObject* pOb) {
    static_assert(std::is_same_v<typename T::ThisClass, T>, "T needs a class record of its own");
    return pOb && pOb->IsKindOf(T::GetThisClass()) ? static_cast<const T*>(pOb) : nullptr;
}
