#pragma once
// The Variables bar: the globals, the locals and the parameters visible from
// one canvas, with their values for the selected entity and frame while the
// engine is paused. Values are typed in place (sent to the engine); the
// Breakpoint box sets a variable breakpoint; a double click on an array or
// table opens it in the Array/Table bar.
//
// The rows are the variables themselves: the bar fills and edits them as the
// project's variable row handler while it lives.
#include "debugger/bars/ListBar.h"
#include "model/decl/Variable.h"

#include <vector>

class CArrayBar;
class CCatalog;
class CDebugBarSource;
class CNetwork;

class CVarDebugBar : public CListBar, public CVariableRowHandler {
public:
    static constexpr int kControlId = 1014;

    CVarDebugBar(CDebugBarSource& source, CArrayBar* pArrayBar, QWidget* pParent = nullptr);
    ~CVarDebugBar() override;

    // The rows of the canvas's variables (null: none), then their values. A
    // canvas already shown keeps its rows; bReload builds them again (the
    // project's variables changed).
    void ShowVariables(CNetwork* pCanvas, bool bReload = false);
    CNetwork* GetCanvas() const { return m_pCanvas; }
    // The values of the selected entity (globals) and frame (locals and
    // parameters) into the rows.
    void ShowValues();
    bool RedrawEntry(CVariable* pVariable);
    bool SelectEntry(CVariable* pVariable);
    int FindRow(const CVariable* pVariable) const;
    void ResizeColumns() override;

    // CVariableRowHandler
    void FillRow(CVariable& variable, CEntryList& list, int nRow) override;
    bool OnEndEdit(CVariable& variable, int nColumn, CString& text) override;

private:
    void OnCheckboxClicked(int nRow, int nColumn);
    void OnRowDoubleClicked(int nRow);
    CVariable* GetVariable(int nRow) const;

    CDebugBarSource& m_source;
    CArrayBar* m_pArrayBar;
    CNetwork* m_pCanvas = nullptr;   // not owned
    CCatalog* m_pCatalog = nullptr;  // the project the rows come from; compared only
    std::vector<CVariable*> m_rows;   // not owned
};
