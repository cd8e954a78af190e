#pragma once
// What every writer of one compile run shares: the project's options, the catalog
// and type registry being compiled, and the Build page the messages go to.
// Messages are written in the page's current colour, which the driver keeps red
// while checks run; progress lines are black and restore red afterwards.
#include "model/OutputPage.h"
#include "model/decl/CheckingContext.h"
#include "platform/String.h"
#include "platform/StringArray.h"

#include <memory>
#include <ostream>
#include <unordered_map>

class CBehavior;
class CCatalog;
class CFunction;
class CNetwork;
class CTypeManager;

struct CCompileOptions {
    bool bDisplayOnlyErrors = false;   // "Display only build errors"
    bool bSuppressWarnings = false;    // "Suppress compile warnings"
    bool bEnableModules = false;       // "Enable action/predicate modules"
    bool bEnableClasses = false;       // "Enable classes"
};

class CCompileContext {
public:
    CCompileContext(CCatalog& catalog, CTypeManager& types, const CCompileOptions& options, COutputPage& page)
        : m_catalog(catalog), m_types(types), m_options(options), m_page(page) {}
    // The same run, reporting on another page (a behaviour compiled on another
    // thread). The behaviour index and the name cache are shared: IndexBehaviors
    // must have run, and the cache must be full (CFunctionNameCache::FillAll).
    CCompileContext(const CCompileContext& run, COutputPage& page)
        : m_catalog(run.m_catalog), m_types(run.m_types), m_options(run.m_options), m_page(page),
          m_pBehaviors(run.m_pBehaviors), m_pFunctions(run.m_pFunctions) {}

    CCatalog& Catalog() const { return m_catalog; }
    CTypeManager& Types() const { return m_types; }
    const CCompileOptions& Options() const { return m_options; }
    COutputPage& Page() const { return m_page; }
    // What the model's checks resolve names against, and where their messages go.
    CCheckEnvironment Checks(CCanvasContext* pCanvas = nullptr) const {
        return CCheckEnvironment{CCheckingContext{&m_catalog, &m_types, pCanvas, m_pFunctions}, m_page};
    }

    void SetColor(COLORREF cr) const { m_page.SetTextColor(cr); }
    // An "ERROR: " line (the text carries the prefix); counts one error.
    void Error(const CString& strText, const COutputLink& link, int& nErrors) const;
    // A "WARNING: " line; counts one warning. Hideable warnings are not shown while
    // warnings are suppressed.
    void Warning(const CString& strText, const COutputLink& link, int& nWarnings, bool bHideable = true) const;
    // A black line naming what is compiled next, unless only errors are shown.
    void Progress(const CString& strText, const COutputLink& link) const;

    // The type has no name in the registry (unknown or deleted).
    bool IsUndefinedType(int nType) const;
    // The id the compiled file carries for the type.
    int PublishedType(int nType) const;
    // The behaviour of that exact name, or null. The behaviour list does not
    // change during a compile, so the names are indexed once.
    CBehavior* FindBehavior(const CString& strName) const;
    // Indexes the behaviour list now (again), so that FindBehavior only reads.
    void IndexBehaviors();
    // The first module declaration (action or predicate) of that exact name, or
    // null; through the name cache while one is set.
    CFunction* FindModuleFunction(const CString& strName) const;
    // The cache the checks resolve action and predicate names through, or null;
    // set only while nothing reorders or edits the catalog's tree.
    void SetFunctionNameCache(CFunctionNameCache* pFunctions) { m_pFunctions = pFunctions; }

private:
    CCatalog& m_catalog;
    CTypeManager& m_types;
    const CCompileOptions& m_options;
    COutputPage& m_page;
    using CBehaviorIndex = std::unordered_map<CString, CBehavior*>;
    static std::shared_ptr<const CBehaviorIndex> IndexOf(CCatalog& catalog);
    mutable std::shared_ptr<const CBehaviorIndex> m_pBehaviors;   // made on first use
    CFunctionNameCache* m_pFunctions = nullptr;
};

// Summary of a compiled file: name, " - %d %s, %d %s" (the warnings left out when
// suppressed), then the suffix. A count of exactly 1 takes the singular.
CString FormatCompileSummary(const CString& strFileName, int nErrors, int nWarnings, bool bSuppressWarnings,
                             const CString& strSuffix);

// A link to a behaviour's polymorphism, by name and indices, and by its serial.
COutputNetworkRef MakeNetworkRef(const CString& strBehavior, const CNetwork& network, int nPosition);
