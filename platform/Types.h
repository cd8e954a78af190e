#pragma once
// Fixed-width names used by the stored formats and the ported code. Every stored
// integer is 8, 16 or 32 bits wide, so these never follow the host's `long`.
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using BOOL = int32_t;   // stored as 4 bytes, like the files expect
using TCHAR = char;
using LPCTSTR = const char*;
using LPCSTR = const char*;
using LPTSTR = char*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef _T
#define _T(x) x
#endif
