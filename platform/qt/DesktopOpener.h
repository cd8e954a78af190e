#pragma once
// Opens a file with the desktop's opener (xdg-open), started as a process with
// the path as its only argument, never through a shell. The open has failed
// when the opener cannot start or ends with a non-zero status (no application
// for the file, no browser); onFailure then runs on the UI thread. The opener
// is not waited for: it may keep running while it shows the file.
#include "platform/String.h"

#include <QString>

#include <functional>

class QObject;

// pContext owns the running opener and receives its end.
void OpenWithDesktop(const QString& strPath, QObject* pContext, std::function<void()> onFailure);

// What the user reads when the opener could not show the file.
CString CannotOpenText(const CString& strPath);   // "Cannot open " + path + five blanks

// Opens the file (a file-system path) as above; a failure is shown in a message box.
void OpenWithDesktopOrSay(const CString& strPath, QObject* pContext);
