/*
 * Creates the toolbar fields and moves text between them and the program's strings. CreateControl
 * stores each widget's pointer, and the other methods use those pointers unchecked, so all three
 * fields must exist before text is read or a selection shown. FillBindings sets the combo and the
 * binding edit together.
 */
#include "ui/frame/ToolbarEdits.h"

#include "platform/qt/PainterDC.h"
#include "platform/qt/QtText.h"
#include "ui/frame/Commands.h"
#include "ui/frame/FrameLogic.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// "MS Sans Serif", cell height 15.
QFont ToolbarFont() { return CPainterDC::ToQFont(CFont("MS Sans Serif", 15, FW_NORMAL)); }

// Unlike setText, insert over a full selection keeps the undo history; an empty string just
// deletes the old text. Caret 0 brings the start of a long text into view.
void ReplaceEditText(QLineEdit* pEdit, const CString& strText) {
    pEdit->selectAll();
    pEdit->insert(ToDisplay(strText));
    pEdit->setCursorPosition(0);
}

}  // namespace

QWidget* CToolbarEdits::CreateControl(UINT nId, QWidget* pParent) {
    if (nId == IDC_BINDINGS_COMBO) {
        m_pBindingsCombo = new QComboBox(pParent);
        m_pBindingsCombo->setObjectName("BindingsCombo");
        m_pBindingsCombo->setAccessibleName("Bindings");   // the toolbar's command names its fields
        m_pBindingsCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_pBindingsCombo->setMinimumWidth(160);
        m_pBindingsCombo->setFont(ToolbarFont());
        m_pBindingsCombo->addItem(QString());
        return m_pBindingsCombo;
    }
    // Any id other than the combo's gives a line edit, and any but IDC_EXPRESSION_EDIT becomes the
    // binding edit.
    auto* pEdit = new QLineEdit(pParent);
    pEdit->setObjectName(nId == IDC_EXPRESSION_EDIT ? "ExpressionEdit" : "BindingEdit");
    pEdit->setAccessibleName(nId == IDC_EXPRESSION_EDIT ? "Expression" : "Binding");
    pEdit->setMinimumWidth(279);
    pEdit->setMaxLength(2499);
    pEdit->setFont(ToolbarFont());
    (nId == IDC_EXPRESSION_EDIT ? m_pExpressionEdit : m_pBindingEdit) = pEdit;
    return pEdit;
}

CString CToolbarEdits::GetExpressionText() const { return FirstEditLine(FromDisplay(m_pExpressionEdit->text())); }
void CToolbarEdits::SetExpressionText(const CString& strText) { ReplaceEditText(m_pExpressionEdit, strText); }
CString CToolbarEdits::GetBindingText() const { return FirstEditLine(FromDisplay(m_pBindingEdit->text())); }
void CToolbarEdits::SetBindingText(const CString& strText) { ReplaceEditText(m_pBindingEdit, strText); }
int CToolbarEdits::GetBindingSel() const { return m_pBindingsCombo->currentIndex(); }
void CToolbarEdits::SetBindingSel(int nIndex) { m_pBindingsCombo->setCurrentIndex(nIndex); }

void CToolbarEdits::FocusBindingText() {
    // Passing false moves the caret without selecting, so typing appends.
    m_pBindingEdit->end(false);
    m_pBindingEdit->setFocus();
}

void CToolbarEdits::FillBindings(const CBindings* pBindings, bool bDebugMode, bool bReadOnly) {
    const CBindingsComboState state = MakeBindingsComboState(pBindings, bDebugMode, bReadOnly);
    m_pBindingsCombo->clear();
    for (const CString& strItem : state.items)
        m_pBindingsCombo->addItem(ToDisplay(strItem));
    // An empty item list leaves the index at -1.
    m_pBindingsCombo->setCurrentIndex(0);
    // With null bindings the combo keeps its previous enabled state.
    if (pBindings)
        m_pBindingsCombo->setEnabled(state.bEnabled);
    SetBindingText(state.strEdit);
}

// The combo is not touched here; its enabled state comes from FillBindings.
void CToolbarEdits::SetReadOnly(bool bReadOnly) {
    m_pExpressionEdit->setReadOnly(bReadOnly);
    m_pBindingEdit->setReadOnly(bReadOnly);
}
