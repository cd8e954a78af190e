#include "model/project/LoadContext.h"

#include <memory>

CLoadContext& LoadContextOf(CArchive& ar) {
    if (auto* pContext = dynamic_cast<CLoadContext*>(ar.GetContext()))
        return *pContext;
    return static_cast<CLoadContext&>(ar.AdoptContext(std::make_unique<CLoadContext>()));
}
