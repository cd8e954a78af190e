#pragma once
// "Tip of the Day": one tip of tips.txt at a time, "&Next Tip", and the option
// "&Show Tips on Startup". "&Close" stores the option; Esc keeps the stored one.
// Where it stopped is stored when the dialog goes, so the next one goes on.
//
//   if (ShowTipsAtStartup(GetAppProfile())) { CTipDlg dlg(GetAppProfile(), dir, this); dlg.exec(); }
#include "platform/String.h"
#include "ui/dialogs/TipDialogLogic.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class CProfile;

class CTipDlg : public QDialog {
public:
    CTipDlg(CProfile& profile, const CString& strProgramDir, QWidget* pParent = nullptr);

    void accept() override;

    CTipState m_state;          // m_bStartup and m_strTip live here
    QLabel* m_pTip = nullptr;
    QCheckBox* m_pStartup = nullptr;
    QPushButton* m_pNext = nullptr;
    QPushButton* m_pClose = nullptr;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void OnNextTip();
    QWidget* m_pHeading = nullptr;   // the area of the heading picture
};
