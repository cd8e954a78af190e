/*
 * Edits the list of local variables that the canvas owns. Each edit first asks for the debugging
 * and read-only state and returns early with bRefused set when either holds. An edit that goes
 * through restores the name order where names may have changed and marks the owning behaviour as
 * modified, if there is one.
 */
#include "model/canvas/CanvasLocals.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Network.h"
#include "model/decl/Variable.h"

bool CCanvasLocals::IsReadOnly() const {
    const CBehavior* pBehavior = m_canvas.m_pBehavior;
    return pBehavior && pBehavior->IsReadOnly();
}

bool CCanvasLocals::MayChange() const { return !IsDebugMode() && !IsReadOnly(); }

CLocalsChange CCanvasLocals::Refusal(const char* pszText) const {
    CLocalsChange change;
    if (IsDebugMode() || IsReadOnly()) {
        change.bRefused = true;
        // Debug mode is asked again because it takes precedence: a read-only behaviour under
        // debugging is refused without a text.
        if (!IsDebugMode())
            change.strRefusal = pszText;
    }
    return change;
}

void CCanvasLocals::MarkModified() {
    if (CBehavior* pBehavior = m_canvas.m_pBehavior)
        pBehavior->SetModified(true);
}

CLocalsChange CCanvasLocals::CheckAdd() const { return Refusal("BTN file is read-only.  Cannot insert new local.   "); }

CLocalsChange CCanvasLocals::Add(std::unique_ptr<CVariable> pLocal) {
    CLocalsChange change = CheckAdd();
    // A null local comes back neither refused nor added, with pAdded still null.
    if (change.bRefused || !pLocal)
        return change;
    change.pAdded = m_canvas.m_locals.Add(std::move(pLocal));
    m_canvas.m_locals.SortByName();
    MarkModified();
    return change;
}

CLocalsChange CCanvasLocals::Edited(bool bRenamed) {
    CLocalsChange change;
    if (!MayChange()) {   // the dialog was read-only: it changed nothing
        change.bRefused = true;
        return change;
    }
    if (bRenamed)
        m_canvas.m_locals.SortByName();
    MarkModified();
    return change;
}

CLocalsChange CCanvasLocals::Remove(const std::vector<CString>& displayTexts) {
    // The refusal is worked out before the empty check, so an empty list on a read-only behaviour
    // is still refused, with the "selection" text.
    CLocalsChange change = Refusal(displayTexts.size() == 1 ? "BTN file is read-only.  Cannot delete local.   "
                                                                : "BTN file is read-only.  Cannot delete selection.   ");
    if (change.bRefused || displayTexts.empty())
        return change;
    // A text that matches no local is skipped and not counted.
    for (const CString& strText : displayTexts)
        if (const CVariable* pLocal = m_canvas.m_locals.FindByDisplayText(strText))
            change.nRemoved += m_canvas.m_locals.Remove(pLocal) ? 1 : 0;
    MarkModified();
    return change;
}
