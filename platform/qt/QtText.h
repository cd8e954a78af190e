#pragma once
// Stored texts are single bytes in Windows-1252; the widgets show QString. These two
// convert at the edge. A character Windows-1252 cannot hold becomes "?".
// File-system paths are not stored texts: use QString::fromLocal8Bit for those.
#include "platform/String.h"

#include <QString>

QString ToDisplay(const CString& text);
CString FromDisplay(const QString& text);
