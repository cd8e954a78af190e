/*
 * Keeps the current behaviour, the navigation combo and the back/forward history in step. Choices
 * from the combo, the history and the main-behaviour command all end in SetCurrent, which updates
 * the history, project bar, canvas, locals and title. CreateCombo has to run before anything else
 * that uses the combo, and FillCombo starts a project with no current behaviour and an empty
 * history. The history holds names, so each target is looked up again before it is shown.
 */
#include "ui/frame/BehaviorNavigator.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/DebugMode.h"
#include "model/project/ProjectBar.h"
#include "platform/qt/PainterDC.h"
#include "platform/qt/QtText.h"
#include "ui/frame/ComboKeys.h"
#include "ui/frame/FrameCanvas.h"
#include "ui/frame/MainFrame.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStringListModel>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QToolButton>

#include <algorithm>

namespace {

// Converts back from display text, so the result can be compared with model names.
std::vector<CString> ComboNames(const QComboBox* pCombo) {
    std::vector<CString> names;
    for (int i = 0; i < pCombo->count(); ++i)
        names.push_back(FromDisplay(pCombo->itemText(i)));
    return names;
}

}  // namespace

QComboBox* CBehaviorNavigator::CreateCombo(QWidget* pParent) {
    m_pCombo = new QComboBox(pParent);
    m_pCombo->setObjectName("BehaviorCombo");
    m_pCombo->setAccessibleName("Navigate");
    // Names only: a list of strings takes a project's behaviours in one go,
    // where the standard model makes an item object for each.
    m_pCombo->setModel(new QStringListModel(m_pCombo));
    m_pCombo->setEditable(true);
    // Otherwise Enter would add the typed text to the list as if it were a behaviour.
    m_pCombo->setInsertPolicy(QComboBox::NoInsert);
    m_pCombo->setCompleter(nullptr);   // leaving the field looks the typed prefix up
    // A fixed width: sizing to the longest name would measure every behaviour
    // name whenever the toolbar is laid out.
    m_pCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pCombo->setMinimumWidth(150);
    m_pCombo->setMaxVisibleItems(40);
    // "MS Sans Serif", cell height 15, bold.
    m_pCombo->setFont(CPainterDC::ToQFont(CFont("MS Sans Serif", 15, FW_BOLD)));
    // activated comes from the user's choice, not from setCurrentIndex, so SelectInCombo can set
    // the index without starting another switch. SetCurrent goes before setFocus: losing the focus
    // can end the edit, and OnComboEditingFinished must then find the chosen name already current.
    QObject::connect(m_pCombo, QOverload<int>::of(&QComboBox::activated), &m_frame, [this](int nIndex) {
        SetCurrent(FindBehavior(FromDisplay(m_pCombo->itemText(nIndex))), true);
        m_frame.setFocus();
    });
    // Moving through the names is not choosing one: Enter or a click chooses.
    InstallComboBrowsing(*m_pCombo, [this](int nKey) { return BrowseCombo(nKey); });
    // textEdited reports typing but not text set by the program, so the flag survives the arrows
    // and is dropped once the user types.
    QObject::connect(m_pCombo->lineEdit(), &QLineEdit::textEdited, &m_frame, [this] { m_bBrowsed = false; });
    QObject::connect(m_pCombo->lineEdit(), &QLineEdit::editingFinished, &m_frame,
                     [this] { OnComboEditingFinished(); });
    return m_pCombo;
}

// Returns false for what it does not handle: an empty list, an open popup or a key without a
// target. At the end of the list the target can equal nAt; the key then counts as handled but
// nothing changes.
bool CBehaviorNavigator::BrowseCombo(int nKey) {
    const int nCount = m_pCombo->count();
    if (nCount == 0 || m_pCombo->view()->isVisible())
        return false;
    // Looks up the text in the field, not the combo's index, because typing does not move the
    // index. Text that matches no name gives -1.
    const int nAt = m_pCombo->findText(m_pCombo->lineEdit()->text());
    const std::optional<int> next = ComboBrowseTarget(nKey, nAt, nCount);
    if (!next)
        return false;
    if (*next != nAt) {
        m_pCombo->setCurrentIndex(*next);
        m_pCombo->lineEdit()->selectAll();
        m_bBrowsed = true;
    }
    return true;
}

void CBehaviorNavigator::OnComboEditingFinished() {
    // Enter chooses the name the arrows brought; leaving the field after only
    // browsing chooses nothing and shows the current name again.
    const bool bLeftAfterBrowsing = m_bBrowsed && !m_pCombo->hasFocus();
    // Cleared before either branch, so one round of browsing affects only one end of editing. With
    // A current and B reached by arrows, Tab shows A again while Enter goes on to look up B.
    m_bBrowsed = false;
    if (bLeftAfterBrowsing) {
        SelectInCombo(CurrentName());
        return;
    }
    OnComboEdited(m_pCombo->lineEdit()->text());
}

void CBehaviorNavigator::AttachHistoryMenu(QToolButton& button, bool bBack) {
    auto* pMenu = new QMenu(&button);
    // Filled each time it opens, so the entries reflect the history of that moment.
    QObject::connect(pMenu, &QMenu::aboutToShow, &m_frame, [this, pMenu, bBack] { FillHistoryMenu(pMenu, bBack); });
    button.setMenu(pMenu);
    button.setPopupMode(QToolButton::MenuButtonPopup);
}

void CBehaviorNavigator::FillHistoryMenu(QMenu* pMenu, bool bBack) {
    pMenu->clear();
    const std::vector<CString>& list = bBack ? m_history.GetBack() : m_history.GetForward();
    for (int k = 1; k <= int(list.size()); ++k) {
        // The newest entry is at the back of the list: with A, B, C stored, k = 1 shows C and k =
        // 3 shows A. The same k is passed to PickBack or PickForward, so the numbering here must
        // match theirs.
        const CString& strName = list[list.size() - size_t(k)];
        pMenu->addAction(QString("&%1 ").arg(k) + ToDisplay(strName), &m_frame, [this, k, bBack] {
            const CString strCurrent = CurrentName();
            const CString strTarget = bBack ? m_history.PickBack(strCurrent, k) : m_history.PickForward(strCurrent, k);
            if (CBehavior* pTarget = FindBehavior(strTarget))
                SetCurrent(pTarget, false);
            m_frame.UpdateCommandUI();
        });
    }
}

CString CBehaviorNavigator::CurrentName() const { return m_pCurrent ? m_pCurrent->GetName() : CString(); }

// Gives null for an empty name, which lets callers pass CurrentName() or a history result without
// testing it first.
CBehavior* CBehaviorNavigator::FindBehavior(const CString& strName) const {
    if (strName.IsEmpty())
        return nullptr;
    return GetBehaviorComposite(m_frame.GetProjectBar().GetCatalog()).FindBehavior(strName);
}

// bRecord is true for a fresh choice and false for moves through the history. Null is allowed and
// leaves no behaviour current; the combo text is then not touched.
void CBehaviorNavigator::SetCurrent(CBehavior* pBehavior, bool bRecord) {
    if (pBehavior == m_pCurrent)
        return;
    // The name must be read before m_pCurrent is replaced, as the history is told which behaviour
    // is being left.
    if (m_pCurrent)
        m_history.Leave(m_pCurrent->GetName(), bRecord);
    m_pCurrent = pBehavior;
    CProjectBar& bar = m_frame.GetProjectBar();
    bar.SetCurrentBehavior(pBehavior);
    if (pBehavior) {
        SelectInCombo(pBehavior->GetName());
        // Relinked against the catalog before the canvas is asked to show it.
        pBehavior->RelinkNodes(bar.GetCatalog());
    }
    m_frame.Canvas().ShowBehavior(pBehavior);
    m_frame.RefreshLocals();
    if (IsDebugMode())
        m_frame.ShowCurrentCanvasVariables();
    m_frame.UpdateTitle();
    m_frame.UpdateCommandUI();
}

void CBehaviorNavigator::FillCombo() {
    std::vector<CString> names;
    CBehaviorComposite& behaviors = GetBehaviorComposite(m_frame.GetProjectBar().GetCatalog());
    for (int i = 0; i < behaviors.GetBehaviorCount(); ++i)
        names.push_back(behaviors.GetBehavior(i)->GetName());
    SortBehaviorNames(names);
    QStringList items;
    items.reserve(int(names.size()));
    for (const CString& strName : names)
        items.append(ToDisplay(strName));
    m_pCombo->clear();
    // The cast relies on the model CreateCombo installed; replacing that model means changing this
    // line too.
    static_cast<QStringListModel*>(m_pCombo->model())->setStringList(items);
    m_history.Clear();
    // Reset directly and not through SetCurrent, so the canvas and title are not refreshed here.
    m_pCurrent = nullptr;
    m_frame.GetProjectBar().SetCurrentBehavior(nullptr);
}

// Sorting a copy that includes the new name finds its place: adding B to A, C gives A, B, C and
// index 1. The combo then needs one insertion instead of a refill, which would also clear the
// history.
void CBehaviorNavigator::AddToCombo(const CString& strName) {
    std::vector<CString> names = ComboNames(m_pCombo);
    names.push_back(strName);
    SortBehaviorNames(names);
    const auto it = std::find(names.begin(), names.end(), strName);
    m_pCombo->insertItem(int(it - names.begin()), ToDisplay(strName));
}

void CBehaviorNavigator::RemoveFromCombo(const CString& strName) {
    // Matches case, so of two names that differ only in case the right one goes. The history is
    // cleaned even if the combo lacks the name.
    const int nIndex = m_pCombo->findText(ToDisplay(strName), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (nIndex >= 0)
        m_pCombo->removeItem(nIndex);
    m_history.Remove(strName);
}

void CBehaviorNavigator::RenameInCombo(const CString& strOld, const CString& strNew) {
    // Has to be read first, since removing the selected item changes the combo's text.
    const bool bSelected = FromDisplay(m_pCombo->currentText()) == strOld;
    RemoveFromCombo(strOld);
    AddToCombo(strNew);
    m_history.Rename(strOld, strNew);
    if (bSelected)
        SelectInCombo(strNew);
}

// A name missing from the list gives index -1, which deselects; the name is then put in the edit
// field so that it still shows.
void CBehaviorNavigator::SelectInCombo(const CString& strName) {
    const int nIndex = m_pCombo->findText(ToDisplay(strName), Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_pCombo->setCurrentIndex(nIndex);
    if (nIndex < 0)
        m_pCombo->setEditText(ToDisplay(strName));
}

void CBehaviorNavigator::OnComboEdited(const QString& text) {
    const CString strTyped = FromDisplay(text);
    // The field left as it shows the current behaviour (the focus moving on):
    // nothing was typed, and a name differing only in case must not be taken.
    if (m_pCurrent && strTyped == m_pCurrent->GetName())
        return;
    // The typed text may be just the start of a name. If it leads to no other behaviour, the field
    // returns to the full current name; with none current, the text stays as typed.
    const int nIndex = FindBehaviorByPrefix(ComboNames(m_pCombo), strTyped);
    CBehavior* pFound = nIndex >= 0 ? FindBehavior(FromDisplay(m_pCombo->itemText(nIndex))) : nullptr;
    if (pFound && pFound != m_pCurrent) {
        SetCurrent(pFound, true);
        return;
    }
    if (m_pCurrent)
        SelectInCombo(m_pCurrent->GetName());
}

// The history gets the current name before SetCurrent changes it. If its answer leads to no
// behaviour, the user hears a beep and the view stays.
void CBehaviorNavigator::GoBack() {
    if (CBehavior* pTarget = FindBehavior(m_history.GoBack(CurrentName())))
        SetCurrent(pTarget, false);
    else
        m_frame.Beep();
}

void CBehaviorNavigator::GoForward() {
    if (CBehavior* pTarget = FindBehavior(m_history.GoForward(CurrentName())))
        SetCurrent(pTarget, false);
    else
        m_frame.Beep();
}

// Recorded like a choice from the combo, so Back can return from it. When no main behaviour is
// found, nothing happens, not even a beep.
void CBehaviorNavigator::GoMain() {
    if (CBehavior* pMain = FindBehavior(m_frame.GetProjectBar().GetCatalogTree().GetMainBehaviorName()))
        SetCurrent(pMain, true);
}
