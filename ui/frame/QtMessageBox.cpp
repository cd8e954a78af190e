/*
 * Shows the program's Win32-style message boxes as Qt ones. Once InstallQtMessageBoxHandler has
 * registered the handler, the type flags are turned into an icon, buttons and a default, and the
 * button clicked is mapped back to its ID answer.
 */
#include "ui/frame/QtMessageBox.h"

#include "platform/MessageBox.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Also used in reverse, by comparing results, so each listed answer needs a button of its own.
QMessageBox::StandardButton ToStandard(int nAnswer) {
    switch (nAnswer) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon ToIcon(UINT nType) {
    // The mask drops the button and default bits: MB_YESNO | MB_ICONQUESTION leaves
    // MB_ICONQUESTION, hence Question.
    switch (nType & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int ShowQtMessageBox(const CString& text, const CString& caption, UINT nType) {
    // MB_UTF8TEXT affects the body alone; the caption always goes through ToDisplay.
    const QString body = (nType & MB_UTF8TEXT) ? QString::fromUtf8(text.GetString()) : ToDisplay(text);
    QMessageBox box(ToIcon(nType), ToDisplay(caption), body, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::vector<int> answers = MessageBoxButtons(nType);
    const int nDefault = MessageBoxDefaultAnswer(nType);
    for (int nAnswer : answers) {
        QPushButton* pButton = box.addButton(ToStandard(nAnswer));
        if (nAnswer == nDefault)
            box.setDefaultButton(pButton);
    }
    box.exec();
    // With no clicked button this is NoButton, which matches none of the mapped answers, so the
    // loop falls through.
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (int nAnswer : answers)
        if (ToStandard(nAnswer) == clicked)
            return nAnswer;
    // Closed without a button: Cancel where there is one, else the default.
    for (int nAnswer : answers)
        if (nAnswer == IDCANCEL)
            return IDCANCEL;
    return nDefault;
}

}  // namespace

void InstallQtMessageBoxHandler() { SetMessageBoxHandler(ShowQtMessageBox); }
