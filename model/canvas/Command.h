#pragma once
// CCommand: one undoable edit of a canvas, kept in that canvas's history
// (CNetwork::AddCommand). Commands name the objects they change by element
// references (kind code and id), never by pointers, so that they stay valid while
// other commands delete and recreate objects.
//
// CElemRef: the (kind code, id) pair by which commands, breakpoints and output
// lines name an object of a canvas.
#include <cstdint>
#include <vector>

class CDrawable;
class CNetwork;

class CCommand {
public:
    explicit CCommand(CNetwork* pNetwork) : m_pNetwork(pNetwork) {}
    virtual ~CCommand() = default;
    CCommand(const CCommand&) = delete;
    CCommand& operator=(const CCommand&) = delete;

    // The first execution and every Redo.
    virtual void Do() = 0;
    virtual void Undo() = 0;
    // Whether doing and undoing only move, reshape, reorder and (de)select
    // objects: then what changes on screen lies within their old and new bounds.
    virtual bool ChangesOnlyPlaces() const { return false; }

    CNetwork* GetNetwork() const { return m_pNetwork; }

protected:
    CNetwork* m_pNetwork;   // the canvas whose history owns this command
};

struct CElemRef {
    enum : int32_t {
        kNone = -1,
        kRectangle = 0,   // CNode, and a CMultiNode when taken from an existing object
        kCondition = 1,
        kConnector = 2,
        kFrame = 3,
        kText = 4,
        kMultiNode = 5,   // a compound action, as the insert command names it
    };

    int32_t m_nType = kNone;
    int32_t m_nId = -1;

    CElemRef() = default;
    CElemRef(int32_t nType, int32_t nId) : m_nType(nType), m_nId(nId) {}
    explicit CElemRef(const CDrawable* pObject) { Set(pObject); }

    // Kind from the object's class (tested as CNode, CCondition, CConnector,
    // CSubBehavior, CText) and its id; null gives (-1, -1).
    void Set(const CDrawable* pObject);
    // The object of this canvas the reference names, or null.
    CDrawable* Resolve(const CNetwork& network) const;

    bool IsNull() const { return m_nType == kNone || m_nId == -1; }
    friend bool operator==(const CElemRef& a, const CElemRef& b) {
        return a.m_nType == b.m_nType && a.m_nId == b.m_nId;
    }
    friend bool operator!=(const CElemRef& a, const CElemRef& b) { return !(a == b); }
};

// Selection snapshots: the selected rectangles, conditions, connectors, frames and
// texts, each kind in id order.
void SaveSelectionRefs(const CNetwork& network, std::vector<CElemRef>& refs);
// Deselects the canvas and selects every object the references name.
void RestoreSelectionRefs(CNetwork& network, const std::vector<CElemRef>& refs);

// The serials of the canvas's objects (all, or the selected ones), texts, frames,
// elements and connectors in stored order: what an undo that reads objects back
// from a canvas image gives them again, so that output lines naming them reach
// them once more.
std::vector<uint64_t> SaveSerials(const CNetwork& network, bool bOnlySelected);
// Gives them back in the same order; nothing when the objects are not as many.
void RestoreSerials(CNetwork& network, const std::vector<uint64_t>& serials, bool bOnlySelected);

// Where the objects a drag brought to the front stood before, so that undoing
// the drag gives back the stored order of the canvas's objects too.
struct CRaisedObjects {
    struct Item {
        CElemRef ref;
        int32_t nIndex = 0;   // in its composite, before the raise
    };
    std::vector<Item> items[4];   // texts, frames, elements, connectors
    bool IsEmpty() const;
};
// Brings the selected objects to the front (last drawn, last stored) and answers
// where they stood; empty when they were in front already.
CRaisedObjects RaiseSelected(CNetwork& network);
// Puts raised objects back where they stood, on the canvas as the raise left it.
void LowerRaised(CNetwork& network, const CRaisedObjects& raised);
