#include "model/project/LoadContext.h"

#include <memory>
#include <typeinfo>

CLoadContext& LoadContextOf(CArchive& ar) {
    // The exact class: a type test that stays cheap, since every record asks.
    if (CArchiveContext* pContext = ar.GetContext(); pContext && typeid(*pContext) == typeid(CLoadContext))
        return static_cast<CLoadContext&>(*pContext);
    return static_cast<CLoadContext&>(ar.AdoptContext(std::make_unique<CLoadContext>()));
}
