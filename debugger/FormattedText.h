#pragma once

#include "platform/String.h"

// A text made with printf rules, for the session's log lines and messages.
CString Formatted(const char* pszFormat, auto... args) {
    CString text;
    text.Format(pszFormat, args...);
    return text;
}
