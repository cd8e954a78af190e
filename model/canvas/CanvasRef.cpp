/*
 * Turns a canvas into its behaviour's name and indices, and looks it up again in a catalog. A
 * canvas without a behaviour leaves the reference null, which resolves to null, as does a missing
 * catalog.
 */
#include "model/canvas/CanvasRef.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Network.h"
#include "model/decl/Catalog.h"

CCanvasRef::CCanvasRef(const CNetwork* pCanvas) {
    if (pCanvas && pCanvas->m_pBehavior) {
        m_strBehavior = pCanvas->m_pBehavior->GetName();
        m_indices = pCanvas->GetIndices();
    }
}

CBehavior* CCanvasRef::ResolveBehavior(CCatalog* pCatalog) const {
    if (!pCatalog || IsNull())
        return nullptr;
    return GetBehaviorComposite(*pCatalog).FindBehavior(m_strBehavior);
}

CNetwork* CCanvasRef::Resolve(CCatalog* pCatalog) const {
    CBehavior* pBehavior = ResolveBehavior(pCatalog);
    return pBehavior ? pBehavior->FindPolymorphismByIndices(m_indices) : nullptr;
}
