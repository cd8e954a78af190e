#pragma once
// CBreakpoint: asks the engine to stop an entity at a rectangle or a condition of
// a canvas, or at a variable. It is also its own row of the breakpoint list.
//
// The element is named by a reference (kind and id) and found again on the
// canvas when used; the element's m_pBreakpoint back pointer decides when ids
// were renumbered since. The variable is held by pointer: a variable's
// destructor takes its breakpoint off the list (SetWatchRemovedHandler).
//
// Sending belongs to the debugger: the list holding the breakpoint has the
// session's CBreakpointSender; without one (no session, tests of the file, a
// breakpoint in no list) nothing is sent.
#include "model/canvas/Command.h"
#include "model/decl/Entry.h"
#include "platform/Color.h"
#include "platform/String.h"
#include "platform/StringArray.h"

#include <cstdint>

class CArchive;
class CBreakpoint;
class CBreakpointList;
class CCatalog;
class CElemConnData;
class CDrawable;
class CNetwork;
class CVariable;

// Entity values of a breakpoint besides the engine's ids.
enum : int32_t {
    kBreakAnyEntity = -1,       // "A"
    kBreakWatchedEntities = -2, // "W"
};

// The debugger's side of breakpoints: the messages to the engine and the
// windows that show a breakpoint's state.
class CBreakpointSender {
public:
    virtual ~CBreakpointSender() = default;
    virtual void SendAdd(CBreakpoint& breakpoint) = 0;
    virtual void SendEnable(CBreakpoint& breakpoint) = 0;
    virtual void SendDisable(CBreakpoint& breakpoint) = 0;
    virtual void SendRemove(CBreakpoint& breakpoint) = 0;
    // The enabled state changed: repaint the canvas, or the variable's row.
    virtual void OnEnabledChanged(CBreakpoint& breakpoint) { (void)breakpoint; }
    // A line for the debugger's log (the Debug page, and the log file while a
    // session has one open).
    virtual void LogLine(const CString& strText, COLORREF crText);
};
// Whether the canvas still belongs to the current project, compared by address
// only, so that a canvas deleted since is never followed. True without a
// current catalog (a canvas on its own).
bool IsCanvasInProject(const CNetwork* pCanvas);


class CBreakpoint : public CEntry {
public:
    CBreakpoint() = default;
    CBreakpoint(CNetwork* pCanvas, CDrawable* pElement);
    CBreakpoint(CNetwork* pCanvas, CVariable* pVariable);
    ~CBreakpoint() override = default;
    CBreakpoint(const CBreakpoint&) = delete;
    CBreakpoint& operator=(const CBreakpoint&) = delete;

    // The canvas while it is in the project, else null.
    CNetwork* GetCanvas() const { return IsCanvasInProject(m_pCanvas) ? m_pCanvas : nullptr; }
    // The element on the canvas now, or null (a variable breakpoint, or the
    // element is gone). Follows renumbering through the back pointer.
    CDrawable* GetElement() const;
    // The shared data of the element (its m_pBreakpoint), or null.
    CElemConnData* GetElementData() const;
    bool IsElement() const { return !m_elemRef.IsNull(); }
    bool IsConnector() const { return m_elemRef.m_nType == CElemRef::kConnector; }
    bool IsCondition() const { return m_elemRef.m_nType == CElemRef::kCondition; }
    bool IsVariable() const { return m_pVariable != nullptr; }
    // The sender of the list holding this breakpoint, or null.
    CBreakpointSender* GetSender() const;
    // Sets or clears the target's pointer back to this breakpoint.
    void LinkTarget(bool bLink);

    // "Behavior <name> : <label>", "Global <name>", "Behavior <name> : Param <name>"
    // or "... : Local <name>".
    CString GetDescription() const;
    // "A", "W" or the number.
    static CString EntityText(int32_t nEntity);
    // The behaviour name of the canvas, or empty.
    CString GetBehaviorName() const;

    // True when the text is empty or parses in the canvas's context once its
    // constants are replaced; else each error goes to the Debug page in red as
    // "CONSTRAINT ERROR: %s" and the page is shown.
    bool CheckConstraint(const CString& strText) const;
    // Empties a stored constraint that no longer parses.
    void ValidateConstraint();

    // One brkpts.dat record. Storing: with bPrevId an element is named by its id
    // before the last renumbering (canvas images). Loading: the target is looked
    // up in the catalog (or on pCanvas when given, for canvas images); every
    // field is read either way. The result is whether the target was found.
    bool Serialize(CArchive& ar, bool bPrevId, CCatalog* pCatalog, CNetwork* pCanvas = nullptr);

    // CEntry: the Enabled, Breakpoint, Entity, # and Constraint columns.
    void FillRow(CEntryList& list, int nRow) override;
    void OnCheckChanged(int nColumn, int nNewState) override;
    bool OnEndEdit(int nColumn, CString& text) override;
    void OnEditAccepted(int nColumn) override;

    int32_t m_bEnabled = 1;
    CNetwork* m_pCanvas = nullptr;     // not owned; for a global the canvas it was set from
    mutable CElemRef m_elemRef;        // the element, or none
    CVariable* m_pVariable = nullptr;  // not owned
    int32_t m_nEntity = kBreakAnyEntity;
    int32_t m_nIterations = 0;
    CString m_strConstraint;
    int32_t m_nId = -1;
    CBreakpointList* m_pOwner = nullptr;   // the list holding the row; set when added
};

// Parses a non-negative decimal count as the list's in-place edits read it:
// leading blanks, digits, anything after them ignored. False for no digits, a
// sign or a value past int32.
bool ReadBreakpointCount(const CString& text, int32_t& nValue);
