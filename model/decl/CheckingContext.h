#pragma once
// The checking context of expressions: the catalog and type registry of one
// project, and the canvas whose locals and whose behaviour's parameters an
// expression may use (none: only globals). Checks, the compile and the exports
// take it as a parameter.
//
// The editor's own context is published process-wide: the project bar sets the
// current catalog and type registry when a project is created or opened, and
// the window code sets the current canvas around what it checks. Only code that
// acts for the editor reads it (GetCurrentCheckingContext). User-interface
// thread only; the scopes restore what they replace, also when an exception
// leaves them.

class CCanvasContext;
class CCatalog;
class CFunctionNameCache;
class COutputPage;
class CTypeManager;

struct CCheckingContext {
    CCatalog* pCatalog = nullptr;
    CTypeManager* pTypes = nullptr;
    CCanvasContext* pCanvas = nullptr;
    // Set by a run that keeps the catalog's tree unchanged (see FunctionNameCache.h).
    CFunctionNameCache* pFunctions = nullptr;

    // The catalog with the registry it is linked to.
    static CCheckingContext ForCatalog(CCatalog& catalog, CCanvasContext* pCanvas = nullptr);
    // The same project, another canvas.
    CCheckingContext WithCanvas(CCanvasContext* pOther) const {
        CCheckingContext context = *this;
        context.pCanvas = pOther;
        return context;
    }
};

// What a check of the compile resolves names against, and the page its messages go to.
struct CCheckEnvironment {
    CCheckingContext context;
    COutputPage& page;

    CCatalog* Catalog() const { return context.pCatalog; }
    CTypeManager* Types() const { return context.pTypes; }
    CCheckEnvironment WithCanvas(CCanvasContext* pCanvas) const { return {context.WithCanvas(pCanvas), page}; }
};

// What the editor published.
CCheckingContext GetCurrentCheckingContext();

CCatalog* GetCurrentCatalog();
void SetCurrentCatalog(CCatalog* pCatalog);
CTypeManager* GetCurrentTypeManager();
void SetCurrentTypeManager(CTypeManager* pTypes);
CCanvasContext* GetCurrentCanvas();
void SetCurrentCanvas(CCanvasContext* pCanvas);

// Sets the current canvas for the scope's life.
class CCurrentCanvasScope {
public:
    explicit CCurrentCanvasScope(CCanvasContext* pCanvas) : m_pSaved(GetCurrentCanvas()) { SetCurrentCanvas(pCanvas); }
    ~CCurrentCanvasScope() { SetCurrentCanvas(m_pSaved); }
    CCurrentCanvasScope(const CCurrentCanvasScope&) = delete;
    CCurrentCanvasScope& operator=(const CCurrentCanvasScope&) = delete;

private:
    CCanvasContext* m_pSaved;
};

// Sets all three for the scope's life (a project swap, a test).
class CCheckingContextScope {
public:
    CCheckingContextScope(CCatalog* pCatalog, CTypeManager* pTypes, CCanvasContext* pCanvas);
    ~CCheckingContextScope();
    CCheckingContextScope(const CCheckingContextScope&) = delete;
    CCheckingContextScope& operator=(const CCheckingContextScope&) = delete;

private:
    CCatalog* m_pCatalog;
    CTypeManager* m_pTypes;
    CCanvasContext* m_pCanvas;
};

