#pragma once
// The exporters' and generators' text files: CR LF line ends, written through a
// temporary file in the same folder, so a failed write leaves the old file.
#include "platform/String.h"

#include <functional>
#include <ostream>

// False when the file could not be written, with the reason in *pReason (may be null).
bool WriteCrLfTextFile(const CString& strPath, const std::function<void(std::ostream&)>& write, CString* pReason);
// The same for files other tools read (XML, source code): the stored
// Windows-1252 texts go out as UTF-8, bytes no such file can hold as U+FFFD.
bool WriteUtf8TextFile(const CString& strPath, const std::function<void(std::ostream&)>& write, CString* pReason);
