#pragma once
// The rows of the debugger bars without their windows: what each column of the
// Entities, Execution Stack and Variables bars shows, what a Watch or Breakpoint
// check box does and which typed values go to the engine. The Qt bars only show
// these rows (CXListCtrl) and pass the user's clicks and edits to them.
#include "model/decl/Entry.h"
#include "platform/Color.h"
#include "platform/String.h"

#include <cstdint>
#include <vector>

class AI_Param;
class CBreakpointList;
class CDebugBarSource;
class CEntity;
class CExecStackEntry;
class CNetwork;
class CVariable;

// One column of a bar's list.
struct CListColumn {
    const char* pszTitle;
    int nWidth;
    bool bCentre;
    // The widest value the column must show whole from the start (null: the title).
    const char* pszWidest = nullptr;
};

extern const CListColumn kEntityColumns[6];
extern const CListColumn kExecStackColumns[4];
extern const CListColumn kVariableColumns[5];
extern const CListColumn kBreakpointColumns[5];

// Interrupt frames and the disabled-breakpoint check box.
constexpr COLORREF kInterruptFrameColour = 0xFFFF00;
constexpr COLORREF kGrayTextColour = 0x808080;
constexpr COLORREF kChangedValueColour = 255;
constexpr COLORREF kWhite = 0xFFFFFF;

// An entity's row. The entity is found by id each time, so a row never reaches
// an entity the session has dropped.
class CEntityRow : public CEntry {
public:
    enum { kWatchColumn = 5 };
    CEntityRow(CDebugBarSource& source, int32_t nId) : m_source(source), m_nId(nId) {}

    int32_t GetId() const { return m_nId; }
    CEntity* GetEntity() const;
    void FillRow(CEntryList& list, int nRow) override;
    // Watch: the session tells the engine and logs it.
    void OnCheckChanged(int nColumn, int nNewState) override;

private:
    CDebugBarSource& m_source;
    int32_t m_nId;
};

// A frame's row: the entity by id and the level (1-based).
class CExecStackRow : public CEntry {
public:
    CExecStackRow(CDebugBarSource& source, int32_t nEntity, int nLevel)
        : m_source(source), m_nEntity(nEntity), m_nLevel(nLevel) {}

    int GetLevel() const { return m_nLevel; }
    CExecStackEntry* GetFrame() const;
    void FillRow(CEntryList& list, int nRow) override;

private:
    CDebugBarSource& m_source;
    int32_t m_nEntity;
    int m_nLevel;
};

// The frame to show when the user picks an entity: the frame the engine
// stopped in for the entity that stopped, else the top one.
int FrameToShowFor(const CDebugBarSource& source, int32_t nEntity);

// ---- variables ----

// "G", "P" or "L".
CString VariableKindText(const CVariable& variable);
// The type's name in capitals.
CString VariableTypeText(const CVariable& variable);
// Whether a value of the type can be typed in: not an entity, data, array or table.
bool IsValueEditable(int nType);
bool IsArrayType(int nType);
// The cells of a variable's row; bPaused decides whether values show.
void FillVariableRow(const CVariable& variable, bool bPaused, CEntryList& list, int nRow);

// Empty when the text may become the variable's value, else why not. Only a
// literal of a kind that fits (optionally negated) is taken: anything else
// would reach the engine as something other than what the user typed.
CString CheckTypedValue(int nType, const CString& strText);
// The value text as the engine takes it for the variable's type; kInvalid for
// types that cannot be set.
AI_Param GetValueParam(int nType, const CString& strText);

// The end of an in-place edit of a variable's value: refused unless the engine
// is paused, the column is the value, the type can be typed and the text is a
// new fitting literal; then the value is set and sent (gui_set_global for a
// global, gui_set_local for the rest) and logged. A refused new value says why
// ("Cannot set <name>: " and the reason) and the cell keeps its value.
bool EndVariableEdit(CDebugBarSource& source, CVariable& variable, int nColumn, CString& text);

// The Breakpoint check box of a variable's row was set to nNewState. Checked
// adds a breakpoint for the canvas; unchecked removes an enabled breakpoint and
// enables a disabled one (its box stays checked). True when the row must be
// filled again.
bool ToggleVariableBreakpoint(CBreakpointList& list, CNetwork* pCanvas, CVariable& variable, int nNewState);

// ---- the breakpoint list window ----

struct CWindowRect {
    int left, top, right, bottom;
};
// The first place of the window: at the bottom of its parent's window.
CWindowRect BreakpointWindowFirstRect(const CWindowRect& parent);
// The widths of "Breakpoint" and "Constraint" for the client width of the list's parent.
void BreakpointColumnWidths(int nClientWidth, int& nBreakpoint, int& nConstraint);

// ---- the Array/Table bar ----

// The grid of an array or table value text ("{1, 2}", "{{1, 2}, {3, 4}}"): one
// row per element of the outer array, the columns counted in row 0 (longer rows
// are cut, shorter ones leave cells empty). Empty for anything that is no array.
std::vector<std::vector<CString>> ArrayGridCells(const CString& strValue, int& nColumns);
