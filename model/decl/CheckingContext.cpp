/*
 * Keeps the editor's catalog, type registry and canvas in one static record, and makes checking
 * contexts from it or from a given catalog. CCheckingContextScope saves the three values it
 * replaces and puts them back when it ends, so nested scopes must end in reverse order.
 */
#include "model/decl/CheckingContext.h"

#include "model/decl/Catalog.h"

namespace {

struct CheckingState {
    CCatalog* pCatalog = nullptr;
    CTypeManager* pTypes = nullptr;
    CCanvasContext* pCanvas = nullptr;
};

CheckingState& State() {
    static CheckingState state;
    return state;
}

}  // namespace

CCatalog* GetCurrentCatalog() { return State().pCatalog; }
void SetCurrentCatalog(CCatalog* pCatalog) { State().pCatalog = pCatalog; }
CTypeManager* GetCurrentTypeManager() { return State().pTypes; }
void SetCurrentTypeManager(CTypeManager* pTypes) { State().pTypes = pTypes; }
CCanvasContext* GetCurrentCanvas() { return State().pCanvas; }
void SetCurrentCanvas(CCanvasContext* pCanvas) { State().pCanvas = pCanvas; }

CCheckingContext CCheckingContext::ForCatalog(CCatalog& catalog, CCanvasContext* pCanvas) {
    CCheckingContext context{&catalog, catalog.GetTypeManager(), pCanvas};
    // Null unless MarkUsedClasses is running. The cache is a local there, so a context made during
    // the walk must not outlive it.
    context.pFunctions = catalog.GetMarkingNameCache();
    return context;
}

CCheckingContext GetCurrentCheckingContext() {
    // pFunctions stays null, so a context made for the editor carries no name cache.
    return CCheckingContext{State().pCatalog, State().pTypes, State().pCanvas};
}

CCheckingContextScope::CCheckingContextScope(CCatalog* pCatalog, CTypeManager* pTypes, CCanvasContext* pCanvas)
    : m_pCatalog(GetCurrentCatalog()), m_pTypes(GetCurrentTypeManager()), m_pCanvas(GetCurrentCanvas()) {
    SetCurrentCatalog(pCatalog);
    SetCurrentTypeManager(pTypes);
    SetCurrentCanvas(pCanvas);
}

CCheckingContextScope::~CCheckingContextScope() {
    SetCurrentCatalog(m_pCatalog);
    SetCurrentTypeManager(m_pTypes);
    SetCurrentCanvas(m_pCanvas);
}
