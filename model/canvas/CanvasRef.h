#pragma once
// CCanvasRef: a canvas named as the project's files and the engine name it, by
// its behaviour's name and its polymorphism indices. Whatever must find a canvas
// again later (breakpoints, the debugger's stack frames) keeps one and resolves
// it in the catalog at each use, so a canvas that went since (its behaviour
// deleted, reloaded or closed with the project) is never followed.
#include "platform/String.h"
#include "platform/StringArray.h"

#include <functional>

class CBehavior;
class CCatalog;
class CNetwork;

// Where references are resolved: the open project's catalog, asked at each use
// (a project opened since has another one); null while none is open.
using CCatalogSource = std::function<CCatalog*()>;

class CCanvasRef {
public:
    CCanvasRef() = default;
    // None for a canvas that belongs to no behaviour.
    explicit CCanvasRef(const CNetwork* pCanvas);
    CCanvasRef(const CString& strBehavior, const CStringArray& indices)
        : m_strBehavior(strBehavior), m_indices(indices) {}

    bool IsNull() const { return m_strBehavior.IsEmpty(); }
    // The behaviour of that name in the catalog, or null.
    CBehavior* ResolveBehavior(CCatalog* pCatalog) const;
    // Its polymorphism with those indices, or null.
    CNetwork* Resolve(CCatalog* pCatalog) const;

    const CString& GetBehaviorName() const { return m_strBehavior; }
    const CStringArray& GetIndices() const { return m_indices; }
    void SetBehaviorName(const CString& strBehavior) { m_strBehavior = strBehavior; }

private:
    CString m_strBehavior;
    CStringArray m_indices;
};
