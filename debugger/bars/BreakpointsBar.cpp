/*
 * Keeps a list window in step with the breakpoint list it is the view of: the list calls
 * OnRowsChanged and OnSelect, and clicks go back as a selection, a sort column or a jump to the
 * target. Row i shows the breakpoint at index i of the list, so a row number from the list control
 * is used directly as an index. The selection is remembered as an address and looked up again
 * before use.
 */
#include "debugger/bars/BreakpointsBar.h"

#include "debugger/bars/BarRows.h"
#include "debugger/bars/XListCtrl.h"
#include "model/canvas/Breakpoint.h"
#include "model/decl/Variable.h"

#include <QHeaderView>
#include <QVBoxLayout>

CBreakpointsBar::CBreakpointsBar(CBreakpointList& list, CEntryNavigator& navigator, QWidget* pParent)
    : QDialog(pParent, Qt::Tool), m_list(list), m_navigator(navigator) {
    setObjectName("BreakpointList");
    setWindowTitle("Breakpoint List");
    setModal(false);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(5, 7, 5, 5);
    m_pList = new CXListCtrl(this);
    m_pList->setObjectName("List");
    m_pList->setAccessibleName(windowTitle());   // the list is the whole window
    m_pList->setProperty("controlId", kListId);
    pLayout->addWidget(m_pList);
    for (int i = 0; i < 5; ++i)
        m_pList->InsertColumn(i, kBreakpointColumns[i].pszTitle, kBreakpointColumns[i].nWidth,
                              kBreakpointColumns[i].bCentre);
    // The callbacks pass a row number only; Enter shares the double click's handler and so its
    // check on the selected row.
    m_pList->rowSelected = [this](int nRow) { OnRowSelected(nRow); };
    m_pList->rowDoubleClicked = [this](int nRow) { OnRowDoubleClicked(nRow); };
    m_pList->rowActivated = [this](int nRow) { OnRowDoubleClicked(nRow); };
    connect(m_pList->horizontalHeader(), &QHeaderView::sectionClicked, this, &CBreakpointsBar::OnHeaderClicked);
    // The list control must exist before this call, since the view's callbacks fill it. The
    // selection is copied before the first fill so that OnRowsChanged can select its row.
    m_list.SetView(this);
    m_pSelected = m_list.GetSelected();
    OnRowsChanged();
}

// The breakpoint list can outlive the window and must not keep calling a destroyed view.
CBreakpointsBar::~CBreakpointsBar() { m_list.SetView(nullptr); }

// Compares addresses only, so a pointer to a deleted breakpoint can be passed; that and null give
// -1.
int CBreakpointsBar::FindRow(const CBreakpoint* pBreakpoint) const {
    for (int i = 0; pBreakpoint && i < m_list.GetCount(); ++i)
        if (m_list.GetAt(i) == pBreakpoint)
            return i;
    return -1;
}

CBreakpoint* CBreakpointsBar::GetSelectedBreakpoint() const { return m_list.GetAt(FindRow(m_pSelected)); }

// Refills in list order, which keeps row numbers equal to list indices after a sort, an addition
// or a removal.
void CBreakpointsBar::OnRowsChanged() {
    m_pList->DeleteAllItems();
    for (int i = 0; i < m_list.GetCount(); ++i)
        m_list.GetAt(i)->AddToList(*m_pList);
    const int nRow = FindRow(m_pSelected);
    // Forgets a breakpoint that left the list; otherwise a later one created at the same address
    // would pass for the selected one.
    if (nRow < 0)
        m_pSelected = nullptr;
    m_pList->SelectItem(nRow);
}

void CBreakpointsBar::OnSelect(CBreakpoint& breakpoint) {
    m_pSelected = &breakpoint;
    m_pList->SelectItem(FindRow(&breakpoint));
}

void CBreakpointsBar::OnRowSelected(int nRow) {
    CBreakpoint* pBreakpoint = m_list.GetAt(nRow);
    if (!pBreakpoint)
        return;
    m_pSelected = pBreakpoint;
    ShowTarget(*pBreakpoint);
}

// Acts only on the row already selected, bringing its target into view again after the user has
// moved elsewhere.
void CBreakpointsBar::OnRowDoubleClicked(int nRow) {
    CBreakpoint* pBreakpoint = m_list.GetAt(nRow);
    if (pBreakpoint && pBreakpoint == m_pSelected)
        ShowTarget(*pBreakpoint);
}

void CBreakpointsBar::OnHeaderClicked(int nColumn) { m_list.SetSortColumn(nColumn); }

void CBreakpointsBar::ShowTarget(CBreakpoint& breakpoint) {
    // A breakpoint whose target went shows nothing; its row goes at the next
    // save or session.
    const CBreakpointTarget target = breakpoint.Locate();
    if (!target.pElement && !target.pVariable)
        return;
    CVariable* pVariable = target.pVariable;
    // A global belongs to no canvas, so only an element or a variable that is not global moves the
    // canvas view.
    if (!pVariable || !pVariable->IsGlobal())
        CEntry::ShowInCanvas(m_navigator, target.pCanvas, target.pElement, true);
    if (!pVariable || !m_showVariable)
        return;
    // The focus is handed over through the list because the click that led here may still be in
    // progress.
    if (QWidget* pTree = m_showVariable(breakpoint))
        m_pList->SetFocusAfterClick(pTree);
}

void CBreakpointsBar::showEvent(QShowEvent* pEvent) {
    QDialog::showEvent(pEvent);
    // The first time in the program's life the window goes to the bottom of
    // the frame; after that it keeps what the user gives it.
    static bool s_bShown = false;
    if (s_bShown)
        return;
    s_bShown = true;
    // Without a parent there is no frame to place the window by, and the column widths below are
    // still set.
    if (QWidget* pParent = parentWidget()) {
        const QRect frame = pParent->frameGeometry();
        // QRect's right and bottom are the last pixels inside, CWindowRect's are one past them: a
        // frame at left 100 and 800 wide has right() 899 and passes 900, so right minus left gives
        // the width again.
        const CWindowRect rect =
            BreakpointWindowFirstRect({frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1});
        setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    int nBreakpoint = 0, nConstraint = 0;
    BreakpointColumnWidths(width(), nBreakpoint, nConstraint);
    // Only the description and constraint columns are fitted; a result of zero or less leaves the
    // column at its first width.
    if (nBreakpoint > 0)
        m_pList->setColumnWidth(1, nBreakpoint);
    if (nConstraint > 0)
        m_pList->setColumnWidth(4, nConstraint);
}
