#pragma once
// CLoadException: a project file could not be read. It carries the one text the
// user is shown ("Format error in ...", "Orvalent must be updated to open ...");
// every catch site shows it in a message box.
#include "platform/Exception.h"
#include "platform/String.h"

class CLoadException : public CException {
public:
    explicit CLoadException(const CString& message) : m_strMessage(message) {}
    CString GetErrorMessage() const override { return m_strMessage; }

    CString m_strMessage;
};
