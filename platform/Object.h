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

class CArchive;
class CObject;

struct CRuntimeClass {
    using Factory = std::unique_ptr<CObject> (*)();

    CRuntimeClass(const char* pszClassName, WORD wSchema, Factory pfnCreate, const CRuntimeClass* pBaseClass);
    CRuntimeClass(const CRuntimeClass&) = delete;
    CRuntimeClass& operator=(const CRuntimeClass&) = delete;

    std::unique_ptr<CObject> CreateObject() const;   // null for a class that is not creatable
    bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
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
    static const CRuntimeClass class##class_name;                                 \
    static const CRuntimeClass* GetThisClass() { return &class##class_name; }     \
    const CRuntimeClass* GetRuntimeClass() const override { return &class##class_name; }

#define DECLARE_SERIAL(class_name)                                                \
    DECLARE_DYNAMIC(class_name)                                                   \
    static std::unique_ptr<CObject> CreateObject();

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                            \
    const CRuntimeClass class_name::class##class_name(#class_name, 0xFFFF, nullptr, \
                                                      RUNTIME_CLASS(base_class_name));

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                    \
    std::unique_ptr<CObject> class_name::CreateObject() {                          \
        return std::unique_ptr<CObject>(new class_name);                          \
    }                                                                             \
    const CRuntimeClass class_name::class##class_name(#class_name, wSchema,       \
                                                      &class_name::CreateObject,  \
                                                      RUNTIME_CLASS(base_class_name));
