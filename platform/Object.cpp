#include "platform/Object.h"

#include <cstdio>
#include <string>
#include <unordered_map>

namespace {

// Built on first use, so registration order between files does not matter.
std::unordered_map<std::string, const CRuntimeClass*>& Registry() {
    static std::unordered_map<std::string, const CRuntimeClass*> registry;
    return registry;
}

}  // namespace

const CRuntimeClass CObject::classCObject("CObject", 0xFFFF, nullptr, nullptr);

CRuntimeClass::CRuntimeClass(const char* pszClassName, WORD wSchema, Factory pfnCreate, const CRuntimeClass* pBaseClass)
    : m_lpszClassName(pszClassName), m_wSchema(wSchema), m_pfnCreateObject(pfnCreate), m_pBaseClass(pBaseClass) {
    if (!pfnCreate)
        return;
    // Two creatable classes under one name would make files ambiguous; the first stays.
    if (!Registry().emplace(pszClassName, this).second)
        std::fprintf(stderr, "runtime class %s registered twice; keeping the first\n", pszClassName);
}

std::unique_ptr<CObject> CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name) {
    const auto& registry = Registry();
    const auto it = registry.find(std::string(name));
    return it == registry.end() ? nullptr : it->second;
}
