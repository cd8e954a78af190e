#pragma once
// The Expression and Bindings toolbars' fields: the expression edit, the
// bindings combo and the binding edit, which show the selected canvas object.
#include "platform/String.h"
#include "platform/Types.h"

class CBindings;
class QComboBox;
class QLineEdit;
class QWidget;

class CToolbarEdits {
public:
    // IDC_EXPRESSION_EDIT, IDC_BINDINGS_COMBO or IDC_BINDING_EDIT, made for its toolbar.
    QWidget* CreateControl(UINT nId, QWidget* pParent);

    // The first line, at most 2499 characters.
    CString GetExpressionText() const;
    // Everything replaced, the caret at the start.
    void SetExpressionText(const CString& strText);
    int GetBindingSel() const;
    void SetBindingSel(int nIndex);
    CString GetBindingText() const;
    void SetBindingText(const CString& strText);
    // The caret after the last character, and the focus.
    void FocusBindingText();
    // The selected canvas object's bindings, or null.
    void FillBindings(const CBindings* pBindings, bool bDebugMode, bool bReadOnly);
    void SetReadOnly(bool bReadOnly);

    QLineEdit* GetExpressionEdit() const { return m_pExpressionEdit; }
    QLineEdit* GetBindingEdit() const { return m_pBindingEdit; }
    QComboBox* GetBindingsCombo() const { return m_pBindingsCombo; }

private:
    QLineEdit* m_pExpressionEdit = nullptr;
    QComboBox* m_pBindingsCombo = nullptr;
    QLineEdit* m_pBindingEdit = nullptr;
};
