#pragma once
// The checking context of expressions: the current catalog and type registry,
// which the project bar publishes when a project is created or opened, and the
// current canvas, whose locals and whose behaviour's parameters an expression may
// use. Every caller of the parser sets the canvas first (or none). Process-wide,
// user-interface thread only; the scopes restore what they replace, also when an
// exception leaves them.

class CCanvasContext;
class CCatalog;
class CTypeManager;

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

