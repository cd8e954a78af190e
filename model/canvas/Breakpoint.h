#pragma once
// CBreakpoint: asks the engine to stop an entity at a rectangle or a condition of
// a canvas, or at a variable. It is also its own row of the breakpoint list.
//
// The breakpoint holds no pointer into the project. Its canvas is named by
// behaviour and indices, its element by kind and id, its variable by kind and
// name; each use resolves them in the catalog of the list holding the
// breakpoint. The target's pointer back to its breakpoint (an element's
// m_pBreakpoint, a variable's watch breakpoint) must name this breakpoint, so a
// renumbered or renamed target is found again by it and one that went resolves
// to nothing. Pointers back read null once their breakpoint is deleted; when
// the target goes first, it tells its breakpoint (OnTargetGone), whose row
// then leaves the list that holds it.
//
// Sending belongs to the debugger: the list holding the breakpoint has the
// session's CBreakpointSender; without one (no session, tests of the file, a
// breakpoint in no list) nothing is sent.
#include "model/canvas/CanvasRef.h"
#include "model/canvas/Command.h"
#include "model/decl/Entry.h"
#include "platform/Color.h"
#include "platform/String.h"
#include "platform/StringArray.h"

#include <cstdint>

class CArchive;
class CBehavior;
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
    // The Output bar shows the Debug page.
    virtual void ShowLog() {}
};
// The kinds of variable a breakpoint can watch.
enum class EBreakVariable : int32_t { none, local, param, global };

// What a breakpoint names, as found in the catalog now; null where it names
// nothing that is there.
struct CBreakpointTarget {
    CBehavior* pBehavior = nullptr;
    CNetwork* pCanvas = nullptr;
    CDrawable* pElement = nullptr;
    CVariable* pVariable = nullptr;
};

class CBreakpoint : public CEntry {
public:
    CBreakpoint() = default;
    CBreakpoint(CNetwork* pCanvas, CDrawable* pElement);
    CBreakpoint(CNetwork* pCanvas, CVariable* pVariable);
    ~CBreakpoint() override = default;
    CBreakpoint(const CBreakpoint&) = delete;
    CBreakpoint& operator=(const CBreakpoint&) = delete;

    // The target in the catalog of the list holding the breakpoint; all null
    // outside a list or when the target went.
    CBreakpointTarget Locate() const;
    // The canvas while it is in the project, else null.
    CNetwork* GetCanvas() const { return Locate().pCanvas; }
    // The element on the canvas now, or null (a variable breakpoint, or the
    // element is gone).
    CDrawable* GetElement() const { return Locate().pElement; }
    // The variable now, or null (an element breakpoint, or the variable is gone).
    CVariable* GetVariable() const { return Locate().pVariable; }
    // The shared data of the element (its m_pBreakpoint), or null.
    CElemConnData* GetElementData() const;
    // Whether the target is still there: a breakpoint whose target went is
    // taken off its list.
    bool IsResolved() const;
    bool IsElement() const { return !m_elemRef.IsNull(); }
    bool IsConnector() const { return m_elemRef.m_nType == CElemRef::kConnector; }
    bool IsCondition() const { return m_elemRef.m_nType == CElemRef::kCondition; }
    bool IsVariable() const { return m_variableKind != EBreakVariable::none; }
    EBreakVariable GetVariableKind() const { return m_variableKind; }
    const CString& GetVariableName() const { return m_strVariable; }
    // The sender of the list holding this breakpoint, or null.
    CBreakpointSender* GetSender() const;
    // The catalog of the list holding this breakpoint, or null.
    CCatalog* GetCatalog() const;
    // Sets or clears the target's pointer back to this breakpoint.
    void LinkTarget(bool bLink);
    bool IsLinked() const { return m_bLinked; }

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
    // The target is being destroyed: the row leaves its list (and is deleted).
    void OnTargetGone() override;

    int32_t m_bEnabled = 1;
    mutable CCanvasRef m_canvas;       // for a global the canvas it was set from
    mutable CElemRef m_elemRef;        // the element, or none
    int32_t m_nEntity = kBreakAnyEntity;
    int32_t m_nIterations = 0;
    CString m_strConstraint;
    int32_t m_nId = -1;
    CBreakpointList* m_pOwner = nullptr;   // the list holding the row; set when added

private:
    void Store(CArchive& ar, bool bPrevId) const;
    bool Load(CArchive& ar, CCatalog* pCatalog, CNetwork* pCanvas);
    void SetVariable(const CVariable* pVariable);
    CVariable* FindVariable(CCatalog& catalog, CBehavior* pBehavior, CNetwork* pCanvas) const;
    // Whether a target whose pointer back names that breakpoint is ours.
    bool Owns(const void* pBackPointer) const { return pBackPointer == this || (!m_bLinked && !pBackPointer); }
    // The target found by its pointer back to this breakpoint, anywhere in the
    // catalog (renamed, renumbered or given other indices); the references
    // follow it.
    CBreakpointTarget FindLinkedTarget(CCatalog& catalog) const;

    EBreakVariable m_variableKind = EBreakVariable::none;
    mutable CString m_strVariable;     // the variable's name
    bool m_bLinked = false;            // the target points back at this breakpoint
};

// Parses a non-negative decimal count as the list's in-place edits read it:
// leading blanks, digits, anything after them ignored. False for no digits, a
// sign or a value past int32.
bool ReadBreakpointCount(const CString& text, int32_t& nValue);
