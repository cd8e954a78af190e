/*
 * Lists the variables visible on one canvas and writes the values of the selected entity and frame
 * into them. Rows keep a kind and a name, and m_canvas keeps a name too, so variables are resolved
 * in the catalog at each use and a deleted one gives null instead of a dangling pointer.
 * ShowVariables decides between updating and rebuilding the rows; either way ShowValues runs
 * before the cells are filled, because filling reads the text stored in the variable. Edits,
 * breakpoint clicks and double clicks start from a row and resolve its variable first.
 */
#include "debugger/bars/VarDebugBar.h"

#include "debugger/DebugState.h"
#include "debugger/bars/ArrayBar.h"
#include "debugger/bars/BarSource.h"
#include "debugger/bars/XListCtrl.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/Breakpoint.h"
#include "model/canvas/Network.h"
#include "model/decl/Catalog.h"
#include "model/decl/Variable.h"

namespace {

// Compares the behavior name and the indices, so two references to the same place match without
// resolving either.
bool SameCanvas(const CCanvasRef& a, const CCanvasRef& b) {
    return a.GetBehaviorName() == b.GetBehaviorName() && a.GetIndices() == b.GetIndices();
}

}  // namespace

CVarDebugBar::CVarDebugBar(CDebugBarSource& source, CArrayBar* pArrayBar, QWidget* pParent)
    : CListBar("Variables", kControlId, pParent), m_source(source), m_pArrayBar(pArrayBar) {
    setObjectName("VariablesBar");
    InsertColumns(kVariableColumns, 5);
    m_pList->checkboxClicked = [this](int nRow, int nColumn) { OnCheckboxClicked(nRow, nColumn); };
    m_pList->rowDoubleClicked = [this](int nRow) { OnRowDoubleClicked(nRow); };
}

// The rows are destroyed before the base class and its widgets, so the list has to let go of them
// here.
CVarDebugBar::~CVarDebugBar() {
    // The list's rows name entries owned here.
    m_pList->DeleteAllItems();
}

CCatalog* CVarDebugBar::GetCatalog() const { return m_source.GetCatalog(); }

// Null once the canvas is no longer in the catalog; callers check for it.
CNetwork* CVarDebugBar::GetCanvas() const { return m_canvas.Resolve(GetCatalog()); }

// The kind picks the collection to search, so a local and a global of the same name stay apart.
// Locals and parameters are looked up through m_canvas, which must therefore be the canvas the
// rows were built for.
CVariable* CVarDebugBar::Resolve(const CVariableName& name) const {
    CCatalog* pCatalog = GetCatalog();
    if (!pCatalog)
        return nullptr;
    switch (name.nKind) {
    case CVariableName::polymorphicGlobal:
        return pCatalog->GetPolymorphicGlobals().FindByName(name.strName);
    case CVariableName::global:
        return pCatalog->GetGlobals().FindByName(name.strName);
    case CVariableName::local:
        if (CNetwork* pCanvas = m_canvas.Resolve(pCatalog))
            return pCanvas->m_locals.FindByName(name.strName);
        return nullptr;
    case CVariableName::param:
        if (CBehavior* pBehavior = m_canvas.ResolveBehavior(pCatalog))
            return pBehavior->GetParams().FindByName(name.strName);
        return nullptr;
    }
    return nullptr;
}

CVariable* CVarDebugBar::GetVariable(int nRow) const {
    return nRow >= 0 && nRow < int(m_rows.size()) ? Resolve(m_rows[size_t(nRow)]->GetName()) : nullptr;
}

// The null check matters: a row whose variable is gone resolves to null too and would otherwise
// match a null argument.
int CVarDebugBar::FindRow(const CVariable* pVariable) const {
    if (!pVariable)
        return -1;
    for (int nRow = 0; nRow < int(m_rows.size()); ++nRow)
        if (GetVariable(nRow) == pVariable)
            return nRow;
    return -1;
}

// The order here is the order of the rows: polymorphic globals, globals, locals, parameters.
// ShowVariables compares position by position, so a change of order leads to a rebuild.
std::vector<CVarDebugBar::CVariableName> CVarDebugBar::NamesOf(const CNetwork& canvas) const {
    std::vector<CVariableName> names;
    if (CCatalog* pCatalog = GetCatalog()) {
        for (int i = 0; i < pCatalog->GetPolymorphicGlobals().GetSize(); ++i)
            names.push_back({CVariableName::polymorphicGlobal, pCatalog->GetPolymorphicGlobals().GetAt(i)->GetName()});
        for (int i = 0; i < pCatalog->GetGlobals().GetSize(); ++i)
            names.push_back({CVariableName::global, pCatalog->GetGlobals().GetAt(i)->GetName()});
    }
    for (const CVariable* pLocal : canvas.GetLocals())
        names.push_back({CVariableName::local, pLocal->GetName()});
    for (const CParam* pParam : canvas.GetParameters())
        names.push_back({CVariableName::param, pParam->GetName()});
    return names;
}

void CVarDebugBar::ShowVariables(CNetwork* pCanvas) {
    // A canvas is shown by its name in the project: one that is not there
    // (closed, replaced by a reload) shows nothing.
    const CCanvasRef canvas(pCanvas);
    if (pCanvas && canvas.Resolve(GetCatalog()) != pCanvas)
        pCanvas = nullptr;
    std::vector<CVariableName> names = pCanvas ? NamesOf(*pCanvas) : std::vector<CVariableName>();
    // Rows are kept only for the same canvas with the same names in the same order. Locals a, b
    // that became b, a have the same count but differ at index 0 and rebuild. A null canvas is
    // never the same, so it empties the list.
    bool bSame = pCanvas && SameCanvas(canvas, m_canvas) && names.size() == m_rows.size();
    for (size_t i = 0; bSame && i < names.size(); ++i)
        bSame = names[i] == m_rows[i]->GetName();
    if (!bSame) {
        BuildRows(pCanvas, std::move(names));
        return;
    }
    // The values go into the variables first, as updating a row reads them from there.
    ShowValues();
    for (int nRow = 0; nRow < int(m_rows.size()); ++nRow)
        m_pList->UpdateRow(nRow);
}

void CVarDebugBar::BuildRows(CNetwork* pCanvas, std::vector<CVariableName> names) {
    // Set before the rows are filled, since resolving locals and parameters depends on it.
    m_canvas = pCanvas ? CCanvasRef(pCanvas) : CCanvasRef();
    // Painting is off while the list is emptied and filled, and must be turned on again on the way
    // out.
    m_pList->setUpdatesEnabled(false);
    m_pList->DeleteAllItems();
    m_rows.clear();
    for (CVariableName& name : names)
        m_rows.push_back(std::make_unique<CRow>(*this, std::move(name)));
    // The locals shown are those of the stack's frame on this canvas.
    if (pCanvas)
        m_source.SelectFrameOfCanvas(pCanvas);
    // Comes after the frame was selected, because the locals are read from the selected frame, and
    // before the rows are added, so that their cells show current values.
    ShowValues();
    for (const auto& pRow : m_rows)
        pRow->AddToList(*m_pList);
    m_pList->setUpdatesEnabled(true);
    // The array on show belonged to the old rows; forgetting its name keeps a row of the new
    // canvas with the same name from filling the array bar.
    m_arrayShown.reset();
    if (m_pArrayBar) {
        m_pArrayBar->ShowVariable(nullptr);
        m_pArrayBar->hide();
    }
}

void CVarDebugBar::ShowValues() {
    // An empty set of values to refer to when there is no entity or frame: lookups then find
    // nothing and the variables' texts are cleared. It is static so the references need no copy.
    static const CDebugValues kNone;
    const CEntity* pEntity = m_source.GetSelectedEntity();
    const CExecStackEntry* pFrame = m_source.GetSelectedFrame();
    const CDebugValues& globals = pEntity ? pEntity->m_globals : kNone;
    const CDebugValues& locals = pFrame ? pFrame->m_locals : kNone;
    for (const auto& pRow : m_rows) {
        CVariable* pVariable = Resolve(pRow->GetName());
        if (!pVariable)
            continue;
        // Globals have one value per entity, while locals and parameters have one per frame.
        const CDebugValues& values = pVariable->IsGlobal() ? globals : locals;
        const auto it = values.find(pVariable->GetName().str());
        pVariable->SetValueText(it != values.end() ? it->second.strText : CString());
        // A value counts as changed only during the step that recorded it: one recorded at step 7
        // is changed while the step count is 7 and no longer at 8, unless it was recorded again. A
        // variable without a value is not changed.
        pVariable->SetChanged(it != values.end() && it->second.nStep == m_source.GetStepCount());
    }
}

// False tells the caller that the variable has no row here, which includes null.
bool CVarDebugBar::RedrawEntry(const CVariable* pVariable) {
    const int nRow = FindRow(pVariable);
    if (nRow < 0)
        return false;
    m_pList->UpdateRow(nRow);
    return true;
}

bool CVarDebugBar::SelectEntry(const CVariable* pVariable) {
    const int nRow = FindRow(pVariable);
    if (nRow < 0)
        return false;
    m_pList->SelectItem(nRow);
    return true;
}

// Variable Name and Value share what the other columns leave.
void CVarDebugBar::ResizeColumns() { ShareRoom({1, 3}); }

void CVarDebugBar::CRow::FillRow(CEntryList& list, int nRow) {
    // A variable deleted since the rows were built leaves its cells as they are until the next
    // rebuild.
    if (CVariable* pVariable = m_bar.Resolve(m_name))
        m_bar.FillRowOf(*pVariable, list, nRow);
}

bool CVarDebugBar::CRow::OnEndEdit(int nColumn, CString& text) {
    CVariable* pVariable = m_bar.Resolve(m_name);
    // A vanished variable refuses the edit; otherwise EndVariableEdit checks the column and the
    // text and sends the value.
    return pVariable && EndVariableEdit(m_bar.m_source, *pVariable, nColumn, text);
}

void CVarDebugBar::FillRowOf(CVariable& variable, CEntryList& list, int nRow) {
    FillVariableRow(variable, m_source.IsPaused(), list, nRow);
    // Filling the row of the array on show also refreshes the array bar, so its grid follows the
    // value. The row is matched by name, as the variable's address may differ after a reload.
    if (m_pArrayBar && IsArrayType(variable.GetType()) && m_arrayShown && nRow < int(m_rows.size()) &&
        m_rows[size_t(nRow)]->GetName() == *m_arrayShown)
        m_pArrayBar->ShowVariable(&variable);
}

void CVarDebugBar::OnCheckboxClicked(int nRow, int nColumn) {
    CVariable* pVariable = GetVariable(nRow);
    CNetwork* pCanvas = GetCanvas();
    if (!pVariable || !pCanvas || nColumn != 4)
        return;
    // The box already has its new state when this runs, so that state is passed on. The row is
    // filled again only when asked for, as when a disabled breakpoint is enabled and its box must
    // stay checked.
    if (ToggleVariableBreakpoint(m_source.GetBreakpoints(), pCanvas, *pVariable, m_pList->GetCheckbox(nRow, 4)))
        m_pList->UpdateRow(nRow);
}

void CVarDebugBar::OnRowDoubleClicked(int nRow) {
    CVariable* pVariable = GetVariable(nRow);
    if (!pVariable || !IsArrayType(pVariable->GetType()) || !m_pArrayBar)
        return;
    if (m_pArrayBar->isVisible())
        m_pArrayBar->hide();
    // GetVariable found a variable, so nRow is in range here. Keeping the name lets FillRowOf
    // update the array bar whenever this row is filled later.
    m_arrayShown = m_rows[size_t(nRow)]->GetName();
    m_pArrayBar->ShowVariable(pVariable);
    m_pArrayBar->show();
}
