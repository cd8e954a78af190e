#pragma once
// The files of one export that belong together (a skeleton's header and its
// implementation with its constants file, the documentation's pages and their
// pictures) are decided and checked before any of them is written, so that a
// refusal writes none of them: no mismatched pair, no page without its picture.
#include "platform/String.h"

#include <vector>

// Empty when every file can be written: each a file name (a folder given for a
// file name is not), named once, its folder there, and not read-only. Else one
// line per refused file, naming it.
CString CheckOutputFiles(const std::vector<CString>& paths);

// The files one skeleton interface writes: the interface itself, beside a C++
// header its implementation (.cpp), and its constants file when the constants
// are separate.
std::vector<CString> GetInterfaceFiles(const CString& strPath, bool bCpp, bool bSeparateConstants,
                                       const CString& strConstantsPath);
