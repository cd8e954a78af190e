#pragma once
// The Variables bar: the globals, the locals and the parameters visible from
// one canvas, with their values for the selected entity and frame while the
// engine is paused. Values are typed in place (sent to the engine); the
// Breakpoint box sets a variable breakpoint; a double click on an array or
// table opens it in the Array/Table bar.
//
// The bar keeps no pointer into the project: the canvas is named by behaviour
// and indices, each row's variable by kind and name, and both are found in the
// session's catalog at each use. A reloaded behaviour file or a closed project
// leaves rows that name nothing (they do nothing) until the rows are built again.
#include "debugger/bars/ListBar.h"
#include "model/canvas/CanvasRef.h"
#include "model/decl/Entry.h"
#include "platform/String.h"

#include <memory>
#include <optional>
#include <vector>

class CArrayBar;
class CCatalog;
class CDebugBarSource;
class CNetwork;
class CVariable;

class CVarDebugBar : public CListBar {
public:
    static constexpr int kControlId = 1014;

    CVarDebugBar(CDebugBarSource& source, CArrayBar* pArrayBar, QWidget* pParent = nullptr);
    ~CVarDebugBar() override;

    // The rows of the canvas's variables (null, or a canvas that is not in the
    // project: none), then their values. A canvas already shown with the same
    // variables keeps its rows.
    void ShowVariables(CNetwork* pCanvas);
    // The canvas shown, while it is in the project; else null.
    CNetwork* GetCanvas() const;
    // The values of the selected entity (globals) and frame (locals and
    // parameters) into the rows.
    void ShowValues();
    bool RedrawEntry(const CVariable* pVariable);
    bool SelectEntry(const CVariable* pVariable);
    int FindRow(const CVariable* pVariable) const;
    // The variable of a row now, or null (no such row, or it went).
    CVariable* GetVariable(int nRow) const;
    void ResizeColumns() override;

private:
    // How a row names its variable.
    struct CVariableName {
        enum EKind { polymorphicGlobal, global, local, param } nKind;
        CString strName;
        bool operator==(const CVariableName&) const = default;
    };
    // One row: it fills its cells and takes its edits for the variable it
    // names, found again each time.
    class CRow : public CEntry {
    public:
        CRow(CVarDebugBar& bar, CVariableName name) : m_bar(bar), m_name(std::move(name)) {}
        const CVariableName& GetName() const { return m_name; }
        void FillRow(CEntryList& list, int nRow) override;
        bool OnEndEdit(int nColumn, CString& text) override;

    private:
        CVarDebugBar& m_bar;
        CVariableName m_name;
    };

    CCatalog* GetCatalog() const;
    CVariable* Resolve(const CVariableName& name) const;
    // The variables a canvas shows, in row order: polymorphic globals, globals,
    // locals, parameters.
    std::vector<CVariableName> NamesOf(const CNetwork& canvas) const;
    void BuildRows(CNetwork* pCanvas, std::vector<CVariableName> names);
    void FillRowOf(CVariable& variable, CEntryList& list, int nRow);
    void OnCheckboxClicked(int nRow, int nColumn);
    void OnRowDoubleClicked(int nRow);

    CDebugBarSource& m_source;
    CArrayBar* m_pArrayBar;
    CCanvasRef m_canvas;                          // none: no canvas shown
    std::vector<std::unique_ptr<CRow>> m_rows;
    std::optional<CVariableName> m_arrayShown;    // the row the Array/Table bar shows
};
