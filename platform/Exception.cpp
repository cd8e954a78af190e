/*
 * Stores the message in the object so what() can return a pointer without throwing.
 */
#include "platform/Exception.h"

const char* CException::what() const noexcept {
    try {
        m_strWhat = GetErrorMessage();
        return m_strWhat.GetString();
    } catch (...) {
        return "platform exception";
    }
}
