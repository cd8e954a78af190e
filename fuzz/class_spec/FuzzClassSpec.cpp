// Imports arbitrary text as class specifications into a catalog that already holds
// a class and an enumeration. A refused text must leave the catalog and the type
// registry as they were; none may crash or hang.
#include "model/decl/Catalog.h"
#include "model/decl/ClassSpecImport.h"
#include "model/project/LoadException.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/MessageBox.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::string Dump(const CCatalog& catalog, const CTypeManager& types) {
    std::ostringstream out;
    for (const auto& type : catalog.GetTypes()) {
        out << type->m_strName.GetString() << '#' << type->m_nTypeId << '\n';
        if (const auto* pClass = dynamic_cast<const CClass*>(type.get()))
            out << pClass->m_strJavaName.GetString() << ' ' << pClass->GetMembers().GetSize() << ' '
                << pClass->GetMethods().GetCount() << '\n';
    }
    for (const auto& r : types.GetRecords())
        out << r->m_strName.GetString() << '#' << r->m_nId << ' ' << r->m_bDeleted << '\n';
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CMessageBoxRecorder* s_pMessages = new CMessageBoxRecorder();
    s_pMessages->Clear();
    CTypeManager types;
    CCatalog catalog;
    {
        auto c = std::make_unique<CClass>();
        c->m_strName = "Point";
        c->m_strJavaName = "geo.Point";
        c->m_nTypeId = types.AddClassType("Point", "geo.Point", false);
        catalog.AddType(std::move(c));
        auto e = std::make_unique<CEnumType>();
        e->m_strName = "Colour";
        e->m_nTypeId = types.AddType("Colour", false);
        catalog.AddType(std::move(e));
    }
    const std::string before = Dump(catalog, types);
    const bool bCore = size > 0 && (data[0] & 1);
    CClassSpecImport import(catalog, types, bCore);
    try {
        import.ParseClassSpec(CString(std::string(reinterpret_cast<const char*>(data), size)), "spec.txt");
    } catch (const CLoadException&) {
        if (Dump(catalog, types) != before)
            std::abort();   // a refused import changed the catalog
    }
    return 0;
}
