#include "debugger/bars/VarDebugBar.h"

#include "debugger/DebugState.h"
#include "debugger/bars/ArrayBar.h"
#include "debugger/bars/BarSource.h"
#include "debugger/bars/XListCtrl.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/Breakpoint.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/canvas/Network.h"

CVarDebugBar::CVarDebugBar(CDebugBarSource& source, CArrayBar* pArrayBar, QWidget* pParent)
    : CListBar("Variables", kControlId, pParent), m_source(source), m_pArrayBar(pArrayBar) {
    setObjectName("VariablesBar");
    InsertColumns(kVariableColumns, 5);
    m_pList->checkboxClicked = [this](int nRow, int nColumn) { OnCheckboxClicked(nRow, nColumn); };
    m_pList->rowDoubleClicked = [this](int nRow) { OnRowDoubleClicked(nRow); };
    SetVariableRowHandler(this);
}

CVarDebugBar::~CVarDebugBar() { SetVariableRowHandler(nullptr); }

CVariable* CVarDebugBar::GetVariable(int nRow) const {
    return nRow >= 0 && nRow < int(m_rows.size()) ? m_rows[size_t(nRow)] : nullptr;
}

int CVarDebugBar::FindRow(const CVariable* pVariable) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i] == pVariable)
            return int(i);
    return -1;
}

void CVarDebugBar::ShowVariables(CNetwork* pCanvas, bool bReload) {
    // Rows of another project, or of a canvas that went, are never read again.
    if (GetCurrentCatalog() != m_pCatalog || (m_pCanvas && !IsCanvasInProject(m_pCanvas)))
        bReload = true;
    if (pCanvas && !IsCanvasInProject(pCanvas))
        pCanvas = nullptr;
    if (pCanvas != m_pCanvas || bReload) {
        m_pCanvas = pCanvas;
        m_pCatalog = GetCurrentCatalog();
        m_pList->setUpdatesEnabled(false);
        m_pList->DeleteAllItems();
        m_rows.clear();
        if (pCanvas) {
            if (CCatalog* pCatalog = GetCurrentCatalog()) {
                for (int i = 0; i < pCatalog->GetPolymorphicGlobals().GetSize(); ++i)
                    m_rows.push_back(pCatalog->GetPolymorphicGlobals().GetAt(i));
                for (int i = 0; i < pCatalog->GetGlobals().GetSize(); ++i)
                    m_rows.push_back(pCatalog->GetGlobals().GetAt(i));
            }
            for (CVariable* pLocal : pCanvas->GetLocals())
                m_rows.push_back(pLocal);
            for (CParam* pParam : pCanvas->GetParameters())
                m_rows.push_back(pParam);
            // The locals shown are those of the stack's frame on this canvas.
            m_source.SelectFrameOfCanvas(pCanvas);
        }
        ShowValues();
        for (CVariable* pVariable : m_rows)
            pVariable->AddToList(*m_pList);
        m_pList->setUpdatesEnabled(true);
        if (m_pArrayBar) {
            m_pArrayBar->ShowVariable(nullptr);
            m_pArrayBar->hide();
        }
        return;
    }
    ShowValues();
    for (int nRow = 0; nRow < int(m_rows.size()); ++nRow)
        m_pList->UpdateRow(nRow);
}

void CVarDebugBar::ShowValues() {
    static const CDebugValues kNone;
    const CEntity* pEntity = m_source.GetSelectedEntity();
    const CExecStackEntry* pFrame = m_source.GetSelectedFrame();
    const CDebugValues& globals = pEntity ? pEntity->m_globals : kNone;
    const CDebugValues& locals = pFrame ? pFrame->m_locals : kNone;
    for (CVariable* pVariable : m_rows) {
        const CDebugValues& values = pVariable->IsGlobal() ? globals : locals;
        const auto it = values.find(pVariable->GetName().str());
        pVariable->SetValueText(it != values.end() ? it->second.strText : CString());
        pVariable->SetChanged(it != values.end() && it->second.nStep == m_source.GetStepCount());
    }
}

bool CVarDebugBar::RedrawEntry(CVariable* pVariable) {
    const int nRow = FindRow(pVariable);
    if (nRow < 0)
        return false;
    m_pList->UpdateRow(nRow);
    return true;
}

bool CVarDebugBar::SelectEntry(CVariable* pVariable) {
    const int nRow = FindRow(pVariable);
    if (nRow < 0)
        return false;
    m_pList->SelectItem(nRow);
    return true;
}

// Variable Name and Value share what the other columns leave.
void CVarDebugBar::ResizeColumns() { ShareRoom({1, 3}); }

void CVarDebugBar::FillRow(CVariable& variable, CEntryList& list, int nRow) {
    FillVariableRow(variable, m_source.IsPaused(), list, nRow);
    if (m_pArrayBar && IsArrayType(variable.GetType()) && m_pArrayBar->GetVariable() == &variable)
        m_pArrayBar->ShowVariable(&variable);
}

bool CVarDebugBar::OnEndEdit(CVariable& variable, int nColumn, CString& text) {
    return EndVariableEdit(m_source, variable, nColumn, text);
}

void CVarDebugBar::OnCheckboxClicked(int nRow, int nColumn) {
    CVariable* pVariable = GetVariable(nRow);
    if (!pVariable || nColumn != 4)
        return;
    if (ToggleVariableBreakpoint(m_source.GetBreakpoints(), m_pCanvas, *pVariable, m_pList->GetCheckbox(nRow, 4)))
        m_pList->UpdateRow(nRow);
}

void CVarDebugBar::OnRowDoubleClicked(int nRow) {
    CVariable* pVariable = GetVariable(nRow);
    if (!pVariable || !IsArrayType(pVariable->GetType()) || !m_pArrayBar)
        return;
    if (m_pArrayBar->isVisible())
        m_pArrayBar->hide();
    m_pArrayBar->ShowVariable(pVariable);
    m_pArrayBar->show();
}
