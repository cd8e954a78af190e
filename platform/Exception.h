#pragma once
// CException: base of the platform's failures (archive, file). Callers that show a
// failure to the user take GetErrorMessage(); what() gives the same text.
#include "platform/String.h"

#include <exception>

class CException : public std::exception {
public:
    virtual CString GetErrorMessage() const = 0;
    const char* what() const noexcept override;

private:
    mutable CString m_strWhat;   // keeps the text alive for what()
};
