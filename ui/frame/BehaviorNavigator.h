#pragma once
// The current behaviour and the ways to another one: the Navigate toolbar's
// behaviour combo (sorted names, a typed prefix), Back, Forward and Main with
// their drop-down history.
#include "ui/frame/FrameLogic.h"

class CBehavior;
class CMainFrame;
class QComboBox;
class QMenu;
class QString;
class QToolButton;
class QWidget;

class CBehaviorNavigator {
public:
    explicit CBehaviorNavigator(CMainFrame& frame) : m_frame(frame) {}

    QComboBox* CreateCombo(QWidget* pParent);
    // Back and Forward drop down their history from the button's menu.
    void AttachHistoryMenu(QToolButton& button, bool bBack);
    QComboBox* GetCombo() const { return m_pCombo; }

    CBehavior* GetCurrent() const { return m_pCurrent; }
    // With bRecord the behaviour left joins the Back history.
    void SetCurrent(CBehavior* pBehavior, bool bRecord);
    // Nothing is current any more, and nothing is recorded (the model is going).
    void Forget() { m_pCurrent = nullptr; }
    // Null for an empty or unknown name.
    CBehavior* FindBehavior(const CString& strName) const;

    // The project's behaviours; the history is emptied and nothing is current.
    void FillCombo();
    void AddToCombo(const CString& strName);
    void RemoveFromCombo(const CString& strName);
    void RenameInCombo(const CString& strOld, const CString& strNew);
    void SelectInCombo(const CString& strName);
    // Leaving the combo with a typed text: the first behaviour it begins, else the current name again.
    void OnComboEdited(const QString& text);

    const CNavigationHistory& GetHistory() const { return m_history; }
    void GoBack();
    void GoForward();
    void GoMain();

private:
    void FillHistoryMenu(QMenu* pMenu, bool bBack);
    // Up, Down, Page Up and Page Down in the closed combo: the field shows the
    // next name without showing its behaviour. True when the key moved it.
    bool BrowseCombo(int nKey);
    void OnComboEditingFinished();
    CString CurrentName() const;

    CMainFrame& m_frame;
    CNavigationHistory m_history;
    CBehavior* m_pCurrent = nullptr;
    QComboBox* m_pCombo = nullptr;
    bool m_bBrowsed = false;   // the arrows moved the field's name; nothing typed or chosen since
};
