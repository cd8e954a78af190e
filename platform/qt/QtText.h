#pragma once
// Stored texts are single bytes in Windows-1252; the widgets show QString. These two
// convert at the edge. A character Windows-1252 cannot hold becomes "?".
// File-system paths are not stored texts: use QString::fromLocal8Bit for those.
#include "platform/String.h"

#include <QString>

QString ToDisplay(const CString& text);
CString FromDisplay(const QString& text);

// Where a typed text is taken into the project (an in-place text, a toolbar
// field, a dialog's OK), one of these lives: meanwhile FromDisplay on this
// thread notes the characters it replaced by "?", and when the outermost one
// ends the user is told once which they were (after the current event, so a
// dialog or a focus change is over first).
//
//   void CStringDlg::accept() {
//       const CTypedTextCheck check;
//       m_strText = FromDisplay(m_pEdit->toPlainText());
//       ...
class CTypedTextCheck {
public:
    CTypedTextCheck();
    ~CTypedTextCheck();
    CTypedTextCheck(const CTypedTextCheck&) = delete;
    CTypedTextCheck& operator=(const CTypedTextCheck&) = delete;

private:
    QString m_replaced;   // each character once, in the order met
    bool m_bOutermost;
};

// The report of the characters replaced (UTF-8 text); empty when there were none.
CString ReplacedCharactersMessage(const QString& replaced);
