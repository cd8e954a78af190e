#pragma once
// COutputLinkResolver: from an output line's link to the model object it names,
// in the project open now. The one way there for every line (Build and Find
// pages, Replace steps): a line of another project, or of an object that went,
// resolves to nothing; a renumbered object is found by its serial, and a
// renamed behaviour by its polymorphism's.
//
// It also works out what replacing part of a Find result's text changes on its
// object: the element's expression, one of its bindings, or a compound action's
// entries. The window layer records that as an undoable command.
#include "model/OutputPage.h"
#include "model/canvas/CanvasRef.h"
#include "model/canvas/Node.h"
#include "model/decl/Binding.h"

#include <cstdint>
#include <unordered_map>

class CBehavior;
class CDrawable;
class CNetwork;

struct CLinkedObject {
    CBehavior* pBehavior = nullptr;
    CNetwork* pNetwork = nullptr;
    CDrawable* pObject = nullptr;   // null when the link names no element
};

struct CLinkReplacement {
    enum class EKind { expression, binding, entries };
    EKind eKind = EKind::expression;
    CString strExpression;   // expression: the element's new expression
    CBinding binding;        // binding: the new binding at nBinding
    int nBinding = -1;
    CMultiEntries entries;   // entries: the compound action's new entries
};

class COutputLinkResolver {
public:
    // Lines are resolved in the catalog the source answers at each use.
    explicit COutputLinkResolver(CCatalogSource catalog) : m_catalog(std::move(catalog)) {}

    // Whether the line was written for the project open now; a line that never
    // learnt its project (0) is taken as the open one's.
    bool IsOpenProject(const COutputLink& link) const;
    // The polymorphism and its behaviour, or false.
    bool ResolveNetwork(const COutputNetworkRef& network, CLinkedObject& linked);
    // The same for a whole link: its project first, then the polymorphism and,
    // when it names one, the element (false when that is gone).
    bool Resolve(const COutputLink& link, CLinkedObject& linked);
    // The binding of the object the link names: one of its own, or a compound
    // action's binding entry; null for neither.
    static CBinding* LinkedBinding(const CLinkedObject& linked, const COutputLink& link);
    // The texts of a Find result's object as they are now.
    bool GetTexts(const COutputLink& link, COutputElementTexts& texts);
    // What putting strNew in place of nLength characters at nOffset of that
    // object text changes; false when the link resolves to nothing or no single
    // part of the object holds those characters.
    bool PlanReplacement(const COutputLink& link, int nOffset, int nLength, const CString& strNew,
                         CLinkedObject& linked, CLinkReplacement& plan);

private:
    // Where a polymorphism stood in the project when the index was built.
    struct CPlace {
        const void* pEntry = nullptr;   // the behaviour as the behaviour list holds it
        CBehavior* pBehavior = nullptr;
        CNetwork* pNetwork = nullptr;
        int nBehavior = -1;
        int nPolymorphism = -1;
    };
    bool IsStillThere(CCatalog& catalog, const CPlace& place, uint64_t nSerial) const;
    void BuildIndex(CCatalog& catalog);
    CNetwork* FindBySerial(CCatalog& catalog, uint64_t nSerial, CBehavior*& pBehavior);
    CNetwork* FindByName(CCatalog& catalog, const COutputNetworkRef& network, CBehavior*& pBehavior) const;

    // The prefix of the polymorphism asked last: a walk over its results asks
    // for it at every one.
    const CString& PrefixOf(const CBehavior& behavior, const CNetwork& network);

    CCatalogSource m_catalog;
    struct CPrefix {
        uint64_t nSerial = 0;
        CString strBehavior;
        CStringArray indices;
        CString strPrefix;
    } m_prefix;
    // Every polymorphism by serial. Each use checks the place (in O(1)); one
    // that moved or went builds the index again.
    std::unordered_map<uint64_t, CPlace> m_places;
    uint64_t m_nIndexedProject = 0;
};
